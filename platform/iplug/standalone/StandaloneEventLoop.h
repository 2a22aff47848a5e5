#pragma once

#include <functional>

class SingleInstance;

// The standalone program's main loop without a window: it sleeps until SIGINT or SIGTERM arrives
// or a later start asks for the window to come to the front. The two signals are blocked in the
// constructing thread and read through a descriptor, so every thread started afterwards (audio,
// MIDI) inherits the mask and a signal never interrupts a render.
// Thread: main; construct it before any other thread starts.
class StandaloneEventLoop {
public:
    StandaloneEventLoop();
    ~StandaloneEventLoop();
    StandaloneEventLoop(const StandaloneEventLoop&) = delete;
    StandaloneEventLoop& operator=(const StandaloneEventLoop&) = delete;

    // Runs until a stop signal arrives and returns its number; onRaise runs once per raise request
    // read from the instance's socket.
    int Run(SingleInstance& instance, const std::function<void()>& onRaise);

private:
    int signalFd = -1; // SIGINT and SIGTERM
};
