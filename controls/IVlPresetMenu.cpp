/*
 * Implements the program box, whose label shows the current program's number and name. A left
 * click pops up the program menu, which is built from the program names on first use. Later opens
 * only clear the previous choice and checks and then check the current program. A right click
 * opens a text entry whose result renames the current program, and a menu choice recalls a program
 * and refreshes the host.
 */
#include "controls/IVlPresetMenu.h"

#include "controls/IVlInstrument.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"
#include "programs/SynthProgram.h"

IVlPresetMenu::IVlPresetMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                             const ITextStyle& style)
    : IVlMenuBox(plug, instrument, rect, style)
{
}

std::string IVlPresetMenu::EntryLabel(int index, const std::string& name)
{
    // Numbers count from 1 with a leading zero below 10: index 4 gives "05: name" and index 11
    // gives "12: name".
    std::string label = index + 1 < 10 ? "0" : ""; // two digits at least
    label += std::to_string(index + 1);
    label += ": ";
    label += name;
    return label;
}

std::string IVlPresetMenu::CurrentName() const
{
    if (plug == nullptr)
        return {};
    // A current index outside the list gives an empty name instead of asking for a program that
    // does not exist.
    const int current = plug->GetCurrentPresetIndex();
    if (current < 0 || current >= plug->NPresets())
        return {};
    return plug->GetPresetName(current);
}

std::string IVlPresetMenu::CurrentText() const
{
    if (plug == nullptr)
        return {};
    // The label is built even for an index out of range; its name part is then empty.
    return EntryLabel(plug->GetCurrentPresetIndex(), CurrentName());
}

std::vector<int> IVlPresetMenu::FindSectionEntries() const
{
    std::vector<int> found;
    if (plug == nullptr)
        return found;
    for (int i = 0; i < plug->NPresets(); ++i)
        if (plug->GetPresetName(i).find('#') != std::string::npos)
            found.push_back(i);
    return found;
}

void IVlPresetMenu::BuildProgramMenu()
{
    const std::vector<int> sectionStarts = FindSectionEntries();
    // RunProgramMenu checks plug before calling this.
    const int count = plug->NPresets();
    // Without any '#' program, every program goes to the top level.
    const int firstSection = sectionStarts.empty() ? count : sectionStarts.front();
    for (int i = 0; i < firstSection; ++i)
        programMenu.AddItem(EntryLabel(i, plug->GetPresetName(i)));
    // Example: with 6 programs and '#' in the names of 2 and 4, the top level holds 0 and 1. The
    // sub-menu titled with program 2 holds 3, and the one titled with 4 holds 5; each section's
    // entries start at s + 1.
    for (int s : sectionStarts) {
        auto menu = std::make_unique<IMenuModel>();
        for (int j = s + 1; j < count; ++j) {
            const std::string name = plug->GetPresetName(j);
            if (name.find('#') != std::string::npos)
                break;
            menu->AddItem(EntryLabel(j, name));
        }
        // The title item keeps the raw sub-menu pointer while sections owns the sub-menu. Moving
        // the unique_ptr does not move the sub-menu, so the pointer stays valid as long as this
        // control lives.
        programMenu.AddItem(plug->GetPresetName(s), menu.get());
        sections.push_back({s + 1, std::move(menu)});
    }
}

void IVlPresetMenu::CheckCurrentProgram()
{
    const int current = plug->GetCurrentPresetIndex();
    // Top-level items are the plain programs followed by one title per section. Subtracting the
    // section count therefore gives the number of plain programs, whose item index equals their
    // program index.
    const int topEntries = programMenu.GetNItems() - static_cast<int>(sections.size());
    if (current >= 0 && current < topEntries) {
        programMenu.CheckItem(current, true);
        return;
    }
    for (Section& section : sections)
        if (current >= section.first && current < section.first + section.menu->GetNItems()) {
            section.menu->CheckItem(current - section.first, true);
            return;
        }
}

int IVlPresetMenu::ChosenProgram() const
{
    if (programMenu.GetChosenItemIdx() >= 0) {
        // Only the top-level program entries can be chosen there; section titles open menus.
        return programMenu.GetChosenItemIdx();
    }
    // A sub-menu choice maps back to its program by adding the section's first program.
    for (const Section& section : sections)
        if (section.menu->GetChosenItemIdx() >= 0)
            return section.first + section.menu->GetChosenItemIdx();
    return -1;
}

void IVlPresetMenu::RunProgramMenu()
{
    if (plug == nullptr || graphics == nullptr)
        return;
    // An empty menu has never been built. A built menu is kept, so renamed programs keep their old
    // labels in it.
    if (programMenu.GetNItems() == 0) {
        BuildProgramMenu();
    } else {
        // ChosenProgram returns the first chosen item it finds, so a choice left over from an
        // earlier open would recall that program again.
        programMenu.ClearChosenRecursively();
        programMenu.ClearChecks();
        for (Section& section : sections)
            section.menu->ClearChecks();
    }
    CheckCurrentProgram();
    // A null menu counts as no choice, and nothing is recalled.
    graphics->ShowPopupMenu(programMenu, rect, [this](IMenuModel* menu) {
        const int chosen = menu != nullptr ? ChosenProgram() : -1;
        if (chosen < 0)
            return;
        // After the recall the host is told to refresh and is sent every parameter, so its view
        // matches the new program.
        plug->RecallPreset(chosen);
        plug->RefreshHostDisplay();
        plug->ReportAllParamsToHost();
        SetRedraw();
        MarkDirty(true);
    });
}

void IVlPresetMenu::HandleMouseDown(int, int, const IMouseMod& mod)
{
    if (mod.R) {
        if (graphics != nullptr)
            graphics->OpenTextEntry(*this, textStyle, rect, CurrentName());
    } else {
        RunProgramMenu();
    }
    SetRedraw();
    MarkDirty(true);
}

void IVlPresetMenu::TakeEnteredText(const std::string& text)
{
    if (plug == nullptr)
        return;
    // The box shows the name a program file brings back: what the file cannot carry is replaced
    // now, and the info bar says so.
    std::string name = Vorelan::SynthProgram::FileSafeName(text);
    std::string notice;
    if (name != text)
        notice = "A program file cannot keep ';', tabs or line breaks in a name: they became ',' "
                 "and blanks.";
    // The length notice follows any character notice, with a blank between them.
    if (name.size() > Vorelan::SynthProgram::kMaxNameBytes)
        notice += std::string(notice.empty() ? "" : " ") + "A program file keeps the first " +
                  std::to_string(Vorelan::SynthProgram::kMaxNameBytes) + " bytes of a name.";
    if (instrument != nullptr && !notice.empty())
        instrument->ShowFileNotice(notice);
    // The name field holds 255 bytes: cut there, before a character that would not fit whole.
    if (name.size() > IPlugBase::kMaxPresetNameLength) {
        // UTF-8 continuation bytes have 10 as their top bits. If name[L] is one, the character at
        // the cut began earlier, so n steps back to that character's lead byte and the whole
        // character is dropped. Example: a two-byte character at bytes L-1 and L leaves L-1 bytes.
        size_t n = IPlugBase::kMaxPresetNameLength;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
        name.resize(n);
    }
    plug->ModifyCurrentPreset(name);
    plug->RefreshHostDisplay();
    plug->ReportAllParamsToHost();
    MarkDirty(false);
}
