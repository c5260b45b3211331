// The background picture of the drawing window: the bitmap with its file
// name, whether it is shown, its offset, and the states of moving and
// cropping it. QtGui only; the window feeds it pointer events.
#pragma once
#include "drawing/picturegeometry.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace ruma::drawing {

class PictureLayer {
public:
    const QImage& Image() const { return m_image; }
    const QString& File() const { return m_file; }
    bool Shown() const { return m_shown; }
    PictureOffset Offset() const { return m_offset; }
    void SetOffset(PictureOffset o) { m_offset = o; }
    QRect Rect() const { return {0, 0, m_image.width(), m_image.height()}; }

    // The name a program links; when the file exists it is loaded and the
    // picture shown. False when the file exists but is no picture (the
    // previous picture stays).
    bool SetFile(const QString& name);
    // Replaces the picture by the file's; false (picture unchanged) when it
    // cannot be read.
    bool Load(const QString& name);
    // A picture that has no file (the clipboard's, a lettering): it gets
    // the untitled name and keeps its pixels.
    void SetImage(const QImage& image, const QString& untitledName);
    void SetShown(bool on) { m_shown = on; }
    // Opening another program forgets the picture's name and hides it.
    void Forget();

    void Paint(QPainter& p, const PictureViewParams& view) const;

    // Moving: a press remembers the point; moves set the offset afresh.
    bool panMode = false;
    void PanPress(QPoint at);
    bool PanMove(QPoint at, double zoomScale);
    bool PanDragging() const { return m_panDragging; }
    void PanEnd();

    // Cropping: the rectangle drawn with the picture one to one at the
    // bottom left; Crop keeps exactly the pixels under it.
    bool cropMode = false;
    void CropPress(QPoint at);
    bool CropMove(QPoint at);
    bool CropDragging() const { return m_cropDragging; }
    QRect CropRectangle() const;
    void CropRelease() { m_cropDragging = false; }
    // boxHeight: the row the picture's bottom lies on. False when nothing
    // was kept (no picture shown, or an empty rectangle).
    bool Crop(int boxHeight);

private:
    QImage m_image;
    QString m_file;
    bool m_shown = false;
    PictureOffset m_offset;
    QPoint m_press;
    bool m_panDragging = false;
    QPoint m_crop1, m_crop2;
    bool m_cropDragging = false;
};

}  // namespace ruma::drawing
