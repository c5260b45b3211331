// Arbitrary bytes as a DXF or SVG drawing: the import may refuse the file,
// but never crash, and a program it gives is one wire path from the origin
// back to the origin.
//
// Input: one byte choosing DXF or SVG, then the file's content.
#include "import/importer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const std::string dir = [] {
        char tmpl[] = "/tmp/ruma-fuzz-import-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    const std::string path = dir + (data[0] & 1 ? "/in.svg" : "/in.dxf");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    ruma::import::ImportOptions o;
    o.maxPoints = 200'000;  // a fuzz input's time goes to finding faults, not to large drawings
    const ruma::import::ImportResult r = ruma::import::Import(path, o);
    if (r.ok) {
        ruma::script::PointF at{0, 0};
        for (const ruma::script::ContourElement& e : r.path) {
            if (e.from.X != at.X || e.from.Y != at.Y || !std::isfinite(e.to.X) || !std::isfinite(e.to.Y))
                std::abort();
            at = e.to;
        }
        if (at.X != 0 || at.Y != 0 || r.program.size() != r.path.size() + 1)
            std::abort();
    } else if (r.error.text == ruma::TextId::None) {
        std::abort();
    }
    return 0;
}
