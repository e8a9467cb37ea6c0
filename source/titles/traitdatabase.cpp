// CTraitDatabase: reading "traits.txt", lookups and the category lists.
#include "source/titles/traitdatabase.h"

#include <memory>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/titles/trait.h"

namespace {
// Loads the traits and answers lookups by key, through the registry, and by index, through a
// vector in file order. Reading first enters and sorts every trait into category lists, then
// resolves the references between them in a second pass. A failed lookup gives the null trait, so
// callers test IsValid instead of null.
CTraitDatabase* g_traitDatabase = nullptr;
}

const std::string& STraitKey::Get(const CTrait& trait) { return trait.GetKey(); }

// The null trait takes index 0, so the count is already 1 when the first trait is read and that
// trait gets index 1.
CTraitDatabase::CTraitDatabase() : m_inbredTrait(GetNullTrait()), m_kinslayerTrait(GetNullTrait()) {
    m_traits.push_back(GetNullTrait());
}

CTraitDatabase::~CTraitDatabase() = default;

// The registry takes ownership; the vector only points to the trait.
CTrait* CTraitDatabase::AddTrait(std::unique_ptr<CTrait> trait) {
    CTrait* const added = m_registry.Register(std::move(trait));
    m_traits.push_back(added);
    return added;
}

void CTraitDatabase::ReadTraitsFile(CParser& parser) {
    // The file is read once; reading again starts over, so that indexes stay the file order.
    m_registry.Reset();
    // These pointers, the lists and the two single traits below must not keep referring to traits
    // of an earlier read.
    m_traits.assign(1, GetNullTrait());
    for (std::vector<CTrait*>* list :
         {&m_education, &m_ordinary, &m_congenital, &m_personality, &m_lifestyle, &m_health, &m_priest}) {
        list->clear();
    }
    m_inbredTrait = GetNullTrait();
    m_kinslayerTrait = GetNullTrait();

    static const CKeyTable<CTraitDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](CTraitDatabase& database, CParser& p) {
             // The count before the insertion is the new trait's position: with the null trait and
             // two others present it is 3, and the trait lands in m_traits[3].
             CTrait* trait = database.AddTrait(
                 std::make_unique<CTrait>(p.GetKeyToken().GetText(), database.GetTraitCount()));
             p.ReadObject(*trait);
             // The flags are known only after the block is read. These tests are independent, so
             // one trait can enter several lists.
             if (trait->IsInbred()) database.m_inbredTrait = trait;
             if (trait->IsCongenital()) database.m_congenital.push_back(trait);
             if (trait->IsPersonality()) database.m_personality.push_back(trait);
             if (trait->IsLifestyle()) database.m_lifestyle.push_back(trait);
             if (trait->IsHealth()) database.m_health.push_back(trait);
             if (trait->IsPriest()) database.m_priest.push_back(trait);
             // This chain picks one branch at most: "kinslayer" joins neither list, and an
             // education trait stays out of the ordinary ones.
             if (trait->GetKey() == "kinslayer") {
                 database.m_kinslayerTrait = trait;
                 trait->SetKinslayer(true);
             } else if (trait->IsEducation()) {
                 database.m_education.push_back(trait);
             } else if (!trait->IsIncapacitating()) {
                 database.m_ordinary.push_back(trait);
             }
         }},
        KeyWording());
    KEYS.ReadFile(*this, parser, "traitdatabase");

    // Waits for the whole file, since a trait may name one that follows it.
    for (size_t i = 0; i < m_traits.size(); ++i) {
        CTrait* trait = m_traits[i];
        trait->ResolveReferences(*this);
        Log("traitdatabase", __LINE__, LOGCAT_SETUP)
            << "Trait #" << i << " tag = " << trait->GetKey() << " name = " << trait->GetName() << std::endl;
    }
}

CTrait* CTraitDatabase::GetTrait(const std::string& key) const {
    CTrait* trait = m_registry.Find(key);
    return trait ? trait : GetNullTrait();
}

CTrait* CTraitDatabase::GetTraitByIndex(int32_t index) const {
    if (index < 0 || index >= GetTraitCount()) return GetNullTrait();
    return m_traits[static_cast<size_t>(index)];
}

CTraitDatabase* GetTraitDatabase() {
    if (!g_traitDatabase) {
        CreateNullTrait();
        g_traitDatabase = new CTraitDatabase();
    }
    return g_traitDatabase;
}

void DestroyTraitDatabase() {
    // The database goes first because it points to the null trait. Trait pointers kept elsewhere
    // are invalid afterwards.
    delete g_traitDatabase;
    g_traitDatabase = nullptr;
    DestroyNullTrait();
}
