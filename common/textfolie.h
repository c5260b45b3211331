// A panel that paints a list of text lines with a fixed line height, used
// where messages and notes must look the same on every machine.
#pragma once
#include <QStringList>
#include <QWidget>

namespace ruma::common {

class TTextfolie : public QWidget {
    Q_OBJECT
public:
    explicit TTextfolie(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_lines; }
    void setLineHeight(int px);
    int lineHeight() const { return m_lineHeight; }
    void setMargins(int left, int top);
    void setAlignment(Qt::Alignment a);
    void setWordWrap(bool on);
    // -1 for none.
    void setHighlightedLine(int index);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStringList m_lines;
    int m_lineHeight = 18;
    int m_left = 4;
    int m_top = 4;
    Qt::Alignment m_align = Qt::AlignLeft;
    bool m_wrap = false;
    int m_highlight = -1;
};

}  // namespace ruma::common
