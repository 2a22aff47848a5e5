#pragma once

#include "controls/IVlMenuBox.h"
#include "platform/graphics/IMenuModel.h"

#include <memory>
#include <string>
#include <vector>

// The program box: "01: name" of the current program. A left click opens the program menu: the
// programs before the first whose name holds '#' at the top, then one sub-menu per such program,
// titled with its name and holding the programs after it up to the next one. The section
// programs themselves cannot be chosen; choosing an entry recalls exactly that program. A right
// click renames the current program (and stores the current state into it).
// Thread: GUI. The menu is built at the first click and kept; its labels stay as built.
class IVlPresetMenu : public IVlMenuBox {
public:
    IVlPresetMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                  const ITextStyle& style);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    void TakeEnteredText(const std::string& text) override;

    // Indices of the programs whose names contain '#', ascending.
    std::vector<int> FindSectionEntries() const;
    void RunProgramMenu();

    // "01: name": the program number from 1, at least two digits.
    static std::string EntryLabel(int index, const std::string& name);

protected:
    std::string CurrentText() const override;

private:
    struct Section {
        int first; // program of the sub-menu's first entry
        std::unique_ptr<IMenuModel> menu;
    };

    std::string CurrentName() const;
    void BuildProgramMenu();
    void CheckCurrentProgram();
    // The program of the chosen entry, -1 when nothing was chosen.
    int ChosenProgram() const;

    IMenuModel programMenu;
    std::vector<Section> sections;
};
