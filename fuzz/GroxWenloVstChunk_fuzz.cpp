// The VST 2.4 module's chunk calls with arbitrary bytes: effSetChunk with isPreset 1 (a program
// chunk: tag, version, one state) and isPreset 0 (a bank chunk: tag, version, count, current
// preset, then per slot a name, an initialised flag and a state), through the effect record's
// dispatcher, over the instrument. Input: one byte (odd: program chunk, even: bank chunk), then
// the chunk's bytes.
//
// Holds:
// - a bank chunk is taken only when its whole layout is sound (tag, version, count 0..128,
//   names of at most 255 bytes, flags 0 or 1, every flagged state whole), and a sound one is
//   refused only when its current program is outside the slots or refused by the instrument; a
//   program chunk with a wrong tag or version or a cut state is refused;
// - a refused chunk changes nothing: the state, the current preset and every slot's name, flag
//   and stored state are as before;
// - an accepted bank stores its slots as they are (names cut at the first NUL), leaves the
//   slots past its count alone and makes its current program current; an accepted program
//   leaves every slot alone;
// - an accepted chunk saves back through effGetChunk of the same form to bytes that load back
//   (accepted) to the same state, slots and current preset, and save again to the same bytes;
// - afterwards a note renders finite output within the clip level through the double and the
//   float process calls.

#include "fuzz/GroxWenloSupport.h"
#include "platform/iplug/vst2/IPlugVST.h"
#include "platform/iplug/vst2/VstBankChunk.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRenderFrames = 256;   // frames of each process call after a load
constexpr size_t kProgramHeader = 8; // tag, version

struct Slot {
    std::string name;
    bool initialized = false;
    Bytes state; // empty when not initialised
    bool operator==(const Slot&) const = default;
};

// What a chunk call may change.
struct Snapshot {
    Bytes state;     // WriteStateChunk output
    int current = 0; // current preset
    std::vector<Slot> slots;
    bool operator==(const Snapshot&) const = default;
};

Bytes ToBytes(const IStateChunk& chunk)
{
    return Bytes(chunk.Data(), chunk.Data() + chunk.Size());
}

struct Fixture {
    GroxWenlo* plug = nullptr;        // owned by the wrapper
    VstAbi::Effect* effect = nullptr; // the record a host holds
    Snapshot baseline;                // program 0 current, factory slots
    bool slotsTouched = false;        // the slots may differ from the baseline's
    bool stateTouched = false;        // the state or current preset may differ
    bool voicesTouched = false;       // notes were rendered since the last reset
    std::vector<double> left = std::vector<double>(kRenderFrames);
    std::vector<double> right = std::vector<double>(kRenderFrames);
    std::vector<float> leftFloat = std::vector<float>(kRenderFrames);
    std::vector<float> rightFloat = std::vector<float>(kRenderFrames);

