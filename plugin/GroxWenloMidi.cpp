#include "plugin/GroxWenlo.h"

// Thread: audio (plug-ins) or the standalone MIDI thread, under the instance lock. The receiver
// queues the message for the voices at its offset in the coming block.
void GroxWenlo::HandleMidiMessage(const IMidiEvent& event)
{
    midiReceiver.Receive(event);
}
