#pragma once

#include <cstdint>

// The editor as the framework base sees it: the graphics object that owns the controls. The
// graphics layer implements it; IPlugBase owns the attached editor and frees it with the
// instance.
class IPlugEditor {
public:
    virtual ~IPlugEditor() = default;

    // Every control bound to parameter index takes the value; when normalized is false the value
    // is the parameter's real value and the editor converts it. Controls are set as "from the
    // plug-in": redrawn, never sent back as a user edit.
    // Thread: any thread that holds the instance lock (parameter application, attach, recall).
    virtual void SetControlsFromParam(int index, double value, bool normalized) = 0;

    // Creates the drawing surface; called once by IPlugBase::AttachGui.
    // Thread: constructing thread, under the instance lock.
    virtual void PrepareDrawBitmaps() {}

    // ---- Native window: what the plug-in wrappers open in a host's window ------------------
    // Editors without a native window (the headless one) keep these defaults, and the wrappers
    // then offer the host no editor.
    // Thread: the host's GUI thread, for all of them.

    // True when OpenNativeWindow can show the editor in a host's window.
    virtual bool HasNativeWindow() const noexcept { return false; }
    // A host made a view and is about to make the window it will embed the editor in. Some hosts
    // look on the display for what the embedding protocol needs before any window of ours exists
    // (Steinberg's editorhost refuses to make its window when the XEmbed atoms are unknown).
    virtual void PrepareNativeWindow() {}
    // The window's size, pixels.
    virtual int NativeWindowWidth() const noexcept { return 0; }
    virtual int NativeWindowHeight() const noexcept { return 0; }
    // Opens the editor as a child of parent (an X11 window id); false when it cannot. An editor
    // shows in one parent at a time: opening again moves it.
    virtual bool OpenNativeWindow(uintptr_t parent)
    {
        (void)parent;
        return false;
    }
    virtual void CloseNativeWindow() {}
    virtual bool NativeWindowIsOpen() const noexcept { return false; }
    // The descriptor on which the window's events arrive (-1 when closed), for a host's run loop.
    virtual int NativeWindowFd() const noexcept { return -1; }
    // Handles the window's pending events.
    virtual void NativeWindowEvents() {}
    // Handles pending events and, when the redraw interval has passed, repaints what changed.
    virtual void NativeWindowIdle() {}

    // Keys a host forwards (VST 2.4 effEditKeyDown, VST3 onKeyDown): character is the key's
    // character (0 none) and virtualKey the formats' shared virtual key code (kVirtualKey*, 0
    // none). True when the editor took the key (an open text entry).
    enum VirtualKey {
        kVirtualKeyBack = 1,
        kVirtualKeyTab = 2,
        kVirtualKeyReturn = 4,
        kVirtualKeyEscape = 6,
        kVirtualKeyEnd = 9,
        kVirtualKeyHome = 10,
        kVirtualKeyLeft = 11,
        kVirtualKeyUp = 12,
        kVirtualKeyRight = 13,
        kVirtualKeyDown = 14,
        kVirtualKeyEnter = 19,
        kVirtualKeyDelete = 22,
    };
    virtual bool NativeWindowKeyDown(uint32_t character, int virtualKey)
    {
        (void)character;
        (void)virtualKey;
        return false;
    }
    // True when the editor takes keys now (so a key-up belongs to it).
    virtual bool NativeWindowWantsKeys() const noexcept { return false; }
};
