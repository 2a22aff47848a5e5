/*
 * Adapts an IPlugBase instrument to the VST 2.4 C interface. The constructor fills the effect
 * record with static entry points and the instrument's counts and flags. Each entry point recovers
 * the wrapper through FromEffect, catches every exception, and forwards to a member. Dispatch
 * handles host opcodes: names, parameter text, sample rate and block size (which reset the
 * instrument under its lock), chunks and MIDI. A process call takes the instance lock, reads the
 * host tempo and renders. A thread-local marker makes reports the instrument sends during its
 * render wait in preallocated arrays; DeliverHeldReports sends them to the host after the render.
 */
#include "platform/iplug/vst2/IPlugVST.h"

#include "platform/crt/NumberText.h"
#include "platform/iplug/IHostText.h"
#include "platform/iplug/vst2/VstBankChunk.h"
#include "platform/iplug/vst2/VstHostIdentity.h"
#include "platform/iplug/vst2/VstProgramFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Both the constructor and kEffSetBlockSize clamp the block size to this; a host asking for 20000
// frames gets 8192.
constexpr int kMaxBlockFrames = 8192;         // largest block the instrument is reset for
// 64 << 20 is 67108864 bytes; this also keeps the later int cast of the size in range.
constexpr intptr_t kMaxChunkBytes = 64 << 20; // larger chunks from a host are refused
// A negative numEvents becomes 0; a count above 65536 is cut to 65536.
constexpr int kMaxEventsPerCall = 1 << 16;    // events read from one list at most

// The instance whose process call runs on this thread, if any.
thread_local const IPlugVST* tlsRendering = nullptr;

// Marks this thread as rendering one instance for a scope.
class RenderingScope {
public:
    // Saves the previous marker so nested scopes, such as a host that processes another instance
    // from inside this render, restore the outer one when they end.
    explicit RenderingScope(const IPlugVST* instance) noexcept : previous(tlsRendering)
    {
        tlsRendering = instance;
    }
    // Runs on unwinding too, so an exception out of the render cannot leave the thread marked.
    ~RenderingScope() { tlsRendering = previous; }
    // Copying would restore the saved marker twice.
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;

private:
    const IPlugVST* previous;
};

} // namespace

// plug is set in the initialiser list before config is read, and the editor member, declared after
// plug, is already built when editor.Available() is checked.
IPlugVST::IPlugVST(VstAbi::HostCallback newHostCallback, std::unique_ptr<IPlugBase> newPlug)
    : hostCallback(newHostCallback), plug(std::move(newPlug))
{
    const IPlugConfig& config = plug->GetConfig();
    effect.magic = VstAbi::kEffectMagic;
    effect.dispatcher = &IPlugVST::Dispatcher;
    effect.process = &IPlugVST::ProcessAccumulating;
    effect.setParameter = &IPlugVST::SetParameter;
    effect.getParameter = &IPlugVST::GetParameter;
    effect.numPrograms = plug->NPresets();
    effect.numParams = plug->NParams();
    effect.numInputs = plug->NInputs();
    effect.numOutputs = plug->NOutputs();
    effect.flags = VstAbi::kFlagCanReplacing | VstAbi::kFlagCanDoubleReplacing;
    if (config.usesStateChunks)
        effect.flags |= VstAbi::kFlagProgramChunks;
    if (config.isInstrument)
        effect.flags |= VstAbi::kFlagIsSynth;
    if (editor.Available())
        effect.flags |= VstAbi::kFlagHasEditor;
    effect.initialDelay = config.latency;
    effect.ioRatio = 1.0f;
    effect.object = this;
    effect.uniqueID = config.uniqueId;
    effect.version = config.version;
    effect.processReplacing = &IPlugVST::ProcessReplacing;
    effect.processDoubleReplacing = &IPlugVST::ProcessDoubleReplacing;

    // The held-report arrays are sized once here, one entry per parameter, so the render never
    // allocates; a negative parameter count gives empty arrays.
    const auto params = static_cast<size_t>(std::max(0, plug->NParams()));
    heldValues.assign(params, 0.0);
    heldFlags.assign(params, 0);
    heldOrder.assign(params, 0);
    sampleRate = plug->GetSampleRate();
    // A reported block size of 0 becomes 1 and 10000 becomes 8192; scratch is sized to the clamped
    // value.
    blockSize = std::clamp(plug->GetBlockSize(), 1, kMaxBlockFrames);
    scratch.Resize(plug->NOutputs(), blockSize);
    // The host is set before IdentifyHost, so the instrument already has it when
    // NotifyHostIdentified runs.
    plug->SetHost(this);
    IdentifyHost();
}

