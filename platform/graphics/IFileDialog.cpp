/*
 * A file picker drawn inside the editor, for loading or saving. It lists one folder's subfolders,
 * plus the files whose extension is in a blank-separated list, and holds a typed file name. It
 * ends with a chosen path or a cancel. Mouse, wheel and key events change the folder, selection,
 * name and a one-line notice, and set dirty. Paint draws everything from that state, including a
 * replace question over the panel when saving onto an existing file. Once state leaves kOpen,
 * every event is ignored.
 */
#include "platform/graphics/IFileDialog.h"

#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Colours of the instrument's panels: dark steel, black wells, orange titles, blue for the
// button that acts.
constexpr IArgbColour kShadow{255, 6, 7, 9};
constexpr IArgbColour kBorder{255, 86, 94, 106};
constexpr IArgbColour kPanel{255, 40, 44, 52};
constexpr IArgbColour kTitleBar{255, 24, 27, 32};
constexpr IArgbColour kTitleText{255, 255, 154, 60};
constexpr IArgbColour kWell{255, 8, 10, 13};
constexpr IArgbColour kSelectedRow{255, 51, 89, 133};
constexpr IArgbColour kButton{255, 64, 70, 78};
constexpr IArgbColour kActionButton{255, 68, 112, 163};
constexpr IArgbColour kText{255, 235, 235, 235};
constexpr IArgbColour kDimText{255, 150, 158, 168};
constexpr IArgbColour kFolderText{255, 255, 190, 110};
constexpr IArgbColour kNoticeText{255, 255, 110, 90};

constexpr int kMargin = 12;  // pixels from the frame to its contents
constexpr int kTitleH = 22;  // title bar, pixels
constexpr int kButtonW = 84; // pixels
constexpr int kButtonH = 22; // pixels

// The cast to unsigned char keeps bytes above 127 in the range that std::tolower accepts.
std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool IsHidden(const std::string& name)
{
    // Dot files are kept out of listings, as is an empty name.
    return name.empty() || name[0] == '.';
}

// The part of text that fits width pixels in style, cut on a character boundary with "..."
// appended (or prepended when keepEnd) when cut.
std::string Fit(const IGraphics& g, const ITextStyle& style, const std::string& text, int width,
                bool keepEnd = false)
{
    if (g.MeasureText(style, text) <= width) {
        return text;
    }
    std::string cut = text;
    while (!cut.empty()) {
        if (keepEnd) {
            size_t n = 1;
            // Drops one whole character from the front: its lead byte plus any following
            // continuation bytes (those of the form 10xxxxxx), so no UTF-8 character is split.
            while (n < cut.size() && (static_cast<unsigned char>(cut[n]) & 0xC0) == 0x80) {
                ++n;
            }
            cut.erase(0, n);
        } else {
            // Steps back over continuation bytes to the lead byte of the last character and cuts
            // there.
            size_t n = cut.size() - 1;
            while (n > 0 && (static_cast<unsigned char>(cut[n]) & 0xC0) == 0x80) {
                --n;
            }
            cut.erase(n);
        }
        std::string shown = keepEnd ? "..." + cut : cut + "...";
        if (g.MeasureText(style, shown) <= width) {
            return shown;
        }
    }
    // Reached only when even "..." alone is too wide; it is returned anyway.
    return "...";
}

void DrawButton(IGraphics& g, const IRECT& r, const std::string& text, const ITextStyle& style,
                const IArgbColour& face = kButton)
{
    g.FillRectangle(kBorder, r);
    g.FillRectangle(face, IRECT(r.L + 1, r.T + 1, r.R - 1, r.B - 1));
    // Centres the text vertically by the font size. For example, a 22-pixel button with size 13
    // puts the text box 4 pixels below the top.
    g.DrawTextInRect(style, text, IRECT(r.L, r.T + (r.H() - style.size) / 2, r.R, r.B));
}

} // namespace

