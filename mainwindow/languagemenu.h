// The Extras menu's choice of the interface language: automatic (settings
// or desktop), German or English, kept in the settings file and taken at the
// next start, since every window builds its captions once.
#pragma once
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;

namespace ruma::mainwindow {

class InterfaceLanguageMenu : public QObject {
    Q_OBJECT
public:
    using ShowMessage = std::function<int(const QString& text, std::uint8_t kind, std::uint16_t buttons)>;
    // Adds the submenu to parent; settingsFile gives the file at the time of
    // a choice (the settings may name it only after the menu is built).
    InterfaceLanguageMenu(QMenu* parent, std::function<QString()> settingsFile, ShowMessage showMessage);
    void ApplyTexts();
    QMenu* Menu() const { return m_menu; }
    // 0 automatic, 1 German, 2 English.
    QAction* Item(int i) const { return m_items[i]; }

private:
    void ShowChoice();
    void Choose(int i);

    QMenu* m_menu;
    QAction* m_items[3];
    std::function<QString()> m_settingsFile;
    ShowMessage m_showMessage;
};

}  // namespace ruma::mainwindow
