/*
 * Saves and restores the component state through a host byte stream. WriteState appends the bypass
 * flag after the instrument's state chunk and writes the bytes in as many calls as the stream
 * needs. ReadState reads back exactly that many bytes and restores both parts. SetState and
 * GetState are the host's entries: they turn a null stream into V3_INVALID_ARG and any exception
 * into V3_INTERNAL_ERR.
 */
#include "platform/iplug/vst3/IPlugVST3.h"

#include "platform/iplug/IStateChunk.h"
#include "platform/iplug/vst3/Vst3Calls.h"

#include <algorithm>

// ---- Component state ---------------------------------------------------------------------------
// The instrument's state chunk followed by the "Bypass" flag as a 32-bit integer.

bool IPlugVST3::WriteState(v3_bstream** stream)
{
    IStateChunk chunk;
    plug->WriteStateChunk(chunk);
    chunk.PutInt32(bypassed.load() ? 1 : 0);
    int written = 0;
    // A stream may accept fewer bytes than offered, so writing continues from the offset; a failed
    // or empty step ends it as a failure.
    while (written < chunk.Size()) {
        int32_t step = 0;
        if (Vtbl<v3_bstream_cpp>(stream)->stream.write(stream, chunk.Data() + written,
                                                       chunk.Size() - written, &step) != V3_OK ||
            step <= 0)
            return false;
        written += step;
    }
    return true;
}

bool IPlugVST3::ReadState(v3_bstream** stream)
{
    // The state has the length the instrument writes; learn it from the current state.
    IStateChunk current;
    plug->WriteStateChunk(current);
    // Four extra bytes hold the bypass flag, so a 100-byte instrument state means 104 bytes are
    // read.
    const int wanted = current.Size() + 4;
    IStateChunk chunk;
    chunk.Resize(wanted);
    int got = 0;
    while (got < wanted) {
        int32_t step = 0;
        if (Vtbl<v3_bstream_cpp>(stream)->stream.read(stream, chunk.Data() + got, wanted - got,
                                                      &step) != V3_OK ||
            step <= 0)
            break;
        // The clamp keeps got at or below wanted even if the stream reports more than was asked.
        got += std::min(step, wanted - got);
    }
    if (got < wanted)
        return false;
    if (plug->ReadStateChunk(chunk, 0) < 0)
        return false;
    int32_t flag = 0;
    // The flag sits right after the instrument's bytes, at offset 100 in the example above.
    chunk.GetInt32(flag, current.Size());
    bypassed.store(flag != 0);
    plug->RedrawParamControls();
    return true;
}

v3_result IPlugVST3::SetState(void* self, v3_bstream** stream) noexcept
{
    if (stream == nullptr)
        return V3_INVALID_ARG;
    try {
        return Owner(self)->ReadState(stream) ? V3_OK : V3_FALSE;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::GetState(void* self, v3_bstream** stream) noexcept
{
    if (stream == nullptr)
        return V3_INVALID_ARG;
    try {
        return Owner(self)->WriteState(stream) ? V3_OK : V3_FALSE;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}
