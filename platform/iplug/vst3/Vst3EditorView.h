#pragma once

#include "platform/iplug/IPlugBase.h"

#include "travesty/view.h"

#include <atomic>
#include <cstdint>

// The editor view a VST3 host gets from createView("editor"): the instrument's editor embedded
// in the host's X11 window ("X11EmbedWindowID"), at a fixed size. The host's run loop drives it
// (taken from the plug-in frame of setFrame): a timer every 40 ms for events and redraws, and an
// event handler on the window connection's descriptor. The view keeps a reference on the plug-in
// object that made it, so the instrument outlives it.
//
// Threads: the host's UI thread for every call. Every function the host calls catches all
// exceptions.
class Vst3EditorView {
public:
    // A new view with one reference, or null when the instrument's editor has no native window
    // or name is not "editor". owner: the plug-in object (referenced while the view lives).
    static v3_plugin_view** Create(IPlugBase& plug, v3_funknown** owner, const char* name);

    static constexpr uint64_t kTimerMs = 40; // redraw and event timer

    // Deleted with its last reference (ends the window if the host never called removed).
    ~Vst3EditorView();
    Vst3EditorView(const Vst3EditorView&) = delete;
    Vst3EditorView& operator=(const Vst3EditorView&) = delete;

private:
    struct Face {
        const void* vtable;
        Vst3EditorView* owner;
    };

    Vst3EditorView(IPlugBase& plug, v3_funknown** owner);

    static Vst3EditorView* Owner(void* self) noexcept { return static_cast<Face*>(self)->owner; }
    static v3_result QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept;
    static uint32_t AddRef(void* self) noexcept;
    static uint32_t Release(void* self) noexcept;
    // IPlugView
    static v3_result IsPlatformTypeSupported(void* self, const char* type) noexcept;
    static v3_result Attached(void* self, void* parent, const char* type) noexcept;
    static v3_result Removed(void* self) noexcept;
    static v3_result OnWheel(void* self, float distance) noexcept;
    static v3_result OnKeyDown(void* self, int16_t character, int16_t keyCode,
                               int16_t modifiers) noexcept;
    static v3_result OnKeyUp(void* self, int16_t character, int16_t keyCode,
                             int16_t modifiers) noexcept;
    static v3_result GetSize(void* self, v3_view_rect* rect) noexcept;
    static v3_result OnSize(void* self, v3_view_rect* rect) noexcept;
    static v3_result OnFocus(void* self, v3_bool state) noexcept;
    static v3_result SetFrame(void* self, v3_plugin_frame** frame) noexcept;
    static v3_result CanResize(void* self) noexcept;
    static v3_result CheckSizeConstraint(void* self, v3_view_rect* rect) noexcept;
    // Run-loop handlers
    static void OnTimer(void* self) noexcept;
    static void OnFdIsSet(void* self, int fd) noexcept;

    static const v3_plugin_view_cpp kViewTable;
    static const v3_timer_handler_cpp kTimerTable;
    static const v3_event_handler_cpp kEventTable;

    IPlugEditor* Editor() const noexcept;
    bool IsSize(const v3_view_rect& rect) const noexcept;
    void Detach() noexcept;
    void StopWatchingFd() noexcept;

    Face view{&kViewTable, this};
    Face timer{&kTimerTable, this};
    Face events{&kEventTable, this};
    std::atomic<uint32_t> references{1};
    IPlugBase& plug;
    v3_funknown** owner;               // the plug-in object, referenced
    v3_plugin_frame** frame = nullptr; // host's frame, referenced
    v3_run_loop** runLoop = nullptr;   // the frame's run loop, referenced while attached
    bool timerRegistered = false;
    int watchedFd = -1; // descriptor registered with the run loop, -1 none
    bool open = false;  // this view opened the editor's window
};
