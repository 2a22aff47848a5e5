/*
 * Implements the editor view that the host embeds. The view, timer handler and event handler faces
 * each point to their own static function table and back to this one object, so QueryInterface
 * hands out the matching face and all faces share one reference count. Create builds the view only
 * for the name "editor" and only when the instrument's editor has a native window. The host's
 * SetFrame supplies the frame whose run loop Attached uses to open the window and register a timer
 * and a descriptor handler. Detach undoes that work and runs from Removed and again from the
 * destructor, so the window closes whichever comes first.
 */
#include "platform/iplug/vst3/Vst3EditorView.h"

#include "platform/iplug/vst3/Vst3Calls.h"

#include <cstring>

// Each table starts with the same QueryInterface, AddRef and Release, then that interface's
// methods in the host's table order, so any face can be treated as an FUnknown.
const v3_plugin_view_cpp Vst3EditorView::kViewTable = {
    {&QueryInterface, &AddRef, &Release},
    {&IsPlatformTypeSupported, &Attached, &Removed, &OnWheel, &OnKeyDown, &OnKeyUp, &GetSize,
     &OnSize, &OnFocus, &SetFrame, &CanResize, &CheckSizeConstraint},
};

const v3_timer_handler_cpp Vst3EditorView::kTimerTable = {
    {&QueryInterface, &AddRef, &Release},
    {&OnTimer},
};

const v3_event_handler_cpp Vst3EditorView::kEventTable = {
    {&QueryInterface, &AddRef, &Release},
    {&OnFdIsSet},
};

v3_plugin_view** Vst3EditorView::Create(IPlugBase& plug, v3_funknown** owner, const char* name)
{
    // A null owner is refused because the constructor takes a reference on it.
    if (name == nullptr || std::strcmp(name, "editor") != 0 || owner == nullptr)
        return nullptr;
    IPlugEditor* editor = plug.GetGui();
    if (editor == nullptr || !editor->HasNativeWindow())
        return nullptr;
    editor->PrepareNativeWindow();
    auto* made = new Vst3EditorView(plug, owner);
    // The count starts at 1, so the caller receives the view face with one reference it must
    // release.
    return reinterpret_cast<v3_plugin_view**>(&made->view);
}

Vst3EditorView::Vst3EditorView(IPlugBase& newPlug, v3_funknown** newOwner)
    : plug(newPlug), owner(newOwner)
{
    // This reference keeps the plug-in object alive while the view lives; the destructor releases
    // it.
    Vtbl<v3_funknown>(owner)->ref(owner);
}

Vst3EditorView::~Vst3EditorView()
{
    // Detach runs before the owner reference is dropped, so the window closes while the instrument
    // is still kept alive.
    Detach();
    if (frame != nullptr)
        Vtbl<v3_funknown>(frame)->unref(frame);
    Vtbl<v3_funknown>(owner)->unref(owner);
}

IPlugEditor* Vst3EditorView::Editor() const noexcept
{
    return plug.GetGui();
}

// ---- FUnknown ----------------------------------------------------------------------------------

v3_result Vst3EditorView::QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept
{
    // The out pointer is cleared first, so every failure leaves the host with null.
    if (obj == nullptr)
        return V3_INVALID_ARG;
    *obj = nullptr;
    if (self == nullptr || iid == nullptr)
        return V3_NO_INTERFACE;
    Vst3EditorView* view = Owner(self);
    Face* face = nullptr;
    // The FUnknown IID returns the view face as the primary identity.
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_view_iid))
        face = &view->view;
    else if (v3_tuid_match(iid, v3_timer_handler_iid))
        face = &view->timer;
    else if (v3_tuid_match(iid, v3_event_handler_iid))
        face = &view->events;
    if (face == nullptr)
        return V3_NO_INTERFACE;
    // A face that is handed out counts as a reference, just as AddRef would.
    view->references.fetch_add(1);
    *obj = face;
    return V3_OK;
}

uint32_t Vst3EditorView::AddRef(void* self) noexcept
{
    return AddReference(Owner(self)->references);
}

uint32_t Vst3EditorView::Release(void* self) noexcept
{
    Vst3EditorView* view = Owner(self);
    return ReleaseReference(view->references, view);
}

// ---- IPlugView ---------------------------------------------------------------------------------

