// CDiplomaticRecord, CHostageRecord and CDiplomaticHistory: the diplomacy files' records between two
// characters over a span of dates, and their one container.
#pragma once

#include "brennagardlib/core/objectref.h"
#include "source/history/history.h"

class CCharacter;
struct SRecordTable;

// A relation between two characters from a start date to an end date (both 1.1.1 until read).
class CDiplomaticRecord : public CHistory {
public:
    // A record; the reverse flag makes it end its relation going forward (0 for records read).
    explicit CDiplomaticRecord(bool reverse = false);
    ~CDiplomaticRecord() override;

    // The fields of a record in their written order: actor, recipient, start_date, end_date; then the
    // older names first and second, only read.
    static SRecordTable Table();
    // The fields, then the entries of the record.
    void WriteFields(CWriter& writer) const override;
    // first/actor and second/recipient (character ids), start_date and end_date. A start after the
    // end raises the end to it. Other keys are logged as unknown diplomacy commands and skipped.
    void ReadField(CParser& parser, int keyId) override;

    bool IsDiplomaticHistory() const override { return true; }
    int GetKeyword() const override;

    const CDate& GetStartDate() const { return m_start; }
    const CDate& GetEndDate() const { return m_end; }
    bool IsReverse() const { return m_reverse; }
    // The two parties as they resolve now: the null character when the id names no character.
    CCharacter* GetFirst() const;
    CCharacter* GetSecond() const;
    // True when the relation holds at the date: start <= date <= end.
    bool HoldsAt(const CDate& date) const { return m_start <= date && date <= m_end; }

protected:
    bool m_reverse;
    CNamedObjectRef m_first;
    CNamedObjectRef m_second;
    CDate m_start;
    CDate m_end;
};

// A hostage: the first party stays in the second party's hostage list while the relation holds.
class CHostageRecord : public CDiplomaticRecord {
public:
    using CDiplomaticRecord::CDiplomaticRecord;

    // hostage = { actor recipient start_date end_date }.
    int Write(CWriter& writer) const override;
    int GetKeyword() const override;
    // On (forward and not reverse, or backward and reverse): the first party joins the second party's
    // hostage list; off: leaves it. Nothing when a party no longer resolves.
    void Execute(bool forward) override;
};

// The container of every diplomacy record, in file order.
class CDiplomaticHistory : public CDiplomaticRecord {
public:
    CDiplomaticHistory();
    ~CDiplomaticHistory() override;

    // Every record as its own block.
    void WriteFields(CWriter& writer) const override;
    // Reads a diplomacy file's top level: each `hostage` block becomes a record appended in file order;
    // every other statement is passed over without a message.
    void ReadHostageFile(CParser& parser);

    CDiplomaticHistory* AsDiplomaticHistory() override { return this; }
    bool IsContainer() const override { return true; }

    // Moves the relations from the date `from` to the date `to` (either direction): every record whose
    // relation holds at `to` and did not at `from` is switched on, every one that held at `from` and
    // does not at `to` is switched off, so that a relation holds exactly over [start, end]. Forward in
    // file order, backward last to first; then OnExecuted in the direction.
    void ExecuteBetween(const CDate& from, const CDate& to, int pass);
};
