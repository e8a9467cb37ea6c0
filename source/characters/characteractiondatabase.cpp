// CCharacterActionDatabase: loading "job_actions.txt" and finding its actions.
#include "source/characters/characteractiondatabase.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/characteraction.h"

namespace {

// Keeps the job actions in one shared database, made on first use and filled by Load. m_owned
// holds the objects, while m_byName and m_all point to them for lookups by name and by index. A
// lookup that fails ends at the null action, so callers need no null check. Clear must run before
// the file is read, as it puts the null action at index 0.
const char* const SOURCE = "characteractiondatabase";

std::unique_ptr<CCharacterActionDatabase>& Instance() {
    static std::unique_ptr<CCharacterActionDatabase> instance;
    return instance;
}

}  // namespace

CCharacterActionDatabase* CCharacterActionDatabase::GetInstance() {
    if (!Instance()) Instance().reset(new CCharacterActionDatabase());
    return Instance().get();
}

// Frees the actions of all loads, so pointers handed out earlier must not be used afterwards.
void CCharacterActionDatabase::DestroyInstance() { Instance().reset(); }

CCharacterActionDatabase::CCharacterActionDatabase() { Clear(); }

CCharacterActionDatabase::~CCharacterActionDatabase() = default;

void CCharacterActionDatabase::Clear() {
    // The actions of an earlier load stay alive: characters may still point at them until they are
    // read again.
    m_byName.clear();
    m_all.clear();
    m_owned.push_back(std::make_unique<CNullCharacterAction>());
    m_null = m_owned.back().get();
    m_byName[m_null->GetKey()] = m_null;
    m_all.push_back(m_null);
}

void CCharacterActionDatabase::Load(CParser& parser) {
    Clear();
    static const CKeyTable<CCharacterActionDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](CCharacterActionDatabase& d, CParser& p) {
             // Taken before the push, so that it equals the action's position in m_all: the null
             // action holds 0, the first block gets 1.
             const int32_t index = static_cast<int32_t>(d.m_all.size());
             d.m_owned.push_back(std::make_unique<CCharacterAction>(p.GetKeyToken().GetText(), index));
             CCharacterAction* action = d.m_owned.back().get();
             // Of two blocks with one name the map keeps the later, yet both stay in m_all and
             // answer to GetByIndex.
             d.m_byName[action->GetKey()] = action;
             d.m_all.push_back(action);
             action->Read(p);
         }},
        NamedWording(SOURCE, "job action"));
    KEYS.ReadFile(*this, parser, SOURCE);
    for (size_t i = 0; i < m_all.size(); ++i)
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Job Action #" << i << " tag = " << m_all[i]->GetKey()
                                            << " name = " << m_all[i]->GetDisplayName() << std::endl;
}

const CCharacterAction* CCharacterActionDatabase::Find(const std::string& name) const {
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? m_null : it->second;
}

const CCharacterAction* CCharacterActionDatabase::GetByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_all.size()) return m_null;
    return m_all[static_cast<size_t>(index)];
}

const CCharacterAction* GetNullCharacterAction() {
    return CCharacterActionDatabase::GetInstance()->GetNullAction();
}
