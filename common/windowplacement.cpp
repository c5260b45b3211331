#include "common/windowplacement.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace ruma::common {

namespace {

// So much of a window's top must lie on the area to grab its title bar.
constexpr int kReachableTitle = 40;

bool ParseInt(std::string_view s, int& out)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

WindowRect KeepInside(WindowRect r, const WindowRect& area, int minWidth, int minHeight)
{
    r.width = std::max(std::min(r.width, area.width), minWidth);
    r.height = std::max(std::min(r.height, area.height), minHeight);
    // The top edge on the area; the rest moved in as far as the size allows.
    r.x = std::clamp(r.x, area.x, std::max(area.x, area.x + area.width - r.width));
    r.y = std::clamp(r.y, area.y, std::max(area.y, area.y + area.height - r.height));
    return r;
}

bool Usable(const WindowRect& r, const WindowRect& area)
{
    if (r.width <= 0 || r.height <= 0)
        return false;
    // A window left on a screen that is gone shows no title bar on this one.
    const int left = std::max(r.x, area.x), right = std::min(r.x + r.width, area.x + area.width);
    const bool titleOnArea = r.y + kReachableTitle > area.y && r.y < area.y + area.height;
    return right - left >= kReachableTitle && titleOnArea;
}

}  // namespace

std::string EncodePlacement(const StoredPlacement& p)
{
    std::string s = std::to_string(p.rect.x) + ',' + std::to_string(p.rect.y) + ',' + std::to_string(p.rect.width) +
                    ',' + std::to_string(p.rect.height);
    if (p.maximized)
        s += ",max";
    return s;
}

std::optional<StoredPlacement> DecodePlacement(const std::string& text)
{
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (;;) {
        const auto comma = rest.find(',');
        parts.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    if (parts.size() != 4 && !(parts.size() == 5 && parts[4] == "max"))
        return std::nullopt;
    StoredPlacement p;
    if (!ParseInt(parts[0], p.rect.x) || !ParseInt(parts[1], p.rect.y) || !ParseInt(parts[2], p.rect.width) ||
        !ParseInt(parts[3], p.rect.height) || p.rect.width <= 0 || p.rect.height <= 0)
        return std::nullopt;
    p.maximized = parts.size() == 5;
    return p;
}

WindowRect PlaceWindow(const std::optional<StoredPlacement>& stored, const WindowRect& available,
                       const WindowRect& fallback, int minWidth, int minHeight)
{
    const WindowRect& wanted = stored && Usable(stored->rect, available) ? stored->rect : fallback;
    return KeepInside(wanted, available, minWidth, minHeight);
}

WindowRect DefaultWindowRect(const WindowRect& available, int configuredWidth, int configuredHeight)
{
    if (configuredWidth <= 0 || configuredHeight <= 0)
        return available;
    return {available.x + (available.width - configuredWidth) / 2, available.y, configuredWidth, configuredHeight};
}

DialogParent ChooseDialogParent(const DialogSituation& s)
{
    if (!s.drawingShown)
        return DialogParent::MainWindow;
    if (s.askedByDrawing || s.drawingActive)
        return DialogParent::DrawingWindow;
    // The main window was clicked last: its own dialogs stand over it. With
    // neither active (another program has the focus) the drawing window,
    // which covers the main window while it is shown, is the one in view.
    return s.mainActive ? DialogParent::MainWindow : DialogParent::DrawingWindow;
}

}  // namespace ruma::common
