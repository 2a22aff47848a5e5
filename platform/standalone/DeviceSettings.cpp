/*
 * Recognises the MIDI device names that mean no port should open.
 */
#include "platform/standalone/DeviceSettings.h"

bool DeviceSettings::IsNoMidiPort(const std::string& name)
{
    return name.empty() || name == kMidiOff || name == kNoMidiInput || name == kNoMidiOutput;
}