    Fixture()
    {
        fuzz::UseEmptyUserFolder();
        auto instrument = std::make_unique<GroxWenlo>(PlugFormat::kVst2);
        plug = instrument.get();
        auto* wrapper = new IPlugVST(nullptr, std::move(instrument)); // freed by kEffClose
        effect = wrapper->GetEffect();
        Dispatch(VstAbi::kEffOpen);
        Dispatch(VstAbi::kEffSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch(VstAbi::kEffSetBlockSize, 0, 256);
        Dispatch(VstAbi::kEffMainsChanged, 0, 1);
        FUZZ_CHECK(plug->RecallPreset(0));
        baseline = Take();
        FUZZ_CHECK(static_cast<int>(baseline.slots.size()) == GroxWenlo::kPresetCount);
    }
    ~Fixture() { Dispatch(VstAbi::kEffClose); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    Snapshot Take()
    {
        Snapshot s;
        IStateChunk state;
        FUZZ_CHECK(plug->WriteStateChunk(state));
        s.state = ToBytes(state);
        s.current = plug->GetCurrentPresetIndex();
        for (int i = 0; i < plug->NPresets(); ++i) {
            Slot slot;
            slot.name = plug->GetPresetName(i);
            slot.initialized = plug->IsPresetInitialized(i);
            IStateChunk chunk;
            if (plug->GetPresetChunk(i, chunk))
                slot.state = ToBytes(chunk);
            s.slots.push_back(std::move(slot));
        }
        return s;
    }

    intptr_t SetChunk(bool program, const Bytes& bytes)
    {
        return SetChunk(program, bytes.data(), bytes.size());
    }
    intptr_t SetChunk(bool program, const uint8_t* data, size_t size)
    {
        return Dispatch(VstAbi::kEffSetChunk, program ? 1 : 0, static_cast<intptr_t>(size),
                        const_cast<uint8_t*>(data));
    }

    Bytes GetChunk(bool program)
    {
        void* data = nullptr;
        const intptr_t size = Dispatch(VstAbi::kEffGetChunk, program ? 1 : 0, 0, &data);
        FUZZ_CHECK(size > 0 && data != nullptr);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return Bytes(bytes, bytes + size);
    }

    // Back to the baseline: factory slots, program 0, voices silent. Only what an input may
    // have changed is restored (a reset clears every delay line: costly).
    void Restore()
    {
        if (slotsTouched) {
            for (int i = 0; i < plug->NPresets(); ++i) {
                const Slot& slot = baseline.slots[static_cast<size_t>(i)];
                IStateChunk chunk;
                chunk.PutBytes(slot.state.data(), static_cast<int>(slot.state.size()));
                FUZZ_CHECK(plug->SetPresetChunk(i, slot.name, chunk));
            }
            slotsTouched = false;
        }
        if (stateTouched)
            FUZZ_CHECK(plug->RecallPreset(0));
        if (voicesTouched)
            Dispatch(VstAbi::kEffSetSampleRate, 0, 0, nullptr, 44100.0f); // resets the voices
        stateTouched = voicesTouched = false;
    }

    // A note through both process calls; every sample finite and within the clip.
    void RenderNote()
    {
        voicesTouched = true;
        VstAbi::MidiEvent note{};
        note.type = VstAbi::kEventTypeMidi;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 48;
        note.midiData[2] = 100;
        VstAbi::Events events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstAbi::Event*>(&note);
        Dispatch(VstAbi::kEffProcessEvents, 0, 0, &events);

        double* outputs[2] = {left.data(), right.data()};
        effect->processDoubleReplacing(effect, nullptr, outputs, kRenderFrames);
        for (int i = 0; i < kRenderFrames; ++i)
            for (double v : {left[i], right[i]})
                FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= GroxWenlo::kOutputClip);

        constexpr float kClip = static_cast<float>(GroxWenlo::kOutputClip);
        float* floats[2] = {leftFloat.data(), rightFloat.data()};
        effect->processReplacing(effect, nullptr, floats, kRenderFrames);
        for (int i = 0; i < kRenderFrames; ++i)
            for (float v : {leftFloat[i], rightFloat[i]})
                FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= kClip);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// ---- the bank layout, read independently of the wrapper ----------------------------------

struct BankSlot {
    std::string name;   // as stored, NULs included
    int32_t flag = 0;   // 0 or 1
    size_t stateAt = 0; // where the state starts, when flagged
};

struct BankLayout {
    int32_t count = 0;
    int32_t current = 0;
    std::vector<BankSlot> slots;
    size_t end = 0; // bytes the layout takes
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    std::optional<int32_t> I32()
    {
        if (size - pos < 4)
            return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(data[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += 4;
        return static_cast<int32_t>(v);
    }
    bool Skip(size_t n)
    {
        if (size - pos < n)
            return false;
        pos += n;
        return true;
    }
    size_t Pos() const { return pos; }
    const uint8_t* At() const { return data + pos; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// The layout when the bank is sound for an instrument of presets slots and states of
// stateBytes, else nothing.
std::optional<BankLayout> ReadBankLayout(const uint8_t* data, size_t size, int presets,
                                         size_t stateBytes)
{
    Reader in(data, size);
    const auto tag = in.I32();
    const auto version = in.I32();
    const auto count = in.I32();
    const auto current = in.I32();
    if (!tag || !version || !count || !current || *tag != VstBankChunk::kBankTag ||
        *version != VstBankChunk::kVersion || *count < 0 || *count > presets)
        return std::nullopt;
    BankLayout layout;
    layout.count = *count;
    layout.current = *current;
    for (int i = 0; i < *count; ++i) {
        BankSlot slot;
        const auto length = in.I32();
        if (!length || *length < 0 || *length > IPlugBase::kMaxPresetNameLength)
            return std::nullopt;
        const auto* name = reinterpret_cast<const char*>(in.At());
        if (!in.Skip(static_cast<size_t>(*length)))
            return std::nullopt;
        slot.name.assign(name, static_cast<size_t>(*length));
        const auto flag = in.I32();
        if (!flag || (*flag != 0 && *flag != 1))
            return std::nullopt;
        slot.flag = *flag;
        slot.stateAt = in.Pos();
        if (slot.flag == 1 && !in.Skip(stateBytes))
            return std::nullopt;
        layout.slots.push_back(std::move(slot));
    }
    layout.end = in.Pos();
    return layout;
}

std::string CutAtNul(const std::string& name)
{
    return name.substr(0, name.find('\0'));
}

void CheckBankStored(const BankLayout& layout, const uint8_t* data, const Snapshot& before,
                     const Snapshot& after)
{
    for (size_t i = 0; i < after.slots.size(); ++i) {
        const Slot& slot = after.slots[i];
        if (i >= layout.slots.size()) {
            FUZZ_CHECK(slot == before.slots[i]);
            continue;
        }
        const BankSlot& stored = layout.slots[i];
        FUZZ_CHECK(slot.name == CutAtNul(stored.name));
        if (stored.flag == 1) {
            FUZZ_CHECK(slot.initialized);
            FUZZ_CHECK(slot.state.size() == static_cast<size_t>(GroxWenlo::kStateBytes));
            FUZZ_CHECK(std::memcmp(slot.state.data(), data + stored.stateAt, slot.state.size()) ==
                       0);
        } else {
            // A slot saved without a state keeps the one it holds.
            FUZZ_CHECK(slot.initialized == before.slots[i].initialized);
            FUZZ_CHECK(slot.state == before.slots[i].state);
        }
    }
}

// A bank whose layout is sound is refused only for its current program: an index outside the
// slots, or a state (the bank's own for that slot, else the slot's as it is) that the instrument
// refuses. Checked after the refusal, so loading the state here changes what was refused anyway.
void CheckBankRefusedForCurrent(Fixture& f, const uint8_t* chunk, size_t size)
{
    const auto layout =
        ReadBankLayout(chunk, size, GroxWenlo::kPresetCount, GroxWenlo::kStateBytes);
    if (!layout || layout->current < 0 || layout->current >= GroxWenlo::kPresetCount)
        return;
    IStateChunk state;
    const auto current = static_cast<size_t>(layout->current);
    if (current < layout->slots.size() && layout->slots[current].flag == 1)
        state.PutBytes(chunk + layout->slots[current].stateAt, GroxWenlo::kStateBytes);
    else
        FUZZ_CHECK(f.plug->GetPresetChunk(layout->current, state));
    f.stateTouched = true;
    FUZZ_CHECK(f.plug->ReadStateChunk(state, 0) < 0);
}

// ---- seeds ----------------------------------------------------------------------------------

void PutI32(Bytes& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void AppendI32(Bytes& bytes, int32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutI32(bytes, bytes.size() - 4, value);
}

void WriteSeeds(const std::filesystem::path& dir)
{
    Fixture& f = Shared();
    auto seed = [&](const std::string& name, bool program, const Bytes& chunk) {
        Bytes input{static_cast<uint8_t>(program ? 1 : 0)};
        input.insert(input.end(), chunk.begin(), chunk.end());
        fuzz::WriteSeed(dir, name, input);
    };

    // Program chunks as the wrapper writes them, and variants.
    const Bytes program0 = f.GetChunk(true);
    seed("program-0", true, program0);
    Bytes cut = program0;
    cut.pop_back();
    seed("program-one-short", true, cut);
    Bytes later = program0;
    PutI32(later, 4, VstBankChunk::kVersion + 1);
    seed("program-version-2", true, later);
    Bytes longer = program0;
    longer.insert(longer.end(), {1, 2, 3});
    seed("program-trailing", true, longer);
    Bytes miscounted = program0;
    miscounted[kProgramHeader] ^= 1;
    seed("program-miscounted", true, miscounted);
    f.Dispatch(VstAbi::kEffSetProgram, 0, 77);
    seed("program-77", true, f.GetChunk(true));
    seed("program-as-bank", false, f.GetChunk(true));

    // Banks: the wrapper's whole bank is ~690 kB, so the seeds keep its first slots.
    f.Dispatch(VstAbi::kEffSetProgram, 0, 1);
    const Bytes bank = f.GetChunk(false);
    f.slotsTouched = f.stateTouched = true;
    f.Restore();
    const auto layout =
        ReadBankLayout(bank.data(), bank.size(), GroxWenlo::kPresetCount, GroxWenlo::kStateBytes);
    FUZZ_CHECK(layout && layout->count == GroxWenlo::kPresetCount && layout->end == bank.size());
    auto firstSlots = [&](int count, int current) {
        const size_t end = static_cast<size_t>(count) < layout->slots.size()
                               ? layout->slots[static_cast<size_t>(count)].stateAt - 8 -
                                     layout->slots[static_cast<size_t>(count)].name.size()
                               : bank.size();
        Bytes b(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(end));
        PutI32(b, 8, count);
        PutI32(b, 12, current);
        return b;
    };
    const Bytes two = firstSlots(2, 1);
    seed("bank-2", false, two);
    seed("bank-3-current-0", false, firstSlots(3, 0));
    seed("bank-0", false, firstSlots(0, 5));
    Bytes twoCut = two;
    twoCut.pop_back();
    seed("bank-one-short", false, twoCut);
    Bytes flagged = two;
    PutI32(flagged, layout->slots[0].stateAt - 4, 2);
    seed("bank-flag-2", false, flagged);
    Bytes refusedState = two; // slot 1 (the current one) holds a state the instrument refuses
    refusedState[layout->slots[1].stateAt] ^= 1;
    seed("bank-current-refused", false, refusedState);
    Bytes outside = two;
    PutI32(outside, 12, 500);
    seed("bank-current-outside", false, outside);

    // Every slot named, none with a state: the count at its limit, odd names.
    Bytes names;
    AppendI32(names, VstBankChunk::kBankTag);
    AppendI32(names, VstBankChunk::kVersion);
    AppendI32(names, GroxWenlo::kPresetCount);
    AppendI32(names, 3);
    for (int i = 0; i < GroxWenlo::kPresetCount; ++i) {
        std::string name = i == 0   ? std::string(IPlugBase::kMaxPresetNameLength, 'x')
                           : i == 1 ? std::string("nul\0inside", 10)
                           : i == 2 ? std::string()
                                    : "slot " + std::to_string(i);
        AppendI32(names, static_cast<int32_t>(name.size()));
        names.insert(names.end(), name.begin(), name.end());
        AppendI32(names, 0);
    }
    seed("bank-names-only", false, names);
    Bytes tooMany = names;
    PutI32(tooMany, 8, GroxWenlo::kPresetCount + 1);
    seed("bank-count-129", false, tooMany);
    Bytes longName = names;
    PutI32(longName, 16, IPlugBase::kMaxPresetNameLength + 1);
    seed("bank-name-256", false, longName);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::WriteSeedsIfAsked(argc, argv, WriteSeeds);
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Shared();
    f.Restore();
    const Snapshot before = f.Take();
    FUZZ_CHECK(before == f.baseline);

    fuzz::ByteReader in(data, size);
    const bool program = (in.U8() & 1) != 0;
    const std::string_view rest = in.Rest();
    const auto* chunk = reinterpret_cast<const uint8_t*>(rest.data());
    const size_t chunkSize = rest.size();

    const intptr_t result = f.SetChunk(program, chunk, chunkSize);
    FUZZ_CHECK(result == 0 || result == 1);
    const Snapshot loaded = f.Take();
    if (program) {
        const bool headerSound = chunkSize >= kProgramHeader + GroxWenlo::kStateBytes &&
                                 std::memcmp(chunk, &VstBankChunk::kProgramTag, 4) == 0 &&
                                 std::memcmp(chunk + 4, &VstBankChunk::kVersion, 4) == 0;
        FUZZ_CHECK(result == 0 || headerSound);
    } else {
        const auto layout =
            ReadBankLayout(chunk, chunkSize, GroxWenlo::kPresetCount, GroxWenlo::kStateBytes);
        FUZZ_CHECK(result == 0 || layout.has_value());
        if (result == 1) {
            f.slotsTouched = true;
            CheckBankStored(*layout, chunk, before, loaded);
            // The bank's current program is the current one: the state belongs to that slot.
            FUZZ_CHECK(loaded.current == layout->current);
        }
    }
    if (result == 0) {
        FUZZ_CHECK(loaded == before); // the baseline, rendered by accepted inputs
        if (!program)
            CheckBankRefusedForCurrent(f, chunk, chunkSize);
        return 0;
    }
    f.stateTouched = true;
    if (program)
        FUZZ_CHECK(loaded.slots == before.slots && loaded.current == before.current);

    // Saved back through the wrapper; a bank first stores the current state in the current slot.
    const Bytes saved = f.GetChunk(program);
    f.slotsTouched = true;
    const Snapshot savedFrom = f.Take();
    FUZZ_CHECK(savedFrom.state == loaded.state);
    if (program) {
        FUZZ_CHECK(saved.size() == kProgramHeader + GroxWenlo::kStateBytes);
        FUZZ_CHECK(std::memcmp(saved.data() + kProgramHeader, loaded.state.data(),
                               loaded.state.size()) == 0);
    }
    FUZZ_CHECK(f.SetChunk(program, saved) == 1);
    const Snapshot reloaded = f.Take();
    if (!(reloaded == savedFrom)) {
        std::fprintf(stderr, "state %s, current %d -> %d, slots %s\n",
                     reloaded.state == savedFrom.state ? "same" : "differs", savedFrom.current,
                     reloaded.current, reloaded.slots == savedFrom.slots ? "same" : "differ");
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(f.GetChunk(program) == saved);
    f.RenderNote();
    return 0;
}
