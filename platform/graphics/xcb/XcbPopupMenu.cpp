/*
 * Runs a popup menu as a stack of levels, one overlay window for the menu and one for each open
 * sub-menu, each repainted in full from its model after every change. Open builds the first level
 * and grabs the pointer and keyboard. The owner then feeds events to HandleEvent, which maps root
 * positions to a level and entry through Find, moves highlights, opens or closes sub-menus,
 * scrolls tall levels and records the pick. Once done, it closes every level and releases the
 * grabs. ItemHeight, VisibleBottom, Find and Paint share one row layout, so hit-testing matches
 * what is drawn.
 */
#include "platform/graphics/xcb/XcbPopupMenu.h"

#include "platform/graphics/xcb/XcbKeys.h"
#include "platform/lice/LiceDraw.h"
#include "platform/lice/LiceFont.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kBackground = 0xFFF2F2F2u;
constexpr uint32_t kBorder = 0xFF707070u;
constexpr uint32_t kHighlight = 0xFF3470C0u;
constexpr uint32_t kText = 0xFF101010u;
constexpr uint32_t kHighlightText = 0xFFFFFFFFu;
constexpr uint32_t kGreyText = 0xFF9A9A9Au;
constexpr uint32_t kSeparator = 0xFFC4C4C4u;
// Paint starts the text at kCheckColumn. OpenLevel adds both columns to the widest text.
constexpr int kCheckColumn = 22; // left of the text: check marks, pixels
constexpr int kArrowColumn = 22; // right of the text: sub-menu arrows, pixels
constexpr int kMinWidth = 80;    // pixels
constexpr int kScreenMargin = 8; // a tall menu leaves this much of the screen free, pixels
// The X protocol reports wheel turns as presses and releases of buttons 4 (up) and 5 (down).
constexpr uint8_t kWheelUp = 4;  // pointer buttons
constexpr uint8_t kWheelDown = 5;

// Motion is asked for with no button held too, so the highlight follows a hovering pointer.
constexpr uint32_t kMenuEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_KEY_PRESS;

bool Separator(const IMenuModel::Item& item)
{
    return (item.flags & IMenuModel::kSeparator) != 0;
}

} // namespace

XcbPopupMenu::XcbPopupMenu(xcb_connection_t* newConnection, const xcb_screen_t& newScreen)
    : connection(newConnection), screen(newScreen)
{
    // Maps keycodes to keysyms. It may be null, and every use checks for that.
    keySymbols = xcb_key_symbols_alloc(connection);
}

XcbPopupMenu::~XcbPopupMenu()
{
    // Releases the grabs and destroys each level's window before the keysym table is freed.
    Close();
    if (keySymbols != nullptr)
        xcb_key_symbols_free(keySymbols);
}

void XcbPopupMenu::Close()
{
    // The ungrab is sent whenever Open marked a grab, even if the server refused it, because the
    // grab replies are discarded.
    if (grabbed) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        grabbed = false;
    }
    // Clearing the levels destroys their overlay windows. The flush sends the ungrab and destroy
    // requests at once.
    levels.clear();
    xcb_flush(connection);
}

int XcbPopupMenu::ItemHeight(const IMenuModel& model, int index) const
{
    const IMenuModel::Item* item = model.GetItem(index);
    // A null item, such as a highlight of -1, counts as a full row.
    return item != nullptr && Separator(*item) ? kSeparatorHeight : kRowHeight;
}

int XcbPopupMenu::ContentHeight(const IMenuModel& model) const
{
    int height = 0;
    for (int i = 0; i < model.GetNItems(); ++i)
        height += ItemHeight(model, i);
    return height;
}

// Adds entry heights from the first shown entry and stops at the first entry whose bottom passes
// the limit. Example: a 200-high window with no scrolling has limit 199. Eleven 18-pixel rows end
// at 199, and the twelfth would reach 217, so the result is first + 11.
int XcbPopupMenu::VisibleBottom(const Level& level) const
{
    // The limit leaves out the bottom border row and, when the level scrolls, the lower arrow row.
    const int limit = level.window->Rect().H() - 1 - (level.scrolls ? kArrowHeight : 0);
    int y = 1 + (level.scrolls ? kArrowHeight : 0);
    int i = level.first;
    for (; i < level.model->GetNItems(); ++i) {
        y += ItemHeight(*level.model, i);
        if (y > limit)
            break;
    }
    return i;
}

