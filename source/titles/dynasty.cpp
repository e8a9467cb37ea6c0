// CDynasty: a family name shared by characters, with its members and clan titles; the null dynasty.
#include "source/titles/dynasty.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/titles/coatofarmsmanager.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"

namespace {

CDynasty* g_nullDynasty = nullptr;
int32_t g_dynastyIdCounter = 0;

CCulture* DefaultCulture() { return CCultureDatabase::GetInstance()->GetDefaultCulture(); }

// A new landed title made from the template with the key suffix, entered in the title database; the
// null landed title when the database has no such template.
// The templates of the two clan titles every dynasty has.
const char* const EMPEROR_CLAN_TEMPLATE = "e_clanleader";
const char* const KING_CLAN_TEMPLATE = "k_clanleader";

CLandedTitle* MakeClanTitle(const char* templateKey, int32_t id, bool isStatic) {
    CTitleDatabase* titles = GetTitleDatabase();
    const CLandedTitle* base = titles->GetLandedTitle(templateKey);
    if (!base->IsValid()) return GetNullLandedTitle();
    // A dynasty made again under its id (a save loaded after a reset of the game) takes the clan title
    // that is already there, so that loading never piles up copies of the same title.
    const std::string suffix = "_" + std::to_string(id);
    CLandedTitle* existing = titles->GetLandedTitle(base->GetTag() + suffix);
    if (existing->IsValid()) return existing;
    // A static dynasty's titles stay with the title database like those of the file; a generated
    // dynasty's are marked generated and go when the game is discarded.
    if (isStatic) return titles->CreateLandedTitle(base->GetTag() + suffix, base->GetTier(), base);
    return titles->CreateLandedTitleFrom(*base, suffix);
}

}  // namespace

CDynasty::CDynasty()
    : m_culture(DefaultCulture()),
      m_kingClanTitle(GetNullLandedTitle()),
      m_emperorClanTitle(GetNullLandedTitle()) {}

CDynasty::CDynasty(const std::string& name, CCulture* culture, bool newId)
    : m_name(name),
      m_culture(culture ? culture : DefaultCulture()),
      m_kingClanTitle(GetNullLandedTitle()),
      m_emperorClanTitle(GetNullLandedTitle()) {
    if (!newId) return;
    AssignNewId();
    if (m_name != NO_DYNASTY) CreateClanTitles();
}

CDynasty::~CDynasty() = default;

void CDynasty::SetCulture(CCulture* culture) { m_culture = culture ? culture : DefaultCulture(); }

void CDynasty::SetColor(const CColor& color) {
    m_color = color;
    m_colorSet = true;
}

void CDynasty::SetId(const CId& id) { CIdHolder::SetId(id); }

void CDynasty::AssignNewId() { SetId(CId(ID_TYPE_DYNASTY, static_cast<uint32_t>(++g_dynastyIdCounter))); }

namespace {

const CDynasty& Self(const CPersistent& record) { return static_cast<const CDynasty&>(record); }

const CRecordRegistration DYNASTY_RECORD({"dynasty", &CDynasty::Table, &MakeRecord<CDynasty>});

// The ids of the living members in the living list's order. A load makes the characters members in the
// order of their records; the running game lists them in the order they joined, which the succession
// and the rebel titles follow. Written only when the two orders differ.
const char* const LIVING_ORDER_KEY = "living_order";

// True when a load would list the dynasty's living members in another order than the living list's.
bool NeedsLivingOrder(const std::vector<CCharacter*>& living) {
    const CCharacterManager* manager = GetWorldCharacterManager();
    return living.size() > 1 && manager && !manager->IsInLivingOrder(living);
}

}  // namespace

