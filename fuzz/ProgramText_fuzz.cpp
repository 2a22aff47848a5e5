// Program file text (a user's ".vl" or ".bgp" file) read into a new program.
//
// Holds: every slot stays finite and in its range (0..1, the sub-oscillator amount 0..1.259),
// the slots that hold no parameter keep their values, the name stays within 32 bytes; the
// program written back reads again to the same values and writes the same text (a saved file is
// a fixed point after one round).

#include "engine/distortion/Distortion.h"
#include "engine/distortion/DistortionDataProvider.h"
#include "fuzz/FuzzSupport.h"
#include "programs/SynthProgram.h"

#include <cmath>
#include <string>

using Vorelan::ProgramValues;
using Vorelan::SynthProgram;

namespace {

void WriteSeeds(const std::filesystem::path& dir)
{
    Vorelan::DistortionDataProvider provider;
    Vorelan::Distortion distortion(provider);
    distortion.PrepareCurves();
    SynthProgram program;
    program.name = "Seed Program";
    program.SetParameter(80, 1.1);
    fuzz::WriteSeed(dir, "whole", program.ToText(distortion.CurveToText(), "0.5,-0.5"));

    fuzz::WriteSeed(dir, "choices",
                    "Name = Choices;\nOscWaveform2 = KIC 8462852;\nOscWaveform3 = LQ Noize 2;\n"
                    "DistortionType = Fuzz-Drive;\nFilterMode1 = RBJ-BP1;\n"
                    "FilterMode2 = LP 24dB;\nFilterMode2 = Butterworth BandStop 12dB;\n");
    fuzz::WriteSeed(dir, "odd-lines",
                    "Volume = 0.3;\r\nVolume= 0.2;\nOscSat1x= 0.25;\nab= 1;\n= 1;\n"
                    "BassLayerAmount = 5;\nOsc1OnOff = -3;\nOsc2OnOff = nan;\nOsc3OnOff = 1e999;\n"
                    "PitchBendRange = 0x10;\nVolume = DistortionCurveData;\nReserved_00 = 1;");
    fuzz::WriteSeed(dir, "long-name",
                    "Name = " + std::string(31, 'a') + "\xC3\xA9 and more;\nName = 1;\n");
    fuzz::WriteSeed(dir, "curve-short", "Name = C;\nDistortionCurveData = 0.5,-0.5;\n");
}

void CheckRanges(const SynthProgram& program)
{
    const SynthProgram fresh;
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot) {
        const double v = program.values[slot];
        FUZZ_CHECK(std::isfinite(v));
        const int id = ProgramValues::IdOfSlot(slot);
        if (id < 0)
            FUZZ_CHECK(v == fresh.values[slot]);
        else
            FUZZ_CHECK(v >= 0.0 &&
                       v <= (id == SynthProgram::kSubOscillatorId ? SynthProgram::kSubOscillatorMax
                                                                  : 1.0));
    }
    FUZZ_CHECK(program.name.size() <= SynthProgram::kMaxNameBytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::WriteSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SynthProgram program;
    std::string curve;
    program.LoadText(text, curve);
    CheckRanges(program);
    FUZZ_CHECK(curve.find(';') == std::string::npos && curve.find('\n') == std::string::npos);

    const std::string written = program.ToText(curve, "0");
    SynthProgram again;
    std::string curveAgain;
    again.LoadText(written, curveAgain);
    CheckRanges(again);
    FUZZ_CHECK(curveAgain == curve);
    std::string expectedName = program.name;
    for (char& c : expectedName)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    FUZZ_CHECK(again.name == expectedName);
    for (int id = 0; id < SynthProgram::kParameterCount; ++id)
        FUZZ_CHECK(std::fabs(again.GetParameter(id) - program.GetParameter(id)) <=
                   5.1e-6 * std::fabs(program.GetParameter(id)) + 1e-320);
    FUZZ_CHECK(again.ToText(curveAgain, "0") == written);
    return 0;
}
