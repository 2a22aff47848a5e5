/*
 * Implements the plug-in base. Parameter changes from the editor or host are checked by index,
 * stored in the record and applied under the re-entrant instance lock, then marked for EditorTick
 * to drain on the GUI thread; editor changes are also reported to the host, bracketed by
 * per-parameter gesture counters. State chunks hold one double per parameter, preset slots keep
 * copies of such chunks behind both locks, and ProcessBlock cuts host blocks into pieces no longer
 * than the block length.
 */
#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/DenormalGuard.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Largest input and output counts named by a channel string of "in-out" pairs ("0-1 0-2").
// Malformed pairs are skipped; counts are limited to IPlugBase::kMaxChannels.
void ParseChannelIO(const std::string& text, int& inputs, int& outputs)
{
    // Example: "0-1 0-2" leaves inputs 0 and outputs 2; an empty text leaves both at 0, replacing
    // the member default of 2 outputs.
    inputs = 0;
    outputs = 0;
    size_t i = 0;
    auto readNumber = [&](int& number) {
        size_t start = i;
        number = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Clamping at every digit keeps long digit runs from overflowing: "99" is already 8
            // after its first digit and stays 8.
            number = std::min(number * 10 + (text[i] - '0'), IPlugBase::kMaxChannels);
            ++i;
        }
        return i > start;
    };
    while (i < text.size()) {
        int in = 0;
        int out = 0;
        // The output count is read only when a '-' follows the input count; a pair such as "2-" or
        // "-2" has a side without digits and is skipped whole.
        bool ok = readNumber(in) && i < text.size() && text[i] == '-' && (++i, readNumber(out));
        if (ok) {
            inputs = std::max(inputs, in);
            outputs = std::max(outputs, out);
        }
        // Anything after a pair up to the next space is passed over, so trailing characters do not
        // stop the parse.
        while (i < text.size() && text[i] != ' ')
            ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
}

} // namespace

// A negative paramCount or presetCount gives an empty list; gestures gets one entry per record,
// and displayChanges one id per parameter plus kExtraDisplayIds.
IPlugBase::IPlugBase(const IPlugConfig& newConfig)
    : config(newConfig), params(static_cast<size_t>(std::max(0, newConfig.paramCount))),
      gestures(std::make_unique<Gesture[]>(params.size())),
      displayChanges(static_cast<int>(params.size()) + kExtraDisplayIds),
      presets(static_cast<size_t>(std::max(0, newConfig.presetCount)))
{
    ParseChannelIO(config.channelIO, inputCount, outputCount);
    // A configured rate that is not positive and finite, or a block size below 1, leaves the
    // member default of 44100 Hz or 1024 frames.
    if (std::isfinite(config.sampleRate) && config.sampleRate > 0.0)
        sampleRate.store(config.sampleRate);
    if (config.blockSize > 0)
        blockSize.store(config.blockSize);
}

IPlugBase::~IPlugBase() = default;

void IPlugBase::RenderBlock(double** /*inputs*/, double** outputs, int frames)
{
    if (outputs == nullptr || frames <= 0)
        return;
    for (int c = 0; c < outputCount; ++c)
        if (outputs[c] != nullptr)
            std::fill(outputs[c], outputs[c] + frames, 0.0);
}

IParamRecord* IPlugBase::GetParam(int index) noexcept
{
    if (index < 0 || index >= NParams())
        return nullptr;
    return &params[static_cast<size_t>(index)];
}

const IParamRecord* IPlugBase::GetParam(int index) const noexcept
{
    if (index < 0 || index >= NParams())
        return nullptr;
    return &params[static_cast<size_t>(index)];
}

void IPlugBase::SetParamFromGui(int index, double normalized)
{
    IParamRecord* param = GetParam(index);
    if (param == nullptr)
        return;
    // The record is set before ReportParamToHost, so the host hears the new normalised value; the
    // lock is re-entrant, so ApplyParameterChange may set further parameters through this same
    // routine.
    std::lock_guard guard(instanceLock);
    param->SetNormalized(normalized);
    ReportParamToHost(index);
    ApplyParameterChange(index);
    displayChanges.Mark(index);
}

