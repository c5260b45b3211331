// A one-line display that writes each character in a square cell of its
// own and puts a decimal comma on the border between two cells ("000,0").
#pragma once
#include <QWidget>

namespace ruma::drawing {

class TMathLine : public QWidget {
    Q_OBJECT
public:
    explicit TMathLine(QWidget* parent = nullptr, int cells = 4);
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    int m_cells;
};

}  // namespace ruma::drawing
