// CProvinceHistory and CProvinceHistoryBlock: the dated history of one province and its dated blocks;
// the province command reader.
#pragma once

#include "source/history/history.h"

class CProvince;

// The history of one province: undated commands and dated blocks of the province's file in date order.
// The commands change the province's culture, revolt risk, county title, buildings and technology
// levels, run effects and keep records of event options (see provincehistory.cpp).
class CProvinceHistory : public CHistory {
public:
    // An empty history of the province (null: no province; commands then do nothing).
    explicit CProvinceHistory(CProvince* owner);
    ~CProvinceHistory() override;

    // Each dated block as "date = { ... }", each undated command as its own statement.
    void WriteFields(CWriter& writer) const override;
    // A date key reads a dated block; any other key is a province command.
    void ReadField(CParser& parser, int keyId) override;

    bool IsProvinceHistory() const override { return true; }
    CProvinceHistory* AsProvinceHistory() override { return this; }
    int GetKeyword() const override;
    bool IsContainer() const override { return true; }

    CProvince* GetOwner() const { return m_owner; }

    // The province command reader: creates the command of the statement just read, reads its value and
    // adds it to the receiver with AddAtOwnDate. Unknown keys and unknown buildings are logged with the
    // file name and dropped.
    static void ReadCommand(CParser& parser, int keyId, CHistory& receiver, CProvince* owner);

private:
    CProvince* m_owner;
};

// One dated block of a province history: its commands in file order.
class CProvinceHistoryBlock : public CHistory {
public:
    explicit CProvinceHistoryBlock(CProvince* owner) : m_owner(owner) {}

    // Every command's statement in order.
    void WriteFields(CWriter& writer) const override;
    // Every key is a province command.
    void ReadField(CParser& parser, int keyId) override;

    bool IsProvinceHistory() const override { return true; }
    int GetKeyword() const override;

private:
    CProvince* m_owner;
};
