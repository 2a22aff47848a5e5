// The editor's requests that the render carries out allocate nothing; their display follows at
// the editor's tick.
#include "controls/IVlCurve2.h"
#include "platform/crt/testing/AllocationCounter.h"
#include "platform/iplug/IMidiEvent.h"
#include "plugin/GroxWenlo.h"
#include "plugin/testing/InstrumentRig.h"

#include <gtest/gtest.h>
#include <vector>

TEST(GroxWenloRequests, CurveHandOversInsideTheRenderAllocateNothing)
{
    GroxWenlo plug;
    plug.Reset(44100.0, 512);
    gw_test::LoadTone(plug);
    plug.ActivationChanged(true); // a host processes: the render takes the editor's requests
    plug.SetCurrentPage(1);
    std::vector<double> left(512);
    std::vector<double> right(512);
    double* outputs[2] = {left.data(), right.data()};
    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 48, 100});
    plug.ProcessBlock(nullptr, outputs, 512); // first use of anything built lazily

    IVlCurve2& editor = *plug.EditorParts().curveEditor;
    const double before = plug.Stage(1).distortion.CurrentCurve()->base[0];
    IMouseMod leftButton;
    leftButton.L = true;
    editor.HandleMouseDown(editor.GetRECT().L, editor.GetRECT().T, leftButton); // column 0 := -1
    long count = 0;
    {
        gw_test::AllocationScope scope;
        plug.ProcessBlock(nullptr, outputs, 512); // hands the drawn columns over
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_NE(plug.Stage(1).distortion.CurrentCurve()->base[0], before);
    EXPECT_FALSE(editor.IsCurveChanged());

    plug.RequestCurveOperation(7); // posted: the identity ramp at the next block
    {
        gw_test::AllocationScope scope;
        plug.ProcessBlock(nullptr, outputs, 512); // applies it and refreshes the display
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_DOUBLE_EQ(plug.Stage(1).distortion.CurrentCurve()->base[0], -1.0);
    plug.EditorTick();
    EXPECT_DOUBLE_EQ(editor.Column(0), 1.0);
}
