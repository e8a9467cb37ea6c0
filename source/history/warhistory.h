// CWarHistory and CWarHistoryBlock: the dated history of one war (name, parties joining and leaving,
// battles), its dated blocks, and the war aggregate that applies the blocks of every war by date.
#pragma once

#include "source/history/history.h"

class CWar;

// The history of one war, or (without owner) the war aggregate: the aggregate lists every dated block
// of all war files, and the undated commands read before a war's first dated block, without owning
// them, so that the history database applies them together by date.
class CWarHistory : public CHistory {
public:
    // An empty history of the war (null: the aggregate). A war's history read from a file also lists
    // its entries in the aggregate given (none: not listed anywhere else).
    explicit CWarHistory(CWar* owner, CWarHistory* aggregate = nullptr);
    ~CWarHistory() override;

    // Each dated block as "date = { ... }", each undated command as its own statement.
    void WriteFields(CWriter& writer) const override;
    // A date key reads a dated block (also listed in the aggregate); any other key is a war command,
    // and the container's last entry is then listed in the aggregate.
    void ReadField(CParser& parser, int keyId) override;

    bool IsWarHistory() const override { return true; }
    CWarHistory* AsWarHistory() override { return this; }
    int GetKeyword() const override;
    bool IsContainer() const override { return true; }

    CWar* GetOwner() const { return m_owner; }

    // Applies the aggregate from the date `from` to the date `to` in the pass. Forward (to later than
    // from): every entry dated in (from, to], in list order, is run forward, so that a war that began
    // before the target date has its parties when history reaches that date. Backward: every entry
    // dated in (to, from], last to first, is run backward, undoing the commands of its blocks. Then
    // OnExecuted in the direction.
    void ExecuteAt(const CDate& from, const CDate& to, int pass);

    // The war command reader: creates the command of the statement just read, reads its value and adds
    // it to the receiver with AddAtOwnDate. Keys outside the war commands are passed over silently.
    static void ReadCommand(CParser& parser, int keyId, CHistory& receiver, CWar* owner);

private:
    CWar* m_owner;
    CWarHistory* m_aggregate;
};

// One dated block of a war history: its commands in file order.
class CWarHistoryBlock : public CHistory {
public:
    explicit CWarHistoryBlock(CWar* owner) : m_owner(owner) {}

    void WriteFields(CWriter& writer) const override;
    // Every key is a war command.
    void ReadField(CParser& parser, int keyId) override;

    bool IsWarHistory() const override { return true; }
    int GetKeyword() const override;

private:
    CWar* m_owner;
};
