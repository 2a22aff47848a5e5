#pragma once

// Hosts for the whole instrument in this process, one per format: each owns a GroxWenlo through
// its wrapper and drives it only through the format's binary interface, as a host does, with the
// editor description at hand to work its controls. What the instrument tells the host (edits,
// gestures, output changes) goes into an EditLog that records without allocating, so that the
// process calls can be counted by the allocation counter with the host inside them.

#include "platform/iplug/vst2/IPlugVST.h"
#include "platform/iplug/vst2/VstAbi.h"
#include "platform/iplug/vst3/IPlugVST3.h"
#include "plugin/GroxWenlo.h"

#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace hosts {

// Edits as the host hears them, in order, from any thread.
class EditLog {
public:
    enum Kind { kBegin, kPerform, kEnd };
    struct Entry {
        Kind kind = kPerform;
        int id = -1;
        double value = 0.0;
    };

    void Add(Kind kind, int id, double value = 0.0) noexcept
    {
        const int at = count.fetch_add(1);
        if (at < static_cast<int>(entries.size()))
            entries[static_cast<size_t>(at)] = Entry{kind, id, value};
    }
    void Clear() noexcept { count.store(0); }
    int Size() const noexcept { return std::min(count.load(), static_cast<int>(entries.size())); }
    // The entries of one parameter (every parameter for id -1), in order.
    std::vector<Entry> Of(int id = -1) const
    {
        std::vector<Entry> out;
        for (int i = 0; i < Size(); ++i)
            if (id < 0 || entries[static_cast<size_t>(i)].id == id)
                out.push_back(entries[static_cast<size_t>(i)]);
        return out;
    }
    int Count(Kind kind, int id = -1) const
    {
        int n = 0;
        for (const Entry& e : Of(id))
            n += e.kind == kind ? 1 : 0;
        return n;
    }

private:
    std::array<Entry, 1 << 16> entries{};
    std::atomic<int> count{0};
};

// One instance in one format, set up and processing.
class Session {
public:
    static constexpr int kBlock = 256;
    virtual ~Session() = default;

    GroxWenlo& Plug() noexcept { return *plug; }
    EditLog& Log() noexcept { return log; }
    virtual const char* Format() const = 0;

    // The host sets a parameter outside the process call (its GUI or automation thread), in the
    // format's own precision.
    virtual void SetFromHost(int id, double normalized) = 0;
    // Points the next process call carries (VST3: its parameter queues; VST 2.4: setParameter
    // calls on the audio thread just before it). Capacity is taken here, not in the call.
    virtual void Automate(int id, int offset, double normalized) = 0;
    // A note-on or note-off at the start of the next process call.
    virtual void Note(bool on, int key, int velocity) = 0;
    // One process call of kBlock frames at the host tempo; what the call reported back goes
    // into the log (VST3 output changes as kPerform with no gesture around them).
    virtual void Process() = 0;

protected:
    GroxWenlo* plug = nullptr; // owned by the wrapper
    EditLog log;
    double tempo = 120.0;

public:
    void SetTempo(double bpm) noexcept { tempo = bpm; }
};

std::unique_ptr<Session> MakeVst3Session(double sampleRate = 48000.0);
std::unique_ptr<Session> MakeVst2Session(double sampleRate = 48000.0);

} // namespace hosts
