#pragma once

#include <functional>

class SingleInstance;

// The standalone program's main loop: it waits for SIGINT or SIGTERM, for a later start asking
// for the window to come to the front, and, with a window, for the display's events and the
// redraw timer. The two signals are blocked in the
// constructing thread and read through a descriptor, so every thread started afterwards (audio,
// MIDI) inherits the mask and a signal never interrupts a render.
// Thread: main; construct it before any other thread starts.
class StandaloneEventLoop {
public:
    StandaloneEventLoop();
    ~StandaloneEventLoop();
    StandaloneEventLoop(const StandaloneEventLoop&) = delete;
    StandaloneEventLoop& operator=(const StandaloneEventLoop&) = delete;

    // What the loop drives besides signals and raise requests: the program's window.
    class Window {
    public:
        virtual ~Window() = default;
        // The display connection's descriptor, -1 when there is none.
        virtual int Descriptor() const = 0;
        // The descriptor is readable.
        virtual void Events() = 0;
        // Every kTickMs: redraws.
        virtual void Tick() = 0;
        // True once the window should close (closed, Quit chosen, display gone).
        virtual bool Done() const = 0;
    };
    static constexpr int kTickMs = 40; // redraw timer, 25 ticks a second

    // Runs until a stop signal arrives (returns its number) or the window is done (returns 0);
    // onRaise runs once per raise request read from the instance's socket.
    int Run(SingleInstance& instance, const std::function<void()>& onRaise,
            Window* window = nullptr);

private:
    int signalFd = -1; // SIGINT and SIGTERM
};
