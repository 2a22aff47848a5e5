/*
 * Saves and loads .fxp program files. Save takes the program chunk and the preset name under the
 * instance lock, then builds the big-endian header and hands the whole file to AtomicFileWriter.
 * Load reads at most kMaxFileBytes and checks the header fields in file order, each failure with
 * its own message. It then applies the chunk and renames the current preset under the lock, and
 * notifies the host after releasing the lock.
 */
#include "platform/iplug/vst2/VstProgramFile.h"

#include "platform/crt/AtomicFileWriter.h"
#include "platform/crt/RegularFileReader.h"
#include "platform/iplug/IHostText.h"
#include "platform/iplug/IStateChunk.h"
#include "platform/iplug/vst2/VstBankChunk.h"

#include <mutex>
#include <new>

namespace {

// Puts the most significant byte first: 0x00010002 becomes 00 01 00 02.
void PutBigEndian(std::string& out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// The caller must supply four readable bytes at pos. Load checks the 60-byte minimum before any
// call, and the last field read starts at 56.
int32_t BigEndianAt(const std::string& bytes, size_t pos)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[pos + i]);
    return static_cast<int32_t>(bits);
}

} // namespace

crt::FileResult VstProgramFile::Save(IPlugBase& plug, const std::string& path)
{
    // An empty path fails before any state is taken.
    if (path.empty())
        return crt::FileResult::Failure("No file was chosen.");
    try {
        IStateChunk chunk;
        std::string name;
        {
            // The chunk and the name are taken under one lock, so they describe the same moment.
            std::lock_guard guard(plug.GetInstanceLock());
            if (!VstBankChunk::WriteProgram(plug, chunk))
                return crt::FileResult::Failure("The instrument has no state to save.");
            name = plug.GetPresetName(plug.GetCurrentPresetIndex());
        }
        const IPlugConfig& config = plug.GetConfig();
        std::string file;
        file.reserve(kHeaderBytes + static_cast<size_t>(chunk.Size()));
        PutBigEndian(file, kChunkMagic);
        // This field counts everything after itself. A 100-byte chunk gives 60 - 8 + 100 = 152.
        PutBigEndian(file, kHeaderBytes - 8 + chunk.Size());
        PutBigEndian(file, kOpaqueMagic);
        PutBigEndian(file, kFormatVersion);
        PutBigEndian(file, config.uniqueId);
        PutBigEndian(file, config.version);
        PutBigEndian(file, plug.NParams());
        // The field starts zeroed, so the bytes after a short name are NULs. The test shows a long
        // name cut to 27 bytes plus a NUL.
        char field[kNameBytes] = {};
        IHostText::CopyText(field, name, kNameBytes);
        file.append(field, kNameBytes);
        PutBigEndian(file, chunk.Size());
        file.append(reinterpret_cast<const char*>(chunk.Data()), static_cast<size_t>(chunk.Size()));
        return crt::AtomicFileWriter::Write(path, file);
    } catch (const std::bad_alloc&) {
        return crt::FileResult::Failure("There is not enough memory to save the program.");
    }
}

crt::FileResult VstProgramFile::Load(IPlugBase& plug, const std::string& path)
{
    try {
        std::string file;
        crt::FileResult read = crt::RegularFileReader::ReadAll(path, kMaxFileBytes, file);
        if (!read)
            return read;
        std::string quoted = "\"";
        quoted += crt::FileNameOf(path);
        quoted += '"';
        auto damaged = [&](const char* what) {
            return crt::FileResult::Failure(quoted + " " + what + ".");
        };
        // The size check comes first, so every fixed-offset read below stays inside the file.
        if (file.size() < static_cast<size_t>(kHeaderBytes) || BigEndianAt(file, 0) != kChunkMagic)
            return damaged("is not a VST program file");
        if (BigEndianAt(file, 4) != static_cast<int32_t>(file.size() - 8))
            return damaged("is damaged: its size does not match its header");
        const int32_t kind = BigEndianAt(file, 8);
        // A parameter-value file gets its own message. Any other kind, a bank included, is
        // reported as not a program file.
        if (kind == kParamsMagic)
            return damaged("holds parameter values, not a program chunk of this instrument");
        if (kind != kOpaqueMagic)
            return damaged("is not a VST program file");
        if (BigEndianAt(file, 12) != kFormatVersion)
            return damaged("has an unknown format version");
        if (BigEndianAt(file, 16) != plug.GetConfig().uniqueId)
            return damaged("belongs to another plug-in");
        const int32_t chunkSize = BigEndianAt(file, 56);
        // A negative size is rejected before the cast. The chunk must fill the rest of the file
        // exactly, so a single missing or extra byte fails.
        if (chunkSize < 0 || static_cast<size_t>(chunkSize) != file.size() - kHeaderBytes)
            return damaged("is damaged: its chunk size does not match the file");

        IStateChunk chunk;
        // The chunk and the name are copied before locking, so the lock covers only the apply.
        chunk.PutBytes(file.data() + kHeaderBytes, chunkSize);
        const std::string name(IHostText::ReadText(file.data() + 28, kNameBytes));

        {
            std::lock_guard guard(plug.GetInstanceLock());
            // A chunk the instrument refuses returns before the preset is touched.
            if (!VstBankChunk::ReadProgram(plug, chunk))
                return damaged("holds a program this instrument cannot load");
            // The preset is renamed only after ReadProgram has succeeded.
            plug.ModifyCurrentPreset(name);
        }
        // Outside the lock: the host may call back into the instance from the notification.
        plug.NotifyPresetsChanged();
        return crt::FileResult::Success();
    } catch (const std::bad_alloc&) {
        return crt::FileResult::Failure("There is not enough memory to load the program.");
    }
}
