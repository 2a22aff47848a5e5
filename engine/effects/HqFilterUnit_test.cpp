/*
 * Checks that CreateFilters sets order 4 and leaves the default corner under mode 0, that modes 1
 * and 2 set the corners, and that a new rate reaches both designs.
 */
#include "engine/effects/HqFilterUnit.h"

#include <gtest/gtest.h>

namespace {

double Param(const Dsp::SmoothedFilterDesign* d, int id)
{
    return d->GetParams()[d->FindParamIndex(id)];
}

} // namespace

TEST(HqFilterUnit, ModesSetTheBandLimits)
{
    Vorelan::HqFilterUnit unit;
    unit.CreateFilters();
    EXPECT_EQ(Param(unit.GetLowPass(), Dsp::idOrder), 4.0);
    EXPECT_EQ(Param(unit.GetLowPass(), Dsp::idFrequency), 2000.0); // mode 0 keeps the defaults
    unit.SetMode(1);
    EXPECT_EQ(Param(unit.GetLowPass(), Dsp::idFrequency), 20000.0);
    EXPECT_EQ(Param(unit.GetHighPass(), Dsp::idFrequency), 20.0);
    unit.SetMode(2);
    EXPECT_EQ(Param(unit.GetHighPass(), Dsp::idFrequency), 40.0);
    // Mode 7 is neither 1 nor 2, so the 40 Hz corner from mode 2 stays.
    unit.SetMode(7);
    EXPECT_EQ(Param(unit.GetHighPass(), Dsp::idFrequency), 40.0);
    unit.SetSampleRate(96000.0);
    EXPECT_EQ(Param(unit.GetHighPass(), Dsp::idSampleRate), 96000.0);
    EXPECT_EQ(Param(unit.GetLowPass(), Dsp::idSampleRate), 96000.0);
}
