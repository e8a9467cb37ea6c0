// CDecisionDatabase: the decision files and the four name tables.
#include "source/effects/decisiondatabase.h"

#include <memory>
#include <ostream>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/effects/decision.h"
#include "source/titles/law.h"

namespace {

// Reads decision files into four name tables and answers lookups with an entry or an invalid
// fallback, not null. LoadDecisions empties the tables and passes each file to ReadFile, which
// picks the table and flags by group key and leaves the entries to ReadGroup. Each entry stands in
// a hash table for lookup and in a list that keeps load order and serves for deletion. GetInstance
// makes an empty database, so LoadDecisions has to run before lookups can find anything.
CDecisionDatabase* g_decisions = nullptr;

// One group key of a decision file: its table and the flags of its entries.
struct SGroup {
    // Compared exactly with the key in the file, including letter case.
    const char* m_key;
    CDecisionDatabase::ETable m_table;
    uint8_t m_flags;
};

// The three law groups share one table and differ in flags alone, so a succession law and an
// ordinary law of the same name hide one another: the one read last is found.
const SGroup GROUPS[] = {
    {"decisions", CDecisionDatabase::TABLE_DECISIONS, 0},
    {"laws", CDecisionDatabase::TABLE_LAWS, CDecision::FLAG_LAW},
    {"succession_laws", CDecisionDatabase::TABLE_LAWS, CDecision::FLAG_LAW | CDecision::FLAG_SUCCESSION_LAW},
    {"de_jure_laws", CDecisionDatabase::TABLE_LAWS, CDecision::FLAG_LAW | CDecision::FLAG_DE_JURE_LAW},
    {"plot", CDecisionDatabase::TABLE_PLOT, 0},
    {"religion", CDecisionDatabase::TABLE_RELIGION, 0},
};

}  // namespace

CDecisionDatabase* CDecisionDatabase::GetInstance() {
    if (!g_decisions) {
        g_decisions = new CDecisionDatabase();
        // The titles find their laws in the database while it exists.
        CLawTable::Register(g_decisions);
    }
    return g_decisions;
}

void CDecisionDatabase::DestroyInstance() {
    // The registration is withdrawn before the delete, so the titles are not left with a dangling
    // table, and only if it is still this database, so that another registered table stays.
    if (CLawTable::Get() == g_decisions) CLawTable::Register(nullptr);
    delete g_decisions;
    g_decisions = nullptr;
}

// The fallback has to exist before Clear puts it into each table, and the tables before Clear can
// fill them.
CDecisionDatabase::CDecisionDatabase() : m_null(new CNullDecision()) {
    for (int i = 0; i < TABLE_COUNT; ++i) m_tables.push_back(new CHashTable<CDecision>(511));
    Clear();
}

CDecisionDatabase::~CDecisionDatabase() {
    // Clear frees the entries but spares the fallback, which is deleted last, once the tables that
    // point to it are gone.
    Clear();
    for (CHashTable<CDecision>* table : m_tables) delete table;
    delete m_null;
}

// Pointers handed out by earlier lookups are invalid after this call, except those to the
// fallback.
void CDecisionDatabase::Clear() {
    for (int i = 0; i < TABLE_COUNT; ++i) {
        for (CDecision* entry : m_lists[i]) {
            // The fallback stands in all four lists, so deleting it here would free it more than
            // once.
            if (entry != m_null) delete entry;
        }
        m_lists[i].assign(1, m_null);
        m_tables[i]->ClearBuckets();
        m_tables[i]->PushFront(HashRegistryName(m_null->GetKey()), m_null);
    }
}

CLaw* CDecisionDatabase::FindLaw(const std::string& name) const { return GetLaw(name); }

std::vector<CLaw*> CDecisionDatabase::GetAllLaws() const {
    // The fallback comes first in this copy too, so a caller going through the laws has to expect
    // one invalid entry.
    return std::vector<CLaw*>(m_lists[TABLE_LAWS].begin(), m_lists[TABLE_LAWS].end());
}

CDecision* CDecisionDatabase::Find(ETable table, const std::string& name) const {
    // Different names can share a bucket, so the key itself is compared. New entries go to the
    // front of the chain, which is why the latest of two equal names is found; the earlier one
    // stays in the list.
    for (const CHashTable<CDecision>::SEntry* entry = m_tables[table]->GetChain(HashRegistryName(name));
         entry; entry = entry->m_next) {
        if (entry->m_object->GetKey() == name) return entry->m_object;
    }
    return m_null;
}

void CDecisionDatabase::LoadDecisions() {
    Clear();
    const CDirectorySettings& directories = CDirectorySettings::GetInstanceOrDefaults();
    // The game's files first, then the mod's (a mod file replaces the game's of its name in any letter
    // case); each group in case-insensitive name order.
    for (const CDirectorySettings::SDataFile& file :
         directories.ListDataFilesByName(CDirectorySettings::DIR_DECISIONS, ".txt")) {
        const std::string& path = file.m_path;
        try {
            CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
            ReadFile(parser);
        } catch (const CException& exception) {
            // A failure ends this file alone: entries read from it before the exception stay in
            // the tables, and the next file is still read.
            Log("decisiondatabase", __LINE__, LOGCAT_ERROR)
                << "Could not read " << path << ": " << exception.GetDescription() << std::endl;
        }
    }
}

void CDecisionDatabase::ReadFile(CParser& parser) {
    int32_t count = 0;
    while (parser.NextTopLevelStatement()) {
        const std::string key = parser.GetKeyToken().GetText();
        const SGroup* group = nullptr;
        for (const SGroup& candidate : GROUPS) {
            if (key == candidate.m_key) group = &candidate;
        }
        if (!group || !parser.IsBlockStatement()) {
            // The group is skipped whole; the groups after it still load.
            Log("decisiondatabase", __LINE__, LOGCAT_ERROR)
                << "Corrupt Decision Table Entry - " << key << " in " << parser.GetFileName() << ", line "
                << parser.GetLineNumber() << std::endl;
            if (parser.IsBlockStatement()) parser.SkipValue();
            continue;
        }
        count += ReadGroup(parser, group->m_table, group->m_flags);
        // Errors are logged after each group, so they appear close to the group that caused them.
        if (!parser.IsOk()) parser.LogErrors("decisiondatabase", __LINE__);
    }
    if (!parser.IsOk()) parser.LogErrors("decisiondatabase", __LINE__);
    Log("decisiondatabase", __LINE__, LOGCAT_SETUP)
        << "Decisions loaded " << parser.GetFileName() << "' #" << count << std::endl;
}

int32_t CDecisionDatabase::ReadGroup(CParser& parser, ETable table, uint8_t flags) {
    int32_t count = 0;
    while (!parser.AtBlockEnd()) {
        parser.Next();
        if (!parser.IsBlockStatement()) {
            parser.ReportMalformed();
            parser.SkipValue();
            continue;
        }
        // A repeated name makes a new entry with its own empty blocks; nothing is merged from the
        // earlier one.
        CDecision* entry = new CDecision(parser.GetKeyToken().GetText(), flags);
        m_tables[table]->PushFront(HashRegistryName(entry->GetKey()), entry);
        // The entry is listed before its block is read, so if reading throws, the database already
        // owns it and Clear will free it. Until then it can be looked up with whatever fields were
        // read.
        m_lists[table].push_back(entry);
        parser.ReadObject(*entry);
        ++count;
    }
    parser.ConsumeBlockEnd();
    return count;
}
