/*
 * Runs Find over a table of environments that covers each fallback step and the case where no
 * candidate qualifies.
 */
#include "platform/standalone/SettingsFolder.h"

#include <gtest/gtest.h>

TEST(SettingsFolder, ConfigHomeThenHomeThenAccountHome)
{
    // Each case gives XDG_CONFIG_HOME, HOME and the account home in that order. Relative values
    // are passed over just like empty ones.
    const struct {
        SettingsFolder::Environment environment;
        const char* expected; // nullptr: no folder
    } cases[] = {
        {{"/xdg", "/home/u", "/home/acct"}, "/xdg/GroxWenlo"},
        {{"", "/home/u", "/home/acct"}, "/home/u/.config/GroxWenlo"},
        {{"relative/xdg", "/home/u", ""}, "/home/u/.config/GroxWenlo"},
        {{"", "", "/home/acct"}, "/home/acct/.config/GroxWenlo"},
        {{"", "relative", "/home/acct"}, "/home/acct/.config/GroxWenlo"},
        {{"", "", ""}, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::filesystem::path> folder = SettingsFolder::Find(c.environment);
        // A null expectation means Find must return nothing.
        if (c.expected == nullptr)
            EXPECT_FALSE(folder.has_value());
        else
            EXPECT_EQ(folder, std::filesystem::path(c.expected));
    }
}
