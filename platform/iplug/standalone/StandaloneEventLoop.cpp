/*
 * Implements the windowless main loop. The constructor turns SIGINT and SIGTERM into readable
 * events on a signalfd, and Run polls that descriptor together with the single-instance raise
 * socket.
 */
#include "platform/iplug/standalone/StandaloneEventLoop.h"

#include "platform/iplug/standalone/SingleInstance.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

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
    // The signals must be blocked before signalfd is used, or their default action would still end
    // the process instead of queuing them for the read.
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

int StandaloneEventLoop::Run(SingleInstance& instance, const std::function<void()>& onRaise)
{
    for (;;) {
        pollfd watched[2] = {{signalFd, POLLIN, 0}, {instance.RaiseRequestDescriptor(), POLLIN, 0}};
        // A negative raise descriptor is left out of the poll, and a timeout of -1 waits without
        // limit. An interrupted poll is retried.
        const int ready = ::poll(watched, watched[1].fd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            throw std::runtime_error("the main loop's poll failed");
        if ((watched[0].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            // A short read returns nothing, and the loop polls again.
            if (::read(signalFd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
                return static_cast<int>(info.ssi_signo);
        }
        if ((watched[1].revents & POLLIN) != 0)
            for (int n = instance.TakeRaiseRequests(); n > 0; --n)
                onRaise();
    }
}