v3_result Vst3EditorView::IsPlatformTypeSupported(void* /*self*/, const char* type) noexcept
{
    // Only X11 embedding is accepted; any other type or a null type gives V3_FALSE.
    return type != nullptr && std::strcmp(type, V3_VIEW_PLATFORM_TYPE_X11) == 0 ? V3_TRUE
                                                                                : V3_FALSE;
}

v3_result Vst3EditorView::Attached(void* self, void* parent, const char* type) noexcept
{
    Vst3EditorView* view = Owner(self);
    try {
        IPlugEditor* editor = view->Editor();
        if (parent == nullptr || IsPlatformTypeSupported(self, type) != V3_TRUE ||
            editor == nullptr)
            return V3_INVALID_ARG;
        // One window per editor: another view of this instance shows it already.
        if (view->open || editor->NativeWindowIsOpen() || view->frame == nullptr)
            return V3_FALSE;
        void* loop = nullptr;
        // The run loop comes from the frame set by SetFrame, and query_interface returns it
        // referenced; Detach releases that reference.
        if (Vtbl<v3_funknown>(view->frame)->query_interface(view->frame, v3_run_loop_iid, &loop) !=
                V3_OK ||
            loop == nullptr)
            return V3_FALSE; // nothing would ever redraw it
        view->runLoop = static_cast<v3_run_loop**>(loop);
        // The parent pointer carries the host's window ID as an integer. On failure Detach
        // releases the run loop taken above.
        if (!editor->OpenNativeWindow(reinterpret_cast<uintptr_t>(parent))) {
            view->Detach();
            return V3_FALSE;
        }
        view->open = true;
        auto* timerHandler = reinterpret_cast<v3_timer_handler**>(&view->timer);
        // A failed timer registration does not fail the attach; the flag only records whether
        // Detach must unregister it.
        view->timerRegistered =
            Vtbl<v3_run_loop_cpp>(view->runLoop)
                ->loop.register_timer(view->runLoop, timerHandler, kTimerMs) == V3_OK;
        const int fd = editor->NativeWindowFd();
        auto* eventHandler = reinterpret_cast<v3_event_handler**>(&view->events);
        // A negative descriptor or a refused registration leaves watchedFd at -1, so nothing is
        // unregistered later.
        if (fd >= 0 &&
            Vtbl<v3_run_loop_cpp>(view->runLoop)
                    ->loop.register_event_handler(view->runLoop, eventHandler, fd) == V3_OK)
            view->watchedFd = fd;
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

void Vst3EditorView::StopWatchingFd() noexcept
{
    // Resetting watchedFd to -1 makes a second call do nothing, which lets OnTimer and Detach both
    // call this.
    if (watchedFd >= 0 && runLoop != nullptr)
        Vtbl<v3_run_loop_cpp>(runLoop)->loop.unregister_event_handler(
            runLoop, reinterpret_cast<v3_event_handler**>(&events));
    watchedFd = -1;
}

void Vst3EditorView::Detach() noexcept
{
    StopWatchingFd();
    if (timerRegistered && runLoop != nullptr)
        Vtbl<v3_run_loop_cpp>(runLoop)->loop.unregister_timer(
            runLoop, reinterpret_cast<v3_timer_handler**>(&timer));
    timerRegistered = false;
    // Exceptions are swallowed because Detach is noexcept and also runs from the destructor.
    if (open) {
        try {
            if (IPlugEditor* editor = Editor())
                editor->CloseNativeWindow();
        } catch (...) {
        }
        open = false;
    }
    // Releases the reference that query_interface returned in Attached.
    if (runLoop != nullptr)
        Vtbl<v3_funknown>(runLoop)->unref(runLoop);
    runLoop = nullptr;
}

v3_result Vst3EditorView::Removed(void* self) noexcept
{
    Owner(self)->Detach();
    return V3_OK;
}

v3_result Vst3EditorView::OnWheel(void* /*self*/, float /*distance*/) noexcept
{
    return V3_FALSE; // the window's own wheel events reach the controls
}

v3_result Vst3EditorView::OnKeyDown(void* self, int16_t character, int16_t keyCode,
                                    int16_t /*modifiers*/) noexcept
{
    Vst3EditorView* view = Owner(self);
    try {
        IPlugEditor* editor = view->Editor();
        if (!view->open || editor == nullptr)
            return V3_FALSE;
        // The signed character is reinterpreted as a 16-bit unit, so -1 becomes 65535.
        return editor->NativeWindowKeyDown(static_cast<uint16_t>(character), keyCode) ? V3_TRUE
                                                                                      : V3_FALSE;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result Vst3EditorView::OnKeyUp(void* self, int16_t /*character*/, int16_t /*keyCode*/,
                                  int16_t /*modifiers*/) noexcept
{
    Vst3EditorView* view = Owner(self);
    const IPlugEditor* editor = view->Editor();
    // Key release is claimed whenever the open window wants keys, whatever the key was.
    return view->open && editor != nullptr && editor->NativeWindowWantsKeys() ? V3_TRUE : V3_FALSE;
}

bool Vst3EditorView::IsSize(const v3_view_rect& rect) const noexcept
{
    const IPlugEditor* editor = Editor();
    // Only the extent counts, not the position: a rect from (10,20) to (410,320) matches a 400 by
    // 300 editor.
    return editor != nullptr && rect.right - rect.left == editor->NativeWindowWidth() &&
           rect.bottom - rect.top == editor->NativeWindowHeight();
}

v3_result Vst3EditorView::GetSize(void* self, v3_view_rect* rect) noexcept
{
    const IPlugEditor* editor = Owner(self)->Editor();
    if (rect == nullptr || editor == nullptr)
        return V3_INVALID_ARG;
    *rect = {0, 0, editor->NativeWindowWidth(), editor->NativeWindowHeight()};
    return V3_OK;
}

v3_result Vst3EditorView::OnSize(void* self, v3_view_rect* rect) noexcept
{
    if (rect == nullptr)
        return V3_INVALID_ARG;
    // The editor has one size; a host that offers it is answered yes, any other no.
    return Owner(self)->IsSize(*rect) ? V3_OK : V3_FALSE;
}

v3_result Vst3EditorView::OnFocus(void* /*self*/, v3_bool /*state*/) noexcept
{
    return V3_OK;
}

v3_result Vst3EditorView::SetFrame(void* self, v3_plugin_frame** newFrame) noexcept
{
    Vst3EditorView* view = Owner(self);
    // The new frame is referenced before the old one is released, so passing the current frame
    // again never drops its count to zero.
    if (newFrame != nullptr)
        Vtbl<v3_funknown>(newFrame)->ref(newFrame);
    if (view->frame != nullptr)
        Vtbl<v3_funknown>(view->frame)->unref(view->frame);
    view->frame = newFrame;
    return V3_OK;
}

v3_result Vst3EditorView::CanResize(void* /*self*/) noexcept
{
    return V3_FALSE;
}

v3_result Vst3EditorView::CheckSizeConstraint(void* self, v3_view_rect* rect) noexcept
{
    const IPlugEditor* editor = Owner(self)->Editor();
    if (rect == nullptr || editor == nullptr)
        return V3_INVALID_ARG;
    // The origin is kept and the size is forced: with a 400 by 300 editor, (5,5)-(100,100) becomes
    // (5,5)-(405,305).
    rect->right = rect->left + editor->NativeWindowWidth();
    rect->bottom = rect->top + editor->NativeWindowHeight();
    return V3_OK;
}

// ---- Run loop ----------------------------------------------------------------------------------

void Vst3EditorView::OnTimer(void* self) noexcept
{
    Vst3EditorView* view = Owner(self);
    try {
        IPlugEditor* editor = view->Editor();
        if (!view->open || editor == nullptr)
            return;
        // NativeWindowIdle runs on each 40 ms tick while this view has the window open.
        editor->NativeWindowIdle();
        // A lost display connection reads as always ready: stop watching it.
        if (view->watchedFd >= 0 && editor->NativeWindowFd() != view->watchedFd)
            view->StopWatchingFd();
    } catch (...) {
    }
}

void Vst3EditorView::OnFdIsSet(void* self, int /*fd*/) noexcept
{
    Vst3EditorView* view = Owner(self);
    try {
        IPlugEditor* editor = view->Editor();
        if (view->open && editor != nullptr)
            editor->NativeWindowEvents();
    } catch (...) {
    }
}
