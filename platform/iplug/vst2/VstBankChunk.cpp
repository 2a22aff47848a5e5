#include "platform/iplug/vst2/VstBankChunk.h"

#include <algorithm>
#include <mutex>
#include <string>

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
    const int current = plug.GetCurrentPresetIndex();
    chunk.PutInt32(kBankTag);
    chunk.PutInt32(kVersion);
    chunk.PutInt32(plug.NPresets());
    int start = chunk.PutInt32(current);
    for (int i = 0; i < plug.NPresets(); ++i) {
        bool initialized = plug.IsPresetInitialized(i);
        chunk.PutString(plug.GetPresetName(i));
        chunk.PutInt32(initialized ? 1 : 0);
        if (!initialized)
            continue;
        // A slot's stored state is reached by recalling it; the current state is put back after.
        IStateChunk state;
        if (plug.RecallPreset(i))
            plug.WriteStateChunk(state);
        chunk.PutChunk(state);
    }
    plug.RecallPreset(current);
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

    // Check the whole layout first: nothing changes for a chunk that is cut or malformed.
    int check = pos;
    for (int i = 0; i < count; ++i) {
        std::string name;
        int32_t initialized = 0;
        check = chunk.GetString(name, check, IPlugBase::kMaxPresetNameLength);
        check = chunk.GetInt32(initialized, check);
        if (check < 0 || (initialized != 0 && initialized != 1))
            return false;
        if (initialized == 1) {
            if (chunk.BytesFrom(check) < stateLength)
                return false;
            check += stateLength;
        }
    }

    const int previous = plug.GetCurrentPresetIndex();
    for (int i = 0; i < count; ++i) {
        std::string name;
        int32_t initialized = 0;
        pos = chunk.GetString(name, pos, IPlugBase::kMaxPresetNameLength);
        pos = chunk.GetInt32(initialized, pos);
        plug.SetPresetName(i, CleanName(name));
        if (initialized != 1)
            continue;
        // Making slot i current needs a filled slot; the entries fill every slot at creation.
        if (!plug.RecallPreset(i))
            break;
        pos = plug.ReadStateChunk(chunk, pos);
        if (pos < 0)
            break;
        plug.ModifyCurrentPreset();
    }
    int target = current >= 0 && current < plug.NPresets() ? current : previous;
    if (!plug.RecallPreset(target))
        plug.RecallPreset(previous);
    plug.NotifyPresetsChanged();
    return pos >= 0;
}
