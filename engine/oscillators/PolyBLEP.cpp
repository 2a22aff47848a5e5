#include "engine/oscillators/PolyBLEP.h"

// The shapes are inline in the header: the voice takes up to six samples a frame.