IPlugVST::~IPlugVST()
{
    // Detaches the instrument before the wrapper goes, so later reports from it do not reach this
    // object.
    plug->SetHost(nullptr);
    // With object cleared, FromEffect no longer matches this record.
    effect.object = nullptr;
}

IPlugVST* IPlugVST::FromEffect(VstAbi::Effect* effect) noexcept
{
    // A record is accepted only if it carries the magic and its object points back to a wrapper
    // whose own effect member is this very record; a copy of the record at another address gives
    // null.
    if (effect == nullptr || effect->magic != VstAbi::kEffectMagic)
        return nullptr;
    auto* wrapper = static_cast<IPlugVST*>(effect->object);
    return wrapper != nullptr && &wrapper->effect == effect ? wrapper : nullptr;
}

crt::FileResult IPlugVST::SaveProgramAsFxp(const std::string& path)
{
    return VstProgramFile::Save(*plug, path);
}

crt::FileResult IPlugVST::LoadProgramFromFxp(const std::string& path)
{
    return VstProgramFile::Load(*plug, path);
}

// With no host callback every call answers 0, so reports are dropped; the const_cast exists only
// because the callback takes a non-const record.
intptr_t IPlugVST::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                            float opt) const
{
    if (hostCallback == nullptr)
        return 0;
    return hostCallback(const_cast<VstAbi::Effect*>(&effect), opcode, index, value, ptr, opt);
}

void IPlugVST::IdentifyHost()
{
    // Hosts write at most 64 bytes; the rest keeps a terminator whatever they do.
    char product[256] = {};
    // strnlen is bounded to 255 of the 256 zeroed bytes, so the views end even if a host fills the
    // whole buffer.
    char vendor[256] = {};
    CallHost(VstAbi::kHostGetProductString, 0, 0, product, 0.0f);
    CallHost(VstAbi::kHostGetVendorString, 0, 0, vendor, 0.0f);
    std::string_view productText(product, strnlen(product, sizeof(product) - 1));
    std::string_view vendorText(vendor, strnlen(vendor, sizeof(vendor) - 1));
    plug->SetHostId(VstHostIdentity::HostCodeFromNames(productText, vendorText));
    plug->NotifyHostIdentified();
}

// Takes the instance lock because process calls may run on another thread; scratch is resized to
// the new block size before the instrument resets. Called on sample rate, block size and mains-on.
void IPlugVST::ResetPlug()
{
    std::lock_guard guard(plug->GetInstanceLock());
    scratch.Resize(plug->NOutputs(), blockSize);
    plug->Reset(sampleRate, blockSize);
}

void IPlugVST::ReadHostTempo() noexcept
{
    if (hostCallback == nullptr)
        return;
    // kTimeTempoValid is passed as the filter value; the tempo is used only when the answer
    // carries that flag, so otherwise the last tempo stays.
    intptr_t result =
        hostCallback(&effect, VstAbi::kHostGetTime, 0, VstAbi::kTimeTempoValid, nullptr, 0.0f);
    // The host answers kHostGetTime with a pointer carried in its integer result.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* info = reinterpret_cast<const VstAbi::TimeInfo*>(result);
    if (info != nullptr && (info->flags & VstAbi::kTimeTempoValid) != 0)
        plug->SetHostTempo(info->tempo);
}

