#pragma once

#include <atomic>

namespace Vorelan {

class PitchEnvelope;
class WaveformProvider;

// What a voice reads from its instrument, and nothing more, so a voice runs without the
// plug-in framework. Every pointer is owned by the instrument and outlives the voice's use of
// it; null links silence the voice (program, waves) or count as neutral (bend 1, pitch
// envelope 1, tempo 120).
//
// Thread: set under the instance lock before the first render; read on the audio thread.
struct VoiceLinks {
    // The current program block: 163 doubles by slot (VoiceProgramSlots.h); slot 162 is the
    // transpose factor T.
    const double* program = nullptr;
    // Smoothed pitch-bend frequency factor (field 0 of the instrument's pitch-bend record).
    const double* pitchBendFactor = nullptr;
    // The 41 oscillator waveforms the wavetable cursors read.
    const WaveformProvider* waves = nullptr;
    // The instrument-wide pitch sweep, read per sample at the time since the note started.
    const PitchEnvelope* pitchEnvelope = nullptr;
    // Host tempo in beats per minute; 0, negative or non-finite values keep the last valid one.
    const std::atomic<double>* hostTempo = nullptr;
};

} // namespace Vorelan