void XcbPopupMenu::OpenLevel(IMenuModel& model, int rootX, int rootY)
{
    const auto font = LiceFont::Get(kTextSize, false, true);
    // The width is the widest display text plus both columns, and at least kMinWidth. Without a
    // font it stays at the minimum.
    int width = kMinWidth;
    for (int i = 0; i < model.GetNItems(); ++i)
        if (font)
            width = std::max(width, font->MeasureWidth(model.GetDisplayText(i)) + kCheckColumn +
                                        kArrowColumn);
    // The height is capped at the screen less a margin at each end, but never below three rows.
    const int maxHeight = std::max(kRowHeight * 3, screen.height_in_pixels - 2 * kScreenMargin);
    // The +2 is the one-pixel border at the top and bottom. For example, three entries and a
    // separator give 3*18 + 7 + 2 = 63.
    int height = ContentHeight(model) + 2;
    const bool scrolls = height > maxHeight;
    if (scrolls)
        height = maxHeight;
    const IRECT rect = XcbOverlayWindow::FitOnScreen(
        IRECT(rootX, rootY, rootX + width, rootY + std::max(height, kRowHeight)), screen);

    Level level;
    level.model = &model;
    level.scrolls = scrolls;
    level.window = std::make_unique<XcbOverlayWindow>(connection, screen, rect, kMenuEvents);
    // push_back can reallocate levels, so any Level& held across OpenLevel must be fetched again
    // by index.
    levels.push_back(std::move(level));
    Paint(levels.back());
}

void XcbPopupMenu::CloseLevelsAfter(int level)
{
    // Keeps levels 0 through level; -1 closes them all. The kept deepest level's openedSub is
    // cleared so that the same entry can open its sub-menu again.
    while (static_cast<int>(levels.size()) > level + 1)
        levels.pop_back();
    if (level >= 0 && level < static_cast<int>(levels.size()))
        levels[static_cast<size_t>(level)].openedSub = -1;
}

void XcbPopupMenu::Paint(Level& level)
{
    LiceBitmap& bitmap = level.window->Bitmap();
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // Filling everything with the border colour and then the inside with the background leaves a
    // one-pixel frame.
    bitmap.Fill(kBorder);
    FillRectOnBitmap(bitmap, 1, 1, width - 2, height - 2, kBackground, 1.0f, 0);
    const auto font = LiceFont::Get(kTextSize, false, true);
    const auto bold = LiceFont::Get(kTextSize, true, true);
    const int bottom = VisibleBottom(level);
    int y = 1 + (level.scrolls ? kArrowHeight : 0);
    // Only entries first through bottom - 1 are drawn, in the same order and with the same heights
    // that Find tests.
    for (int i = level.first; i < bottom; ++i) {
        const IMenuModel::Item& item = *level.model->GetItem(i);
        const int rowHeight = ItemHeight(*level.model, i);
        if (Separator(item)) {
            // A separator is a one-pixel line across the middle of its row, 4 pixels in from each
            // side.
            FillRectOnBitmap(bitmap, 4, y + rowHeight / 2, width - 8, 1, kSeparator, 1.0f, 0);
            y += rowHeight;
            continue;
        }
        const bool greyed = (item.flags & IMenuModel::kDisabled) != 0;
        const bool title = (item.flags & IMenuModel::kTitle) != 0;
        // Disabled entries and titles never show the highlight, even under the pointer.
        const bool lit = i == level.highlighted && !greyed && !title;
        if (lit)
            FillRectOnBitmap(bitmap, 1, y, width - 2, rowHeight, kHighlight, 1.0f, 0);
        // Grey text takes precedence over highlight text.
        const uint32_t colour = greyed ? kGreyText : lit ? kHighlightText : kText;
        const auto& face = title ? bold : font;
        if (face)
            face->DrawLine(bitmap, kCheckColumn, y + (rowHeight - kTextSize) / 2,
                           level.model->GetDisplayText(i), colour, 1.0f);
        if ((item.flags & IMenuModel::kChecked) != 0) {
            const float mid = static_cast<float>(y) + rowHeight / 2.0f;
            // Two tick strokes in the check column are drawn twice, one pixel apart, to make them
            // thicker.
            for (int t = 0; t < 2; ++t) {
                DrawLineOnBitmap(bitmap, 6.0f, mid + t, 9.0f, mid + 3.0f + t, colour, 1.0f, 0,
                                 true);
                DrawLineOnBitmap(bitmap, 9.0f, mid + 3.0f + t, 15.0f, mid - 4.0f + t, colour, 1.0f,
                                 0, true);
            }
        }
        if (item.subMenu != nullptr) {
            const int mid = y + rowHeight / 2;
            // A right-pointing triangle, 5 pixels across, marks an entry that has a sub-menu.
            FillTriangleOnBitmap(bitmap, width - 14, mid - 4, width - 14, mid + 4, width - 9, mid,
                                 colour, 1.0f, 0);
        }
        y += rowHeight;
    }
    if (level.scrolls) {
        const int mid = width / 2;
        // An arrow is greyed when the level cannot scroll any further in that direction.
        const uint32_t up = level.first > 0 ? kText : kGreyText;
        const uint32_t down = bottom < level.model->GetNItems() ? kText : kGreyText;
        FillTriangleOnBitmap(bitmap, mid - 5, 10, mid + 5, 10, mid, 4, up, 1.0f, 0);
        FillTriangleOnBitmap(bitmap, mid - 5, height - 10, mid + 5, height - 10, mid, height - 4,
                             down, 1.0f, 0);
    }
    level.window->Present();
}

