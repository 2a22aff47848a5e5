#pragma once

#include "platform/iplug/IMidiEvent.h"

#include <array>
#include <atomic>
#include <cstddef>

// Incoming MIDI on its way from the MIDI input thread to the audio callback: a single-producer,
// single-consumer ring of fixed size, so neither side allocates, locks or waits. When the ring is
// full the newest event is dropped.
class MidiInputRing {
public:
    static constexpr size_t kCapacity = 1024; // events; a power of two

    // Thread: the MIDI input thread only.
    bool Push(const IMidiEvent& event) noexcept;

    // Takes the oldest event; false when empty. Thread: the audio thread only (or, while no
    // stream runs, the thread that starts it).
    bool Pop(IMidiEvent& event) noexcept;

    // Drops every waiting event. Thread: the consumer's.
    void Clear() noexcept;

private:
    std::array<IMidiEvent, kCapacity> events{};
    std::atomic<size_t> head{0}; // next slot to read; written by the consumer
    std::atomic<size_t> tail{0}; // next slot to write; written by the producer
};
