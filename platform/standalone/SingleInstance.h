#pragma once

#include <filesystem>
#include <string>

// One running standalone program per user: an advisory lock on "GroxWenlo-<uid>.lock" in the
// user's runtime folder. The holder also listens on a datagram socket beside it,
// "GroxWenlo-<uid>.raise", where a later start asks it to bring its window to the front before
// exiting. The kernel drops the lock when the holder dies, so a crash never blocks the next
// start; a stale socket file is replaced by the next holder. Both names carry the user id, and a
// lock file under this user's name that another user owns (a shared, world-writable runtime
// folder) is ignored and reported: another user can never keep the program from starting.
// Thread: main.
class SingleInstance {
public:
    static constexpr const char* kRaiseRequest = "raise";

    // This user's file names: "GroxWenlo-<uid>.lock" and "GroxWenlo-<uid>.raise".
    static std::string LockName();
    static std::string SocketName();

    enum class Result {
        kFirst,        // this process holds the lock
        kOtherRunning, // another process holds it
        kFailed,       // the lock file could not be made; error says why
    };

    // $XDG_RUNTIME_DIR when it is an absolute path, else the settings folder.
    static std::filesystem::path LockFolder(const std::string& runtimeFolder,
                                            const std::filesystem::path& settingsFolder);

    explicit SingleInstance(std::filesystem::path folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock (creating the folder, mode 0700, when missing) and, when it is ours, opens
    // the raise socket; a socket that cannot be opened leaves error set but the lock held. A
    // lock file another user owns gives kFirst without a lock, error saying so.
    Result Acquire(std::string& error);

    // Asks the holder to raise its window. False with the reason when it could not be told.
    bool AskToRaise(std::string& error) const;

    // The raise socket to poll for input, or -1. Thread: main.
    int RaiseRequestDescriptor() const noexcept { return socketFd; }

    // Reads every waiting datagram; the number of raise requests among them. Never blocks.
    int TakeRaiseRequests() noexcept;

private:
    std::filesystem::path folder;
    int lockFd = -1;   // held open while the lock is ours
    int socketFd = -1; // bound raise socket, non-blocking
};
