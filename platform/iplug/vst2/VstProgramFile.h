#pragma once

#include "platform/crt/FileResult.h"
#include "platform/iplug/IPlugBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

// VST 2.4 program files (".fxp") in the chunk form that hosts exchange:
//
//   offset  field (int32 fields big-endian)
//   0       'CcnK'
//   4       bytes that follow this field (file size - 8)
//   8       'FPCh' (an opaque chunk, not a list of parameter values)
//   12      format version, 1
//   16      the plug-in's unique id
//   20      the plug-in's version
//   24      number of parameters
//   28      program name, 28 bytes, NUL-terminated
//   56      chunk size in bytes
//   60      the chunk: the wrapper's program chunk (VstBankChunk), as effGetChunk hands it to a
//           host for one program
//
// Loading checks every header field against the file and the instrument (size, magics, format
// version, unique id) before anything changes; a file that fails, or whose chunk the instrument
// refuses, changes nothing. Thread: GUI; the file is read and written outside the instance lock.
class VstProgramFile {
public:
    static constexpr int32_t kChunkMagic = 0x43636E4B;  // 'CcnK'
    static constexpr int32_t kOpaqueMagic = 0x46504368; // 'FPCh'
    static constexpr int32_t kParamsMagic = 0x4678436B; // 'FxCk', values instead of a chunk
    static constexpr int32_t kFormatVersion = 1;
    static constexpr int kHeaderBytes = 60; // up to the chunk
    static constexpr int kNameBytes = 28;
    static constexpr size_t kMaxFileBytes = 1024 * 1024; // a GroxWenlo program is 5440 bytes

    // The current state and the current preset's name as a program file, replaced atomically.
    static crt::FileResult Save(IPlugBase& plug, const std::string& path);

    // Loads a program file's chunk as the current program, then stores it into the current preset
    // slot under the file's program name (an empty name keeps the slot's) and tells the host.
    static crt::FileResult Load(IPlugBase& plug, const std::string& path);
};
