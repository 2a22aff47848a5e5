// The whole instrument in both plug-in formats, driven as hosts drive it: what the host hears of
// edits (gestures, echoes) and what the audio thread does while the host automates with the
// editor open.

#include "controls/IVlChoiceMenu.h"
#include "engine/core/ParamId.h"
#include "platform/crt/testing/AllocationCounter.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "tests/hosts/InProcessHosts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace ParamId = Vorelan::ParamId;
using hosts::EditLog;
using hosts::Session;
using Maker = std::unique_ptr<Session> (*)(double);

class BothFormats : public ::testing::TestWithParam<Maker> {
protected:
    void SetUp() override { session = GetParam()(48000.0); }

    IGraphicsHeadless& Editor()
    {
        return *static_cast<IGraphicsHeadless*>(session->Plug().Graphics());
    }

    // The front-most shown knob bound to id.
    IControl& KnobOf(int id)
    {
        IGraphics& g = Editor();
        for (int i = g.NControls() - 1; i >= 0; --i) {
            IControl* c = g.GetControl(i);
            if (c->ParamIdx() == id && !c->IsHidden() && dynamic_cast<IKnobMultiControl*>(c))
                return *c;
        }
        throw std::runtime_error("no knob for parameter " + std::to_string(id));
    }

    // Everything the host heard since the last look, ticks of the editor included.
    std::vector<EditLog::Entry> Heard(int id)
    {
        Editor().Tick(20);
        session->Process();
        return session->Log().Of(id);
    }

    std::unique_ptr<Session> session;
};

std::string Describe(const std::vector<EditLog::Entry>& entries)
{
    std::string text;
    for (const EditLog::Entry& e : entries) {
        text += e.kind == EditLog::kBegin ? "begin " : e.kind == EditLog::kEnd ? "end " : "edit ";
        text += std::to_string(e.id);
        if (e.kind == EditLog::kPerform) {
            text += '=';
            text += std::to_string(e.value);
        }
        text += "; ";
    }
    return text;
}

// One begin first, one end last, and at least one change between them.
void ExpectOneGesture(const std::vector<EditLog::Entry>& entries)
{
    ASSERT_GE(entries.size(), 3U) << Describe(entries);
    EXPECT_EQ(entries.front().kind, EditLog::kBegin) << Describe(entries);
    EXPECT_EQ(entries.back().kind, EditLog::kEnd) << Describe(entries);
    int begins = 0;
    int ends = 0;
    for (const EditLog::Entry& e : entries) {
        begins += e.kind == EditLog::kBegin ? 1 : 0;
        ends += e.kind == EditLog::kEnd ? 1 : 0;
    }
    EXPECT_EQ(begins, 1) << Describe(entries);
    EXPECT_EQ(ends, 1) << Describe(entries);
}

// ---- Gestures ---------------------------------------------------------------------------------

TEST_P(BothFormats, KnobDragIsOneGesture)
{
    IControl& knob = KnobOf(ParamId::kFilterCutoff);
    const IRECT r = knob.GetRECT();
    const double before = session->Plug().GetParam(ParamId::kFilterCutoff)->GetNormalized();
    Editor().Drag(r.MW(), r.MH(), r.MW(), r.MH() + 60, 12);
    const auto heard = Heard(ParamId::kFilterCutoff);
    ExpectOneGesture(heard);
    EXPECT_GE(heard.size(), 6U) << "each step of the drag is a change: " << Describe(heard);
    EXPECT_NE(session->Plug().GetParam(ParamId::kFilterCutoff)->GetNormalized(), before);
}

TEST_P(BothFormats, WheelBurstIsOneGestureEndedByAPause)
{
    IControl& knob = KnobOf(ParamId::kFilterCutoff);
    const IRECT r = knob.GetRECT();
    for (int i = 0; i < 5; ++i) {
        Editor().Wheel(r.MW(), r.MH(), 1);
        Editor().Tick(1); // steps a tick apart belong to one burst
    }
    EXPECT_EQ(session->Log().Count(EditLog::kEnd, ParamId::kFilterCutoff), 0)
        << "the burst is still going";
    const auto heard = Heard(ParamId::kFilterCutoff);
    ExpectOneGesture(heard);
    EXPECT_EQ(heard.size(), 7U) << Describe(heard);

    // After the pause a new burst is a new gesture.
    session->Log().Clear();
    Editor().Wheel(r.MW(), r.MH(), -1);
    ExpectOneGesture(Heard(ParamId::kFilterCutoff));
}

