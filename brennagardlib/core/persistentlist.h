// The flag set of characters, provinces and the world (CPersistentList) and its records (CFlagRecord).
#pragma once

#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/ternarytree.h"
#include "brennagardlib/script/persistent.h"

class CParser;
class CWriter;

// One named flag: whether it is set and the game date at which it was created or last set. Written as
// status = yes|no and date = "year.month.day".
class CFlagRecord : public CPersistent {
public:
    CFlagRecord(const std::string& name, bool status, CDate date);

    // Writes status and date.
    void WriteFields(CWriter& writer) const override;
    // Reads status (yes or no) and date (year.month.day); other keys are ignored without an error.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // True while the flag is set.
    bool GetStatus() const { return m_status; }
    void SetStatus(bool status) { m_status = status; }
    // The date at which the record was created or the flag last set.
    CDate GetDate() const { return m_date; }
    void SetDate(CDate date) { m_date = date; }

private:
    std::string m_name;
    bool m_status;
    CDate m_date;
};

// A set of named flags: flag records keyed by name, names compared without regard to the case of ASCII
// letters. The set owns its records. Written as one block per set flag, in the order of the lower-cased
// names; cleared flags keep their record in memory but are not saved.
class CPersistentList : public CRecordTree<CFlagRecord>, public CPersistent {
public:
    // The source of the current game date; the game state installs one.
    typedef CDate (*CurrentDateProvider)();
    // Installs the provider of the current date (null: the default date, year 1, January 1).
    static void SetCurrentDateProvider(CurrentDateProvider provider);
    // The current game date from the installed provider.
    static CDate GetCurrentDate();

    // An empty set; the tree deletes its records when destroyed or cleared, and a record when another
    // replaces it.
    CPersistentList() = default;

    // Sets the flag: its status becomes true and its date the current date; a new record is made when
    // there is none. Returns the record (null for an empty name, which names no flag).
    CFlagRecord* FindOrCreateMarked(const std::string& name);
    // Clears the flag, keeping its date; a new record {name, false, current date} is made when there is
    // none. Returns the record (null for an empty name).
    CFlagRecord* FindOrCreate(const std::string& name);
    // The status of the flag; a flag without record gets one {name, false, current date} and is false.
    bool IsSet(const std::string& name);
    // The date of the flag when it is set, otherwise the default date (year 1, January 1).
    CDate GetSetDate(const std::string& name) const;

    // True when some flag is set, that is when WriteFields writes anything.
    bool HasSetFlag() const;
    // Writes name = { status = yes date = "y.m.d" } for every set flag, in tree order.
    void WriteFields(CWriter& writer) const override;
    // Reads one statement name = { ... } as a record, replacing any record of that name.
    void ReadField(CParser& parser, int keyId) override;

private:
    // The record of the name, created {name, status, current date} when missing; null for an empty name.
    CFlagRecord* FindOrInsert(const std::string& name, bool status);
};
