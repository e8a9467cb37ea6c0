// CTriggerConditionBlock: the condition blocks of the map's readers (triggered modifiers) as blocks of
// the condition language, and their installation.
#pragma once

#include <string>

#include "source/map/conditionblock.h"

class CAndTrigger;

// A condition block read with the condition factory and asked on a character scope of the character
// (seed 10700, the date given).
class CTriggerConditionBlock : public CConditionBlock {
public:
    CTriggerConditionBlock();
    ~CTriggerConditionBlock() override;

    void ReadBlock(CParser& parser) override;
    bool Holds(CCharacter* character, CDate date) const override;
    // Asked on a province scope (seed 10700, the date given) whose FROM is the character's scope.
    bool HoldsOnProvince(CProvince* province, CCharacter* from, CDate date) const override;
    bool IsEmpty() const override;
    // The block's lines for the character (marked as met or not).
    std::string Describe(CCharacter* character, CDate date) const;

private:
    CAndTrigger* m_root;
};

// Installs CTriggerConditionBlock as the map's condition blocks. The program does so at start-up, before
// the data files are read.
void InstallConditionBlocks();