TEST_P(BothFormats, TextEntryIsOneGesture)
{
    IControl& knob = KnobOf(ParamId::kFilterCutoff);
    const IRECT r = knob.GetRECT();
    Editor().ScriptTextEntry("0.25");
    IMouseMod right;
    right.R = true;
    Editor().Click(r.MW(), r.MH(), right);
    if (Editor().GetTextEntry() != nullptr)
        Editor().CommitTextEntry();
    const auto heard = Heard(ParamId::kFilterCutoff);
    ExpectOneGesture(heard);
    EXPECT_EQ(heard.size(), 3U) << Describe(heard);
    EXPECT_DOUBLE_EQ(session->Plug().GetParam(ParamId::kFilterCutoff)->Value(), 0.25);
}

TEST_P(BothFormats, MenuChoiceIsOneGesture)
{
    IGraphics& g = Editor();
    const IControl* menu = g.GetControl(
        g.GetMouseControlIdx(session->Plug().EditorParts().filterUnitMenus[0]->GetRECT().MW(),
                             session->Plug().EditorParts().filterUnitMenus[0]->GetRECT().MH()));
    ASSERT_NE(menu, nullptr);
    const IRECT r = menu->GetRECT();
    const double before = session->Plug().GetParam(ParamId::kFilterMode1)->GetNormalized();
    Editor().ScriptMenuChoice({3});
    Editor().Click(r.MW(), r.MH());
    const auto heard = Heard(ParamId::kFilterMode1);
    ExpectOneGesture(heard);
    EXPECT_NE(session->Plug().GetParam(ParamId::kFilterMode1)->GetNormalized(), before);
}

TEST_P(BothFormats, PressThatChangesNothingTellsTheHostNothingGesture)
{
    IControl& knob = KnobOf(ParamId::kFilterCutoff);
    Editor().Click(knob.GetRECT().MW(), knob.GetRECT().MH());
    EXPECT_TRUE(Heard(ParamId::kFilterCutoff).empty());
}

// ---- No echo ----------------------------------------------------------------------------------

// Tempo sync on for the three LFOs and the phaser, at a tempo whose rates are not exact in
// single precision; then the setting's own reports are forgotten.
void SyncEverything(Session& s)
{
    s.SetTempo(97.3);
    for (int id : {ParamId::kOsc1LfoTempoSync, ParamId::kOsc2LfoTempoSync,
                   ParamId::kOsc3LfoTempoSync, ParamId::kPhaserTempoSync})
        s.SetFromHost(id, 5.0 / 9.0);
    s.Process();
    s.Process();
    s.Log().Clear();
}

TEST_P(BothFormats, NoEchoOfWhatTheHostSetsBackInItsOwnPrecision)
{
    SyncEverything(*session);
    GroxWenlo& plug = session->Plug();
    // The host writes back every value it holds, as float, through its controller and its
    // automation, again and again (Ardour does so at its GUI rate).
    for (int round = 0; round < 10; ++round) {
        for (int id = 0; id < plug.NParams(); ++id) {
            const auto held = static_cast<float>(plug.GetParam(id)->GetNormalized());
            session->SetFromHost(id, held);
            session->Automate(id, round * 10, held);
        }
        session->Process();
        Editor().Tick(1);
    }
    EXPECT_EQ(session->Log().Size(), 0) << Describe(session->Log().Of());
}

TEST_P(BothFormats, NoEchoOfASynchronisedRateTheInstrumentReplacesAfterTheFirstReport)
{
    SyncEverything(*session);
    for (int rate : {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2,
                     ParamId::kOscModFrequency3, ParamId::kPhaserRate}) {
        SCOPED_TRACE(rate);
        const double synced = session->Plug().GetParam(rate)->GetNormalized();
        // An automation lane recorded before sync went on keeps playing its own rate.
        for (int i = 0; i < 20; ++i) {
            session->SetFromHost(rate, 0.9);
            session->Automate(rate, 0, 0.9);
            session->Process();
        }
        const auto heard = session->Log().Of(rate);
        ASSERT_FALSE(heard.empty());
        int performs = 0;
        for (const EditLog::Entry& e : heard)
            if (e.kind == EditLog::kPerform) {
                ++performs;
                EXPECT_NEAR(e.value, synced, 1e-6);
            }
        EXPECT_EQ(performs, 1) << Describe(heard);
        EXPECT_DOUBLE_EQ(session->Plug().GetParam(rate)->GetNormalized(), synced)
            << "the tempo's rate holds";
        session->Log().Clear();
    }
}