IFileDialog::IFileDialog(EAction fileAction, const std::string& startFolder,
                         const std::string& extensionList, int editorWidth, int editorHeight)
    : action(fileAction), extensions(extensionList)
{
    // Centres the panel in the editor. The clamp at 0 pins a panel larger than the editor to the
    // top-left corner.
    const int left = std::max(0, (editorWidth - kWidth) / 2);
    const int top = std::max(0, (editorHeight - kHeight) / 2);
    frame = IRECT(left, top, left + kWidth, top + kHeight);

    std::error_code error;
    fs::path start = startFolder.empty() ? fs::path("/") : fs::path(startFolder);
    start = fs::absolute(start, error).lexically_normal();
    // Climbs to the nearest existing folder. For example, "/a/gone/x" becomes "/a" when "gone"
    // does not exist. The root, which has no relative part, ends the climb.
    while (!fs::is_directory(start, error) && start.has_relative_path()) {
        start = start.parent_path();
    }
    std::string text = start.string();
    // Drops a trailing slash that normalisation can leave, as in "/a/b/". The root "/" keeps its
    // only character.
    if (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    Enter(text.empty() ? "/" : text);
}

bool IFileDialog::ExtensionMatches(const std::string& fileName, const std::string& extensionList)
{
    std::istringstream list(extensionList);
    std::string wanted;
    bool any = false;
    const size_t dot = fileName.rfind('.');
    // The extension is the text after the last dot. A name with no dot, or whose only dot comes
    // first, has none and matches only an empty list. The compare ignores case, so "Patch.FXP"
    // matches the list "fxp fxb".
    const std::string own =
        dot == std::string::npos || dot == 0 ? std::string() : Lower(fileName.substr(dot + 1));
    while (list >> wanted) {
        any = true;
        if (!own.empty() && own == Lower(wanted)) {
            return true;
        }
    }
    // An empty or all-blank list accepts every file, including files with no extension.
    return !any;
}

void IFileDialog::RefreshListing()
{
    // A folder's modification time is too coarse to tell whether files came or went since it
    // was listed, and listing is cheap: list again, keeping the view.
    const int keptRow = firstRow;
    const std::string keptSelection = selected >= 0 && selected < static_cast<int>(entries.size())
                                          ? entries[static_cast<size_t>(selected)].name
                                          : std::string();
    const std::string keptNotice = notice;
    Enter(folder);
    // Enter resets the scroll and the selection, so the old scroll row is restored here. It is
    // clamped so the last page still fills after entries disappear.
    firstRow = std::clamp(keptRow, 0, std::max(0, static_cast<int>(entries.size()) - kVisibleRows));
    // The selection is found again by name, so it follows an entry that moved in the sort. If the
    // entry is gone, the selection stays at -1.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!keptSelection.empty() && entries[i].name == keptSelection) {
            selected = static_cast<int>(i);
        }
    }
    // Enter clears the notice, so it is put back to keep a message visible across the relist.
    notice = keptNotice;
}

