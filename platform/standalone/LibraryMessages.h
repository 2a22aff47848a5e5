#pragma once

#include <string>

// What the sound libraries would print on their own. The ALSA library writes every complaint
// ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'") straight to stderr, nine lines at
// each start on a machine without a sound card, and RtMidi prints before it throws when there is
// no sequencer; the JACK library reports a missing server the same way. Routed here instead:
// dropped, or with the program's --verbose switch printed as the program's own lines ("groxwenlo:
// ALSA: ..."). What matters reaches the user through the wrapper's status texts. Thread: Route on
// the main thread before any device is opened; the handler runs on any thread.
class LibraryMessages {
public:
    // Installs the ALSA and JACK libraries' message handlers and sets whether RtAudio may warn;
    // verbose keeps the messages on stderr.
    static void Route(bool verbose);
    static bool Verbose() noexcept;

    // Whether the ALSA sequencer can be opened (a client opened and closed at once, without a
    // word from the library); false with the reason otherwise.
    static bool AlsaSequencerAvailable(std::string& error);
};
