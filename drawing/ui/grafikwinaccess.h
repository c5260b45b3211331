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

    TGrafikWin& Window() { return *m_window; }
    QWidget* Widget() override;

    void ShowDrawing(const drawing::DrawingRequest& request) override;
    void EnterDrawingMode(const drawing::DrawingRequest& request) override;
    void DirectDrawing(const drawing::DrawingRequest& request) override;
    void SetTemplateVisible(bool visible) override;
    void ForgetBackgroundPicture() override { m_window->ForgetPicture(); }
    QString BackgroundPicture() const override;
    void SetBackgroundPicture(const QString& path) override { m_window->SetPictureFile(path); }
    std::pair<std::int32_t, std::int32_t> BackgroundPictureOffset() const override
    {
        return {m_window->Picture().Offset().x, m_window->Picture().Offset().y};
    }
    void SetBackgroundPictureOffset(std::int32_t x, std::int32_t y) override { m_window->Picture().SetOffset({x, y}); }
    bool SaveBackgroundPicture(const QString& path) override { return m_window->SavePictureAs(path); }
    void PictureDialog() override { m_window->PictureBtnClick(); }
    void SetTemplate(const std::vector<std::string>& lines) override;
    void ClearUndo() override { m_window->Model().ClearUndo(); }
    void RecordStretch(double factor) override { m_window->RecordStretch(factor); }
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

    std::unique_ptr<TGrafikWin> m_window;
    QWidget* m_main = nullptr;
};

}  // namespace ruma::drawing
