// CMissionType and CMissionDatabase: the blocks of a mission type and the lookup by name.
#include "source/characters/missiontype.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"

namespace {

// A condition block read again replaces the earlier one.
void ReadTrigger(std::unique_ptr<CAndTrigger>& block, CParser& parser) {
    // Reads mission types from script and finds them by name. Each named block of the file becomes
    // a type that reads its own conditions and effects, then passes to the database, which owns it
    // and indexes it by name. Lookups that fail end at one shared null type, so users get an
    // object to call rather than a null pointer. The database is made on first use and lives until
    // it is destroyed on request; pointers to its types are good only until then or until the next
    // load.
    block.reset(new CAndTrigger());
    parser.ReadObject(*block);
}

}  // namespace

// Every block starts as an empty object, so the getters, which dereference without a test, also
// work for a type whose file leaves blocks out.
CMissionType::CMissionType(const std::string& name)
    : m_name(name),
      m_potentialCreator(new CAndTrigger()),
      m_creationTrigger(new CAndTrigger()),
      m_potentialTaker(new CAndTrigger()),
      m_successTrigger(new CAndTrigger()),
      m_successEffect(new CEffect()),
      m_creationEffect(new CEffect()),
      m_aiCreationFactor(new CMeanTimeToHappen()),
      m_text(LocalizeKey(name)) {}

CMissionType::~CMissionType() = default;

void CMissionType::ReadField(CParser& parser, int keyId) {
    using T = CMissionType;
    // An unknown key is skipped whole, a block included, so that its statements are not taken for the
    // type's own.
    static const CKeyTable<T> KEYS(
        {{TOKEN_TARGET_TYPE, KEY_VALUE,
          [](T& t, CParser& p) { t.m_targetType = p.GetValueToken().GetType(); }},
         {TOKEN_CREATION_TRIGGER, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_creationTrigger, p); }},
         {TOKEN_POTENTIAL_TAKER, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_potentialTaker, p); }},
         {TOKEN_POTENTIAL_CREATOR, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_potentialCreator, p); }},
         {TOKEN_SUCCESS_TRIGGER, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_successTrigger, p); }},
         {TOKEN_SUCCESS_EFFECT, KEY_BLOCK,
          [](T& t, CParser& p) { t.m_successEffect = CEffect::ReadBlock(p); }},
         {TOKEN_CREATION_EFFECT, KEY_BLOCK,
          [](T& t, CParser& p) { t.m_creationEffect = CEffect::ReadBlock(p); }},
         {TOKEN_AI_CREATION_FACTOR, KEY_BLOCK,
          [](T& t, CParser& p) {
              // A fresh object, so a second block of this key replaces the first instead of adding
              // to it.
              t.m_aiCreationFactor.reset(new CMeanTimeToHappen());
              p.ReadObject(*t.m_aiCreationFactor);
          }}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

// The null type stands outside both m_all and m_byName: loading does not drop it, and GetCount and
// GetAll leave it out.
CMissionDatabase::CMissionDatabase() : m_null(new CNullMissionType()) {}

CMissionDatabase::~CMissionDatabase() = default;

const CMissionType* CMissionDatabase::Find(const std::string& name) const {
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? m_null.get() : it->second;
}

void CMissionDatabase::Load(CParser& parser) {
    // The map holds bare pointers into m_all, so the two are emptied together. Missions hold such
    // pointers as well: none made with the old types may be used after this.
    m_byName.clear();
    m_all.clear();
    static const CKeyTable<CMissionDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](CMissionDatabase& d, CParser& p) {
             // The key of the block is the type's name; the block itself is read before the type
             // is added.
             std::unique_ptr<CMissionType> type = std::make_unique<CMissionType>(p.GetKeyToken().GetText());
             type->Read(p);
             d.Add(std::move(type));
         }},
        NamedWording("missiontype", "mission type"));
    KEYS.ReadFile(*this, parser, "missiontype");
    for (size_t i = 0; i < m_all.size(); ++i)
        Log("missiontype", __LINE__, LOGCAT_SETUP) << "Mission #" << i << " tag = " << m_all[i]->GetName()
                                                   << " name = " << m_all[i]->GetText() << std::endl;
}

void CMissionDatabase::Add(std::unique_ptr<CMissionType> type) {
    // The index entry is made before the move, which leaves the local pointer empty. Two types
    // named alike both stay in m_all, so they count as 2, but the name leads to the later one.
    m_byName[type->GetName()] = type.get();
    m_all.push_back(std::move(type));
}

namespace {

std::unique_ptr<CMissionDatabase>& MissionDatabaseHolder() {
    static std::unique_ptr<CMissionDatabase> holder;
    return holder;
}

}  // namespace

CMissionDatabase* GetMissionDatabase() {
    std::unique_ptr<CMissionDatabase>& holder = MissionDatabaseHolder();
    // Also makes a new, empty database after DestroyMissionDatabase, in which each name gives
    // "no_mission" until types are added.
    if (!holder) holder.reset(new CMissionDatabase());
    return holder.get();
}

void DestroyMissionDatabase() { MissionDatabaseHolder().reset(); }

const CMissionType* FindMissionType(const std::string& name) { return GetMissionDatabase()->Find(name); }