void IPlugVST::ProcessEvents(const VstAbi::Events* events) noexcept
{
    if (events == nullptr)
        return;
    int count = std::clamp(events->numEvents, 0, kMaxEventsPerCall);
    // Offsets count from the start of the next process call, which never exceeds the block size
    // the host set (nor, for a host that calls with more, its longest call). An event beyond it is
    // a host's mistake; left as it is, it would wait (for hours, at INT32_MAX) in a place that
    // later events need.
    const int lastFrame = std::max({0, blockSize - 1, longestCall.load() - 1});
    // Each accepted message goes to the instrument at once. With blockSize 64 and no longer call
    // yet, lastFrame is 63: an offset of INT32_MAX becomes 63 and -5 becomes 0.
    for (int i = 0; i < count; ++i) {
        const VstAbi::Event* event = events->events[i];
        if (event == nullptr || event->type != VstAbi::kEventTypeMidi)
            continue;
        const auto* midi = reinterpret_cast<const VstAbi::MidiEvent*>(event);
        IMidiEvent message;
        // After a 256-frame call, lastFrame is 255, so an offset of 200 is kept as it is.
        message.mOffset = std::clamp(midi->deltaFrames, 0, lastFrame);
        message.mStatus = static_cast<uint8_t>(midi->midiData[0]);
        message.mData1 = static_cast<uint8_t>(midi->midiData[1]);
        message.mData2 = static_cast<uint8_t>(midi->midiData[2]);
        // Short messages only: a data byte in the status place is running status, which hosts
        // never send; system messages carry nothing the instrument reads.
        if (message.mStatus < 0x80 || message.mStatus >= 0xF0)
            continue;
        plug->ProcessMidiMessage(message);
    }
}

// Order: note the length (atomic, before the lock, so ProcessEvents sees it), lock, read tempo,
// render inside the scope, then deliver. The scope ends before delivery, so reports made while the
// host is called back go straight through.
void IPlugVST::ProcessFloat(float** outputs, int frames, bool accumulate) noexcept
{
    if (outputs == nullptr || frames <= 0)
        return;
    NoteCallLength(frames);
    std::lock_guard guard(plug->GetInstanceLock());
    ReadHostTempo();
    {
        RenderingScope rendering(this);
        // accumulate is true only for the legacy process entry point, which adds to the host's
        // buffers; replacing calls pass false.
        scratch.Render(*plug, outputs, plug->NOutputs(), frames, accumulate);
    }
    DeliverHeldReports();
}

// Renders straight into the host's buffers only when every output channel pointer is non-null.
void IPlugVST::ProcessDouble(double** outputs, int frames) noexcept
{
    if (outputs == nullptr || frames <= 0)
        return;
    NoteCallLength(frames);
    std::lock_guard guard(plug->GetInstanceLock());
    const int channels = plug->NOutputs();
    bool direct = true;
    for (int c = 0; c < channels; ++c)
        direct = direct && outputs[c] != nullptr;
    ReadHostTempo();
    {
        RenderingScope rendering(this);
        if (direct)
            plug->ProcessBlock(nullptr, outputs, frames);
        else // a host that leaves out a channel: render whole and copy what it asked for
            scratch.Render(*plug, outputs, channels, frames);
    }
    DeliverHeldReports();
}

// Only grows. The load and store are not one atomic step; relaxed order is enough for the single
// value read in ProcessEvents.
void IPlugVST::NoteCallLength(int frames) noexcept
{
    if (frames > longestCall.load(std::memory_order_relaxed))
        longestCall.store(frames, std::memory_order_relaxed);
}

void IPlugVST::DeliverHeldReports()
{
    // A host may call back into the instance from here, even process again on this thread;
    // such a call adds to the list (each parameter once), delivers all of it and empties it, and
    // this loop then ends.
    for (int i = 0; i < heldCount; ++i) {
        const auto index = static_cast<size_t>(heldOrder[static_cast<size_t>(i)]);
        CallHost(VstAbi::kHostAutomate, static_cast<int32_t>(index), 0, nullptr,
                 static_cast<float>(heldValues[index]));
    }
    // Flags are cleared only after all sends, and the count is reset after that.
    for (int i = 0; i < heldCount; ++i)
        heldFlags[static_cast<size_t>(heldOrder[static_cast<size_t>(i)])] = 0;
    heldCount = 0;
    if (heldDisplayChange) {
        // The flag is cleared before the host call, so a re-entrant delivery does not send the
        // display update twice.
        heldDisplayChange = false;
        CallHost(VstAbi::kHostUpdateDisplay, 0, 0, nullptr, 0.0f);
    }
}

// *data is nulled first, so on failure the host gets a null pointer and 0. On success, hostChunks
// keeps the bytes and the returned size matches them.
intptr_t IPlugVST::GetChunk(bool program, void** data)
{
    if (data == nullptr)
        return 0;
    *data = nullptr;
    IStateChunk built;
    bool ok =
        program ? VstBankChunk::WriteProgram(*plug, built) : VstBankChunk::WriteBank(*plug, built);
    if (!ok)
        return 0;

    *data = const_cast<uint8_t*>(hostChunks.Hand(program, built.Data(), built.Size()));
    return *data != nullptr ? built.Size() : 0;
}

