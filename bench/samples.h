// Figures of a benchmark's samples.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace ruma::bench {

// The sample that a share p (0 to 1) of the samples do not exceed; 0 when
// there are none.
template <class T>
double Percentile(std::vector<T> v, double p)
{
    if (v.empty())
        return 0;
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return double(v[i]);
}

// The middle sample; of an even number, the mean of the two in the middle.
inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace ruma::bench
