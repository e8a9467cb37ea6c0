// CCultureDatabase: reading the culture file and the lookups of cultures and groups.
#include "source/map/culturedatabase.h"

#include <atomic>
#include <memory>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/culturegroup.h"

namespace {

// Holds the cultures and their groups, and fills them from the culture file. Reading starts from a
// fresh null group and null culture, then each top-level block makes a group, whose cultures are
// registered here as soon as the group is read. Lookups rely on the null entries being present, as
// these are what they return for an unknown key.
const char* const SOURCE = "culturedatabase";

std::atomic<CCultureDatabase*> g_instance{nullptr};

}  // namespace

CCultureDatabase* CCultureDatabase::GetInstance() {
    return CreateOnce(g_instance, [] { return new CCultureDatabase(); });
}

void CCultureDatabase::DestroyInstance() { DestroyOnce(g_instance); }

CCultureDatabase::CCultureDatabase() { ResetToNull(); }

CCultureDatabase::~CCultureDatabase() = default;

// The null group has to go in first: the group lookups return the front of the list as their
// fallback. Pointers to cultures or groups taken before this call are no longer valid after it.
void CCultureDatabase::ResetToNull() {
    Reset();
    m_groups.clear();
    CCultureGroup* const nullGroup = m_groups.emplace_back(std::make_unique<CNullCultureGroup>()).get();
    m_nullCulture = Register(std::make_unique<CNullCulture>(nullGroup));
    nullGroup->AddCulture(m_nullCulture);
    m_firstCulture = m_nullCulture;
}

void CCultureDatabase::Read(CParser& parser) {
    // Every top-level key is a group; a group without a block is reported and skipped.
    static const CKeyTable<CCultureDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](CCultureDatabase& database, CParser& p) {
             const CToken& key = p.GetKeyToken();
             // The position is the list's size before the group is added. The null group already
             // fills place 0, so the first group read gets 1.
             CCultureGroup* const group =
                 database.m_groups
                     .emplace_back(std::make_unique<CCultureGroup>(
                         std::string(key.GetText(), static_cast<size_t>(key.GetLength())),
                         static_cast<int32_t>(database.m_groups.size())))
                     .get();
             group->Read(p);
             // The group lists the cultures it made; the database takes them. The first culture read is
             // the first culture.
             for (CCulture* culture : group->GetCultures()) {
                 database.Register(std::unique_ptr<CCulture>(culture));
                 // The null culture is the one that is not valid, so the first culture registered
                 // replaces it and later ones leave the choice alone.
                 if (!database.m_firstCulture->IsValid()) database.m_firstCulture = culture;
             }
         }},
        KeyWording());
    // Emptying first makes a second read replace the data instead of adding to it.
    ResetToNull();
    KEYS.ReadFile(*this, parser, SOURCE);
    // Starts at 0, so the null group is logged too, with "noculture" as its culture.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const CCultureGroup* const group = m_groups[i].get();
        std::string line = "Culture Group #" + std::to_string(i) + " tag = " + group->GetKey() +
                           " name = " + group->GetLocalisedName() + " ===>";
        for (const CCulture* culture : group->GetCultures()) line += culture->GetKey() + " ";
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << line << std::endl;
    }
}

void CCultureDatabase::ReadFile(const std::string& path) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    Read(parser);
}

CCulture* CCultureDatabase::FindCulture(const std::string& key) const {
    CCulture* const culture = Find(key);
    return culture ? culture : m_nullCulture;
}

// Scans from the front, so the earlier of two groups with the same key wins.
CCultureGroup* CCultureDatabase::FindCultureGroup(const std::string& key) const {
    for (const std::unique_ptr<CCultureGroup>& group : m_groups) {
        if (group->GetKey() == key) return group.get();
    }
    return m_groups.front().get();
}