XcbPopupMenu::Hit XcbPopupMenu::Find(int rootX, int rootY, int& level, int& item) const
{
    level = -1;
    item = -1;
    // Deeper levels lie over the ones they came from.
    for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
        const Level& candidate = levels[static_cast<size_t>(l)];
        const IRECT& rect = candidate.window->Rect();
        if (!rect.Contains(rootX, rootY))
            continue;
        // The level is set even when no entry is hit, so a press on a border or an arrow row
        // counts as inside the menu.
        level = l;
        const int y = rootY - rect.T;
        // y is relative to the window top. The top border together with the arrow row counts as
        // the up arrow.
        if (candidate.scrolls && y < 1 + kArrowHeight)
            return kArrowUp;
        if (candidate.scrolls && y >= rect.H() - 1 - kArrowHeight)
            return kArrowDown;
        int top = 1 + (candidate.scrolls ? kArrowHeight : 0);
        const int bottom = VisibleBottom(candidate);
        for (int i = candidate.first; i < bottom; ++i) {
            const int next = top + ItemHeight(*candidate.model, i);
            if (y >= top && y < next) {
                item = i;
                return kItem;
            }
            top = next;
        }
        // Below the last shown entry or on the border: the level is set and the hit is kNone.
        return kNone;
    }
    return kNone;
}

void XcbPopupMenu::Scroll(Level& level, int by)
{
    // Scrolls down only while entries remain below the window, keeping first between 0 and the
    // last index. For example, a wheel-up of 3 from first 2 gives 0. Any change closes the deeper
    // levels, whose entries have moved, and repaints.
    if (!level.scrolls)
        return;
    const int last = level.model->GetNItems() - 1;
    const int before = level.first;
    if (by > 0 && VisibleBottom(level) <= last)
        level.first = std::min(last, level.first + by);
    else if (by < 0)
        level.first = std::max(0, level.first + by);
    if (level.first != before) {
        // The level's index is taken from its address within the vector.
        CloseLevelsAfter(static_cast<int>(&level - levels.data()));
        Paint(level);
    }
}

