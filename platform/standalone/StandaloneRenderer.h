#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/standalone/MidiInputRing.h"

#include <vector>

// The audio callback's work: hands the MIDI that arrived since the last buffer to the instrument,
// renders the buffer and routes left and right to their device channels. The instrument's
// ProcessBlock splits the buffer into pieces of its block length.
class StandaloneRenderer {
public:
    explicit StandaloneRenderer(MidiInputRing& midiInput) : midiInput(midiInput) {}

    // Sets the instrument and the device buffer's layout: channelCount non-interleaved channels,
    // left and right written to the given channel indices (the same index takes their sum).
    // maxFrames is the most the callback is expected to ask for; larger buffers are rendered in
    // pieces. Allocates. Thread: main, while no stream runs.
    void Prepare(IPlugBase* instrument, unsigned channelCount, unsigned leftChannel,
                 unsigned rightChannel, unsigned maxFrames);

    // Fills deviceBuffer (channelCount x frames doubles, one channel after the other). Silence
    // before Prepare. Takes the instance lock for the whole render; never allocates.
    // Thread: audio.
    void Render(double* deviceBuffer, unsigned frames) noexcept;

private:
    MidiInputRing& midiInput;
    IPlugBase* instrument = nullptr; // not owned
    unsigned channels = 0;           // in the device buffer
    unsigned left = 0;               // channel index of the left output
    unsigned right = 1;              // channel index of the right output
    std::vector<double> leftPiece;   // the instrument's output, one piece at a time
    std::vector<double> rightPiece;
};
