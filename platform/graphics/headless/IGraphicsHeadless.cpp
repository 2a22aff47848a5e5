/*
 * Turns caller calls into IGraphics events and answers the popup menus, text entries and file
 * dialogs that IGraphics begins, using queues filled in advance. Click, DoubleClick and Drag are
 * built from press, drag and release calls, and Type decodes UTF-8 into key presses. Menu and file
 * answers go to MenuFinished or FileFinished at once, or wait in heldMenu and heldFile until Tick
 * hands them over before drawing. Each queue is read front first, one entry per popup or dialog; a
 * menu or file dialog with nothing queued gets an empty pick or path.
 */
#include "platform/graphics/headless/IGraphicsHeadless.h"

#include "platform/lice/PngCodec.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// With neither button flag set, the event names the left button, so Click(x, y) is a left click.
IMouseMod WithButton(IMouseMod mod)
{
    if (!mod.L && !mod.R) {
        mod.L = true;
    }
    return mod;
}

// Next UTF-8 character of text (a stray byte as itself).
uint32_t NextCodepoint(const std::string& text, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i++]);
    // The lead byte sets how many trail bytes follow, and the mask keeps its payload bits. E.g. c3
    // a9: extra 1, cp = 0x03, then (0x03 << 6) | 0x29 = 0xe9.
    int extra = b0 >= 0xf0 ? 3 : (b0 >= 0xe0 ? 2 : (b0 >= 0xc0 ? 1 : 0));
    uint32_t cp = extra == 0 ? b0 : (b0 & (0x3fu >> extra));
    // Stops at the end of text or at a byte that is not a continuation. A cut-off sequence yields
    // the bits gathered so far, and that byte starts the next character.
    while (extra-- > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3fu);
    }
    return cp;
}

} // namespace

IGraphicsHeadless::IGraphicsHeadless(IPlugBase* plugIn, int w, int h, int ticksPerSecond)
    : IGraphics(plugIn, w, h, ticksPerSecond)
{
}

void IGraphicsHeadless::Click(int x, int y, IMouseMod mod)
{
    mod = WithButton(mod);
    OnMouseDown(x, y, mod);
    OnMouseUp(x, y, mod);
}

void IGraphicsHeadless::DoubleClick(int x, int y, IMouseMod mod)
{
    mod = WithButton(mod);
    OnMouseDown(x, y, mod);
    OnMouseUp(x, y, mod);
    OnMouseDblClick(x, y, mod);
    OnMouseUp(x, y, mod);
}

void IGraphicsHeadless::Drag(int fromX, int fromY, int toX, int toY, int steps, IMouseMod mod)
{
    mod = WithButton(mod);
    // Fewer than one step would divide by zero below.
    steps = std::max(steps, 1);
    OnMouseDown(fromX, fromY, mod);
    for (int i = 1; i <= steps; ++i) {
        // Step i lands i/steps of the way, so the last move is exactly at the end point; 115 to
        // -200 in 5 steps moves by -63 each time.
        OnMouseDrag(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, mod);
    }
    OnMouseUp(toX, toY, mod);
}

void IGraphicsHeadless::Wheel(int x, int y, int steps, IMouseMod mod)
{
    OnMouseWheel(x, y, mod, steps);
}

void IGraphicsHeadless::Type(const std::string& text, bool enter)
{
    for (size_t i = 0; i < text.size();) {
        OnKeyDown(IKeyPress::Char(NextCodepoint(text, i)));
    }
    if (enter) {
        OnKeyDown({IKeyPress::kEnter, 0});
    }
}

IRECT IGraphicsHeadless::Tick(int count)
{
    // Starts empty, and Union skips empty rectangles, so ticks that repaint nothing return an
    // empty area.
    IRECT area;
    for (int i = 0; i < count; ++i) {
        if (heldMenu) {
            // Copied and cleared before the completion runs, so a completion that opens another
            // menu can hold a new answer without this reset erasing it.
            const MenuPick pick = *heldMenu;
            heldMenu.reset();
            MenuFinished(pick);
        }
        if (heldFile) {
            const std::string path = std::move(*heldFile);
            heldFile.reset();
            FileFinished(path);
        }
        area = area.Union(Draw());
    }
    return area;
}

