// CTitleHistory and CTitleHistoryBlock: the dated history of one landed title (holders, lieges, laws,
// flags) and its dated blocks.
#pragma once

#include "source/history/history.h"

class CLandedTitle;

// The history of one landed title: undated commands and dated blocks of the title's file in date order.
class CTitleHistory : public CHistory {
public:
    // An empty history of the title (null: no title; commands then do nothing).
    explicit CTitleHistory(CLandedTitle* owner);
    ~CTitleHistory() override;

    // Each dated block as "date = { ... }", each undated command as its own statement.
    void WriteFields(CWriter& writer) const override;
    // A date key reads a dated block; any other key is a title command.
    void ReadField(CParser& parser, int keyId) override;

    bool IsTitleHistory() const override { return true; }
    CTitleHistory* AsTitleHistory() override { return this; }
    int GetKeyword() const override;
    bool IsContainer() const override { return true; }

    CLandedTitle* GetOwner() const { return m_owner; }

    // The title command reader: creates the command of the statement just read, reads its value and
    // adds it to the receiver with AddAtOwnDate. Unknown keys are logged with the file name and dropped.
    static void ReadCommand(CParser& parser, int keyId, CHistory& receiver, CLandedTitle* owner);

private:
    CLandedTitle* m_owner;
};

// One dated block of a title history: its commands in file order.
class CTitleHistoryBlock : public CHistory {
public:
    explicit CTitleHistoryBlock(CLandedTitle* owner) : m_owner(owner) {}

    void WriteFields(CWriter& writer) const override;
    // Every key is a title command.
    void ReadField(CParser& parser, int keyId) override;

    bool IsTitleHistory() const override { return true; }
    int GetKeyword() const override;

private:
    CLandedTitle* m_owner;
};
