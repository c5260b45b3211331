// The X screen as a screenshot with `xwd -root` shows it. xwd reads the
// screen window by window and colormap by colormap; that reading once gave
// every dialog standing over its owner black while the screen showed it, so
// the tests of what the user sees read the screen the same way.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>

#include <cstdint>

namespace ruma::test {

// The share of the rectangle's pixels that are not black; 0 for a null image.
inline double LitShare(const QImage& img, const QRect& r)
{
    const QRect area = r & img.rect();
    if (img.isNull() || area.isEmpty())
        return 0;
    qint64 lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lit += qGray(img.pixel(x, y)) > 40;
    return double(lit) / (double(area.width()) * area.height());
}

inline bool HaveXwd() { return !QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty(); }

// `xwd -root` of the display in DISPLAY, decoded; null when xwd is missing,
// fails, or writes a kind of picture other than a true-colour one.
inline QImage XwdScreen()
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!xwd.waitForFinished(20000) || xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0)
        return {};
    const QByteArray d = xwd.readAllStandardOutput();
    auto field = [&](int i) -> std::uint32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + 4 * i;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (d.size() < 100)
        return {};
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const std::uint32_t byteOrder = field(7), bytesPerLine = field(12), visualClass = field(13);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    const std::uint32_t colours = field(19);
    constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4;
    if (format != kZPixmap || visualClass != kTrueColor || width == 0 || height == 0)
        return {};
    const std::uint32_t pixelBytes = bytesPerLine / width;
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (pixelBytes < 3 || pixelBytes > 4 || start + qint64(bytesPerLine) * height > d.size())
        return {};
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
        if (!mask)
            return 0;
        while (!(mask & 1)) {
            mask >>= 1;
            pixel >>= 1;
        }
        return int((pixel & mask) * 255 / mask);
    };
    QImage img(int(width), int(height), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(d.constData()) + start + qint64(y) * bytesPerLine;
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * pixelBytes;
            std::uint32_t v = 0;
            for (std::uint32_t b = 0; b < pixelBytes; ++b)
                v |= std::uint32_t(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (pixelBytes - 1 - b));
            img.setPixel(int(x), int(y), qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2])));
        }
    }
    return img;
}

}  // namespace ruma::test