bool IGraphicsHeadless::WritePng(const std::string& path) const
{
    std::string error;
    // Fails before writing when no draw has produced a bitmap yet.
    if (GetDrawBitmap().Empty()) {
        std::fprintf(stderr, "graphics: nothing drawn yet for %s\n", path.c_str());
        return false;
    }
    if (!WritePngFile(path, GetDrawBitmap(), error)) {
        std::fprintf(stderr, "graphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

void IGraphicsHeadless::ScriptMenuChoice(std::vector<int> path)
{
    menuScripts.push_back(std::move(path));
}

void IGraphicsHeadless::ScriptTextEntry(const std::string& text)
{
    textScripts.push_back(text);
}

void IGraphicsHeadless::ScriptFileChoice(const std::string& path)
{
    fileScripts.push_back({path, {}});
}

void IGraphicsHeadless::ScriptFileDialog(std::function<void()> driver)
{
    fileScripts.push_back({{}, std::move(driver)});
}

void IGraphicsHeadless::BeginPopupMenu(IMenuModel& menu, const IRECT& anchor)
{
    ShownMenu shown;
    shown.anchor = anchor;
    for (int i = 0; i < menu.GetNItems(); ++i) {
        // Only the top level is recorded, and separators appear as empty texts.
        shown.texts.push_back(menu.GetDisplayText(i));
    }
    shownMenus.push_back(std::move(shown));
    const MenuPick pick = ScriptedPick(menu);
    if (answerOnNextTick) {
        heldMenu = pick;
    } else {
        MenuFinished(pick);
    }
}

IGraphics::MenuPick IGraphicsHeadless::ScriptedPick(IMenuModel& menu)
{
    if (menuScripts.empty()) {
        return {};
    }
    const std::vector<int> path = std::move(menuScripts.front());
    menuScripts.pop_front();
    IMenuModel* model = &menu;
    // Each index but the last must open a sub-menu; an empty path skips the loop and picks
    // nothing.
    for (size_t step = 0; step < path.size(); ++step) {
        const IMenuModel::Item* item = model->GetItem(path[step]);
        if (item == nullptr) {
            return {};
        }
        if (step + 1 == path.size()) {
            return {model, path[step]};
        }
        if (item->subMenu == nullptr) {
            return {};
        }
        model = item->subMenu;
    }
    return {};
}

void IGraphicsHeadless::TextEntryOpened()
{
    if (textScripts.empty()) {
        return;
    }
    const std::string text = std::move(textScripts.front());
    textScripts.pop_front();
    // Select all then Backspace empties the entry, so the script replaces the display text rather
    // than adding to it.
    OnKeyDown({IKeyPress::kSelectAll, 0});
    OnKeyDown({IKeyPress::kBackspace, 0});
    Type(text, true);
}

void IGraphicsHeadless::BeginFileDialog(int action, const std::string& startFolder,
                                        const std::string& extensions)
{
    fileDialogs.push_back({action, startFolder, extensions});
    // Only a driver at the front of the queue opens the drawn dialog; a queued path is answered by
    // ScriptedFile below.
    if (!fileScripts.empty() && fileScripts.front().driver) {
        const std::function<void()> driver = std::move(fileScripts.front().driver);
        fileScripts.pop_front();
        OpenFileDialog(action, startFolder, extensions);
        // Draws the dialog before the driver looks at it or clicks on it.
        Tick();
        driver();
        // Answered in the driver: the caller has its answer already; still open: cancelled.
        if (GetFileDialog() != nullptr) {
            FileFinished(CloseFileDialog());
        }
        // Repaints the editor once the dialog has closed.
        Tick();
        return;
    }
    std::string path = ScriptedFile(action, startFolder, extensions);
    if (answerOnNextTick) {
        heldFile = std::move(path);
    } else {
        FileFinished(path);
    }
}

std::string IGraphicsHeadless::ScriptedFile(int action, const std::string& startFolder,
                                            const std::string& extensions)
{
    (void)startFolder;
    if (fileScripts.empty()) {
        return {};
    }
    std::string path = std::move(fileScripts.front().path);
    fileScripts.pop_front();
    if (path.empty()) {
        return {};
    }
    // For action 0 only an existing regular file is returned; an error from the check counts as
    // not existing.
    if (action == 0) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error) ? path : std::string();
    }
    return WithDefaultExtension(path, extensions);
}

bool IGraphicsHeadless::LaunchBrowser(const std::string& address)
{
    // Records the address rather than opening it, and reports success.
    openedLinks.push_back(address);
    return true;
}