SRecordTable CDynasty::Table() {
    typedef CDynasty D;
    struct SCultureField {
        static void Read(CParser& p, CDynasty& r) {
            std::string name;
            if (p.ReadString(name)) r.SetCulture(CCultureDatabase::GetInstance()->FindCulture(name));
        }
        static void Write(CWriter& w, int key, const CDynasty& r) {
            w.WriteString(key, r.m_culture->GetName());
        }
        static void Fill(CDynasty& r, const CId&) {
            CCulture* culture = CCultureDatabase::GetInstance()->GetFirstCulture();
            if (culture) r.SetCulture(culture);
        }
    };
    struct SCoatOfArmsField {
        static void Read(CParser& p, CDynasty& r) { r.ReadCoatOfArms(p); }
        static void Write(CWriter& w, int key, const CDynasty& r) { w.WriteObject(key, r.m_coatOfArms); }
        static void Fill(CDynasty& r, const CId&) {
            D& dynasty = r;
            dynasty.m_coatOfArms.m_template = 0;
            dynasty.m_coatOfArms.m_layers.assign(2, CCoatOfArmsLayer(1, 2, 3, 4, 5, 6));
        }
    };
    struct SCivilWarField {
        static void Read(CParser& p, CDynasty& r) { p.ReadId(r.m_civilWar); }
        static void Write(CWriter& w, int key, const CDynasty& r) { w.WriteId(key, r.m_civilWar); }
        static void Fill(CDynasty& r, const CId&) {
            const std::vector<CDynasty*>& dynasties = GetDynastyDatabase()->GetStaticDynasties();
            if (!dynasties.empty()) r.SetCivilWarDynasty(dynasties.back());
        }
    };
    struct SLivingOrderField {
        static void Read(CParser& p, CDynasty& r) {
            r.m_readLivingOrderLine = p.GetLineNumber();
            p.ReadIntList(r.m_readLivingOrder);
        }
        static void Write(CWriter& w, int key, const CDynasty& r) {
            const CCharacterManager* manager = GetWorldCharacterManager();
            std::vector<int> order;
            for (const CCharacter* member : r.m_living) {
                if (manager->IsFiledLiving(member))
                    order.push_back(static_cast<int>(member->GetId().GetId()));
            }
            w.WriteIntList(key, order);
        }
    };
    static const SRecordField FIELDS[] = {
        RecordField<&D::m_name>(TOKEN_NAME),
        // The culture by its name.
        RecordCustom<SCultureField>(TOKEN_CULTURE, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).m_culture->IsValid(); }),
        // A negative prestige (a data file's) is written too: a save's block without one means 0.
        RecordField<&D::m_prestige>(
            TOKEN_PRESTIGE, [](const CPersistent& r) { return Self(r).m_prestige != CFixedPoint(0); }),
        RecordCustom<SCoatOfArmsField>(TOKEN_COAT_OF_ARMS, RECORD_FORM_ANY,
                                       [](const CPersistent& r) { return Self(r).m_coatOfArms.IsSet(); }),
        RecordCustom<SCivilWarField>(
            TOKEN_CIVIL_WAR, RECORD_FORM_ANY,
            [](const CPersistent& r) { return Self(r).m_civilWar.HasId() && Self(r).m_civilWar.Get(); }),
        RecordField<&D::m_isCivilWar>(TOKEN_IS_CIVIL_WAR, &WhenSet<&D::m_isCivilWar>),
        RecordCustom<SLivingOrderField>(
            GetTokenId(LIVING_ORDER_KEY), RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return NeedsLivingOrder(Self(r).m_living); }),
    };
    return RecordTable(FIELDS);
}

