// The whole instrument driven by an arbitrary stream: MIDI messages at any offset, parameter
// changes from host and editor, renders of any length, preset recalls, host tempo, editor
// requests and resets. Input: a sequence of operations, each one byte (byte % 8) and its
// arguments:
//   0 MIDI: offset (int16), status, data 1, data 2
//   1 host parameter: id (byte % 159), normalised value (uint16 / 65535)
//   2 editor parameter: id (byte % 160, 159 = none), any double (NaN and infinities too)
//   3 render: 1 + uint16 % 2048 frames (longer than the block: rendered in pieces)
//   4 preset: index (byte % 130; 128 and 129 are outside the list)
//   5 host tempo: any double
//   6 editor request: kind (byte % 3: curve operation, audition, peak reset), argument byte
//   7 reset: sample rate and block length (byte each) from small tables
//
// Holds: every rendered sample is finite and within the output clip (+-3.1622777).

#include "fuzz/GroxWenloSupport.h"

#include <cmath>
#include <vector>

namespace {

enum Op : uint8_t {
    kMidi,
    kHostParam,
    kGuiParam,
    kRender,
    kPreset,
    kTempo,
    kRequest,
    kReset,
    kOpCount
};

constexpr int kMaxFrames = 2048;           // frames of one render operation
constexpr long kFramesPerInput = 1L << 16; // renders stop after this many frames
constexpr double kRates[] = {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
constexpr int kBlocks[] = {1, 17, 64, 256, 512, 1024, 4096};

struct Fixture {
    std::unique_ptr<GroxWenlo> plug = fuzz::MakeInstrument();
    std::vector<double> left = std::vector<double>(kMaxFrames);
    std::vector<double> right = std::vector<double>(kMaxFrames);
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Render(Fixture& f, int frames)
{
    double* outputs[2] = {f.left.data(), f.right.data()};
    f.plug->ProcessBlock(nullptr, outputs, frames);
    for (int i = 0; i < frames; ++i) {
        FUZZ_CHECK(std::isfinite(f.left[i]) && std::fabs(f.left[i]) <= GroxWenlo::kOutputClip);
        FUZZ_CHECK(std::isfinite(f.right[i]) && std::fabs(f.right[i]) <= GroxWenlo::kOutputClip);
    }
}

void WriteSeeds(const std::filesystem::path& dir)
{
    auto midi = [](fuzz::ByteWriter& w, int16_t offset, uint8_t status, uint8_t d1, uint8_t d2) {
        w.U8(kMidi).U16(static_cast<uint16_t>(offset)).U8(status).U8(d1).U8(d2);
    };
    auto render = [](fuzz::ByteWriter& w, uint16_t frames) { w.U8(kRender).U16(frames - 1); };

    fuzz::ByteWriter chord; // a chord on program 0, bent, released, rendered past the release
    midi(chord, 0, 0x90, 36, 127);
    midi(chord, 100, 0x90, 48, 100);
    midi(chord, 300, 0x90, 55, 90);
    render(chord, 512);
    midi(chord, 10, 0xE0, 0, 0);
    midi(chord, 200, 0xE0, 127, 127);
    render(chord, 2048);
    midi(chord, 0, 0x80, 36, 0);
    midi(chord, 0, 0x90, 48, 0);
    midi(chord, 0, 0x80, 55, 64);
    for (int i = 0; i < 4; ++i)
        render(chord, 2048);
    fuzz::WriteSeed(dir, "chord", chord.bytes);

    fuzz::ByteWriter sweep; // automation of every parameter to its top while a note plays
    midi(sweep, 0, 0x90, 60, 110);
    for (int id = 0; id < 159; ++id) {
        sweep.U8(kHostParam).U8(static_cast<uint8_t>(id)).U16(id % 2 ? 65535 : 0);
        if (id % 16 == 0)
            render(sweep, 300);
    }
    render(sweep, 2048);
    fuzz::WriteSeed(dir, "automation", sweep.bytes);

    fuzz::ByteWriter presets; // presets, tempo, requests and resets between notes
    for (int p : {3, 17, 64, 100, 127, 129}) {
        presets.U8(kPreset).U8(static_cast<uint8_t>(p));
        midi(presets, 5, 0x90, static_cast<uint8_t>(30 + p % 60), 100);
        render(presets, 700);
    }
    presets.U8(kTempo).F64(174.0);
    presets.U8(kRequest).U8(0).U8(4); // curve operation 4 (noise)
    presets.U8(kRequest).U8(1).U8(2); // audition
    presets.U8(kRequest).U8(2).U8(0); // peak reset
    render(presets, 1024);
    presets.U8(kReset).U8(4).U8(0); // 96 kHz, one-frame blocks
    midi(presets, 0, 0x90, 72, 127);
    render(presets, 64);
    presets.U8(kReset).U8(0).U8(6); // 8 kHz, 4096-frame blocks
    render(presets, 2048);
    fuzz::WriteSeed(dir, "presets", presets.bytes);

    fuzz::ByteWriter odd; // values from outside: NaN, infinity, a negative tempo, far offsets
    odd.U8(kGuiParam).U8(100).F64(std::nan(""));
    odd.U8(kGuiParam).U8(132).F64(1e300);
    odd.U8(kTempo).F64(-1.0);
    midi(odd, -32768, 0x90, 64, 127);
    midi(odd, 32767, 0x90, 65, 127);
    midi(odd, 0, 0x90, 200, 127);
    render(odd, 2048);
    fuzz::WriteSeed(dir, "odd", odd.bytes);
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
    GroxWenlo& plug = *f.plug;
    // Start near where every input starts: keys released, program 0, 44.1 kHz.
    for (int key = 0; key < 128; ++key)
        plug.ProcessMidiMessage(IMidiEvent{0, 0x80, static_cast<uint8_t>(key), 0});
    plug.SetHostTempo(120.0);
    FUZZ_CHECK(plug.RecallPreset(0));
    plug.Reset(44100.0, 256);

    long rendered = 0;
    fuzz::ByteReader in(data, size);
    while (!in.Empty()) {
        switch (in.U8() % kOpCount) {
        case kMidi: {
            IMidiEvent event;
            event.mOffset = in.I16();
            event.mStatus = in.U8();
            event.mData1 = in.U8();
            event.mData2 = in.U8();
            plug.ProcessMidiMessage(event);
            break;
        }
        case kHostParam: {
            const int id = in.U8() % GroxWenlo::kParamCount;
            plug.SetParamFromHost(id, in.U16() / 65535.0);
            break;
        }
        case kGuiParam: {
            const int id = in.U8() % (GroxWenlo::kParamCount + 1);
            plug.SetParamFromGui(id, in.F64());
            break;
        }
        case kRender: {
            const int frames = 1 + in.U16() % kMaxFrames;
            if (rendered < kFramesPerInput) {
                Render(f, frames);
                rendered += frames;
            }
            break;
        }
        case kPreset: {
            const int index = in.U8() % (GroxWenlo::kPresetCount + 2);
            FUZZ_CHECK(plug.RecallPreset(index) == (index < GroxWenlo::kPresetCount));
            break;
        }
        case kTempo:
            plug.SetHostTempo(in.F64());
            break;
        case kRequest: {
            const int kind = in.U8() % 3;
            const int argument = in.U8();
            if (kind == 0)
                plug.RequestCurveOperation(argument % 10);
            else if (kind == 1)
                plug.RequestAudition(argument, argument % 3);
            else
                plug.RequestPeakReset();
            break;
        }
        case kReset: {
            const double rate = kRates[in.U8() % std::size(kRates)];
            plug.Reset(rate, kBlocks[in.U8() % std::size(kBlocks)]);
            break;
        }
        }
    }
    Render(f, 64);
    return 0;
}
