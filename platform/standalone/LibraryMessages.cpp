/*
 * Replaces the ALSA and JACK libraries' own printing with handlers. Each handler drops the message
 * unless the verbose flag is set; when it is set, the message goes to stderr with the program's
 * prefix and the library's name. The flag is a relaxed atomic because handlers may run on any
 * thread and only need its latest value. The file also checks the ALSA sequencer by opening a
 * client and closing it again.
 */
#include "platform/standalone/LibraryMessages.h"

#include <alsa/asoundlib.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <jack/jack.h>

namespace {

std::atomic<bool> verboseMessages{false};

// snd_lib_error_handler_t: the library's printf-style message with where it came from.
void AlsaMessage(const char* file, int line, const char* function, int error, const char* format,
                 ...)
{
    // Returning before any formatting means quiet mode does no work for each message.
    if (!verboseMessages.load(std::memory_order_relaxed))
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a message that is longer than the buffer instead of writing past it.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The error code's text and its ": " separator are printed only when the library passed a
    // nonzero code; otherwise both print empty.
    std::fprintf(stderr, "groxwenlo: ALSA: %s:%d:(%s) %s%s%s\n", file, line, function, text,
                 error != 0 ? ": " : "", error != 0 ? snd_strerror(error) : "");
}

// The JACK library's error and information lines ("Cannot connect to server socket ...").
void JackMessage(const char* text)
{
    if (verboseMessages.load(std::memory_order_relaxed))
        std::fprintf(stderr, "groxwenlo: JACK: %s\n", text);
}

} // namespace

void LibraryMessages::Route(bool verbose)
{
    verboseMessages.store(verbose, std::memory_order_relaxed);
    snd_lib_error_set_handler(&AlsaMessage);
    // One handler serves both error lines and information lines, so the single flag controls both.
    jack_set_error_function(&JackMessage);
    jack_set_info_function(&JackMessage);
}

bool LibraryMessages::Verbose() noexcept
{
    return verboseMessages.load(std::memory_order_relaxed);
}

bool LibraryMessages::AlsaSequencerAvailable(std::string& error)
{
    snd_seq_t* sequencer = nullptr;
    const int result = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result < 0) {
        error = std::string("the ALSA sequencer cannot be opened: ") + snd_strerror(result);
        return false;
    }
    // Only whether the open succeeds matters, so the client is closed at once.
    snd_seq_close(sequencer);
    return true;
}
