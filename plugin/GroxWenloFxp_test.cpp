// ".fxp" program files between two instances of the VST 2.4 module's instrument.

#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "platform/crt/testing/TempFolder.h"
#include "platform/iplug/vst2/IPlugVST.h"
#include "platform/iplug/vst2/VstPluginEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace VstAbi;

namespace {

// Fake host callback: it answers only the version query, with 2400, and returns 0 for every other
// opcode.
intptr_t QuietHost(Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kHostVersion ? 2400 : 0;
}

std::unique_ptr<IPlugBase> MakeGroxWenlo()
{
    // Factory handed to the entry point; it builds the plug in its VST2 format.
    return std::make_unique<GroxWenlo>(PlugFormat::kVst2);
}

intptr_t Call(Effect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
              void* ptr = nullptr, float opt = 0.0f)
{
    // Sends the call through the effect's own dispatcher, with zero defaults for any argument the
    // opcode ignores.
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// An opened, resumed instance as a host makes it.
struct Instance {
    Instance()
    {
        effect = VstPluginEntry(&QuietHost, &MakeGroxWenlo);
        EXPECT_NE(effect, nullptr);
        // The same order a host uses: open, set the sample rate and block size, then switch on
        // (mains 1). Play renders exactly 256 frames per block, which matches the size announced
        // here.
        Call(effect, kEffOpen);
        Call(effect, kEffSetSampleRate, 0, 0, nullptr, 44100.0f);
        Call(effect, kEffSetBlockSize, 0, 256);
        Call(effect, kEffMainsChanged, 0, 1);
    }
    ~Instance() { Call(effect, kEffClose); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    IPlugVST& Wrapper() { return *IPlugVST::FromEffect(effect); }

    // Plays a chord for half a second and releases it; both channels of every block.
    std::vector<float> Play()
    {
        // Layout per block: 256 left samples, then 256 right samples, so 160 blocks give 160 × 512
        // = 81920 floats.
        std::vector<float> out;
        std::vector<float> left(256), right(256);
        float* outs[2] = {left.data(), right.data()};
        // At 44100 Hz, 160 blocks of 256 frames last about 0.93 s. The note-offs in block 86 begin
        // at frame 22016, roughly half a second in.
        for (int block = 0; block < 160; ++block) {
            if (block == 0 || block == 86) {
                MidiEvent midi[3]{};
                // Laid out like the ABI's event list: a count, a reserved slot, then three event
                // pointers.
                struct {
                    int32_t numEvents;
                    intptr_t reserved;
                    Event* events[3];
                } list{3, 0, {}};
                const int keys[3] = {36, 43, 48};
                for (int i = 0; i < 3; ++i) {
                    midi[i].type = kEventTypeMidi;
                    midi[i].byteSize = sizeof(MidiEvent);
                    // The three keys start at frame offsets 0, 17 and 34 within their block.
                    midi[i].deltaFrames = 17 * i;
                    // 0x90 with velocity 100 starts each note on channel 1; 0x80 with velocity 0
                    // ends it.
                    midi[i].midiData[0] = static_cast<char>(block == 0 ? 0x90 : 0x80);
                    midi[i].midiData[1] = static_cast<char>(keys[i]);
                    midi[i].midiData[2] = static_cast<char>(block == 0 ? 100 : 0);
                    list.events[i] = reinterpret_cast<Event*>(&midi[i]);
                }
                Call(effect, kEffProcessEvents, 0, 0, &list);
            }
            effect->processReplacing(effect, nullptr, outs, 256);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    }

    Effect* effect = nullptr;
};

} // namespace

TEST(GroxWenloFxp, ProgramFileSoundsTheSameInAnotherInstance)
{
    crt_testing::TempFolder folder;
    Instance a;
    Instance b;
    // Program 9 is selected first, so the parameter changes and the drawn curve below land in that
    // program.
    Call(a.effect, kEffSetProgram, 0, 9);
    a.effect->setParameter(a.effect, ParamId::kDistortion, 0.6f);
    a.effect->setParameter(a.effect, ParamId::kBassLayerAmount, 0.9f); // above 1 as a value
    {
        GroxWenlo& plug = static_cast<GroxWenlo&>(a.Wrapper().GetPlug());
        // The curve is written under the instance lock, the same lock the audio and MIDI paths
        // hold.
        std::lock_guard guard(plug.GetInstanceLock());
        for (int stage = 0; stage < 2; ++stage) {
            Vorelan::TransferCurve* curve = plug.Stage(stage).distortion.CurrentCurve();
            for (int i = 0; i < curve->count; ++i)
                curve->base[i] = std::tanh(4.0 * (i - 255.5) / 255.5) * 0.8;
        }
    }
    char name[24] = "Drawn Bass";
    Call(a.effect, kEffSetProgramName, 0, 0, name);
    const std::string path = folder / "drawn.fxp";
    // The file has to carry the name, the parameters and the drawn curve, or b will play
    // differently.
    ASSERT_TRUE(a.Wrapper().SaveProgramAsFxp(path));

    ASSERT_TRUE(b.Wrapper().LoadProgramFromFxp(path));
    char loadedName[24] = {};
    Call(b.effect, kEffGetProgramName, 0, 0, loadedName);
    EXPECT_STREQ(loadedName, "Drawn Bass");

    const std::vector<float> heardA = a.Play();
    const std::vector<float> heardB = b.Play();
    float peak = 0.0f;
    for (float v : heardA)
        peak = std::max(peak, std::fabs(v));
    // The peak check makes sure the test does not pass by comparing two silences.
    EXPECT_GT(peak, 1e-3f);
    ASSERT_EQ(heardA.size(), heardB.size());
    // The check is bit-exact, not tolerance-based: every sample of b must equal a's.
    EXPECT_EQ(std::memcmp(heardA.data(), heardB.data(), heardA.size() * sizeof(float)), 0);
}
