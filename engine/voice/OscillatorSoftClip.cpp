#include "engine/voice/OscillatorSoftClip.h"

// The saturation is inline in the header: every voice runs it three times a sample.
