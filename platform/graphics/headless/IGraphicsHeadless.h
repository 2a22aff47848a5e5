#pragma once

#include "platform/graphics/IGraphics.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A window-less back end for tests and tools: events are sent by the caller, popup menus, text
// entry and file dialogs take scripted answers, redraw ticks run on demand, and the draw bitmap
// can be written to a PNG.
// Thread: GUI (the test's thread).
class IGraphicsHeadless : public IGraphics {
public:
    IGraphicsHeadless(IPlugBase* plug, int width, int height, int fps = 25);

    // ---- Events -----------------------------------------------------------------------------

    // Press and release at (x, y); mod's button flags are set to the left button unless mod
    // names one.
    void Click(int x, int y, IMouseMod mod = {});
    // A double click: press, release, then the second press delivered as a double click, and
    // its release.
    void DoubleClick(int x, int y, IMouseMod mod = {});
    // Press at from, move in steps equal moves to to, release there.
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 1, IMouseMod mod = {});
    void Wheel(int x, int y, int steps, IMouseMod mod = {});
    // Sends each UTF-8 character of text to the open text entry, then Enter when enter.
    void Type(const std::string& text, bool enter = true);

    // Runs count redraw ticks (each first hands over an answer held for it, see
    // AnswerOnNextTick); returns the union of the repainted areas.
    IRECT Tick(int count = 1);

    // Writes the draw bitmap (prepared if needed) to a PNG file; false with a message on
    // stderr when writing fails.
    bool WritePng(const std::string& path) const;

    // ---- Scripted answers -------------------------------------------------------------------

    // The next popup menu picks an entry by its path of indices: {2} is the top level's entry
    // 2, {3, 5} is entry 5 of the sub-menu opened by top-level entry 3. An empty path, a path
    // that leads nowhere, or one that ends on an entry a user cannot click, picks nothing.
    // Without a script a menu picks nothing.
    void ScriptMenuChoice(std::vector<int> path);
    // The next text entry to open gets this text typed over its selection and Enter.
    void ScriptTextEntry(const std::string& text);
    // The next file dialog returns this path (empty: cancelled). An open dialog returns nothing
    // for a path that is not an existing file.
    void ScriptFileChoice(const std::string& path);
    // The next file dialog is the layer's own, drawn over the editor: driver runs while it is
    // open and works it as a user would (Click, DoubleClick, Wheel, Type, Tick, WritePng, and
    // GetFileDialog to look). The dialog's answer is returned; one still open is cancelled.
    void ScriptFileDialog(std::function<void()> driver);

    // Scripted menu and file answers are given at once (the completion runs before
    // ShowPopupMenu or AskForFile returns), or, with onNextTick, held until the next Tick, as a
    // window's would arrive from a later event.
    void AnswerOnNextTick(bool onNextTick) noexcept { answerOnNextTick = onNextTick; }

    // ---- What the caller saw ----------------------------------------------------------------

    struct ShownMenu {
        IRECT anchor;
        std::vector<std::string> texts; // top level's display texts
    };
    const std::vector<ShownMenu>& ShownMenus() const noexcept { return shownMenus; }
    struct FileDialog {
        int action = 0;
        std::string folder;
        std::string extensions;
    };
    const std::vector<FileDialog>& FileDialogs() const noexcept { return fileDialogs; }
    const std::vector<std::string>& OpenedLinks() const noexcept { return openedLinks; }

protected:
    void BeginPopupMenu(IMenuModel& menu, const IRECT& anchor) override;
    void EndPopupMenu() override { heldMenu.reset(); }
    void TextEntryOpened() override;
    void BeginFileDialog(int action, const std::string& startFolder,
                         const std::string& extensions) override;
    void EndFileDialog() override { heldFile.reset(); }
    bool LaunchBrowser(const std::string& address) override;

private:
    MenuPick ScriptedPick(IMenuModel& menu);
    std::string ScriptedFile(int action, const std::string& startFolder,
                             const std::string& extensions);

    bool answerOnNextTick = false;
    std::optional<MenuPick> heldMenu;    // an answer for the next Tick
    std::optional<std::string> heldFile; // likewise
    std::deque<std::vector<int>> menuScripts;
    std::deque<std::string> textScripts;
    struct FileScript {
        std::string path;
        std::function<void()> driver; // set: run the drawn dialog instead of returning path
    };
    std::deque<FileScript> fileScripts;
    std::vector<ShownMenu> shownMenus;
    std::vector<FileDialog> fileDialogs;
    std::vector<std::string> openedLinks;
};
