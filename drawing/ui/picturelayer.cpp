/*
 * Holds the background picture apart from its file name, so that a name can be kept without pixels
 * and pixels without a file. Pointer presses and moves change the offset or the two crop corners,
 * which Paint and Crop hand to the geometry functions. A press has to come first, as moves return
 * false until one has started a drag.
 */
#include "drawing/ui/picturelayer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace ruma::drawing {

bool PictureLayer::SetFile(const QString& name)
{
    m_file = name;
    // A missing file counts as success: the name is kept for the program, while pixels and shown
    // state stay untouched.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return true;
    if (!Load(name))
        return false;
    m_shown = true;
    return true;
}

bool PictureLayer::Load(const QString& name)
{
    QImageReader reader(name);
    // Has to be set before reading, so that width and height are those of the picture turned
    // upright.
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        return false;
    m_image = std::move(img);
    return true;
}

void PictureLayer::SetImage(const QImage& image, const QString& untitledName)
{
    m_image = image;
    m_file = untitledName;
}

void PictureLayer::Forget()
{
    m_file.clear();
    m_shown = false;
}

void PictureLayer::Paint(QPainter& p, const PictureViewParams& view) const
{
    if (!m_shown || m_image.isNull())
        return;
    const PixelRect r = PictureTarget(m_offset, m_image.width(), m_image.height(), view);
    p.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), m_image);
}

void PictureLayer::PanPress(QPoint at)
{
    m_press = at;
    m_panDragging = true;
}

bool PictureLayer::PanMove(QPoint at, double zoomScale)
{
    if (!m_panDragging)
        return false;
    m_offset = PanOffset(m_offset, m_press.x(), m_press.y(), at.x(), at.y(), zoomScale);
    return true;
}

void PictureLayer::PanEnd()
{
    panMode = false;
    m_panDragging = false;
}

void PictureLayer::CropPress(QPoint at)
{
    // The corners start one pixel apart: a press at (40, 30) gives (39, 29) and (40, 30), a 2 by 2
    // CropRectangle.
    m_crop1 = at - QPoint(1, 1);
    m_crop2 = at;
    m_cropDragging = true;
}

bool PictureLayer::CropMove(QPoint at)
{
    if (!m_cropDragging)
        return false;
    m_crop2 = at;
    return true;
}

QRect PictureLayer::CropRectangle() const { return QRect(m_crop1, m_crop2).normalized(); }

bool PictureLayer::Crop(int boxHeight)
{
    if (!m_shown || m_image.isNull())
        return false;
    const PixelRect s = CropSource(m_crop1.x(), m_crop1.y(), m_crop2.x(), m_crop2.y(), boxHeight, m_image.height());
    if (s.Width() <= 0 || s.Height() <= 0)
        return false;
    // Pixels outside the picture come out white, as the paint box shows them.
    QImage out(s.Width(), s.Height(), m_image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), m_image, QRect(s.left, s.top, s.Width(), s.Height()));
    // The painter must let go of the image before it is moved away.
    p.end();
    m_image = std::move(out);
    return true;
}

}  // namespace ruma::drawing
