/*
 * Runs the standalone program's main loop as one poll over up to three descriptors: the stop
 * signals read through a signalfd, the single-instance raise-request descriptor and, when a window
 * is given, the display connection. The constructor blocks SIGINT and SIGTERM, so it must run
 * before other threads start if they are to inherit the mask. Run then cycles through waiting,
 * serving whichever descriptors are ready, and firing the window's redraw tick. The time left
 * until that tick sets how long poll waits.
 */
#include "platform/standalone/StandaloneEventLoop.h"

#include "platform/standalone/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Builds the set holding only SIGINT and SIGTERM; the constructor both blocks and watches this one
// set, so the two always agree.
sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

StandaloneEventLoop::StandaloneEventLoop()
{
    const sigset_t set = StopSignals();
    // Blocking comes first: an unblocked SIGINT or SIGTERM would take its default action and end
    // the process instead of waiting to be read from the descriptor.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    if (signalFd < 0)
        throw std::runtime_error("cannot watch for stop signals");
}

StandaloneEventLoop::~StandaloneEventLoop()
{
    if (signalFd >= 0)
        ::close(signalFd);
}

int StandaloneEventLoop::Run(SingleInstance& instance, const std::function<void()>& onRaise,
                             Window* window)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextTick = Clock::now();
    for (;;) {
        if (window != nullptr && window->Done())
            return 0;
        // Without a window poll waits indefinitely; with one it waits until the next tick, clamped
        // to 0 when the tick is already overdue.
        int timeoutMs = -1;
        if (window != nullptr) {
            const auto untilTick =
                std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now());
            timeoutMs =
                static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, untilTick.count()));
        }
        const int windowFd = window != nullptr ? window->Descriptor() : -1;
        // A negative descriptor makes poll ignore that entry, so the array keeps three slots even
        // without a window.
        pollfd watched[3] = {{signalFd, POLLIN, 0},
                             {instance.RaiseRequestDescriptor(), POLLIN, 0},
                             {windowFd, POLLIN, 0}};
        const int ready = ::poll(watched, 3, timeoutMs);
        // An interrupted poll is not an error: the loop recomputes the timeout and waits again.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            throw std::runtime_error("the main loop's poll failed");
        if ((watched[0].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            // Only a complete siginfo record ends the loop; a short read falls through and the
            // loop carries on.
            if (::read(signalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
                return static_cast<int>(info.ssi_signo);
        }
        if ((watched[1].revents & POLLIN) != 0)
            for (int n = instance.TakeRaiseRequests(); n > 0; --n)
                onRaise();
        // A loop without a window serves only signals and raise requests.
        if (window == nullptr)
            continue;
        // A hang-up or error on the display is seen by the window as a lost connection.
        if (watched[2].revents != 0)
            window->Events();
        if (Clock::now() >= nextTick) {
            window->Tick();
            // Advances from the scheduled time to keep a steady rhythm, but missed ticks are not
            // replayed one by one: a tick due at 1000 ms and handled at 1100 ms sets the next to
            // max(1040, 1100) = 1100, so one tick follows at once and the next is scheduled for
            // 1140.
            nextTick = std::max(nextTick + std::chrono::milliseconds(kTickMs), Clock::now());
        }
    }
}
