#include "plugin/ManualLocation.h"

#include "platform/crt/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

void Touch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "<html></html>\n";
}

// Where the build and the install script put the manual, seen from the module's folder: beside
// the VST 2.4 module or the program, and in a VST3 bundle's Resources.
TEST(ManualLocation, FoundBesideTheModuleOrInTheBundlesResources)
{
    crt_testing::TempFolder folder;
    const std::filesystem::path root(folder.path);
    const std::filesystem::path vst2 = root / "vst";
    Touch(vst2 / ManualLocation::kFileName);
    EXPECT_EQ(ManualLocation::FindFor(vst2.string()), (vst2 / ManualLocation::kFileName).string());

    const std::filesystem::path contents = root / "GroxWenlo.vst3" / "Contents";
    std::filesystem::create_directories(contents / "x86_64-linux");
    Touch(contents / "Resources" / ManualLocation::kFileName);
    EXPECT_EQ(ManualLocation::FindFor((contents / "x86_64-linux").string()),
              (contents / "Resources" / ManualLocation::kFileName).string());
}

TEST(ManualLocation, NothingWhereNoRegularFileIs)
{
    crt_testing::TempFolder folder;
    const std::filesystem::path root(folder.path);
    EXPECT_EQ(ManualLocation::FindFor(""), "");
    EXPECT_EQ(ManualLocation::FindFor((root / "missing").string()), "");
    // A folder of the manual's name is not a manual.
    std::filesystem::create_directories(root / "odd" / ManualLocation::kFileName);
    EXPECT_EQ(ManualLocation::FindFor((root / "odd").string()), "");
}

// The running code knows its own file: here the test program's folder.
TEST(ManualLocation, ModuleFolderIsWhereThisCodeWasLoadedFrom)
{
    const std::string folder = ManualLocation::ModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "gw_plugin_tests"));
}

} // namespace
