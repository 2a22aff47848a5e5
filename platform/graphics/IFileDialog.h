#pragma once

#include "platform/graphics/IKeyPress.h"
#include "platform/graphics/IRECT.h"

#include <string>
#include <vector>

class IGraphics;

// The layer's own file dialog, drawn over the editor in its draw bitmap while it is open, taking
// every event the editor gets (the window's loop goes on around it): the folder's path with a
// button to its parent, a list of its sub-folders and of the files whose extension is in the list,
// a name field that takes every typed key, and Cancel and Open/Save buttons. A click on a folder
// enters it, a click on a file puts its name in the field, a double click on a file (or Enter)
// chooses. Saving adds the default extension to a name without one and asks before replacing an
// existing file.
//
// Nothing here holds the instance lock: the host keeps playing while the dialog is open.
// Thread: GUI.
class IFileDialog {
public:
    enum class EState { kOpen, kChosen, kCancelled };
    enum class EAction { kOpen = 0, kSave = 1 };

    struct Entry {
        std::string name; // file or folder name, no path
        bool isFolder = false;
    };

    // editorWidth, editorHeight: the editor's size in pixels; the dialog is centred on it.
    // startFolder: where the listing starts; a folder that does not exist starts at its nearest
    // existing parent. extensions: space-separated, compared without regard to case; the first
    // is the default. An empty list shows every file.
    IFileDialog(EAction action, const std::string& startFolder, const std::string& extensions,
                int editorWidth, int editorHeight);

    // ---- Input (editor coordinates) ---------------------------------------------------------
    void OnMouseDown(int x, int y);
    void OnMouseDblClick(int x, int y);
    // steps: positive away from the user (scrolls up).
    void OnMouseWheel(int x, int y, int steps);
    // Characters go into the name field; Enter chooses, Escape cancels (or answers "no" to the
    // replace question). Always taken while open.
    void OnKeyDown(const IKeyPress& key);

    // Lists the folder again, so that files deleted or added since are shown as they are now,
    // keeping the scroll position, the selected name and the notice. Every press and wheel turn
    // does this first; a caller with a timer may call it now and then.
    void RefreshListing();

    // Paints the whole dialog (the caller keeps what lies under it).
    void Paint(IGraphics& graphics) const;

    // ---- State ------------------------------------------------------------------------------
    EState State() const noexcept { return state; }
    // The chosen full path, once State() is kChosen.
    const std::string& Chosen() const noexcept { return chosen; }
    const std::string& Folder() const noexcept { return folder; }
    // Folders first, then files, each sorted without regard to case; hidden names left out.
    const std::vector<Entry>& Entries() const noexcept { return entries; }
    const std::string& NameField() const noexcept { return name; }
    // The line under the list: why the last choice was refused, empty when none.
    const std::string& Notice() const noexcept { return notice; }
    bool AskingToReplace() const noexcept { return askingToReplace; }
    // Marked by every change; Clean() after painting.
    bool IsDirty() const noexcept { return dirty; }
    void Clean() noexcept { dirty = false; }

    // ---- Geometry (editor coordinates), for the back ends and tests --------------------------
    IRECT Rect() const noexcept { return frame; }
    IRECT UpButtonRect() const noexcept;
    IRECT NameFieldRect() const noexcept;
    IRECT CancelButtonRect() const noexcept;
    IRECT OkButtonRect() const noexcept;
    IRECT ReplaceButtonRect() const noexcept; // "Replace" of the replace question
    IRECT KeepButtonRect() const noexcept;    // "Cancel" of the replace question
    // The row showing entry index, empty when it is scrolled out of view.
    IRECT EntryRect(int index) const noexcept;

    static constexpr int kWidth = 480;         // pixels
    static constexpr int kHeight = 372;        // pixels
    static constexpr int kRowHeight = 18;      // list row, pixels
    static constexpr int kVisibleRows = 12;    // list rows shown at once
    static constexpr int kMaxEntries = 4000;   // a larger folder shows its first ones
    static constexpr int kMaxNameLength = 255; // bytes, as a file name

    // True when name's last extension (after the last '.', not a leading one) is in the list.
    static bool ExtensionMatches(const std::string& name, const std::string& extensions);

private:
    void Enter(const std::string& newFolder);
    void Choose();
    void Finish(EState result);
    void ScrollBy(int rows);
    int EntryAt(int x, int y) const noexcept;
    IRECT ListRect() const noexcept;
    IRECT QuestionRect() const noexcept;

    EAction action;
    std::string extensions;
    std::string folder;            // absolute, no trailing '/' except the root
    std::string folderAtLastPress; // where the previous press landed, for double clicks
    std::vector<Entry> entries;
    int firstRow = 0; // index of the entry in the list's top row
    int selected = -1;
    std::string name;   // UTF-8, the name field
    std::string notice; // refusal shown under the list
    bool askingToReplace = false;
    std::string pending; // the path the replace question is about
    std::string chosen;
    EState state = EState::kOpen;
    bool dirty = true;
    IRECT frame;
};