void CDynasty::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CDynasty::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CDynasty>())) return;
    // The keys of the dynasties file that a save does not hold.
    static const CKeyTable<CDynasty> KEYS(
        {
            {TOKEN_COLOR, KEY_BLOCK,
             [](CDynasty& d, CParser& p) {
                 d.m_color.Read(p);
                 d.m_colorSet = true;
             }},
        },
        {KEY_ANY, [](CDynasty& d, CParser& p) { d.CIdHolder::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CDynasty::ReadCoatOfArms(CParser& parser) {
    if (!parser.ExpectBlockValue()) return;
    m_coatOfArms.Clear();
    parser.ReadObject(m_coatOfArms);
    const int32_t id = static_cast<int32_t>(GetId().GetId());
    CCoatOfArmsManager* manager = GetCoatOfArmsManager();
    manager->FixColours(m_coatOfArms, id);
    // Arms without a layer show nothing: they take no atlas cell.
    if (!m_coatOfArms.IsSet()) return;
    manager->Register(m_coatOfArms, id);
    TakeColorFromArms(m_coatOfArms);
}

void CDynasty::TakeColorFromArms(const CCoatOfArms& arms) {
    if (m_colorSet || !arms.IsSet()) return;
    if (const CColor* color = GetCoatOfArmsManager()->FindColor(arms.m_layers[0].m_color2)) SetColor(*color);
}

void CDynasty::SetCoatOfArms(const CCoatOfArms& arms) {
    if (!HasCoatOfArms()) TakeColorFromArms(arms);
    m_coatOfArms = arms;
    CDynasty* origin = GetCivilWarDynasty();
    if (!origin->IsValid()) return;
    // A dynasty of a civil-war split shows its origin's arms with the rebel emblem.
    CCoatOfArmsManager* manager = GetCoatOfArmsManager();
    for (CCoatOfArmsLayer& layer : m_coatOfArms.m_layers) layer.m_emblem = manager->GetRebelEmblem();
    manager->Register(m_coatOfArms, static_cast<int32_t>(GetId().GetId()));
}

void CDynasty::RegisterCoatOfArms() {
    if (m_coatOfArms.IsSet())
        GetCoatOfArmsManager()->Register(m_coatOfArms, static_cast<int32_t>(GetId().GetId()));
}

void CDynasty::PostRead() {
    if (!m_emperorClanTitle->IsValid()) CreateClanTitles();
}

CDynasty* CDynasty::GetCivilWarDynasty() {
    CIdHolder* found = m_civilWar.HasId() ? m_civilWar.Resolve() : nullptr;
    CDynasty* dynasty = dynamic_cast<CDynasty*>(found);
    return dynasty ? dynasty : GetNullDynasty();
}

void CDynasty::SetCivilWarDynasty(CDynasty* other) {
    if (other && other->IsValid()) {
        m_civilWar.SetObject(other);
    } else {
        m_civilWar = CNamedObjectRef();
    }
}

namespace {
// The bits of a member's lists.
constexpr uint8_t MEMBER_LIVING = 1;
constexpr uint8_t MEMBER_DEAD = 2;
}  // namespace

void CDynasty::AddMember(CCharacter* character, bool living) {
    CheckNotInParallelPass("a dynasty's members");
    const uint8_t bit = living ? MEMBER_LIVING : MEMBER_DEAD;
    uint8_t& lists = m_memberLists[character];
    if (lists & bit) return;
    lists |= bit;
    (living ? m_living : m_dead).push_back(character);
}

void CDynasty::RemoveMember(CCharacter* character) {
    CheckNotInParallelPass("a dynasty's members");
    const auto found = m_memberLists.find(character);
    if (found == m_memberLists.end()) return;
    // The lists keep their order: the members are walked in it.
    if (found->second & MEMBER_LIVING)
        m_living.erase(std::remove(m_living.begin(), m_living.end(), character), m_living.end());
    if (found->second & MEMBER_DEAD)
        m_dead.erase(std::remove(m_dead.begin(), m_dead.end(), character), m_dead.end());
    m_memberLists.erase(found);
}

void CDynasty::ClearMembers() {
    m_living.clear();
    m_dead.clear();
    m_memberLists.clear();
}

void CDynasty::ApplyReadLivingOrder(const std::string& fileName) {
    if (m_readLivingOrder.empty()) return;
    // Each living member by id, emptied as the saved order takes him: an id found no more is unknown or
    // named twice.
    std::unordered_map<int, CCharacter*> unplaced;
    unplaced.reserve(m_living.size());
    for (CCharacter* member : m_living) unplaced.emplace(static_cast<int>(member->GetId().GetId()), member);
    std::vector<CCharacter*> ordered;
    ordered.reserve(m_living.size());
    for (const int id : m_readLivingOrder) {
        const auto found = unplaced.find(id);
        if (found == unplaced.end()) {
            Log("dynasty", __LINE__, LOGCAT_ERROR)
                << "living_order of dynasty " << GetId().GetId() << " names " << id
                << ", no living member or named twice, in file " << fileName << " line "
                << m_readLivingOrderLine << ", skipped" << std::endl;
            continue;
        }
        ordered.push_back(found->second);
        unplaced.erase(found);
    }
    // The members the list did not name follow in their order.
    for (CCharacter* member : m_living) {
        if (unplaced.count(static_cast<int>(member->GetId().GetId()))) ordered.push_back(member);
    }
    m_living = std::move(ordered);
    m_readLivingOrder.clear();
}

void CDynasty::TakeMember(CCharacter* character, CDynasty* previous) {
    if (!character || !character->IsValid()) return;
    if (previous) previous->RemoveMember(character);
    const CDate today = GetWorldDate();
    const bool alive = character->GetDeathDate().GetYear() <= 1 || character->IsAliveOn(today);
    AddMember(character, alive);
}

int32_t CDynasty::CountLivingMembers() const {
    return static_cast<int32_t>(
        std::count_if(m_living.begin(), m_living.end(), [](const CCharacter* c) { return c->IsLiving(); }));
}

int32_t CDynasty::CountMemberTitlesOfTier(int32_t tier) const {
    int32_t count = 0;
    for (const CCharacter* member : m_living) {
        if (!member->IsLiving()) continue;
        for (const CLandedTitle* title : member->GetDemesne().GetTitles()) {
            if (title->GetTier() == tier) ++count;
        }
    }
    return count;
}

void CDynasty::CollectClans() {
    m_clans.clear();
    for (const CCharacter* member : m_living) {
        if (!member->IsLiving()) continue;
        CLandedTitle* clan = member->GetClan();
        if (std::find(m_clans.begin(), m_clans.end(), clan) == m_clans.end()) m_clans.push_back(clan);
    }
}

int32_t CDynasty::RepresentativeScore(int32_t ageYears, bool male, int32_t majorityYears, bool landed,
                                      int32_t wealth) {
    return ageYears + (male ? 500 : 0) + (ageYears >= majorityYears ? 700 : 0) + (landed ? 1000 : 0) +
           wealth / 200;
}

CCharacter* CDynasty::GetRepresentative() const {
    if (m_kingClanTitle->IsValid() && m_kingClanTitle->GetHolder()->IsValid())
        return m_kingClanTitle->GetHolder();
    const CDate today = GetWorldDate();
    const int32_t majority = CDefines::GetInstance()->GetCharacterValue(0).ToInt();
    CCharacter* best = GetNullCharacter();
    int32_t bestScore = 0;
    for (CCharacter* member : m_living) {
        if (!member->IsLiving() || !member->IsValid() || today < member->GetBirthDate()) continue;
        const int32_t age = YearsBetween(today, member->GetBirthDate());
        const bool landed = member->GetDemesne().GetTitles().GetCount() > 0;
        const int32_t score =
            RepresentativeScore(age, !member->IsFemale(), majority, landed, member->GetWealth().ToInt());
        if (!best->IsValid() || score > bestScore) {
            best = member;
            bestScore = score;
        }
    }
    return best;
}

void CDynasty::KeepFileState() {
    m_filePrestige = m_prestige;
    m_fileCivilWar = m_civilWar;
    m_fileIsCivilWar = m_isCivilWar;
}

void CDynasty::RestoreFileState() {
    m_prestige = m_filePrestige;
    m_civilWar = m_fileCivilWar;
    m_isCivilWar = m_fileIsCivilWar;
}

void CDynasty::ClearSavedState() {
    m_prestige = CFixedPoint(0);
    m_civilWar = CNamedObjectRef();
    m_isCivilWar = false;
}

void CDynasty::CheckExtinct() {
    if (std::any_of(m_living.begin(), m_living.end(), [](const CCharacter* c) { return c->IsLiving(); }))
        return;
    ClearMembers();
    m_prestige = CFixedPoint(0);
    // The full vacating of a title (its relations, realm and succession) comes with the holder changes;
    // here the title loses its holder and the holder the title.
    for (CLandedTitle* title : {m_kingClanTitle, m_emperorClanTitle}) {
        CCharacter* holder = title->GetHolder();
        if (!holder->IsValid()) continue;
        holder->GetDemesne().RemoveTitle(title);
        title->AssignHolder(nullptr);
    }
}

void CDynasty::CreateClanTitles() {
    const int32_t id = static_cast<int32_t>(m_id.GetId());
    m_emperorClanTitle = MakeClanTitle(EMPEROR_CLAN_TEMPLATE, id, m_static);
    m_kingClanTitle = MakeClanTitle(KING_CLAN_TEMPLATE, id, m_static);
    // The king clan serves the emperor clan de jure; a clan title taken over again keeps its one link.
    if (m_emperorClanTitle->IsValid() && m_kingClanTitle->IsValid() &&
        m_kingClanTitle->GetDeJureLiege() != m_emperorClanTitle)
        m_emperorClanTitle->AddDeJureVassal(m_kingClanTitle);
}

// ---- The null dynasty ----

CNullDynasty::CNullDynasty() = default;

std::string CNullDynasty::GetNameText() const { return LocalizeKey(GetName()); }

void CreateNullDynasty() {
    if (g_nullDynasty) return;
    g_nullDynasty = new CNullDynasty();
    g_nullDynasty->SetId(CId(ID_TYPE_DYNASTY, 0));
    g_nullDynasty->SetKingClanTitle(GetNullLandedTitle());
    g_nullDynasty->SetEmperorClanTitle(GetNullLandedTitle());
}

CDynasty* GetNullDynasty() {
    CreateNullDynasty();
    return g_nullDynasty;
}

void DestroyNullDynasty() {
    delete g_nullDynasty;
    g_nullDynasty = nullptr;
}

int32_t GetDynastyIdCounter() { return g_dynastyIdCounter; }

void SetDynastyIdCounter(int32_t value) { g_dynastyIdCounter = value; }

int32_t ClanTitleDynastyNumber(const std::string& key) {
    for (const char* base : {EMPEROR_CLAN_TEMPLATE, KING_CLAN_TEMPLATE}) {
        const std::string prefix = std::string(base) + "_";
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        int64_t number = 0;
        for (size_t i = prefix.size(); i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') return 0;
            number = number * 10 + (key[i] - '0');
            if (number > INT32_MAX) return 0;
        }
        return static_cast<int32_t>(number);
    }
    return 0;
}