void IFileDialog::Enter(const std::string& newFolder)
{
    std::error_code error;
    fs::directory_iterator it(newFolder, fs::directory_options::skip_permission_denied, error);
    // On failure the previous folder and listing stay as they were; only the notice changes.
    if (error) {
        notice = "Cannot open this folder.";
        dirty = true;
        return;
    }
    std::vector<Entry> listed;
    // Listing stops after kMaxEntries accepted entries, counted before sorting, or at the first
    // iteration error, keeping what was gathered.
    for (; it != fs::directory_iterator() && static_cast<int>(listed.size()) < kMaxEntries;
         it.increment(error)) {
        if (error) {
            break;
        }
        const std::string entryName = it->path().filename().string();
        if (IsHidden(entryName)) {
            continue;
        }
        std::error_code typeError;
        // An entry whose type cannot be read counts as neither folder nor file, and is skipped.
        if (it->is_directory(typeError)) {
            listed.push_back({entryName, true});
        } else if (it->is_regular_file(typeError) && ExtensionMatches(entryName, extensions)) {
            listed.push_back({entryName, false});
        }
    }
    // Folders come first, then names in case-insensitive order. Exact byte order breaks ties, so
    // "README" always sorts before "readme".
    std::sort(listed.begin(), listed.end(), [](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) {
            return a.isFolder;
        }
        const std::string la = Lower(a.name);
        const std::string lb = Lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    // State changes only after a successful listing. The view returns to the top with no
    // selection.
    folder = newFolder;
    entries = std::move(listed);
    firstRow = 0;
    selected = -1;
    notice.clear();
    dirty = true;
}

IRECT IFileDialog::UpButtonRect() const noexcept
{
    // The layout hangs from the frame: the Up button sits under the title bar, the list under the
    // button, and the name field under the list.
    const int top = frame.T + kTitleH + 8;
    return IRECT(frame.R - kMargin - 40, top, frame.R - kMargin, top + kButtonH);
}

IRECT IFileDialog::ListRect() const noexcept
{
    const int top = UpButtonRect().B + 6;
    return IRECT(frame.L + kMargin, top, frame.R - kMargin, top + kVisibleRows * kRowHeight + 4);
}

IRECT IFileDialog::NameFieldRect() const noexcept
{
    const int top = ListRect().B + 24;
    return IRECT(frame.L + kMargin + 74, top, frame.R - kMargin, top + kButtonH);
}

IRECT IFileDialog::OkButtonRect() const noexcept
{
    // OK is anchored to the frame's bottom-right corner, and Cancel sits 10 pixels to its left.
    return IRECT(frame.R - kMargin - kButtonW, frame.B - kMargin - kButtonH, frame.R - kMargin,
                 frame.B - kMargin);
}

IRECT IFileDialog::CancelButtonRect() const noexcept
{
    const IRECT ok = OkButtonRect();
    return IRECT(ok.L - 10 - kButtonW, ok.T, ok.L - 10, ok.B);
}

IRECT IFileDialog::QuestionRect() const noexcept
{
    const int w = 340;
    const int h = 104;
    // The replace question is a fixed 340 x 104 box, centred in the panel.
    const int left = frame.L + (kWidth - w) / 2;
    const int top = frame.T + (kHeight - h) / 2;
    return IRECT(left, top, left + w, top + h);
}

IRECT IFileDialog::ReplaceButtonRect() const noexcept
{
    const IRECT q = QuestionRect();
    return IRECT(q.R - kMargin - kButtonW, q.B - kMargin - kButtonH, q.R - kMargin, q.B - kMargin);
}

IRECT IFileDialog::KeepButtonRect() const noexcept
{
    const IRECT r = ReplaceButtonRect();
    return IRECT(r.L - 10 - kButtonW, r.T, r.L - 10, r.B);
}

IRECT IFileDialog::EntryRect(int index) const noexcept
{
    const int row = index - firstRow;
    // An empty rectangle marks an index that is outside the entries or scrolled out of view.
    if (index < 0 || index >= static_cast<int>(entries.size()) || row < 0 || row >= kVisibleRows) {
        return {};
    }
    const IRECT list = ListRect();
    // Rows start 2 pixels inside the list border. For example, with firstRow 10, entry 12 is on
    // row 2 at list.T + 2 + 2 x kRowHeight.
    const int top = list.T + 2 + row * kRowHeight;
    return IRECT(list.L + 2, top, list.R - 2, top + kRowHeight);
}

int IFileDialog::EntryAt(int x, int y) const noexcept
{
    const IRECT list = ListRect();
    // The 2-pixel band above the first row is no row. A point in the band below the last row
    // computes row kVisibleRows, which EntryRect rejects.
    if (!list.Contains(x, y) || y < list.T + 2) {
        return -1;
    }
    const int index = firstRow + (y - list.T - 2) / kRowHeight;
    return index < static_cast<int>(entries.size()) && !EntryRect(index).Empty() ? index : -1;
}

void IFileDialog::ScrollBy(int rows)
{
    // last is the highest first row that still fills the view. With fewer entries than rows, the
    // scroll stays at 0.
    const int last = std::max(0, static_cast<int>(entries.size()) - kVisibleRows);
    const int moved = std::clamp(firstRow + rows, 0, last);
    if (moved != firstRow) {
        firstRow = moved;
        dirty = true;
    }
}

void IFileDialog::OnMouseDown(int x, int y)
{
    if (state != EState::kOpen) {
        return;
    }
    // Listing again before hit-testing makes the row under the pointer match what is on disk now.
    RefreshListing();
    // Recorded after the relist and before any Enter below, so OnMouseDblClick can tell whether
    // this press changed folder.
    folderAtLastPress = folder;
    // While the question is shown, only its two buttons respond, and every other press is
    // swallowed.
    if (askingToReplace) {
        if (ReplaceButtonRect().Contains(x, y)) {
            askingToReplace = false;
            chosen = pending;
            Finish(EState::kChosen);
        } else if (KeepButtonRect().Contains(x, y)) {
            askingToReplace = false;
            dirty = true;
        }
        return;
    }
    if (UpButtonRect().Contains(x, y)) {
        // At the root, the Up button does nothing.
        if (folder != "/") {
            Enter(fs::path(folder).parent_path().string());
        }
        return;
    }
    if (CancelButtonRect().Contains(x, y)) {
        Finish(EState::kCancelled);
        return;
    }
    if (OkButtonRect().Contains(x, y)) {
        Choose();
        return;
    }
    const int index = EntryAt(x, y);
    if (index < 0) {
        return;
    }
    const Entry picked = entries[static_cast<size_t>(index)];
    if (picked.isFolder) {
        Enter((fs::path(folder) / picked.name).string());
        return;
    }
    // A file click selects the row and copies its name into the field. Choose acts on the name,
    // not on the selection.
    selected = index;
    name = picked.name;
    notice.clear();
    dirty = true;
}

void IFileDialog::OnMouseDblClick(int x, int y)
{
    if (state != EState::kOpen) {
        return;
    }
    // While the question is shown, a double click counts as hitting no row.
    const int index = askingToReplace ? -1 : EntryAt(x, y);
    // The first press of a double click on a folder entered it: the second lands on whatever
    // row of the new folder lies under the pointer, which the user never aimed at.
    if (index >= 0 && folder == folderAtLastPress) {
        // Selecting and then choosing means a double click on a file loads it, or saves to it, in
        // one gesture.
        if (!entries[static_cast<size_t>(index)].isFolder) {
            OnMouseDown(x, y);
            Choose();
        }
        return;
    }
    if (index < 0) {
        // A row hit after the first press changed folder is ignored. A second press off the list
        // is replayed, so a double click on Up climbs two levels.
        OnMouseDown(x, y); // a second click elsewhere acts as one more click
    }
}

void IFileDialog::OnMouseWheel(int x, int y, int steps)
{
    if (state == EState::kOpen && !askingToReplace && ListRect().Contains(x, y)) {
        RefreshListing();
        // Three rows per notch. Positive steps scroll toward the top: for example, steps 2 gives
        // ScrollBy(-6).
        ScrollBy(-3 * steps);
    }
}

void IFileDialog::OnKeyDown(const IKeyPress& key)
{
    if (state != EState::kOpen) {
        return;
    }
    if (askingToReplace) {
        // Enter confirms replacing and Escape returns to the panel. Other keys are ignored while
        // the question is shown.
        if (key.key == IKeyPress::kEnter) {
            askingToReplace = false;
            chosen = pending;
            Finish(EState::kChosen);
        } else if (key.key == IKeyPress::kEscape) {
            askingToReplace = false;
            dirty = true;
        }
        return;
    }
    switch (key.key) {
    case IKeyPress::kEnter:
        Choose();
        return;
    case IKeyPress::kEscape:
        Finish(EState::kCancelled);
        return;
    case IKeyPress::kBackspace:
        // Removes continuation bytes and then the lead byte, which is one whole UTF-8 character.
        // For example, both bytes of "é" go at once.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty()) {
            name.pop_back();
        }
        break;
    case IKeyPress::kChar: {
        const uint32_t c = key.codepoint;
        // Refuses control characters, DEL, code points beyond Unicode, and UTF-16 surrogate codes,
        // none of which belongs in a file name.
        if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return;
        }
        std::string bytes;
        // UTF-8 encoding by range. For example, U+00E9 becomes 0xC3 0xA9.
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
        // The limit counts bytes, not characters. A character that would pass it is refused whole
        // rather than split.
        if (name.size() + bytes.size() > kMaxNameLength) {
            return;
        }
        name += bytes;
        break;
    }
    default:
        return;
    }
    // Only backspace and printable characters reach this point. An edit drops the highlight and
    // the notice, since they may no longer fit the typed name.
    selected = -1;
    notice.clear();
    dirty = true;
}

