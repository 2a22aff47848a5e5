#pragma once

// Two instruments for a whole test suite (building one takes a while): something moves from the
// source to the target. Each test starts with both on the first factory program.

#include "plugin/GroxWenlo.h"

#include <gtest/gtest.h>

namespace gw_test {

class InstrumentPair : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        source = new GroxWenlo();
        target = new GroxWenlo();
    }
    static void TearDownTestSuite()
    {
        delete source;
        delete target;
        source = target = nullptr;
    }
    void SetUp() override
    {
        source->RecallPreset(0);
        target->RecallPreset(0);
    }
    static inline GroxWenlo* source = nullptr;
    static inline GroxWenlo* target = nullptr;
};

} // namespace gw_test
