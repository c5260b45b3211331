// Short texts in any characters through the lettering contour: it may
// refuse a text, but never crash, and a contour it gives is one wire path
// from the origin back to the origin.
//
// Input: one byte of options (bold, bar, height), then the text in UTF-8.
#include "drawing/letteringcontour.h"

#include <QGuiApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Font fallback for unusual characters makes fontconfig keep caches that
// it never frees; that memory is the system library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Short texts: what a lettering is. Length limits are tested apart.
    if (size < 1 || size > 48)
        return 0;
    using namespace ruma::drawing;
    LetteringOptions o;
    o.family = QStringLiteral("DejaVu Sans");
    o.bold = data[0] & 1;
    o.bar = data[0] & 2;
    o.capHeight = 5 + (data[0] >> 2) * 3;
    o.text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const LetteringContour c = MakeLetteringContour(o);
    if (!c.ok)
        return 0;
    ruma::script::PointF at{0, 0};
    for (const ContourElement& e : c.elements) {
        if (std::abs(e.from.X - at.X) > 1e-9 || std::abs(e.from.Y - at.Y) > 1e-9)
            std::abort();
        if (!std::isfinite(e.to.X) || !std::isfinite(e.to.Y))
            std::abort();
        at = e.to;
    }
    if (at.X != 0 || at.Y != 0)
        std::abort();
    return 0;
}
