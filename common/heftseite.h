// A panel drawn as a ruled exercise-book page with a red margin, showing
// text lines on its rules: the notes of the start wizard and the help of
// the configuration program.
#pragma once
#include <QStringList>
#include <QWidget>

namespace ruma::common {

class THeftSeite : public QWidget {
    Q_OBJECT
public:
    explicit THeftSeite(QWidget* parent = nullptr);

    // Paragraphs cut at CR LF (or LF); long ones wrap at the panel's width.
    void setText(const QString& text);
    void setLines(const QStringList& paragraphs);
    const QStringList& paragraphs() const { return m_paragraphs; }
    void setTitle(const QString& title);
    int lineHeight() const { return m_lineHeight; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStringList m_paragraphs;
    QString m_title;
    int m_lineHeight = 22;
};

}  // namespace ruma::common