void XcbPopupMenu::OpenSubMenuOf(int level, int item)
{
    Level& parent = levels[static_cast<size_t>(level)];
    const IMenuModel::Item* entry = parent.model->GetItem(item);
    // The request is ignored when the entry has no sub-menu, is disabled, or already has its
    // sub-menu open, so motion within one entry does not reopen it.
    if (entry == nullptr || entry->subMenu == nullptr || parent.openedSub == item ||
        (entry->flags & IMenuModel::kDisabled) != 0)
        return;
    CloseLevelsAfter(level);
    // The entry's screen top, found by adding the heights of the shown entries above it.
    int top = parent.window->Rect().T + 1 + (parent.scrolls ? kArrowHeight : 0);
    for (int i = parent.first; i < item; ++i)
        top += ItemHeight(*parent.model, i);
    parent.openedSub = item;
    IMenuModel* sub = entry->subMenu;
    const int parentRight = parent.window->Rect().R;
    // Overlaps the parent by 2 pixels and sits 1 pixel higher, so the sub-menu's first row lines
    // up with the entry across its border.
    OpenLevel(*sub, parentRight - 2, top - 1);
    // No room on the right: open on the parent's left instead.
    Level& opened = levels.back();
    // FitOnScreen having pushed the new level left of its requested position is the sign that it
    // did not fit on the right.
    if (opened.window->Rect().L < parentRight - 2) {
        const int width = opened.window->Rect().W();
        levels.pop_back();
        // Accessed by index because OpenLevel's push_back may have moved the levels. Popping did
        // not run CloseLevelsAfter, so openedSub is set again here.
        levels[static_cast<size_t>(level)].openedSub = item;
        OpenLevel(*sub,
                  std::max(0, levels[static_cast<size_t>(level)].window->Rect().L - width + 2),
                  top - 1);
    }
}

void XcbPopupMenu::MoveHighlight(Level& level, int by)
{
    const int n = level.model->GetNItems();
    int i = level.highlighted;
    for (int tries = 0; tries < n; ++tries) {
        // Steps cyclically, skipping separators, disabled entries and titles, for at most n tries.
        // With no highlight, Down starts at 0 and Up at the last entry. For example, n = 5, i = 0,
        // by = -1 gives (0 - 1 + 5) % 5 = 4.
        i = i < 0 ? (by > 0 ? 0 : n - 1) : (i + by + n) % n;
        const IMenuModel::Item& item = *level.model->GetItem(i);
        if (!Separator(item) && (item.flags & (IMenuModel::kDisabled | IMenuModel::kTitle)) == 0)
            break;
    }
    level.highlighted = i;
    // A scrolling level moves first so the new highlight is shown. The first < n - 1 bound stops
    // the downward loop.
    while (level.scrolls && i < level.first)
        --level.first;
    while (level.scrolls && i >= VisibleBottom(level) && level.first < n - 1)
        ++level.first;
    Paint(level);
}

bool XcbPopupMenu::HandleKey(uint32_t keysym)
{
    // Returns true when the menu should finish: on Escape (an empty pick) or on Enter over a
    // choosable entry. HandleEvent guarantees that levels is not empty.
    Level& deepest = levels.back();
    const int deepestIndex = static_cast<int>(levels.size()) - 1;
    // Null when nothing is highlighted.
    const IMenuModel::Item* item = deepest.model->GetItem(deepest.highlighted);
    switch (keysym) {
    case XcbKeys::kEscape:
        return true;
    case XcbKeys::kUp:
        MoveHighlight(deepest, -1);
        return false;
    case XcbKeys::kDown:
        MoveHighlight(deepest, 1);
        return false;
    case XcbKeys::kLeft:
        // Left closes only the deepest sub-menu. On the top level it does nothing.
        if (deepestIndex > 0)
            CloseLevelsAfter(deepestIndex - 1);
        return false;
    case XcbKeys::kRight:
        if (item != nullptr && item->subMenu != nullptr)
            OpenSubMenuOf(deepestIndex, deepest.highlighted);
        return false;
    case XcbKeys::kReturn:
    case XcbKeys::kKeypadEnter:
        // Enter picks a choosable entry. Otherwise it opens the entry's sub-menu if it has one.
        if (item != nullptr && item->IsChoosable()) {
            pick = {deepest.model, deepest.highlighted};
            return true;
        }
        if (item != nullptr && item->subMenu != nullptr)
            OpenSubMenuOf(deepestIndex, deepest.highlighted);
        return false;
    default:
        return false;
    }
}

