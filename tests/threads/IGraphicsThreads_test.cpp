/*
 * Drives a headless editor's tick-and-drag loop on the test thread while one thread rewrites a
 * text and marks and grays the knob, and another sets parameter 0 from the host. It then checks
 * that the knob's value stays within 0..1. Every control and the graphics are attached before any
 * thread starts.
 */
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/iplug/IPlugBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

IPlugConfig Config()
{
    IPlugConfig config;
    config.paramCount = 1;
    config.presetCount = 1;
    return config;
}

// The GUI ticks and drags while a host thread moves the bound controls under the instance lock,
// and an audio-like thread marks controls and replaces a text.
TEST(GraphicsThreads, MarksValuesAndTextsFromOtherThreadsWhileTheGuiPaints)
{
    IPlugBase plug(Config());
    plug.GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.01, "dB");
    auto owned = std::make_unique<IGraphicsHeadless>(&plug, 300, 100);
    // Kept because owned is handed over to the plug-in below.
    IGraphicsHeadless* graphics = owned.get();
    auto* knob = new IKnobMultiControl(&plug, 10, 10, 0, IBitmapRef());
    graphics->AddControl(knob);
    auto* text = new ITextControl(&plug, {50, 10, 290, 30}, ITextStyle(13, {255, 255, 255, 255}));
    graphics->AddControl(text);
    graphics->AddControl(new ICaptionControl(&plug, {50, 40, 290, 60}, 0, ITextStyle()));
    plug.AttachGui(std::move(owned));

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int i = 0; !stop.load(); ++i) {
            text->SetTextFromPlug(i % 2 == 0 ? "a caption text longer than any small buffer"
                                             : "-12.5 dB");
            knob->MarkDirty(false);
            knob->SetGrayedOut(i % 3 == 0);
        }
    });
    std::thread host([&] {
        for (int i = 0; !stop.load(); ++i) {
            plug.SetParamFromHost(0, (i % 100) / 100.0);
        }
    });
    // The 300 GUI rounds set how long both other threads run.
    for (int i = 0; i < 300; ++i) {
        graphics->Tick();
        knob->SetGrayedOut(false);
        graphics->Drag(20, 20, 20, 10 + i % 7);
    }
    // Both threads are joined before the knob is read, so nothing else touches it during the read.
    stop.store(true);
    audio.join();
    host.join();
    const double value = knob->GetValue();
    // Only the range is checked, since the last value depends on thread timing.
    EXPECT_TRUE(value >= 0.0 && value <= 1.0);
}

} // namespace
