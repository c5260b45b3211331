// The drawing window as the main window reaches it: shows the window in
// the mode each main-window command asks for and turns the window's
// notifications into the signals the main window listens to.
#pragma once
#include "drawing/ui/grafikwin.h"
#include "drawing/windowlink.h"

#include <memory>

namespace ruma::drawing {

class GrafikWinAccess : public drawing::DrawingWindowAccess {
    Q_OBJECT
public:
    explicit GrafikWinAccess(QObject* parent = nullptr);
    ~GrafikWinAccess() override;

    // The window itself, made on first use: most sessions never open it, and
    // making it costs a third of the main window's start.
    TGrafikWin& Window();
    bool WindowMade() const { return m_window != nullptr; }
    QWidget* Widget() override;
    QWidget* ShownWidget() override;

    void ShowDrawing(const drawing::DrawingRequest& request) override;
    void EnterDrawingMode(const drawing::DrawingRequest& request) override;
    void DirectDrawing(const drawing::DrawingRequest& request) override;
    void SetTemplateVisible(bool visible) override;
    void ForgetBackgroundPicture() override;
    QString BackgroundPicture() const override;
    void SetBackgroundPicture(const QString& path) override { Window().SetPictureFile(path); }
    std::pair<std::int32_t, std::int32_t> BackgroundPictureOffset() const override;
    void SetBackgroundPictureOffset(std::int32_t x, std::int32_t y) override { Window().Picture().SetOffset({x, y}); }
    bool SaveBackgroundPicture(const QString& path) override { return Window().SavePictureAs(path); }
    void PictureDialog() override { Window().PictureBtnClick(); }
    void SetTemplate(const std::vector<std::string>& lines) override;
    void ClearUndo() override;
    void RecordStretch(double factor) override { Window().RecordStretch(factor); }
    void ReloadProgram(const std::vector<std::string>& editorLines) override;
    bool CutProgram(const drawing::DrawingRequest& request) override;
    void GoHome() override;
    void MachineAtHome() override;
    void SetServices(const drawing::DrawingWindowServices& services) override;

    // The drawing window closes with the main window and hides otherwise.
    void FollowMainWindow(QWidget* mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Status(const drawing::DrawingRequest& r);
    void ApplyServices();

    std::unique_ptr<TGrafikWin> m_window;
    QWidget* m_main = nullptr;
    // What was asked of the window before it was made, applied when it is.
    drawing::DrawingWindowServices m_services;
    std::vector<std::string> m_templateLines;
    bool m_templateShown = false;
    bool m_templateSet = false;
    bool m_templateShownSet = false;
};

}  // namespace ruma::drawing
