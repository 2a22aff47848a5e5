/*
 * Loads a VST 2.4 module with dlopen, makes instances through its exported entry points and drives
 * them only through the effect record's dispatcher and process pointers. Module owns the library
 * handle and the two entry symbols. Each Instance is built from a Module that must outlive it,
 * because dlclose in ~Module unloads the code the instance runs. One process-wide HostState
 * answers every instance's callbacks, so all instances share the time record and the recorded
 * automation. An Instance opens and resumes when constructed, and suspends and closes when
 * destroyed.
 */
#pragma once

// A small VST 2.4 host for the module tests: loads a module with dlopen, creates instances
// through its entry point and drives them only through the binary interface.

#include "platform/iplug/vst2/VstAbi.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace vst2host {

using Entry = VstAbi::Effect* (*)(VstAbi::HostCallback);

// What the host answers; one per process, as real hosts have one callback.
struct HostState {
    // Zero-initialised and shared. Every instance that asks for time gets a pointer to this same
    // record, which is flagged without taking the lock.
    VstAbi::TimeInfo time{};
    // The lock guards only automation and displayUpdates.
    std::mutex lock; // instances may be made and driven on several threads at once
    std::vector<std::pair<int, float>> automation;
    int displayUpdates = 0;
};

// A function-local static, so it is built on the first call, and C++11 makes that first
// construction thread-safe even when instances are made on several threads.
inline HostState& State()
{
    static HostState state;
    return state;
}

// Every instance gets this same callback, and any opcode not listed returns 0.
inline intptr_t Callback(VstAbi::Effect* /*effect*/, int32_t opcode, int32_t index,
                         intptr_t /*value*/, void* ptr, float opt)
{
    switch (opcode) {
    case VstAbi::kHostVersion:
        return 2400;
    case VstAbi::kHostGetProductString:
        // snprintf bounds the write to the size the ABI gives this string field, terminator
        // included.
        std::snprintf(static_cast<char*>(ptr), VstAbi::kProductStringSize, "GroxWenlo Test Host");
        return 1;
    case VstAbi::kHostGetVendorString:
        std::snprintf(static_cast<char*>(ptr), VstAbi::kVendorStringSize, "GroxWenlo");
        return 1;
    case VstAbi::kHostGetTime:
        // Sets the tempo-valid flag and returns the shared record's address, which stays valid for
        // the life of the process.
        State().time.flags |= VstAbi::kTimeTempoValid;
        return reinterpret_cast<intptr_t>(&State().time);
    case VstAbi::kHostAutomate: {
        std::lock_guard guard(State().lock);
        State().automation.emplace_back(index, opt);
        return 0;
    }
    case VstAbi::kHostUpdateDisplay: {
        std::lock_guard guard(State().lock);
        ++State().displayUpdates;
        return 1;
    }
    default:
        return 0;
    }
}

class Module {
public:
    explicit Module(const std::string& path)
    {
        // RTLD_NOW resolves every undefined symbol at load time, so a module with an unresolved
        // reference fails here rather than in a test. RTLD_LOCAL keeps the module's symbols from
        // resolving other libraries' references.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error(std::string("dlopen: ") + dlerror());
        // Neither lookup is checked here. A symbol the module does not export comes back null, so
        // callers test it before calling.
        entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
        legacy = reinterpret_cast<Entry>(dlsym(handle, "main"));
    }
    ~Module()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void* handle = nullptr;
    Entry entry = nullptr;
    Entry legacy = nullptr;
};

