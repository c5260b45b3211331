// The print dialog: a preview of the sheets of a listing or a drawing, and
// printing them on a printer of the system (or into a PDF file, which the
// system's print dialog offers as a printer).
#pragma once
#include "production/printsheet.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;

namespace ruma::production {

// The white A4 panel of the preview.
class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPanel(QWidget* parent = nullptr);
    void setPicture(SheetPicture picture);
    const SheetPicture& picture() const { return m_picture; }
    // The sheet's place: A4's proportion, as large as fits less 10 pixels,
    // centred.
    QRect sheetRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SheetPicture m_picture;
};

class TPrintDlg : public QDialog {
    Q_OBJECT
public:
    // doc: PresetDocument() with the caller's values filled in.
    explicit TPrintDlg(PrintDocument doc, QWidget* parent = nullptr);
    ~TPrintDlg() override;

    const PrintDocument& document() const { return m_doc; }
    int page() const { return m_page; }
    void showPage(int index);
    // Prints every sheet on printer() after choosePrinter agreed; false when
    // cancelled or the printer refused (the dialog stays open).
    bool PrintBtnClick();

    QPrinter& printer() { return *m_printer; }
    // The system's print dialog; tests answer it.
    std::function<bool(QPrinter& printer)> choosePrinter;
    std::function<void(const QString& text)> showError;

    TPreviewPanel* Preview;
    QPushButton* PrintBtn;
    QPushButton* SpeedButton2;
    QPushButton* PrevBtn;
    QPushButton* NextBtn;
    QLabel* PageLbl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PrintDocument m_doc;
    std::unique_ptr<QPrinter> m_printer;
    int m_page = 0;
    script::RunError m_runError;
};

}  // namespace ruma::production