bool XcbPopupMenu::Open(IMenuModel& menu, int rootX, int rootY)
{
    // Clears any earlier run, so the owner can reuse one XcbPopupMenu.
    Close();
    pick = {};
    pressedInside = false;
    draggedOnto = false;
    // An empty menu is done at once, with no window and no grab.
    done = menu.GetNItems() == 0;
    if (done)
        return false;
    OpenLevel(menu, rootX, rootY);
    // Both grabs use owner_events 1, so events over the program's own windows, including each
    // level, reach those windows. Find works on root coordinates, so it does not matter which
    // window receives them.
    const xcb_window_t grabWindow = levels.front().window->Id();
    // Without the grab (another program holds it) the menu still works inside its windows; the
    // replies are not waited for.
    xcb_discard_reply(connection,
                      xcb_grab_pointer(connection, 1, grabWindow,
                                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                           XCB_EVENT_MASK_POINTER_MOTION,
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                       XCB_CURRENT_TIME)
                          .sequence);
    xcb_discard_reply(connection, xcb_grab_keyboard(connection, 1, grabWindow, XCB_CURRENT_TIME,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                                      .sequence);
    grabbed = true;
    xcb_flush(connection);
    return true;
}

bool XcbPopupMenu::HandleEvent(xcb_generic_event_t& event)
{
    if (done || levels.empty())
        return false;
    // The top bit marks events delivered by SendEvent. It is masked off so that those are handled
    // like the rest.
    const uint8_t type = event.response_type & 0x7f;
    switch (type) {
    case XCB_MOTION_NOTIFY: {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        int level = -1;
        int item = -1;
        if (Find(motion.root_x, motion.root_y, level, item) == kItem) {
            Level& at = levels[static_cast<size_t>(level)];
            if (at.highlighted != item) {
                at.highlighted = item;
                Paint(at);
            }
            const IMenuModel::Item* entry = at.model->GetItem(item);
            // Resting on an entry with a sub-menu opens it. Any other entry closes the sub-menu
            // that was open from this level.
            if (entry->subMenu != nullptr)
                OpenSubMenuOf(level, item);
            else if (at.openedSub >= 0)
                CloseLevelsAfter(level);
            // Moving onto an entry with button 1 or 3 held arms a pick on release, even without a
            // press inside the menu.
            if ((motion.state & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3)) != 0)
                draggedOnto = true;
        }
        break;
    }
    case XCB_BUTTON_PRESS: {
        const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
        int level = -1;
        int item = -1;
        const Hit hit = Find(press.root_x, press.root_y, level, item);
        // A press outside every level dismisses the menu, leaving the pick empty.
        if (level < 0)
            done = true;
        else if (press.detail == kWheelUp || press.detail == kWheelDown)
            Scroll(levels[static_cast<size_t>(level)], press.detail == kWheelUp ? -3 : 3);
        else if (hit == kArrowUp || hit == kArrowDown)
            Scroll(levels[static_cast<size_t>(level)], hit == kArrowUp ? -1 : 1);
        else
            pressedInside = true;
        break;
    }
    case XCB_BUTTON_RELEASE: {
        const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
        int level = -1;
        int item = -1;
        // Wheel releases are ignored. A release with neither a press inside nor a drag onto an
        // entry picks nothing, such as the first release after Open.
        if (release.detail != kWheelUp && release.detail != kWheelDown &&
            Find(release.root_x, release.root_y, level, item) == kItem &&
            (pressedInside || draggedOnto)) {
            Level& at = levels[static_cast<size_t>(level)];
            // A release on an entry that cannot be chosen leaves the menu open.
            if (at.model->GetItem(item)->IsChoosable()) {
                pick = {at.model, item};
                done = true;
            }
        }
        break;
    }
    case XCB_KEY_PRESS: {
        auto& key = reinterpret_cast<xcb_key_press_event_t&>(event);
        const uint32_t keysym =
            keySymbols != nullptr ? xcb_key_press_lookup_keysym(keySymbols, &key, 0) : 0;
        done = HandleKey(keysym);
        break;
    }
    case XCB_KEY_RELEASE:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        break;
    case XCB_EXPOSE: {
        const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
        bool ours = false;
        for (Level& level : levels)
            if (level.window->Id() == expose.window) {
                level.window->Present();
                ours = true;
            }
        // Returns before the done check. Only exposes of the menu's own windows count as consumed.
        return ours;
    }
    case XCB_MAPPING_NOTIFY:
        if (keySymbols != nullptr)
            xcb_refresh_keyboard_mapping(keySymbols,
                                         reinterpret_cast<xcb_mapping_notify_event_t*>(&event));
        return false; // the owner refreshes its own table too
    default:
        return false;
    }
    // A pointer or key event that finished the menu closes it here. Close leaves pick untouched,
    // so Result stays valid.
    if (done)
        Close();
    return true;
}