void IFileDialog::Choose()
{
    if (name.empty()) {
        return;
    }
    std::error_code error;
    const fs::path typed(name);
    // An absolute name is used as typed, and a relative one is joined to the current folder.
    // Normalisation resolves ".." as text: for example, "../x" typed in "/a/b" gives "/a/x".
    fs::path target = typed.is_absolute() ? typed : fs::path(folder) / typed;
    target = target.lexically_normal();
    // A name that names a folder opens that folder and clears the field, instead of choosing.
    if (fs::is_directory(target, error)) {
        std::string text = target.string();
        if (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        name.clear();
        Enter(text);
        return;
    }
    std::string path = target.string();
    if (action == EAction::kSave) {
        // The checks below run on the path after WithDefaultExtension, so the notices and the
        // question refer to the path that would be chosen.
        path = IGraphics::WithDefaultExtension(path, extensions);
        const fs::path withExtension(path);
        if (!fs::is_directory(withExtension.parent_path(), error)) {
            notice = "No such folder.";
        } else if (fs::exists(withExtension, error) && !fs::is_regular_file(withExtension, error)) {
            notice = "That name belongs to something that is not a file.";
        } else if (fs::exists(withExtension, error)) {
            // pending holds the path until the question is answered, and Replace copies it to
            // chosen.
            pending = path;
            askingToReplace = true;
        } else {
            chosen = path;
            Finish(EState::kChosen);
            return;
        }
        dirty = true;
        return;
    }
    // Loading needs an existing regular file. Unlike saving, the path is chosen without
    // WithDefaultExtension.
    if (!fs::is_regular_file(target, error)) {
        notice = "No such file.";
        dirty = true;
        return;
    }
    chosen = path;
    Finish(EState::kChosen);
}

void IFileDialog::Finish(EState result)
{
    state = result;
    // Any result other than kChosen clears chosen, so reading it after a cancel gives an empty
    // path.
    if (result != EState::kChosen) {
        chosen.clear();
    }
    dirty = true;
}

void IFileDialog::Paint(IGraphics& g) const
{
    const ITextStyle title(13, kTitleText, "Arial", ITextStyle::kWeightBold,
                           ITextStyle::kAlignNear);
    const ITextStyle text(13, kText, "Arial", ITextStyle::kWeightNormal, ITextStyle::kAlignNear);
    const ITextStyle dim(13, kDimText, "Arial", ITextStyle::kWeightNormal, ITextStyle::kAlignNear);
    const ITextStyle folderText(13, kFolderText, "Arial", ITextStyle::kWeightNormal,
                                ITextStyle::kAlignNear);
    const ITextStyle noticeText(13, kNoticeText, "Arial", ITextStyle::kWeightNormal,
                                ITextStyle::kAlignNear);
    const ITextStyle button(13, kText, "Arial", ITextStyle::kWeightNormal,
                            ITextStyle::kAlignCenter);

    // Three nested fills give a 1-pixel shadow edge, a 1-pixel border, and then the panel.
    g.FillRectangle(kShadow, frame);
    g.FillRectangle(kBorder, IRECT(frame.L + 1, frame.T + 1, frame.R - 1, frame.B - 1));
    g.FillRectangle(kPanel, IRECT(frame.L + 2, frame.T + 2, frame.R - 2, frame.B - 2));
    g.FillRectangle(kTitleBar, IRECT(frame.L + 2, frame.T + 2, frame.R - 2, frame.T + kTitleH));
    g.DrawTextInRect(title, action == EAction::kSave ? "SAVE FILE" : "LOAD FILE",
                     IRECT(frame.L + kMargin, frame.T + 4, frame.R - kMargin, frame.T + kTitleH));

    const IRECT up = UpButtonRect();
    const int pathWidth = up.L - 8 - (frame.L + kMargin);
    // The folder path is cut from the front, so its end, the current folder's name, stays visible.
    g.DrawTextInRect(dim, Fit(g, dim, folder, pathWidth, true),
                     IRECT(frame.L + kMargin, up.T + 4, up.L - 8, up.B));
    DrawButton(g, up, "Up", button);

    const IRECT list = ListRect();
    g.FillRectangle(kBorder, list);
    g.FillRectangle(kWell, IRECT(list.L + 1, list.T + 1, list.R - 1, list.B - 1));
    for (int i = firstRow; i < static_cast<int>(entries.size()) && i < firstRow + kVisibleRows;
         ++i) {
        const IRECT row = EntryRect(i);
        const Entry& entry = entries[static_cast<size_t>(i)];
        if (i == selected) {
            g.FillRectangle(kSelectedRow, row);
        }
        const ITextStyle& style = entry.isFolder ? folderText : text;
        // A trailing slash marks folders, in addition to their colour.
        const std::string shown = entry.isFolder ? entry.name + "/" : entry.name;
        g.DrawTextInRect(style, Fit(g, style, shown, row.W() - 12),
                         IRECT(row.L + 6, row.T + 2, row.R - 6, row.B));
    }
    if (entries.size() > static_cast<size_t>(kVisibleRows)) {
        // Where the rows shown lie in the whole list.
        const int track = list.H() - 4;
        const int n = static_cast<int>(entries.size());
        // The thumb's offset and size follow the share of rows shown. For example, with track 200,
        // 50 entries and firstRow 10, it starts 40 pixels down. The thumb is never under 8 pixels
        // high.
        const int thumbTop = list.T + 2 + track * firstRow / n;
        const int thumbH = std::max(8, track * kVisibleRows / n);
        g.FillRectangle(kButton, IRECT(list.R - 6, thumbTop, list.R - 2, thumbTop + thumbH));
    } else if (entries.empty()) {
        g.DrawTextInRect(dim, "No folders or matching files here.",
                         IRECT(list.L + 8, list.T + 6, list.R - 8, list.B));
    }

    // The list "fxp fxb" reads "Files: *.fxp  *.fxb", and an empty list reads "Files: all".
    std::string filter = "Files: ";
    {
        std::istringstream listed(extensions);
        std::string extension;
        bool first = true;
        while (listed >> extension) {
            filter += (first ? "*." : "  *.") + extension;
            first = false;
        }
        if (first) {
            filter += "all";
        }
    }
    const IRECT field = NameFieldRect();
    // A notice takes the filter line's place until the next edit or listing clears it.
    if (!notice.empty()) {
        g.DrawTextInRect(noticeText, Fit(g, noticeText, notice, list.W()),
                         IRECT(list.L, list.B + 5, list.R, field.T));
    } else {
        g.DrawTextInRect(dim, filter, IRECT(list.L, list.B + 5, list.R, field.T));
    }
    g.DrawTextInRect(text, "File name:", IRECT(frame.L + kMargin, field.T + 4, field.L, field.B));
    g.FillRectangle(kBorder, field);
    g.FillRectangle(kWell, IRECT(field.L + 1, field.T + 1, field.R - 1, field.B - 1));
    // The name is cut from the front, so the end, where typing happens, stays visible.
    const std::string shownName = Fit(g, text, name, field.W() - 14, true);
    g.DrawTextInRect(text, shownName, IRECT(field.L + 5, field.T + 4, field.R - 5, field.B));
    // The caret stands 1 pixel past the shown text, or at field.L + 6 when the name is empty.
    const int caretX = field.L + 5 + (shownName.empty() ? 0 : g.MeasureText(text, shownName)) + 1;
    g.FillRectangle(kText, IRECT(caretX, field.T + 4, caretX + 1, field.B - 4));

    DrawButton(g, CancelButtonRect(), "Cancel", button);
    DrawButton(g, OkButtonRect(), action == EAction::kSave ? "Save" : "Load", button,
               kActionButton);

    // The question is drawn last, so it covers the panel beneath it.
    if (askingToReplace) {
        const IRECT q = QuestionRect();
        g.FillRectangle(kShadow, q);
        g.FillRectangle(kBorder, IRECT(q.L + 1, q.T + 1, q.R - 1, q.B - 1));
        g.FillRectangle(kPanel, IRECT(q.L + 2, q.T + 2, q.R - 2, q.B - 2));
        const std::string file = fs::path(pending).filename().string();
        g.DrawTextInRect(text, Fit(g, text, "\"" + file + "\" already exists.", q.W() - 24),
                         IRECT(q.L + kMargin, q.T + 14, q.R - kMargin, q.B));
        g.DrawTextInRect(text, "Replace it?", IRECT(q.L + kMargin, q.T + 34, q.R - kMargin, q.B));
        // The button that keeps the existing file is labelled Cancel.
        DrawButton(g, KeepButtonRect(), "Cancel", button);
        DrawButton(g, ReplaceButtonRect(), "Replace", button, kActionButton);
    }
}
