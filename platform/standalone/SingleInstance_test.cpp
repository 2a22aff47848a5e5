#include "platform/standalone/SingleInstance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "gw-instance-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

} // namespace

// The lock is per open file, so two objects in one process behave as two processes do.
TEST_F(SingleInstanceTest, SecondAsksTheFirstToRaise)
{
    std::string error;
    SingleInstance first(folder);
    ASSERT_EQ(first.Acquire(error), SingleInstance::Result::kFirst) << error;
    EXPECT_GE(first.RaiseRequestDescriptor(), 0);
    EXPECT_EQ(first.TakeRaiseRequests(), 0);

    SingleInstance second(folder);
    ASSERT_EQ(second.Acquire(error), SingleInstance::Result::kOtherRunning);
    EXPECT_EQ(second.RaiseRequestDescriptor(), -1);
    EXPECT_TRUE(second.AskToRaise(error)) << error;
    EXPECT_TRUE(second.AskToRaise(error)) << error;
    EXPECT_EQ(first.TakeRaiseRequests(), 2);
    EXPECT_EQ(first.TakeRaiseRequests(), 0);
}

TEST_F(SingleInstanceTest, TheLockGoesWithItsHolderAndAStaleSocketIsReplaced)
{
    std::string error;
    {
        SingleInstance first(folder);
        ASSERT_EQ(first.Acquire(error), SingleInstance::Result::kFirst);
    }
    EXPECT_FALSE(fs::exists(folder / SingleInstance::kSocketName));
    SingleInstance nobody(folder);
    EXPECT_FALSE(nobody.AskToRaise(error)); // no one listens: said, not hidden

    // A holder that crashed leaves its socket file behind.
    std::ofstream(folder / SingleInstance::kSocketName) << "stale";
    SingleInstance next(folder);
    ASSERT_EQ(next.Acquire(error), SingleInstance::Result::kFirst) << error;
    SingleInstance later(folder);
    ASSERT_EQ(later.Acquire(error), SingleInstance::Result::kOtherRunning);
    EXPECT_TRUE(later.AskToRaise(error)) << error;
    EXPECT_EQ(next.TakeRaiseRequests(), 1);
}

TEST(SingleInstance, LockFolderIsTheRuntimeFolderWhenThereIsOne)
{
    EXPECT_EQ(SingleInstance::LockFolder("/run/user/1000", "/home/u/.config/GroxWenlo"),
              fs::path("/run/user/1000"));
    EXPECT_EQ(SingleInstance::LockFolder("", "/home/u/.config/GroxWenlo"),
              fs::path("/home/u/.config/GroxWenlo"));
    EXPECT_EQ(SingleInstance::LockFolder("relative", "/home/u/.config/GroxWenlo"),
              fs::path("/home/u/.config/GroxWenlo"));
}
