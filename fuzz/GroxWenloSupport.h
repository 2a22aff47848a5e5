#pragma once

// One instrument per fuzz process (construction builds every table: far too slow per input),
// with its user data folder pointed at an empty temporary folder so no file of the machine's user
// takes part.

#include "fuzz/FuzzSupport.h"
#include "plugin/GroxWenlo.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace fuzz {

inline void UseEmptyUserFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/gw-fuzz-data-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern) != nullptr);
        return std::string(pattern);
    }();
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

inline std::unique_ptr<GroxWenlo> MakeInstrument()
{
    UseEmptyUserFolder();
    auto plug = std::make_unique<GroxWenlo>(PlugFormat::kVst3);
    plug->Reset(44100.0, 256);
    plug->ActivationChanged(true);
    return plug;
}

} // namespace fuzz
