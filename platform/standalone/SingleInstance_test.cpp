/*
 * Exercises the per-user lock and raise socket in a fresh temporary folder: a second object turned
 * away and heard by the holder, the lock and socket going with their holder, the choice of lock
 * folder, and lock files of other users in a shared folder.
 */
#include "platform/standalone/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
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
    // Turned away without a socket of its own, so the descriptor stays at -1.
    EXPECT_EQ(second.RaiseRequestDescriptor(), -1);
    EXPECT_TRUE(second.AskToRaise(error)) << error;
    EXPECT_TRUE(second.AskToRaise(error)) << error;
    // Both datagrams wait in the holder's queue until drained; the second drain finds none.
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
    // The destructor removed the socket file before it released the lock.
    EXPECT_FALSE(fs::exists(folder / SingleInstance::SocketName()));
    SingleInstance nobody(folder);
    EXPECT_FALSE(nobody.AskToRaise(error)); // no one listens: said, not hidden

    // A holder that crashed leaves its socket file behind.
    std::ofstream(folder / SingleInstance::SocketName()) << "stale";
    SingleInstance next(folder);
    // Acquire removes the plain file left at the socket path and binds a fresh socket, which the
    // next AskToRaise reaches.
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

// A shared, world-writable runtime folder: what another user leaves there never stops this
// user's program, and a lock file under this user's name that someone else owns is reported.
TEST_F(SingleInstanceTest, ForeignLockNeverKeepsTheProgramFromStarting)
{
    // World-writable with the sticky bit, as a shared temporary folder is.
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    // Any user id other than the test's own: 12346 only when the test runs as 12345.
    const uid_t other = ::geteuid() == 12345 ? 12346 : 12345;
    const fs::path foreign = folder / ("GroxWenlo-" + std::to_string(other) + ".lock");
    std::ofstream(foreign) << "";
    const int theirs = ::open(foreign.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0); // the other user's copy is running

    std::string error;
    {
        SingleInstance mine(folder);
        // A held lock under another user's name never matters, since the names differ by uid, so
        // no error is set.
        EXPECT_EQ(mine.Acquire(error), SingleInstance::Result::kFirst) << error;
        EXPECT_EQ(error, "");
    }

    const fs::path planted = folder / SingleInstance::LockName();
    std::ofstream(planted) << "";
    // Giving the file to another user needs root; elsewhere the rest of the test is skipped.
    if (::chown(planted.c_str(), other, other) != 0) {
        ::close(theirs);
        GTEST_SKIP() << "a file of another user cannot be made here (needs root): "
                     << std::strerror(errno);
    }
    const int held = ::open(planted.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    SingleInstance mine(folder);
    // The ownership check comes before flock, so the planted lock being held gives kFirst, not
    // kOtherRunning, together with the report.
    EXPECT_EQ(mine.Acquire(error), SingleInstance::Result::kFirst);
    EXPECT_NE(error.find("ignored the lock file " + planted.string() + ", which belongs to user " +
                         std::to_string(other)),
              std::string::npos)
        << error;
    ::close(held);
    ::close(theirs);
}