// One instance, opened and resumed at the given rate and block size.
class Instance {
public:
    // A program of 0 or more is chosen before the resume, as a host restoring a project does.
    Instance(const Module& module, double rate, int block, bool useLegacy = false, int program = -1)
    {
        // useLegacy picks the older main export. Both exports take the same host callback.
        effect = (useLegacy ? module.legacy : module.entry)(&Callback);
        if (effect == nullptr)
            throw std::runtime_error("entry gave no effect");
        // Rate, block size and any program are all given before mains on, so the resume is the
        // first time the instance runs with every setting in place.
        Call(VstAbi::kEffOpen);
        Call(VstAbi::kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        Call(VstAbi::kEffSetBlockSize, 0, block);
        if (program >= 0)
            Call(VstAbi::kEffSetProgram, 0, program);
        Call(VstAbi::kEffMainsChanged, 0, 1);
        blockSize = block;
    }
    ~Instance()
    {
        Call(VstAbi::kEffMainsChanged, 0, 0);
        Call(VstAbi::kEffClose);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    intptr_t Call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                  float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    std::string Text(int32_t opcode, int32_t index, int field)
    {
        // The buffer is the field plus 64 sentinel '#' bytes. With field 8 it is 72 bytes; if the
        // plug writes 10 characters and a terminator, bytes 8 to 10 change and the check below
        // throws.
        std::vector<char> buffer(static_cast<size_t>(field) + 64, '#');
        Call(opcode, index, 0, buffer.data());
        for (size_t i = static_cast<size_t>(field); i < buffer.size(); ++i)
            if (buffer[i] != '#')
                throw std::runtime_error("text written past its field");
        // strnlen stops at the first NUL or after field bytes. A string left unterminated
        // therefore comes back as exactly field characters, which are sentinel '#' if nothing was
        // written.
        return std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(field)));
    }

    // Short messages {offset, status, data 1, data 2} for the coming block.
    void SendMidi(const std::vector<std::array<int, 4>>& messages)
    {
        // Events ends in an array of pointers, so the list is built in raw bytes with room for one
        // pointer per message past the header. Each pointer points into midi.
        std::vector<VstAbi::MidiEvent> midi(messages.size());
        std::vector<char> listBytes(sizeof(VstAbi::Events) + messages.size() * sizeof(void*));
        auto* list = reinterpret_cast<VstAbi::Events*>(listBytes.data());
        list->numEvents = static_cast<int32_t>(messages.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            midi[i].type = VstAbi::kEventTypeMidi;
            midi[i].byteSize = sizeof(VstAbi::MidiEvent);
            midi[i].deltaFrames = messages[i][0];
            for (int b = 0; b < 3; ++b)
                midi[i].midiData[b] = static_cast<char>(messages[i][b + 1]);
            list->events[i] = reinterpret_cast<VstAbi::Event*>(&midi[i]);
        }
        // midi and listBytes are freed when this returns, so only what the plug takes during this
        // dispatcher call reaches the next render.
        Call(VstAbi::kEffProcessEvents, 0, 0, list);
    }

    // Renders frames in host blocks of blockSize; returns left then right.
    std::vector<double> RenderDouble(int frames)
    {
        std::vector<double> left(static_cast<size_t>(frames));
        std::vector<double> right(static_cast<size_t>(frames));
        // The last block is the remainder: 600 frames at block 256 render as 256, 256 and 88. No
        // input buffers are passed.
        for (int done = 0; done < frames; done += blockSize) {
            double* outs[2] = {left.data() + done, right.data() + done};
            effect->processDoubleReplacing(effect, nullptr, outs,
                                           std::min(blockSize, frames - done));
        }
        // The result is all left samples followed by all right samples, 2 × frames long, so
        // channel c at frame i is at c*frames+i.
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    std::vector<float> RenderFloat(int frames)
    {
        std::vector<float> left(static_cast<size_t>(frames));
        std::vector<float> right(static_cast<size_t>(frames));
        for (int done = 0; done < frames; done += blockSize) {
            float* outs[2] = {left.data() + done, right.data() + done};
            effect->processReplacing(effect, nullptr, outs, std::min(blockSize, frames - done));
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    std::vector<uint8_t> GetChunk(bool program)
    {
        void* data = nullptr;
        // The plug keeps the data it points to, and the bytes are copied out at once. Index 1 asks
        // for the current program's chunk and index 0 for the whole bank.
        intptr_t size = Call(VstAbi::kEffGetChunk, program ? 1 : 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    bool SetChunk(bool program, std::vector<uint8_t> bytes)
    {
        // The bytes come by value, so data() gives the writable pointer the ABI slot takes without
        // touching the caller's vector. Success is a dispatcher result of exactly 1.
        return Call(VstAbi::kEffSetChunk, program ? 1 : 0, static_cast<intptr_t>(bytes.size()),
                    bytes.data()) == 1;
    }

    VstAbi::Effect* effect = nullptr;
    int blockSize = 64;
};

} // namespace vst2host