intptr_t IPlugVST::SetChunk(bool program, const void* data, intptr_t size)
{
    // Null data, a non-positive size and anything above 64 MiB are refused before any copy.
    if (data == nullptr || size <= 0 || size > kMaxChunkBytes)
        return 0;
    IStateChunk chunk;
    // The cast cannot overflow, because size is at most 64 MiB here.
    chunk.PutBytes(data, static_cast<int>(size));
    bool ok =
        program ? VstBankChunk::ReadProgram(*plug, chunk) : VstBankChunk::ReadBank(*plug, chunk);
    return ok ? 1 : 0;
}

intptr_t IPlugVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    using namespace VstAbi;
    const IPlugConfig& config = plug->GetConfig();
    // Editor opcodes are routed before the switch, so the cases below never see them.
    if (VstEditor::IsEditorOpcode(opcode))
        return editor.Dispatch(opcode, index, value, ptr, opt);
    switch (opcode) {
    case kEffOpen:
        return 0;
    case kEffClose:
        // The wrapper is destroyed here; the return uses no member.
        delete this;
        return 1;
    case kEffSetProgram:
        // An index outside 0..NPresets-1 is ignored, and the program stays.
        if (value >= 0 && value < plug->NPresets())
            plug->RecallPreset(static_cast<int>(value));
        return 0;
    case kEffGetProgram:
        return plug->GetCurrentPresetIndex();
    case kEffSetProgramName:
        // Reads at most kProgramNameSize characters, whether or not the host text is terminated.
        plug->SetPresetName(plug->GetCurrentPresetIndex(),
                            IHostText::ReadText(ptr, kProgramNameSize));
        return 0;
    case kEffGetProgramName:
        IHostText::CopyText(ptr, plug->GetPresetName(plug->GetCurrentPresetIndex()),
                            kProgramNameSize);
        return 0;
    case kEffGetProgramNameIndexed:
        // An out-of-range index returns 0 without writing to the host buffer.
        if (index < 0 || index >= plug->NPresets())
            return 0;
        IHostText::CopyText(ptr, plug->GetPresetName(index), kProgramNameSize);
        return 1;
    case kEffGetParamLabel:
    case kEffGetParamDisplay:
    // The three text queries share one lookup; an unknown parameter returns 0 and leaves the
    // buffer untouched.
    case kEffGetParamName: {
        const IParamRecord* param = plug->GetParam(index);
        if (param == nullptr)
            return 0;
        if (opcode == kEffGetParamLabel)
            IHostText::CopyText(ptr, param->GetLabel(), kParamTextSize);
        else if (opcode == kEffGetParamName)
            IHostText::CopyText(ptr, param->GetName(), kParamTextSize);
        else
            IHostText::CopyText(ptr, param->GetDisplayText(), kParamTextSize);
        return 1;
    }
    case kEffString2Parameter: {
        IParamRecord* param = plug->GetParam(index);
        if (param == nullptr)
            return 0;
        // With no text, returns 1 and changes nothing.
        if (ptr == nullptr)
            return 1;
        // Reads at most 256 characters; text that is not a finite number (for example "nan") is
        // refused. The value is clamped to the parameter's range and then normalised: "2" on a
        // parameter of real value range sets 2.0.
        std::optional<double> real = crt::ParseFiniteNumber(IHostText::ReadText(ptr, 256));
        if (!real)
            return 0;
        plug->SetParamFromHost(index, param->ToNormalized(param->Clamp(*real)));
        return 1;
    }
    case kEffCanBeAutomated:
        return plug->GetParam(index) != nullptr ? 1 : 0;
    case kEffSetSampleRate:
        // NaN, infinity, zero and negative rates (such as -5) are ignored and do not reset.
        if (std::isfinite(opt) && opt > 0.0f) {
            sampleRate = opt;
            ResetPlug();
        }
        return 0;
    case kEffSetBlockSize:
        if (value > 0) {
            // A zero or negative size is ignored; a size above 8192 becomes 8192.
            blockSize = static_cast<int>(std::min<intptr_t>(value, kMaxBlockFrames));
            ResetPlug();
        }
        return 0;
    case kEffMainsChanged:
        // Mains on resets before activating, so the instrument starts from the current rate and
        // block size.
        if (value != 0) {
            ResetPlug();
            plug->ActivationChanged(true);
        } else {
            plug->ActivationChanged(false);
        }
        return 0;
    case kEffEditGetRect:
        if (ptr != nullptr)
            *static_cast<Rect**>(ptr) = nullptr;
        return 0;
    case kEffGetChunk:
        // A non-zero index asks for the current program; zero asks for the whole bank.
        return GetChunk(index != 0, static_cast<void**>(ptr));
    case kEffSetChunk:
        // The byte count of the chunk comes in value.
        return SetChunk(index != 0, ptr, value);
    case kEffProcessEvents:
        ProcessEvents(static_cast<const Events*>(ptr));
        return 1;
    case kEffGetOutputProperties: {
        if (ptr == nullptr || index < 0 || index >= plug->NOutputs())
            return 0;
        auto* pin = static_cast<PinProperties*>(ptr);
        std::memset(pin, 0, sizeof(PinProperties));
        // Pins are numbered from 1: index 0 gives "Output 1" and "Out 1"; the stereo flag is set
        // only when there are exactly two outputs.
        std::string number = std::to_string(index + 1);
        IHostText::CopyText(pin->label, "Output " + number, sizeof(pin->label));
        IHostText::CopyText(pin->shortLabel, "Out " + number, sizeof(pin->shortLabel));
        pin->flags = kPinIsActive;
        if (plug->NOutputs() == 2)
            pin->flags |= kPinIsStereo;
        return 1;
    }
    case kEffGetInputProperties:
        return 0;
    case kEffGetPlugCategory:
        return config.isInstrument ? kPlugCategorySynth : 0;
    case kEffGetEffectName:
        IHostText::CopyText(ptr, config.effectName, kEffectNameSize);
        return 1;
    case kEffGetVendorString:
        IHostText::CopyText(ptr, config.makerName, kVendorStringSize);
        return 1;
    case kEffGetProductString:
        // An empty product name is left to the host, which then shows the effect name.
        if (config.productName.empty())
            return 0;
        IHostText::CopyText(ptr, config.productName, kProductStringSize);
        return 1;
    case kEffGetVendorVersion:
        return config.version;
    case kEffCanDo: {
        // Reads at most 64 characters. receiveVstTimeInfo always answers 1; the MIDI receive
        // queries answer 1 only if the instrument receives MIDI, else -1. Sending MIDI answers -1,
        // anything else 0.
        std::string_view what = IHostText::ReadText(ptr, 64);
        if (what == "receiveVstEvents" || what == "receiveVstMidiEvent" ||
            what == "receiveVstTimeInfo")
            return config.receivesMidi || what == "receiveVstTimeInfo" ? 1 : -1;
        if (what == "sendVstEvents" || what == "sendVstMidiEvent")
            return -1;
        return 0;
    }
    case kEffGetTailSize:
        return 0;
    case kEffGetVstVersion:
        return kVstVersion;
    case kEffBeginLoadBank:
    case kEffBeginLoadProgram: {
        const auto* info = static_cast<const PatchChunkInfo*>(ptr);
        if (info == nullptr)
            return 0;
        // A patch is accepted only for this plug-in's unique ID: 1 if it matches, -1 otherwise, 0
        // with no info.
        return info->pluginUniqueID == config.uniqueId ? 1 : -1;
    }
    case kEffSetProcessPrecision:
        return value == kProcessPrecision32 || value == kProcessPrecision64 ? 1 : 0;
    case kEffGetNumMidiInputChannels:
        return config.receivesMidi ? 16 : 0;
    case kEffGetNumMidiOutputChannels: // sends no MIDI
    default:
        return 0;
    }
}

