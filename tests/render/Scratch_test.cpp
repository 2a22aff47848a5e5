/*
 * Recalls the program named by the PROG environment variable (63 when unset) and prints every
 * parameter among ids 0 to 158 whose value is not zero.
 */
#include "plugin/GroxWenlo.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
TEST(Scratch, Probe)
{
    GroxWenlo plug;
    int n = std::atoi(std::getenv("PROG") ? std::getenv("PROG") : "63");
    plug.RecallPreset(n);
    for (int id = 0; id < 159; ++id)
        if (plug.GetParam(id)->Value() != 0)
            std::printf("param %d %s = %g\n", id, plug.GetParam(id)->GetName().c_str(),
                        plug.GetParam(id)->Value());
}