void IPlugBase::SetParamFromHost(int index, double normalized)
{
    IParamRecord* param = GetParam(index);
    if (param == nullptr)
        return;
    std::lock_guard guard(instanceLock);
    // A host restating the value in place at its own single precision (a reopened session
    // replaying every saved value after the state) changes nothing: the state's exact value
    // stands, and the editor keeps showing what the state left it showing.
    if (static_cast<float>(param->GetNormalized()) == static_cast<float>(normalized))
        return;
    // Unlike the editor path there is no ReportParamToHost here, so automation is not echoed back
    // to the host.
    param->SetNormalized(normalized);
    ApplyParameterChange(index);
    displayChanges.Mark(index);
}

void IPlugBase::ReportParamToHost(int index)
{
    const IParamRecord* param = GetParam(index);
    IPlugHost* receiver = host.load();
    if (param == nullptr || receiver == nullptr)
        return;
    // Inside a gesture the begin is sent once, by whichever report first flips begun; later
    // reports send only the value, and EndParamGesture sends the end.
    Gesture& gesture = gestures[static_cast<size_t>(index)];
    if (gesture.depth.load() > 0) {
        if (!gesture.begun.exchange(true))
            receiver->BeginInformHostOfParamChange(index);
        receiver->InformHostOfParamChange(index, param->GetNormalized());
        return;
    }
    receiver->BeginInformHostOfParamChange(index);
    receiver->InformHostOfParamChange(index, param->GetNormalized());
    receiver->EndInformHostOfParamChange(index);
}

void IPlugBase::BeginParamGesture(int index)
{
    if (GetParam(index) != nullptr)
        gestures[static_cast<size_t>(index)].depth.fetch_add(1);
}

void IPlugBase::EndParamGesture(int index)
{
    if (GetParam(index) == nullptr)
        return;
    Gesture& gesture = gestures[static_cast<size_t>(index)];
    // The loop decrements without going below 0; a failed exchange reloads depth and retries.
    // Afterwards depth holds the count before the decrement.
    int depth = gesture.depth.load();
    while (depth > 0 && !gesture.depth.compare_exchange_weak(depth, depth - 1)) {
    }
    // Only the outermost close (count 1 before) ends the host gesture, and only if a begin was
    // sent; resetting begun readies the next gesture. With two nested opens, the first close sees
    // 2 and returns.
    if (depth != 1 || !gesture.begun.exchange(false))
        return;
    if (IPlugHost* receiver = host.load())
        receiver->EndInformHostOfParamChange(index);
}

bool IPlugBase::InParamGesture(int index) const noexcept
{
    return GetParam(index) != nullptr && gestures[static_cast<size_t>(index)].depth.load() > 0;
}

void IPlugBase::EditorTick()
{
    // Controls follow only when an editor is attached, but UpdateDisplay runs for every marked id,
    // including ids past NParams() that have no record.
    displayChanges.Take([this](int id) {
        if (const IParamRecord* param = GetParam(id); param != nullptr && gui)
            gui->SetControlsFromParam(id, param->GetNormalized(), true);
        UpdateDisplay(id);
    });
}

void IPlugBase::ReportAllParamsToHost()
{
    for (int i = 0; i < NParams(); ++i)
        ReportParamToHost(i);
}

void IPlugBase::RefreshHostDisplay()
{
    if (IPlugHost* receiver = host.load())
        receiver->InformHostOfDisplayChange();
}

void IPlugBase::RedrawParamControls()
{
    for (int i = 0; i < NParams(); ++i)
        displayChanges.Mark(i);
}

bool IPlugBase::SerializeParams(IStateChunk& chunk)
{
    std::lock_guard guard(instanceLock);
    for (const IParamRecord& param : params)
        chunk.PutDouble(param.Value());
    // The result reflects the whole chunk, so a chunk that already held data counts as non-empty
    // even with no parameters.
    return chunk.Size() > 0;
}

int IPlugBase::UnserializeParams(const IStateChunk& chunk, int pos)
{
    std::lock_guard guard(instanceLock);
    // The length check comes first so a short chunk stores nothing: three parameters need 24
    // bytes, and 23 remaining gives 23 / 8 = 2 < 3, hence -1.
    if (pos < 0 || chunk.BytesFrom(pos) / 8 < NParams())
        return -1;
    for (IParamRecord& param : params) {
        double value = 0.0;
        pos = chunk.GetDouble(value, pos);
        param.Set(std::isfinite(value) ? value : param.GetDefault());
    }
    // Changes are applied only after every value is stored, so each ApplyParameterChange call
    // already sees the whole new state.
    for (int i = 0; i < NParams(); ++i) {
        ApplyParameterChange(i);
        displayChanges.Mark(i);
    }
    return pos;
}

