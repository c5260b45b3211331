// Names of parameterised test cases made from their description, so that a
// case keeps its name from build to build and `ctest -R` can pick it.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace ruma::test {

struct NameByWhy {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        std::string name;
        for (const char* p = info.param.why; p && *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (std::isalnum(c))
                name += static_cast<char>(c);
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_')
            name.pop_back();
        return name.empty() ? "case" + std::to_string(info.index) : name;
    }
};

}  // namespace ruma::test
