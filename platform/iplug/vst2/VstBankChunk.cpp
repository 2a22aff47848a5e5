#include "platform/iplug/vst2/VstBankChunk.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A preset name as stored: cut at the first NUL, since hosts show it as a C string.
std::string CleanName(const std::string& name)
{
    return name.substr(0, std::min(name.size(), name.find('\0')));
}

} // namespace

int VstBankChunk::StateLength(IPlugBase& plug)
{
    IStateChunk scratch;
    plug.WriteStateChunk(scratch);
    return scratch.Size();
}

bool VstBankChunk::WriteProgram(IPlugBase& plug, IStateChunk& chunk)
{
    chunk.PutInt32(kProgramTag);
    int start = chunk.PutInt32(kVersion);
    plug.WriteStateChunk(chunk);
    return chunk.Size() > start;
}

bool VstBankChunk::ReadProgram(IPlugBase& plug, const IStateChunk& chunk)
{
    int32_t tag = 0;
    int32_t version = 0;
    int pos = chunk.GetInt32(tag, 0);
    pos = chunk.GetInt32(version, pos);
    if (pos < 0 || tag != kProgramTag || version != kVersion)
        return false;
    std::lock_guard guard(plug.GetInstanceLock());
    if (chunk.BytesFrom(pos) < StateLength(plug))
        return false;
    if (plug.ReadStateChunk(chunk, pos) < 0)
        return false;
    plug.RedrawParamControls();
    return true;
}

bool VstBankChunk::WriteBank(IPlugBase& plug, IStateChunk& chunk)
{
    std::lock_guard guard(plug.GetInstanceLock());
    plug.ModifyCurrentPreset();
    chunk.PutInt32(kBankTag);
    chunk.PutInt32(kVersion);
    chunk.PutInt32(plug.NPresets());
    int start = chunk.PutInt32(plug.GetCurrentPresetIndex());
    for (int i = 0; i < plug.NPresets(); ++i) {
        IStateChunk state;
        bool initialized = plug.GetPresetChunk(i, state);
        chunk.PutString(plug.GetPresetName(i));
        chunk.PutInt32(initialized ? 1 : 0);
        if (initialized)
            chunk.PutChunk(state);
    }
    return chunk.Size() > start;
}

bool VstBankChunk::ReadBank(IPlugBase& plug, const IStateChunk& chunk)
{
    int32_t tag = 0;
    int32_t version = 0;
    int32_t count = 0;
    int32_t current = 0;
    int pos = chunk.GetInt32(tag, 0);
    pos = chunk.GetInt32(version, pos);
    pos = chunk.GetInt32(count, pos);
    pos = chunk.GetInt32(current, pos);
    if (pos < 0 || tag != kBankTag || version != kVersion || count < 0 || count > plug.NPresets())
        return false;

    std::lock_guard guard(plug.GetInstanceLock());
    const int stateLength = StateLength(plug);

    // Parse the whole layout first: nothing changes for a chunk that is cut or malformed.
    struct Slot {
        std::string name;
        bool initialized = false;
        int statePos = 0; // where the slot's state starts
    };
    std::vector<Slot> slots(static_cast<size_t>(count));
    for (Slot& slot : slots) {
        int32_t initialized = 0;
        pos = chunk.GetString(slot.name, pos, IPlugBase::kMaxPresetNameLength);
        pos = chunk.GetInt32(initialized, pos);
        if (pos < 0 || (initialized != 0 && initialized != 1))
            return false;
        slot.initialized = initialized == 1;
        if (slot.initialized) {
            if (chunk.BytesFrom(pos) < stateLength)
                return false;
            slot.statePos = pos;
            pos += stateLength;
        }
    }

    // The stored current program must load: the current state always belongs to the current
    // slot, and saving the bank stores it there. A bank whose current program lies outside the
    // slots or is refused by the instrument would leave an unrelated state over a loaded slot on
    // the next save, so it is refused whole. Loading it first is the last check that can fail.
    if (current < 0 || current >= plug.NPresets())
        return false;
    IStateChunk currentState;
    if (current < count && slots[static_cast<size_t>(current)].initialized)
        currentState.PutBytes(chunk.Data() + slots[static_cast<size_t>(current)].statePos,
                              stateLength);
    else if (!plug.GetPresetChunk(current, currentState))
        return false;
    if (plug.ReadStateChunk(currentState, 0) < 0)
        return false;

    for (int i = 0; i < count; ++i) {
        const Slot& slot = slots[static_cast<size_t>(i)];
        if (!slot.initialized) {
            plug.SetPresetName(i, CleanName(slot.name));
            continue;
        }
        IStateChunk state;
        state.PutBytes(chunk.Data() + slot.statePos, stateLength);
        plug.SetPresetChunk(i, CleanName(slot.name), state);
    }
    // Makes the slot current; it loads the same state again.
    plug.RecallPreset(current);
    plug.NotifyPresetsChanged();
    return true;
}
