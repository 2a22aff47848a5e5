/*
 * Keeps menu entries in a vector, so an entry's index is its position; checks are bits in each
 * entry's flags, and the chosen index is held per model and reset across the whole sub-menu graph.
 */
#include "platform/graphics/IMenuModel.h"

#include <cstdio>
#include <unordered_set>

int IMenuModel::AddItem(const std::string& text, int flags)
{
    items.push_back({text, flags, nullptr});
    return GetNItems() - 1;
}

int IMenuModel::AddItem(const std::string& text, IMenuModel* subMenu, int flags)
{
    items.push_back({text, flags, subMenu});
    return GetNItems() - 1;
}

int IMenuModel::AddSeparator()
{
    // A separator takes a slot, so later entries' indices and numbering count it.
    items.push_back({std::string(), kSeparator, nullptr});
    return GetNItems() - 1;
}

void IMenuModel::Clear()
{
    items.clear();
    // The chosen position refers to the entries just removed, so it is reset with them.
    chosen = -1;
}

const IMenuModel::Item* IMenuModel::GetItem(int index) const noexcept
{
    if (index < 0 || index >= GetNItems()) {
        return nullptr;
    }
    return &items[static_cast<size_t>(index)];
}

IMenuModel::Item* IMenuModel::GetItem(int index) noexcept
{
    if (index < 0 || index >= GetNItems()) {
        return nullptr;
    }
    return &items[static_cast<size_t>(index)];
}

void IMenuModel::SetItemFlags(int index, int flags) noexcept
{
    if (Item* item = GetItem(index)) {
        item->flags = flags;
    }
}

void IMenuModel::CheckItem(int index, bool checked) noexcept
{
    if (Item* item = GetItem(index)) {
        item->flags = checked ? (item->flags | kChecked) : (item->flags & ~kChecked);
    }
}

void IMenuModel::CheckItemAlone(int index) noexcept
{
    for (int i = 0; i < GetNItems(); ++i) {
        // An index outside the entries leaves every entry unchecked, which ClearChecks uses by
        // passing -1.
        CheckItem(i, i == index);
    }
}

void IMenuModel::ClearChecks() noexcept
{
    CheckItemAlone(-1);
}

bool IMenuModel::IsItemChecked(int index) const noexcept
{
    const Item* item = GetItem(index);
    return item != nullptr && (item->flags & kChecked) != 0;
}

std::string IMenuModel::GetDisplayText(int index) const
{
    const Item* item = GetItem(index);
    if (item == nullptr || (item->flags & kSeparator) != 0) {
        return {};
    }
    // Starts empty so kPrefixNone and unknown prefixes add nothing; 32 bytes hold any int plus ":
    // ".
    char number[32] = "";
    switch (prefix) {
    case kPrefixPlain:
        // Numbering starts at 1: index 4 shows "5: ", or "005: " with three digits.
        std::snprintf(number, sizeof number, "%d: ", index + 1);
        break;
    case kPrefixTwoDigits:
        std::snprintf(number, sizeof number, "%02d: ", index + 1);
        break;
    case kPrefixThreeDigits:
        std::snprintf(number, sizeof number, "%03d: ", index + 1);
        break;
    case kPrefixNone:
    default:
        break;
    }
    return number + item->text;
}

void IMenuModel::ClearChosenRecursively()
{
    std::unordered_set<IMenuModel*> seen;
    // An explicit stack walks the sub-menus without recursion.
    std::vector<IMenuModel*> pending{this};
    while (!pending.empty()) {
        IMenuModel* menu = pending.back();
        pending.pop_back();
        // The seen set visits a shared or cyclic sub-menu only once, so the loop always ends.
        if (!seen.insert(menu).second) {
            continue;
        }
        menu->chosen = -1;
        for (const Item& item : menu->items) {
            if (item.subMenu != nullptr) {
                pending.push_back(item.subMenu);
            }
        }
    }
}
