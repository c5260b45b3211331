// The colour palette of the lettering: 35 pastel fields (light or dark
// shades) and seven user colours kept in "htmlcolors.pal".
#pragma once
#include "drawing/colourpalette.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace ruma::drawing {

class TPastellForm : public QDialog {
    Q_OBJECT
public:
    // userFile: where the user colours are read and kept.
    TPastellForm(const QString& userFile, bool dark, QWidget* parent = nullptr);

    QColor SelectedColour() const;
    void SelectColour(const QColor& c);
    int SelectedIndex() const { return m_selected; }
    bool Dark() const { return m_dark; }
    void SetDark(bool dark);
    const UserColours& Users() const { return m_user; }

    // The system colour dialog; replaceable by tests. Invalid: cancelled.
    std::function<QColor(const QColor& start)> chooseColour;

    std::vector<QWidget*> Fields;  // the 35, then the user colours
    QLabel* Label1;
    QPushButton *defaultColorsBtn, *dunkelBtn, *OKBtn, *AbbrechenBtn;

    // A click on a field; a right-button release on a user colour asks for
    // a new one.
    void FieldClicked(int index, bool rightButton);

protected:
    void done(int result) override;

private:
    void ReadUserFile();
    void Refresh();

    QString m_userFile;
    bool m_dark;
    UserColours m_user = DefaultUserColours();
    int m_selected = -1;
};

}  // namespace ruma::drawing
