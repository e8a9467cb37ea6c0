// CPendingEventList: the events waiting to fire on a character or a province, in the order they were
// made, with their save form; CPendingEventRecord: the base of one waiting event.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CParser;
class CWriter;

// One event waiting to fire on its holder. The events live above the map and the characters: they
// derive from this base and install the maker that reads a saved record (SetRecordMaker).
class CPendingEventRecord : public CPersistent {
public:
    ~CPendingEventRecord() override = default;
    // Lowers the days left by one; true when the record is due (days then 0 or less).
    virtual bool CountDown() = 0;
    // True when the next CountDown will find the record due; changes nothing.
    virtual bool IsDueAtNextCountDown() const = 0;
    // Fires the event on the record's scope (called once, when due).
    virtual void Fire() = 0;
    // Completes a record read from a save once every character exists; false (logged) when the record
    // can no longer fire (its event is gone) and is to be dropped.
    virtual bool ResolveAfterLoad() = 0;
};

// The list a character or a province keeps. Main thread only: the holder's daily pass counts down and
// fires; firing may add new records to any list, this one included. On a day when none of its records
// falls due, the daily pass only counts down, which writes this list alone: a parallel pass may run it.
class CPendingEventList {
public:
    typedef std::unique_ptr<CPendingEventRecord> (*RecordMaker)();

    CPendingEventList() = default;
    CPendingEventList(const CPendingEventList&) = delete;
    CPendingEventList& operator=(const CPendingEventList&) = delete;
    ~CPendingEventList();

    // Installs the maker of records read from saves (null: saved records are logged and skipped).
    static void SetRecordMaker(RecordMaker maker);

    // The records of every list of the process, so that the daily update can tell at once that no event
    // waits anywhere (kept by every change of a list).
    static size_t GetRecordCountOfAllLists() { return s_recordCount; }

    // Appends the record (owned from here on); null is ignored.
    void Add(std::unique_ptr<CPendingEventRecord> record);
    // Deletes every record.
    void Clear();
    size_t GetCount() const { return m_records.size(); }
    const CPendingEventRecord* GetAt(size_t index) const {
        return index < m_records.size() ? m_records[index].get() : nullptr;
    }

    // Writes each record as a `delayed_event` block, in order.
    void Write(CWriter& writer) const;
    // The same under another key.
    void Write(CWriter& writer, int key) const;
    // Reads one `delayed_event` block (the parser stands on its statement) into a new record appended
    // to the list; a value that is no block, or a save read without a record maker, is logged with file
    // and line and skipped.
    void ReadEntry(CParser& parser);
    // Resolves every record read from a save; the records whose event is gone are dropped.
    void ResolveAfterLoad();
    // The holder's daily step: every record counts down; the due ones fire, in order, and are deleted.
    // Records added while firing wait for the next day.
    void DailyPass();
    // True when the next daily pass will fire a record.
    bool HasRecordDueAtNextPass() const;

private:
    // Appends a record (not null); takes the records from the position on out of the list. Both keep
    // the count of all lists.
    void Append(std::unique_ptr<CPendingEventRecord> record);
    void EraseFrom(size_t first);

    // The records of every list of the process.
    static size_t s_recordCount;
    std::vector<std::unique_ptr<CPendingEventRecord>> m_records;
};