TEST_P(BothFormats, NoEchoBetweenLinkedLfoRates)
{
    for (int id :
         {ParamId::kOsc1LfoTempoSync, ParamId::kOsc2LfoTempoSync, ParamId::kOsc3LfoTempoSync})
        session->SetFromHost(id, 0.0);
    session->SetFromHost(ParamId::kOsc1LfoLinkAll, 1.0);
    session->SetFromHost(ParamId::kOscModFrequency1, 0.3);
    session->Process();
    // The instrument really changed the two linked rates: each is reported once.
    for (int other : {ParamId::kOscModFrequency2, ParamId::kOscModFrequency3})
        EXPECT_EQ(session->Log().Count(EditLog::kPerform, other), 1)
            << Describe(session->Log().Of());
    session->Log().Clear();
    // The host sets what it heard, as float: nothing comes back.
    for (int id :
         {ParamId::kOscModFrequency2, ParamId::kOscModFrequency3, ParamId::kOscModFrequency1})
        session->SetFromHost(id, static_cast<float>(session->Plug().GetParam(id)->GetNormalized()));
    session->Process();
    EXPECT_EQ(session->Log().Size(), 0) << Describe(session->Log().Of());
}

// ---- The audio thread while the host automates with the editor open -----------------------------

// Every parameter automated from the process call: several points per call at random values.
void AutomateEverything(Session& s, std::mt19937& random)
{
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int id = 0; id < s.Plug().NParams(); ++id) {
        s.Automate(id, 0, value(random));
        s.Automate(id, Session::kBlock / 2, value(random));
    }
}

TEST_P(BothFormats, AutomationWithEditorOpenAllocatesNothingOnTheAudioThread)
{
    ASSERT_TRUE(Editor().OpenWindow(nullptr));
    std::mt19937 random(37);
    // Every unit built lazily is built once; the editor's tick catches up.
    for (int i = 0; i < 4; ++i) {
        session->Note(true, 36 + 7 * i, 100);
        AutomateEverything(*session, random);
        session->Process();
        Editor().Tick(1);
    }
    // The editor keeps ticking on its own thread meanwhile, reading what the audio thread marks.
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        while (!stop.load()) {
            Editor().Tick(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    long allocations = 0;
    for (int block = 0; block < 60; ++block) {
        if (block % 7 == 0)
            session->Note(block % 14 == 0, 40 + block % 24, 90);
        AutomateEverything(*session, random);
        gw_test::AllocationScope counting;
        session->Process();
        allocations += counting.Count();
    }
    stop.store(true);
    gui.join();
    EXPECT_EQ(allocations, 0);
    Editor().CloseWindow();
}

// The caption locks (what the painting thread holds while it draws a text) held on another thread
// for as long as the process calls take: they must all return.
class TextLockAccess : public ITextControl {
public:
    static constexpr std::mutex ITextControl::*kLock = &TextLockAccess::textLock;
};

TEST_P(BothFormats, AutomationWithEditorOpenNeverWaitsForCaptionLocks)
{
    ASSERT_TRUE(Editor().OpenWindow(nullptr));
    std::vector<std::mutex*> locks;
    IGraphics& g = Editor();
    for (int i = 0; i < g.NControls(); ++i)
        if (auto* text = dynamic_cast<ITextControl*>(g.GetControl(i)))
            locks.push_back(&(text->*TextLockAccess::kLock));
    ASSERT_GT(locks.size(), 20U);

    std::promise<void> held;
    std::promise<void> release;
    std::thread painter([&] {
        for (std::mutex* lock : locks)
            lock->lock();
        held.set_value();
        release.get_future().wait();
        for (std::mutex* lock : locks)
            lock->unlock();
    });
    held.get_future().wait();

    auto audio = std::async(std::launch::async, [&] {
        std::mt19937 random(38);
        for (int block = 0; block < 20; ++block) {
            session->Note(true, 48 + block, 100);
            AutomateEverything(*session, random);
            session->Process();
        }
    });
    const bool returned = audio.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    painter.join();
    audio.wait();
    EXPECT_TRUE(returned) << "a process call waited for a caption lock";
    // Once the locks are free the captions catch up at the editor's tick.
    Editor().Tick(2);
    Editor().CloseWindow();
}

INSTANTIATE_TEST_SUITE_P(Hosts, BothFormats,
                         ::testing::Values(&hosts::MakeVst3Session, &hosts::MakeVst2Session),
                         [](const ::testing::TestParamInfo<Maker>& info) {
                             return info.index == 0 ? std::string("Vst3") : std::string("Vst2");
                         });

} // namespace
