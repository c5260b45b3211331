#include "grafikwinaccess.h"

#include <QEvent>

namespace ruma::drawing {

GrafikWinAccess::GrafikWinAccess(QObject* parent) : DrawingWindowAccess(parent), m_window(std::make_unique<TGrafikWin>())
{
    connect(m_window.get(), &TGrafikWin::ProgramChanged, this,
            [this] { emit ProgramChanged(m_window->Model().Lines()); });
    connect(m_window.get(), &TGrafikWin::WindowHidden, this, &DrawingWindowAccess::Closed);
    connect(m_window.get(), &TGrafikWin::StretchRequested, this, [this](bool dialog) {
        emit StretchRequested(dialog ? 0.0 : m_window->Model().InverseStretchFactor());
    });
    connect(m_window.get(), &TGrafikWin::MoveRequested, this, &DrawingWindowAccess::MoveRequested);
    connect(m_window.get(), &TGrafikWin::UserDataRequested, this, &DrawingWindowAccess::UserDataRequested);
    connect(m_window.get(), &TGrafikWin::TemplateToggled, this, &DrawingWindowAccess::TemplateVisibilityRequested);
    connect(m_window.get(), &TGrafikWin::TemplateOpenRequested, this, &DrawingWindowAccess::TemplateOpenRequested);
}

QString GrafikWinAccess::BackgroundPicture() const
{
    const PictureLayer& p = m_window->Picture();
    return p.Image().isNull() ? QString() : p.File();
}

void GrafikWinAccess::SetTemplate(const std::vector<std::string>& lines) { m_window->SetTemplateLines(lines); }

GrafikWinAccess::~GrafikWinAccess()
{
    m_window->AllowClose(true);
    m_window->close();
}

void GrafikWinAccess::Status(const drawing::DrawingRequest& r) { m_window->SetStatus(r.title, r.user, r.group); }

void GrafikWinAccess::ShowDrawing(const drawing::DrawingRequest& r)
{
    Status(r);
    m_window->ShowViewMode(r.program, r.templ, r.step);
}

void GrafikWinAccess::EnterDrawingMode(const drawing::DrawingRequest& r)
{
    Status(r);
    // Declined or refused: the main window's editor is writable again.
    if (!m_window->ShowDrawingMode(r.program, r.templ))
        emit Closed();
}

void GrafikWinAccess::DirectDrawing(const drawing::DrawingRequest& r)
{
    Status(r);
    m_window->ShowDirectMode(r.program, r.templ, r.zoom);
}

void GrafikWinAccess::ReloadProgram(const std::vector<std::string>& editorLines)
{
    if (!m_window->isVisible())
        return;
    m_window->ReloadFromEditor(editorLines);
}

bool GrafikWinAccess::CutProgram(const drawing::DrawingRequest& r)
{
    // The cut shows in the window; a program in drawing mode stays as it is.
    Status(r);
    if (!m_window->isVisible() || m_window->Model().Lines() != r.program)
        m_window->ShowViewMode(r.program, r.templ, false);
    return m_window->RunCut(r.program);
}

void GrafikWinAccess::GoHome() { m_window->CutHomeExecute(false); }

void GrafikWinAccess::MachineAtHome() { m_window->Cutting().ResetToHome(); }

void GrafikWinAccess::SetServices(const drawing::DrawingWindowServices& sv) { m_window->services = sv; }

void GrafikWinAccess::SetTemplateVisible(bool visible) { m_window->SetTemplateShown(visible); }

void GrafikWinAccess::FollowMainWindow(QWidget* mainWindow)
{
    m_main = mainWindow;
    mainWindow->installEventFilter(this);
}

bool GrafikWinAccess::eventFilter(QObject* watched, QEvent* e)
{
    // The main window hides when its close was accepted; then the drawing
    // window may close too instead of keeping the program alive.
    if (watched == m_main && e->type() == QEvent::Hide && !e->spontaneous()) {
        m_window->AllowClose(true);
        m_window->close();
    }
    return DrawingWindowAccess::eventFilter(watched, e);
}

QWidget* GrafikWinAccess::Widget() { return m_window.get(); }

}  // namespace ruma::drawing
