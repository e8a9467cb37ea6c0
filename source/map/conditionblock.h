// CConditionBlock: a block of conditions read from a data file and tested for a character, and the
// factory through which the data readers make empty blocks.
#pragma once

#include <memory>

class CCharacter;
class CDate;
class CParser;
class CProvince;

// The conditions of one block, all of which must hold. The map's readers (triggered modifiers) keep such
// blocks without knowing the condition language: the condition code installs its own block class through
// SetConditionBlockFactory at start-up. Until it does, blocks are CParsedConditionBlock, which keep their
// statements as read and test nothing but emptiness.
class CConditionBlock {
public:
    virtual ~CConditionBlock();

    // Reads the conditions of the block whose "{" was just consumed, up to and including its "}"; a
    // second call adds to the conditions already read.
    virtual void ReadBlock(CParser& parser) = 0;
    // True when every condition holds for the character on the date. An empty block holds for everyone.
    virtual bool Holds(CCharacter* character, CDate date) const = 0;
    // True when every condition holds for the province on the date, with the character as FROM (the one
    // who acts on the province; may be null). A block that cannot ask a province holds only when empty.
    virtual bool HoldsOnProvince(CProvince* province, CCharacter* from, CDate date) const;
    // True when the block holds no condition.
    virtual bool IsEmpty() const = 0;
};

// Makes one empty condition block.
using ConditionBlockFactory = std::unique_ptr<CConditionBlock> (*)();
// Installs the factory of the condition code (null: the parsed blocks again). Blocks read before keep
// their class, so the factory is installed before the data files are read.
void SetConditionBlockFactory(ConditionBlockFactory factory);
// An empty block from the installed factory, or an empty CParsedConditionBlock while none is installed.
std::unique_ptr<CConditionBlock> CreateConditionBlock();