// kEffClose deletes the wrapper inside Dispatch; nothing after that call touches it.
intptr_t IPlugVST::Dispatcher(VstAbi::Effect* effect, int32_t opcode, int32_t index, intptr_t value,
                              void* ptr, float opt) noexcept
{
    try {
        IPlugVST* wrapper = FromEffect(effect);
        return wrapper != nullptr ? wrapper->Dispatch(opcode, index, value, ptr, opt) : 0;
    } catch (...) {
        return 0;
    }
}

// Inputs are not read. An exception leaves the outputs as they are, since this path adds to them.
void IPlugVST::ProcessAccumulating(VstAbi::Effect* effect, float** /*inputs*/, float** outputs,
                                   int32_t frames) noexcept
{
    try {
        if (IPlugVST* wrapper = FromEffect(effect))
            wrapper->ProcessFloat(outputs, frames, true);
    } catch (...) {
    }
}

void IPlugVST::ProcessReplacing(VstAbi::Effect* effect, float** /*inputs*/, float** outputs,
                                int32_t frames) noexcept
{
    // The lookup is outside the try so the handler can use the wrapper's channel count.
    IPlugVST* wrapper = FromEffect(effect);
    if (wrapper == nullptr)
        return;
    try {
        wrapper->ProcessFloat(outputs, frames, false);
    } catch (...) {
        // On an exception, the host's buffers are zeroed so the block is silent.
        for (int c = 0; outputs != nullptr && c < wrapper->plug->NOutputs(); ++c)
            if (outputs[c] != nullptr && frames > 0)
                std::fill(outputs[c], outputs[c] + frames, 0.0f);
    }
}

