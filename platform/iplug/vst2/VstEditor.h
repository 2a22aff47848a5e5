#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/vst2/VstAbi.h"

#include <cstdint>

// The editor opcodes of the VST 2.4 dispatcher: the rectangle, opening in the host's window
// (ptr holds the parent X11 window id), the idle call that drives events and redraws, closing,
// and the keys hosts forward. Offered only when the instrument's editor has a native window.
// Thread: the host's GUI thread.
class VstEditor {
public:
    explicit VstEditor(IPlugBase& plug) : plug(plug) {}

    // True when the instrument has an editor a host can open (effFlagsHasEditor).
    bool Available() const noexcept;
    // Answers one of the editor opcodes; 0 for the others.
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    static bool IsEditorOpcode(int32_t opcode) noexcept;

private:
    IPlugBase& plug;
    VstAbi::Rect rect{}; // handed to the host by kEffEditGetRect; lives as long as we do
};
