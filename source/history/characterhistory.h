// The history of one character: its container, its dated blocks and the character commands.
#pragma once

#include <string>

#include "source/history/history.h"

class CCharacter;
class CCharacterManager;

// The whole history of one character (a file of the characters folder, or the character's own log).
// Dated keys make CCharacterHistoryBlock blocks; every other key is a character command. After each
// forward application the attributes the history never gave are completed from the character's id.
class CCharacterHistory : public CHistory {
public:
    // An empty container acting on the owner; births, deaths and revivals move the owner between the
    // manager's vectors (only the dates change without a manager).
    explicit CCharacterHistory(CCharacter* owner, CCharacterManager* manager = nullptr);

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    bool IsCharacterHistory() const override { return true; }
    CCharacterHistory* AsCharacterHistory() override { return this; }
    int GetKeyword() const override;
    void OnExecuted(bool forward) override;
    bool IsContainer() const override { return true; }

    CCharacter* GetOwner() const { return m_owner; }
    CCharacterManager* GetManager() const { return m_manager; }

    // Reads one command statement for the receiving node (the container or a dated block): the
    // command of the keyword is made, reads its value and is added with AddAtOwnDate. Unknown keys
    // are logged with the file name; commands naming nothing valid are dropped.
    static void ReadCommand(CHistory& receiver, CParser& parser, int keyId, CCharacter* owner,
                            CCharacterManager* manager);
    // The completion of missing attributes: a generator seeded with the id number gives each base
    // attribute still -1 a value 0..9, and an honour of exactly 0 becomes 28..32.
    static void CompleteAttributes(CCharacter& character);

private:
    CCharacter* m_owner;
    CCharacterManager* m_manager;
};

// The commands of one dated statement of a character history.
class CCharacterHistoryBlock : public CHistory {
public:
    CCharacterHistoryBlock(CCharacter* owner, CCharacterManager* manager)
        : m_owner(owner), m_manager(manager) {}

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    bool IsCharacterHistory() const override { return true; }
    int GetKeyword() const override;

private:
    CCharacter* m_owner;
    CCharacterManager* m_manager;
};
