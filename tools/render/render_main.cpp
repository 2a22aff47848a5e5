// Offline render: a factory program (or parameter values) plays a MIDI file or a note pattern
// through the instrument as a host would, into a WAV file.
#include "plugin/GroxWenlo.h"
#include "tools/render/MidiFile.h"
#include "tools/render/OfflineRender.h"
#include "tools/render/WavFile.h"

#include "platform/crt/NumberText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

void Usage()
{
    std::fprintf(stderr, "usage: groxwenlo-render [options]\n"
                         "  --program N        factory program 0..127 (default 0)\n"
                         "  --set ID=VALUE     a parameter's normalised value, after the program\n"
                         "  --notes LIST       key:start:length[:velocity],... in seconds\n"
                         "                     (default 36:0:0.6,48:0.8:0.6,60:1.6:0.6)\n"
                         "  --midi FILE        a standard MIDI file instead of --notes\n"
                         "  --rate HZ          sample rate (default 44100)\n"
                         "  --block N          block size (default 512)\n"
                         "  --tempo BPM        host tempo (default 120)\n"
                         "  --seconds S        length (default: last event + 2 s)\n"
                         "  --out FILE         output WAV (default out/render.wav)\n");
}

bool ParseNotes(const std::string& list, std::vector<tools::TimedMidiMessage>& messages)
{
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        std::stringstream fields(item);
        std::string field;
        double values[4] = {0, 0, 0.5, 100};
        int count = 0;
        while (std::getline(fields, field, ':') && count < 4) {
            auto v = crt::ParseFiniteNumber(field);
            if (!v)
                return false;
            values[count++] = *v;
        }
        // At least key, start and length must be given. Key must be 0..127, velocity 1..127, and
        // start and length must not be negative.
        if (count < 3 || values[0] < 0 || values[0] > 127 || values[3] < 1 || values[3] > 127 ||
            values[1] < 0 || values[2] < 0)
            return false;
        // Key and velocity are truncated, so 60.7 plays key 60.
        tools::AddNote(messages, static_cast<int>(values[0]), values[1], values[2],
                       static_cast<int>(values[3]));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int programNumber = 0;
    std::vector<std::pair<int, double>> settings;
    std::string notes = "36:0:0.6,48:0.8:0.6,60:1.6:0.6";
    std::string midiPath;
    std::string outPath = "out/render.wav";
    tools::RenderSettings render;
    // -1 means not given; the length is then derived from the messages.
    double seconds = -1.0;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Consumes the next argument only when one exists, and fails for a non-number. A failed or
        // out-of-range value drops through to the final else, which prints the usage and exits
        // with 2.
        auto number = [&](double& out) {
            auto v = hasValue ? crt::ParseFiniteNumber(argv[++i]) : std::nullopt;
            if (!v)
                return false;
            out = *v;
            return true;
        };
        double v = 0;
        if (arg == "--program" && number(v) && v >= 0 && v <= 127) {
            programNumber = static_cast<int>(v);
        } else if (arg == "--set" && hasValue) {
            const std::string pair = argv[++i];
            const size_t eq = pair.find('=');
            auto id = crt::ParseFiniteNumber(pair.substr(0, eq));
            auto value = eq == std::string::npos ? std::nullopt
                                                 : crt::ParseFiniteNumber(pair.substr(eq + 1));
            // The id must lie in 0..158 and the value must be a finite number; the value's range
            // is not checked here.
            if (!id || !value || *id < 0 || *id > 158) {
                Usage();
                return 2;
            }
            settings.emplace_back(static_cast<int>(*id), *value);
        } else if (arg == "--notes" && hasValue) {
            notes = argv[++i];
        } else if (arg == "--midi" && hasValue) {
            midiPath = argv[++i];
        } else if (arg == "--rate" && number(v) && v >= 8000 && v <= 384000) {
            render.sampleRate = v;
        } else if (arg == "--block" && number(v) && v >= 1 && v <= 65536) {
            render.blockSize = static_cast<int>(v);
        } else if (arg == "--tempo" && number(v) && v > 0) {
            render.tempo = v;
        } else if (arg == "--seconds" && number(v) && v > 0 && v <= 3600) {
            seconds = v;
        } else if (arg == "--out" && hasValue) {
            outPath = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }

    std::vector<tools::TimedMidiMessage> messages;
    // A MIDI file takes precedence over the note list when both are given.
    if (!midiPath.empty()) {
        std::string error;
        if (!tools::ReadMidiFile(midiPath, messages, error)) {
            std::fprintf(stderr, "groxwenlo-render: %s\n", error.c_str());
            return 1;
        }
    } else if (!ParseNotes(notes, messages)) {
        std::fprintf(stderr, "groxwenlo-render: cannot read the note list \"%s\"\n", notes.c_str());
        return 2;
    }
    double last = 0.0;
    for (const auto& m : messages)
        last = std::max(last, m.seconds);
    // With the default notes the last event is the note off at 2.2 s, so the render is 4.2 s.
    render.seconds = seconds > 0 ? seconds : last + 2.0;

    GroxWenlo instrument;
    // The program is recalled first, and the --set values are applied after it in command-line
    // order, so they override it and a later --set of the same id wins.
    instrument.RecallPreset(programNumber);
    for (auto [id, value] : settings)
        instrument.SetParamFromGui(id, value);

    const tools::RenderResult result = tools::RenderOffline(instrument, render, messages);
    if (!tools::WriteStereoWav(outPath, result.left, result.right,
                               static_cast<int>(render.sampleRate))) {
        std::fprintf(stderr, "groxwenlo-render: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("groxwenlo-render: \"%s\", %.2f s at %.0f Hz -> %s (peak %.3f, rms %.4f%s)\n",
                instrument.GetPresetName(programNumber).c_str(), render.seconds, render.sampleRate,
                outPath.c_str(), result.peak, result.rms, result.finite ? "" : ", NOT FINITE");
    // Non-finite output exits with 1 even though the file was written.
    return result.finite ? 0 : 1;
}
