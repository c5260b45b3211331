/*
 * Puts one drawing window behind the interface the main window talks to, and makes that window
 * only when a command first needs it. Commands that must show or change something go through
 * Window(), which builds it, while queries and clean-ups test m_window and return an empty answer
 * or do nothing. Services and template settings given earlier are held in members and handed over
 * during construction. In the other direction, the window's signals are passed on as signals of
 * this object.
 */
#include "grafikwinaccess.h"

#include <QEvent>

namespace ruma::drawing {

GrafikWinAccess::GrafikWinAccess(QObject* parent) : DrawingWindowAccess(parent) {}

TGrafikWin& GrafikWinAccess::Window()
{
    if (m_window)
        return *m_window;
    m_window = std::make_unique<TGrafikWin>();
    connect(m_window.get(), &TGrafikWin::ProgramChanged, this,
            [this] { emit ProgramChanged(m_window->Model().Lines()); });
    connect(m_window.get(), &TGrafikWin::WindowHidden, this, &DrawingWindowAccess::Closed);
    // With dialog true the signal carries 0.0 in place of a factor; with false it carries the
    // model's current inverse stretch factor.
    connect(m_window.get(), &TGrafikWin::StretchRequested, this,
            [this](bool dialog) { emit StretchRequested(dialog ? 0.0 : m_window->Model().InverseStretchFactor()); });
    connect(m_window.get(), &TGrafikWin::MoveRequested, this, &DrawingWindowAccess::MoveRequested);
    connect(m_window.get(), &TGrafikWin::UserDataRequested, this, &DrawingWindowAccess::UserDataRequested);
    connect(m_window.get(), &TGrafikWin::TemplateToggled, this, &DrawingWindowAccess::TemplateVisibilityRequested);
    connect(m_window.get(), &TGrafikWin::TemplateOpenRequested, this, &DrawingWindowAccess::TemplateOpenRequested);
    ApplyServices();
    // The flag, not the list, tells whether a template was set, so an empty list set earlier is
    // still handed over.
    if (m_templateSet)
        m_window->SetTemplateLines(m_templateLines);
    if (m_templateShownSet)
        m_window->SetTemplateShown(m_templateShown);
    return *m_window;
}

QString GrafikWinAccess::BackgroundPicture() const
{
    if (!m_window)
        return {};
    const PictureLayer& p = m_window->Picture();
    // A file name counts only while its image is loaded; a null image gives an empty string.
    return p.Image().isNull() ? QString() : p.File();
}

std::pair<std::int32_t, std::int32_t> GrafikWinAccess::BackgroundPictureOffset() const
{
    if (!m_window)
        return {0, 0};
    return {m_window->Picture().Offset().x, m_window->Picture().Offset().y};
}

void GrafikWinAccess::ForgetBackgroundPicture()
{
    if (m_window)
        m_window->ForgetPicture();
}

void GrafikWinAccess::ClearUndo()
{
    if (m_window)
        m_window->Model().ClearUndo();
}

void GrafikWinAccess::SetTemplate(const std::vector<std::string>& lines)
{
    // Once the window exists it holds the template itself; the stored lines are read only while it
    // is being made.
    if (m_window) {
        m_window->SetTemplateLines(lines);
        return;
    }
    m_templateLines = lines;
    m_templateSet = true;
}

GrafikWinAccess::~GrafikWinAccess()
{
    if (!m_window)
        return;
    // Without this permission close() would only hide the window.
    m_window->AllowClose(true);
    m_window->close();
}

void GrafikWinAccess::Status(const drawing::DrawingRequest& r) { Window().SetStatus(r.title, r.user, r.group); }

void GrafikWinAccess::ShowDrawing(const drawing::DrawingRequest& r)
{
    Status(r);
    Window().ShowViewMode(r.program, r.templ, r.step);
}

void GrafikWinAccess::EnterDrawingMode(const drawing::DrawingRequest& r)
{
    Status(r);
    // Declined or refused: the main window's editor is writable again.
    if (!Window().ShowDrawingMode(r.program, r.templ))
        emit Closed();
}

void GrafikWinAccess::DirectDrawing(const drawing::DrawingRequest& r)
{
    Status(r);
    Window().ShowDirectMode(r.program, r.templ, r.zoom);
}

void GrafikWinAccess::ReloadProgram(const std::vector<std::string>& editorLines)
{
    // A hidden window is left alone: the commands that show it bring the program with them.
    if (!m_window || !m_window->isVisible())
        return;
    m_window->ReloadFromEditor(editorLines);
}

bool GrafikWinAccess::CutProgram(const drawing::DrawingRequest& r)
{
    // The cut shows in the window; a program in drawing mode stays as it is.
    Status(r);  // makes the window
    if (!m_window->isVisible() || m_window->Model().Lines() != r.program)
        m_window->ShowViewMode(r.program, r.templ, false);
    // Returns false without cutting when no machine is available, the program is empty or a run is
    // already going on.
    return m_window->RunCut(r.program);
}

// False asks for the normal home run, not the quick one of a double click. Nothing moves outside
// production mode, during a run or when no home run is needed.
void GrafikWinAccess::GoHome() { Window().CutHomeExecute(false); }

void GrafikWinAccess::MachineAtHome()
{
    // A window made later starts at home.
    if (m_window)
        m_window->Cutting().ResetToHome();
}

void GrafikWinAccess::SetServices(const drawing::DrawingWindowServices& services)
{
    m_services = services;
    if (m_window)
        ApplyServices();
}

// Needs an existing window, so both callers make sure of m_window first.
void GrafikWinAccess::ApplyServices() { m_window->services = m_services; }

void GrafikWinAccess::SetTemplateVisible(bool visible)
{
    m_templateShown = visible;
    m_templateShownSet = true;
    if (m_window)
        m_window->SetTemplateShown(visible);
}

void GrafikWinAccess::FollowMainWindow(QWidget* mainWindow)
{
    m_main = mainWindow;
    mainWindow->installEventFilter(this);
}

// A spontaneous hide comes from the window system, as when the main window is minimised, and
// leaves the drawing window open.
bool GrafikWinAccess::eventFilter(QObject* watched, QEvent* e)
{
    // The main window hides when its close was accepted; then the drawing
    // window may close too instead of keeping the program alive.
    if (m_window && watched == m_main && e->type() == QEvent::Hide && !e->spontaneous()) {
        m_window->AllowClose(true);
        m_window->close();
    }
    return DrawingWindowAccess::eventFilter(watched, e);
}

QWidget* GrafikWinAccess::Widget() { return &Window(); }

QWidget* GrafikWinAccess::ShownWidget()
{
    // Asks without making the window; hidden or minimised counts as not shown.
    return m_window && m_window->isVisible() && !m_window->isMinimized() ? m_window.get() : nullptr;
}

}  // namespace ruma::drawing
