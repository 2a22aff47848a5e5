/*
 * Tests IMenuModel. The numbering prefixes count every index from one, separators included, while
 * separators and indices past the end show empty text. Checking, clearing and chosen indices are
 * checked across a sub-menu that links back to its parent.
 */
#include "platform/graphics/IMenuModel.h"

#include <gtest/gtest.h>

namespace {

TEST(IMenuModel, NumberingCountsEveryEntryFromOne)
{
    struct Case {
        IMenuModel::Prefix prefix;
        const char* first;
        const char* third;
    };
    // The separator at index 1 also takes a number, so the third entry reads 3 rather than 2;
    // index 3 is past the end.
    const Case cases[] = {
        {IMenuModel::kPrefixNone, "Init", "Pad"},
        {IMenuModel::kPrefixPlain, "1: Init", "3: Pad"},
        {IMenuModel::kPrefixTwoDigits, "01: Init", "03: Pad"},
        {IMenuModel::kPrefixThreeDigits, "001: Init", "003: Pad"},
    };
    for (const Case& c : cases) {
        IMenuModel menu(c.prefix);
        menu.AddItem("Init");
        menu.AddSeparator();
        menu.AddItem("Pad");
        EXPECT_EQ(menu.GetDisplayText(0), c.first);
        EXPECT_EQ(menu.GetDisplayText(1), "");
        EXPECT_EQ(menu.GetDisplayText(2), c.third);
        EXPECT_EQ(menu.GetDisplayText(3), "");
    }
}

TEST(IMenuModel, ChecksAndChosenIndices)
{
    IMenuModel top;
    IMenuModel sub;
    top.AddItem("A", IMenuModel::kChecked);
    top.AddItem("B");
    top.AddItem("More", &sub);
    sub.AddItem("C", &top); // a loop back must not hang the clearing
    // Checking entry 1 alone also clears the kChecked flag that entry 0 was added with.
    top.CheckItemAlone(1);
    EXPECT_FALSE(top.IsItemChecked(0));
    EXPECT_TRUE(top.IsItemChecked(1));
    top.ClearChecks();
    EXPECT_FALSE(top.IsItemChecked(1));
    top.CheckItem(7, true); // outside: ignored
    EXPECT_EQ(top.GetItem(7), nullptr);

    top.SetChosenItemIdx(1);
    sub.SetChosenItemIdx(0);
    // Reaches sub through the More entry, so both chosen indices fall back to -1.
    top.ClearChosenRecursively();
    EXPECT_EQ(top.GetChosenItemIdx(), -1);
    EXPECT_EQ(sub.GetChosenItemIdx(), -1);
}

} // namespace
