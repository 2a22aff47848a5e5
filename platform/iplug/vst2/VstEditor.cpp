/*
 * Routes the host's editor opcodes to the instrument GUI's native window. IsEditorOpcode picks out
 * the opcodes the wrapper should send to Dispatch, and Available reports whether a GUI with a
 * native window exists; Dispatch answers 0 to every opcode when none does.
 */
#include "platform/iplug/vst2/VstEditor.h"

#include <cstdint>

bool VstEditor::Available() const noexcept
{
    const IPlugEditor* editor = plug.GetGui();
    return editor != nullptr && editor->HasNativeWindow();
}

bool VstEditor::IsEditorOpcode(int32_t opcode) noexcept
{
    using namespace VstAbi;
    return opcode == kEffEditGetRect || opcode == kEffEditOpen || opcode == kEffEditClose ||
           opcode == kEffEditIdle || opcode == kEffEditKeyDown || opcode == kEffEditKeyUp;
}

intptr_t VstEditor::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float /*opt*/)
{
    using namespace VstAbi;
    IPlugEditor* editor = plug.GetGui();
    if (editor == nullptr || !editor->HasNativeWindow())
        return 0;
    switch (opcode) {
    case kEffEditGetRect:
        if (ptr == nullptr)
            return 0;
        // The rectangle is a member, so the pointer handed back to the host stays valid after
        // return; with top and left at 0, bottom and right carry the height and width.
        rect = {0, 0, static_cast<int16_t>(editor->NativeWindowHeight()),
                static_cast<int16_t>(editor->NativeWindowWidth())};
        *static_cast<Rect**>(ptr) = &rect;
        return 1;
    case kEffEditOpen:
        // The host passes its parent window handle in ptr.
        return editor->OpenNativeWindow(reinterpret_cast<uintptr_t>(ptr)) ? 1 : 0;
    case kEffEditClose:
        editor->CloseNativeWindow();
        return 1;
    case kEffEditIdle:
        editor->NativeWindowIdle();
        return 1;
    case kEffEditKeyDown:
        // index: the character; value: the virtual key code.
        return editor->NativeWindowKeyDown(static_cast<uint32_t>(index & 0xFF),
                                           static_cast<int>(value))
                   ? 1
                   : 0;
    case kEffEditKeyUp:
        return editor->NativeWindowWantsKeys() ? 1 : 0;
    default:
        return 0;
    }
}
