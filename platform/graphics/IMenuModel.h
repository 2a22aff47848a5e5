#pragma once

#include <string>
#include <vector>

// A popup menu's entries, as the editor builds them and IGraphics::ShowPopupMenu shows them.
// Entries may open a sub-menu, which is not owned. When the menu's completion runs, the model
// holding the chosen entry has its chosen index set to the entry's position (separators counted)
// and every other model has -1.
// Thread: GUI.
class IMenuModel {
public:
    enum Flags {
        kNoFlags = 0,
        kDisabled = 1,  // shown greyed, cannot be chosen
        kTitle = 2,     // a heading, cannot be chosen
        kChecked = 4,   // shown with a check mark
        kSeparator = 8, // a line, cannot be chosen
    };

    // Numbering shown before each entry, with its position from 1 (separators counted).
    enum Prefix {
        kPrefixNone = 0,
        kPrefixPlain = 1,      // "%d: "
        kPrefixTwoDigits = 2,  // "%02d: "
        kPrefixThreeDigits = 3 // "%03d: "
    };

    struct Item {
        std::string text;
        int flags = kNoFlags;
        IMenuModel* subMenu = nullptr; // not owned

        bool IsChoosable() const noexcept
        {
            return subMenu == nullptr && (flags & (kDisabled | kTitle | kSeparator)) == 0;
        }
    };

    IMenuModel() = default;
    explicit IMenuModel(Prefix prefix) : prefix(prefix) {}

    // Each returns the new entry's index.
    int AddItem(const std::string& text, int flags = kNoFlags);
    int AddItem(const std::string& text, IMenuModel* subMenu, int flags = kNoFlags);
    int AddSeparator();
    void Clear();

    int GetNItems() const noexcept { return static_cast<int>(items.size()); }
    // Null outside 0..GetNItems()-1.
    const Item* GetItem(int index) const noexcept;
    Item* GetItem(int index) noexcept;

    // Ignored outside the entries.
    void SetItemFlags(int index, int flags) noexcept;
    void CheckItem(int index, bool checked) noexcept;
    void CheckItemAlone(int index) noexcept; // checks index, clears every other check
    void ClearChecks() noexcept;
    bool IsItemChecked(int index) const noexcept;

    void SetPrefix(Prefix newPrefix) noexcept { prefix = newPrefix; }
    Prefix GetPrefix() const noexcept { return prefix; }

    // The text as shown: numbering prefix + entry text (separators show nothing).
    std::string GetDisplayText(int index) const;

    int GetChosenItemIdx() const noexcept { return chosen; }
    void SetChosenItemIdx(int index) noexcept { chosen = index; }
    // Sets -1 here and in every sub-menu below (cycles are safe).
    void ClearChosenRecursively();

private:
    std::vector<Item> items;
    Prefix prefix = kPrefixNone;
    int chosen = -1; // position of the chosen entry, -1 none
};

using IPopupMenu = IMenuModel;
