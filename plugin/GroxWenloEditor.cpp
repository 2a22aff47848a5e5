#include "plugin/GroxWenlo.h"

#include "controls/IVlTabButton.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "plugin/editor/EditorBuilder.h"

namespace {

constexpr int kEditorWidth = 1220;  // pixels
constexpr int kEditorHeight = 835;  // pixels
constexpr int kEditorFps = 25;      // redraw ticks per second
constexpr int kLastProgramId = 139; // ids above hold no program value

} // namespace

void GroxWenlo::BuildEditor()
{
    // The window-less back end holds the description; a window back end shows the same one.
    std::unique_ptr<IGraphics> window =
        graphicsMaker != nullptr
            ? graphicsMaker(this, kEditorWidth, kEditorHeight, kEditorFps)
            : std::make_unique<IGraphicsHeadless>(this, kEditorWidth, kEditorHeight, kEditorFps);
    graphics = window.get();

    EditorBuilder::Setup setup;
    setup.graphics = graphics;
    setup.plug = this;
    setup.instrument = this;
    setup.styles = &textStyles;
    setup.kept = &editorControls;
    setup.points = &displayPoints;
    setup.scope = &scope;
    setup.format = format;
    setup.bendRangeSemitones = static_cast<int>(pitchEnvelope.bendRange);
    EditorBuilder builder(setup);
    builder.Build();
    AttachGui(std::move(window));
    builder.FinishTooltips();
}

void GroxWenlo::ShowPage(int page)
{
    SetCurrentPage(page);
    for (int p = 0; p < 3; ++p)
        for (int index : editorControls.pages[p])
            if (IControl* c = graphics != nullptr ? graphics->GetControl(index) : nullptr)
                c->SetHidden(p != page);
    // The page's own tab lit, whoever asked for the page (a tab, or the standalone's Help menu).
    for (int p = 0; p < 3; ++p)
        if (editorControls.tabs[p] != nullptr) {
            editorControls.tabs[p]->SetValue(p == page ? 1.0 : 0.0);
            editorControls.tabs[p]->MarkDirty(true);
        }
}

double GroxWenlo::FollowerLevel(bool left) const noexcept
{
    return left ? levelFollower.GetLevelLeft() : levelFollower.GetLevelRight();
}

void GroxWenlo::DecayFollowerIdle()
{
    // The standalone renders without marking processing active: decay under the lock.
    std::lock_guard guard(GetInstanceLock());
    levelFollower.DecayIdle();
}

bool GroxWenlo::NewNoteBaseText(uint64_t& shownRecord, std::string& text) const
{
    const uint64_t record = voiceManager.LastNoteRecord();
    if (record == shownRecord)
        return false;
    shownRecord = record;
    char caption[VoiceManager::kTextSize];
    VoiceManager::FormatNoteRecord(record, caption, sizeof caption);
    text = caption;
    return true;
}

double GroxWenlo::ProgramValue(int id) const noexcept
{
    if (id < 0 || id > kLastProgramId)
        return 0.0;
    // The parameter application writes the block from host and audio threads.
    std::lock_guard guard(GetInstanceLock());
    return Slot(id);
}

int GroxWenlo::DistortionTypeId() const noexcept
{
    std::lock_guard guard(GetInstanceLock());
    return stage1.distortion.typeId;
}

int GroxWenlo::FilterUnitType(int filter) const noexcept
{
    std::lock_guard guard(GetInstanceLock());
    return filter == 0 ? filterUnit.GetTypeA() : filterUnit.GetTypeB();
}

void GroxWenlo::StoreProgramValue(int id, double value)
{
    if (id < 0 || id > kLastProgramId)
        return;
    std::lock_guard guard(GetInstanceLock());
    StoreSlot(id, value);
}
