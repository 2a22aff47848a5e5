// Renders a short demo of the oscillator shapes built so far: a rising sawtooth, pulse and
// triangle line, then pink noise, into a WAV file.
#include "engine/Phase.h"
#include "engine/PinkNoise.h"
#include "engine/PolyBLEP.h"
#include "tools/render/WavFile.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The output path is the first argument, or demo.wav.
    const std::string path = argc > 1 ? argv[1] : "demo.wav";
    const int rate = 44100;
    std::vector<double> left, right;

    const int shapes[] = {Vorelan::PolyBLEP::kSawtooth, Vorelan::PolyBLEP::kRectangle,
                          Vorelan::PolyBLEP::kTriangle};
    const int notes[] = {36, 43, 48, 55};
    for (int shape : shapes)
        for (int note : notes) {
            Vorelan::PolyBLEP osc;
            osc.type = shape;
            // Equal temperament from note 69 at 440 Hz, as a phase step per sample; for example,
            // note 36 is about 65.41 Hz, an increment of about 0.001483.
            osc.increment = 440.0 * std::pow(2.0, (note - 69) / 12.0) / rate;
            // Each note lasts rate / 4 samples (a quarter second), with an envelope that starts at
            // 0.5 and falls to 0.5 * e^-1, about 0.18, by the end.
            for (int i = 0; i < rate / 4; ++i) {
                double envelope = std::exp(-4.0 * i / rate) * 0.5;
                double v = osc.CurrentSample() * envelope;
                // The sample is read before the phase moves, so each note starts at the
                // oscillator's initial phase.
                osc.phase = Vorelan::WrapPhase(osc.phase + osc.increment);
                left.push_back(v);
                right.push_back(v);
            }
        }
    Vorelan::PinkNoise noise(1800);
    // Half a second of noise, starting at 0.3 and decaying.
    for (int i = 0; i < rate / 2; ++i) {
        double v = noise.NextSample() * 0.3 * std::exp(-6.0 * i / rate);
        left.push_back(v);
        right.push_back(v);
    }

    if (!tools::WriteStereoWav(path, left, right, rate)) {
        std::fprintf(stderr, "demo: cannot write %s\n", path.c_str());
        return 1;
    }
    // Three shapes times four notes of 0.25 s, plus 0.5 s of noise, make 3.5 s.
    std::printf("demo: wrote %.1f seconds to %s\n", left.size() / double(rate), path.c_str());
    return 0;
}