bool IPlugBase::CompareParamState(const IStateChunk& chunk, int pos)
{
    std::lock_guard guard(instanceLock);
    // A negative position from GetDouble ends the comparison as a mismatch.
    for (const IParamRecord& param : params) {
        double stored = 0.0;
        pos = chunk.GetDouble(stored, pos);
        // Out-of-range doubles cannot be narrowed; no parameter holds one.
        if (pos < 0 || !(std::fabs(stored) <= FLT_MAX))
            return false;
        float a = static_cast<float>(param.Value());
        float b = static_cast<float>(stored);
        // Written negated so a NaN difference also fails: 0.25 against 0.2500001 matches, 0.25
        // against 0.2501 does not.
        if (!(std::fabs(a - b) < 1e-5f))
            return false;
    }
    return true;
}

std::string IPlugBase::CutPresetName(std::string_view name)
{
    return std::string(name.substr(0, std::min<size_t>(name.size(), kMaxPresetNameLength)));
}

bool IPlugBase::StorePresetFromChunk(std::string_view name, const IStateChunk& chunk)
{
    // Instance lock first, then the leaf lock, never the reverse, as the locking rule requires.
    std::lock_guard guard(instanceLock);
    std::lock_guard leaf(presetLock);
    for (Preset& preset : presets) {
        if (!preset.initialized) {
            preset.initialized = true;
            preset.name = CutPresetName(name);
            preset.chunk = chunk;
            return true;
        }
    }
    return false;
}

bool IPlugBase::RecallPreset(int index)
{
    if (index < 0 || index >= NPresets())
        return false;
    std::lock_guard guard(instanceLock);
    // Slot chunks change only under the instance lock, so reading one here needs no leaf lock.
    const Preset& preset = presets[static_cast<size_t>(index)];
    // A result of 0 counts as refused too: with the default reader and no parameters, reading from
    // position 0 returns 0.
    if (!preset.initialized || ReadStateChunk(preset.chunk, 0) <= 0)
        return false;
    currentPreset.store(index);
    RedrawParamControls();
    return true;
}

bool IPlugBase::ModifyCurrentPreset(std::string_view name)
{
    int index = currentPreset.load();
    if (index < 0 || index >= NPresets())
        return false;
    std::lock_guard guard(instanceLock);
    IStateChunk state;
    // The state is written before the leaf lock is taken, because WriteStateChunk takes the
    // instance lock again and the leaf lock must not be held while doing so.
    WriteStateChunk(state);
    std::lock_guard leaf(presetLock);
    Preset& preset = presets[static_cast<size_t>(index)];
    preset.chunk = std::move(state);
    preset.initialized = true;
    if (!name.empty())
        preset.name = CutPresetName(name);
    return true;
}

bool IPlugBase::GetPresetChunk(int index, IStateChunk& chunk) const
{
    if (index < 0 || index >= NPresets())
        return false;
    // Writers of slot chunks hold the leaf lock as well as the instance lock.
    std::lock_guard leaf(presetLock);
    const Preset& preset = presets[static_cast<size_t>(index)];
    if (!preset.initialized)
        return false;
    chunk = preset.chunk;
    return true;
}

bool IPlugBase::SetPresetChunk(int index, std::string_view name, const IStateChunk& chunk)
{
    if (index < 0 || index >= NPresets())
        return false;
    // The name is cut and the chunk copied before either lock is held, so only the moves run under
    // the locks.
    std::string cut = CutPresetName(name);
    IStateChunk copy = chunk;
    std::lock_guard guard(instanceLock);
    std::lock_guard leaf(presetLock);
    Preset& preset = presets[static_cast<size_t>(index)];
    preset.initialized = true;
    preset.name = std::move(cut);
    preset.chunk = std::move(copy);
    return true;
}

void IPlugBase::NotifyPresetsChanged()
{
    if (IPlugHost* receiver = host.load())
        receiver->InformHostOfPresetsChange();
}