void IPlugVST::ProcessDoubleReplacing(VstAbi::Effect* effect, double** /*inputs*/, double** outputs,
                                      int32_t frames) noexcept
{
    IPlugVST* wrapper = FromEffect(effect);
    if (wrapper == nullptr)
        return;
    try {
        wrapper->ProcessDouble(outputs, frames);
    } catch (...) {
        for (int c = 0; outputs != nullptr && c < wrapper->plug->NOutputs(); ++c)
            if (outputs[c] != nullptr && frames > 0)
                std::fill(outputs[c], outputs[c] + frames, 0.0);
    }
}

// The host value goes to the instrument as a normalised value.
void IPlugVST::SetParameter(VstAbi::Effect* effect, int32_t index, float value) noexcept
{
    try {
        if (IPlugVST* wrapper = FromEffect(effect))
            wrapper->plug->SetParamFromHost(index, value);
    } catch (...) {
    }
}

// An unknown record or parameter index reads as 0.
float IPlugVST::GetParameter(VstAbi::Effect* effect, int32_t index) noexcept
{
    IPlugVST* wrapper = FromEffect(effect);
    const IParamRecord* param = wrapper != nullptr ? wrapper->plug->GetParam(index) : nullptr;
    return param != nullptr ? static_cast<float>(param->GetNormalized()) : 0.0f;
}

void IPlugVST::InformHostOfParamChange(int index, double normalized)
{
    // Inside this instance's render the report waits. Each parameter takes one place in heldOrder,
    // at its first report, and later reports only overwrite its value. Reports 3 (0.2), 5 (0.1), 3
    // (0.4) give order [3, 5] and deliver 3 at 0.4, then 5.
    if (tlsRendering == this) {
        // An index outside the parameter range is dropped while rendering.
        if (index < 0 || index >= static_cast<int>(heldFlags.size()))
            return;
        const auto slot = static_cast<size_t>(index);
        heldValues[slot] = normalized;
        if (heldFlags[slot] == 0 && heldCount < static_cast<int>(heldOrder.size())) {
            heldFlags[slot] = 1;
            heldOrder[static_cast<size_t>(heldCount++)] = index;
        }
        return;
    }
    CallHost(VstAbi::kHostAutomate, index, 0, nullptr, static_cast<float>(normalized));
}

void IPlugVST::BeginInformHostOfParamChange(int index)
{
    // Inside a render, begin and end edits are dropped; the change reaches the host after the
    // render only as plain automation.
    if (tlsRendering != this)
        CallHost(VstAbi::kHostBeginEdit, index, 0, nullptr, 0.0f);
}

void IPlugVST::EndInformHostOfParamChange(int index)
{
    if (tlsRendering != this)
        CallHost(VstAbi::kHostEndEdit, index, 0, nullptr, 0.0f);
}

void IPlugVST::InformHostOfDisplayChange()
{
    if (tlsRendering == this) {
        // Any number of display changes in one render become one update after it.
        heldDisplayChange = true;
        return;
    }
    CallHost(VstAbi::kHostUpdateDisplay, 0, 0, nullptr, 0.0f);
}

void IPlugVST::InformHostOfPresetsChange()
{
    // A preset change reaches the host as a display update.
    InformHostOfDisplayChange();
}
