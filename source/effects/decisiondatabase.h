// CDecisionDatabase: the decisions and laws of the "decisions" directory, found by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "source/titles/lawtable.h"

class CDecision;
class CParser;

// Four tables, each a name table of 511 buckets and a list in load order: decisions, laws (the three
// law groups), plot decisions and religion decisions. It owns the entries. The fallback "no_decision"
// stands in every table; a lookup finds the entry read last under the name, else the fallback. The
// instance is the titles' law table while it exists.
class CDecisionDatabase : public CLawTable {
public:
    // The tables, in order.
    enum ETable { TABLE_DECISIONS, TABLE_LAWS, TABLE_PLOT, TABLE_RELIGION, TABLE_COUNT };

    // The database, created on first use with the fallback in every table.
    static CDecisionDatabase* GetInstance();
    // Deletes the database; the next GetInstance makes an empty one.
    static void DestroyInstance();

    CDecisionDatabase();
    ~CDecisionDatabase() override;
    CDecisionDatabase(const CDecisionDatabase&) = delete;
    CDecisionDatabase& operator=(const CDecisionDatabase&) = delete;

    // Empties the tables and reads every "*.txt" file of the decisions directory: the game's files
    // first, then the mod's, each in case-insensitive name order.
    void LoadDecisions();
    // Empties the tables (the fallback stays in each).
    void Clear();
    // Reads one decision file: groups of entries. An unknown group key (or a group without a block) is
    // logged and skipped whole; the file reads on.
    // Logs "Decisions loaded" with the file and the count of entries.
    void ReadFile(CParser& parser);

    CDecision* GetDecision(const std::string& name) const { return Find(TABLE_DECISIONS, name); }
    CDecision* GetLaw(const std::string& name) const { return Find(TABLE_LAWS, name); }
    CDecision* GetPlotDecision(const std::string& name) const { return Find(TABLE_PLOT, name); }
    CDecision* GetReligionDecision(const std::string& name) const { return Find(TABLE_RELIGION, name); }
    // The entries of a table in load order, the fallback first.
    const std::vector<CDecision*>& GetEntries(ETable table) const { return m_lists[table]; }
    // The law table: GetLaw, and the entries of the law table in load order.
    CLaw* FindLaw(const std::string& name) const override;
    std::vector<CLaw*> GetAllLaws() const override;
    // The fallback entry "no_decision".
    CDecision* GetNullDecision() const { return m_null; }

private:
    CDecision* Find(ETable table, const std::string& name) const;
    // Reads the entries of one group's block (its "{" consumed) into the table with the flags.
    int32_t ReadGroup(CParser& parser, ETable table, uint8_t flags);

    CDecision* m_null;
    std::vector<CHashTable<CDecision>*> m_tables;
    std::vector<CDecision*> m_lists[TABLE_COUNT];
};