bool IPlugBase::HasFxpProgramFiles() const noexcept
{
    const IPlugHost* receiver = host.load();
    return receiver != nullptr && receiver->HasFxpProgramFiles();
}

crt::FileResult IPlugBase::SaveProgramAsFxp(const std::string& path)
{
    IPlugHost* receiver = host.load();
    return receiver != nullptr ? receiver->SaveProgramAsFxp(path)
                               : crt::FileResult::Failure(IPlugHost::kNoFxpFiles);
}

crt::FileResult IPlugBase::LoadProgramFromFxp(const std::string& path)
{
    IPlugHost* receiver = host.load();
    return receiver != nullptr ? receiver->LoadProgramFromFxp(path)
                               : crt::FileResult::Failure(IPlugHost::kNoFxpFiles);
}

std::string IPlugBase::GetPresetName(int index) const
{
    if (index < 0 || index >= NPresets())
        return {};
    // Only the leaf lock is taken, so an editor can read the name while a render holds the
    // instance lock.
    std::lock_guard leaf(presetLock);
    return presets[static_cast<size_t>(index)].name;
}

bool IPlugBase::IsPresetInitialized(int index) const
{
    if (index < 0 || index >= NPresets())
        return false;
    std::lock_guard leaf(presetLock);
    return presets[static_cast<size_t>(index)].initialized;
}

void IPlugBase::SetPresetName(int index, std::string_view name)
{
    if (index < 0 || index >= NPresets())
        return;
    std::string cut = CutPresetName(name);
    std::lock_guard guard(instanceLock);
    std::lock_guard leaf(presetLock);
    presets[static_cast<size_t>(index)].name = std::move(cut);
}

void IPlugBase::AttachGui(std::unique_ptr<IPlugEditor> editor)
{
    std::lock_guard guard(instanceLock);
    gui = std::move(editor);
    if (!gui)
        return;
    for (int i = 0; i < NParams(); ++i)
        gui->SetControlsFromParam(i, params[static_cast<size_t>(i)].GetNormalized(), true);
    gui->PrepareDrawBitmaps();
}

void IPlugBase::SetHostTempo(double bpm) noexcept
{
    if (std::isfinite(bpm) && bpm > 0.0)
        hostTempo.store(bpm, std::memory_order_relaxed);
}

void IPlugBase::Reset(double newSampleRate, int newBlockSize)
{
    std::lock_guard guard(instanceLock);
    if (std::isfinite(newSampleRate) && newSampleRate > 0.0)
        sampleRate.store(newSampleRate, std::memory_order_relaxed);
    if (newBlockSize > 0)
        blockSize.store(newBlockSize, std::memory_order_relaxed);
    // ProcessBlock holds the same lock, so no render runs between setting resetDone and the end of
    // PrepareForSampleRate.
    resetDone = true;
    PrepareForSampleRate();
}

void IPlugBase::ProcessBlock(double** inputs, double** outputs, int frames)
{
    if (outputs == nullptr || frames <= 0)
        return;
    DenormalGuard denormals;
    std::lock_guard guard(instanceLock);
    if (!resetDone) {
        // Qualified call: the base's silence runs even when the instrument overrides RenderBlock,
        // so its renderer never runs before the first PrepareForSampleRate.
        IPlugBase::RenderBlock(inputs, outputs, frames);
        return;
    }
    // Example: 1000 frames with a block length of 256 render as 256, 256, 256 and 232; max keeps a
    // piece at least 1 frame long.
    const int piece = std::max(1, blockSize.load(std::memory_order_relaxed));
    // Per-piece channel pointers advance by the frames already done; the parser caps inputCount
    // and outputCount at kMaxChannels, so these arrays suffice.
    double* in[kMaxChannels] = {};
    double* out[kMaxChannels] = {};
    for (int done = 0; done < frames;) {
        int n = std::min(piece, frames - done);
        for (int c = 0; c < inputCount; ++c)
            in[c] = inputs != nullptr && inputs[c] != nullptr ? inputs[c] + done : nullptr;
        for (int c = 0; c < outputCount; ++c)
            out[c] = outputs[c] != nullptr ? outputs[c] + done : nullptr;
        RenderBlock(in, out, n);
        done += n;
    }
}

void IPlugBase::ProcessMidiMessage(const IMidiEvent& event)
{
    std::lock_guard guard(instanceLock);
    HandleMidiMessage(event);
}
