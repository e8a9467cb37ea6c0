// CCharacter: one person of the world: construction, reset, family links, traits and values; the null
// character and lookups by id. The save record is in charactersave.cpp.
#include "source/characters/character.h"

#include <algorithm>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/charactermanager.h"
#include "source/characters/characterpool.h"
#include "source/characters/incomingaction.h"
#include "source/characters/messageinterest.h"
#include "source/characters/objective.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/characters/pregnancy.h"
#include "source/characters/rejectedaction.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifier.h"
#include "source/map/technology.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

CCharacter* g_nullCharacter = nullptr;
// The adult age, computed when the first character is built; -1 before.
int32_t g_adultAge = -1;

}  // namespace

int32_t CCharacter::GetAdultAge() {
    if (g_adultAge < 0) {
        g_adultAge =
            CDefines::GetInstance()->GetCharacterValue(CDefines::CHARACTER_ADULT_AGE).GetRaw() / 1000;
    }
    return g_adultAge;
}

CCharacter::CCharacter(bool skipReset) : m_demesne(this) {
    GetAdultAge();
    m_fertility[0] = m_fertility[1] = CFixedPoint::FromRaw(600);
    m_health[0] = m_health[1] = CFixedPoint(5);
    m_culture = CCultureDatabase::GetInstance()->GetDefaultCulture();
    // One presence flag per trait: the traits must be read before any character is built.
    m_traitMembership.assign(static_cast<size_t>(GetTraitDatabase()->GetTraitCount()), 0);
    m_technologyFocus.assign(static_cast<size_t>(GetTechnologyGroupCount()), 0);
    if (!skipReset) {
        m_hostageAt = GetNullLandedTitle();
        Reset();
    }
}

CCharacter::~CCharacter() { ForgetPlotsAtTeardown(); }

void* CCharacter::operator new(std::size_t size, std::align_val_t alignment) {
    if (size != sizeof(CCharacter)) return ::operator new(size, alignment);
    return CCharacterPool::GetInstance().Allocate(size, static_cast<size_t>(alignment));
}

void CCharacter::operator delete(void* record, std::size_t size, std::align_val_t alignment) {
    if (!record) return;
    // The unsized form: not every compiler declares the sized aligned one by default.
    if (size != sizeof(CCharacter)) {
        ::operator delete(record, alignment);
        return;
    }
    CCharacterPool::GetInstance().Free(record);
}

void CCharacter::CreateId(const CId& id) {
    SetId(id);
    m_employer = this;
    m_host = this;
}

void CCharacter::Reset() {
    std::fill(m_traitMembership.begin(), m_traitMembership.end(), 0);
    // Ending a hostage stay comes with the hostage rules; the slot is emptied here.
    m_hostageAt = GetNullLandedTitle();
    // The history's hostage records fill the list again; the characters in it may be purged now.
    m_court.Reset();
    CCharacter* null = GetNullCharacter();
    m_heir = null;
    m_faction = 3;
    m_playable = false;
    m_rebel = false;
    m_ronin = false;
    m_human = false;
    m_name.clear();
    m_birthName.clear();
    m_province = 0;
    SetBuildingAction(-1, 0, 0);
    m_returnDate = CDate(0);
    m_deathDate = CDate();
    m_holdings.Reset();
    m_retinueStale = true;
    m_lastVictory = CDate();
    m_reignStart = CDate();
    m_commandedCombat.reset();
    KeepMorningAttributes();
    m_attributes = CAttributes();
    for (int32_t i = 0; i < CAttributes::COUNT; ++i) m_attributes.SetBase(i, -1);
    m_wealth = CFixedPoint();
    m_arquebuses = 0;
    m_currentIncome = CFixedPoint();
    m_monthlyStepDone = false;
    std::fill(std::begin(m_traitCounters), std::end(m_traitCounters), 0);
    m_culture = CCultureDatabase::GetInstance()->GetDefaultCulture();
    m_female = false;
    m_demesne.ClearAll();
    m_employer = this;
    m_host = this;
    m_fertility[0] = CFixedPoint::FromRaw(500);
    m_health[0] = CFixedPoint(5);
    m_family.SetSlots(null);
    m_spouses.Clear();
    m_lastSpouse = nullptr;
    m_family.GetChildren().Clear();
    m_flags.Clear();
    m_variables.Clear();
    m_traits.clear();
    RecountTraitSummary();
    m_minorTitles.clear();
    m_ownedRegiments.clear();
    m_unit = CObjectRef();
    m_unborn.clear();
    m_messageInterest.reset();
    m_prisoner = false;
    m_estimatedMonthlyIncome = CFixedPoint();
    m_averagedIncome = CFixedPoint();
    m_dna.Clear();
    m_aiHolder = nullptr;
    m_jobTitle = GetNullJobTitle();
    m_modifiers.Reset();
    m_monthlyHonor = CFixedPoint();
    m_clan = GetNullLandedTitle();
    m_opinions.Clear();
    m_portraitRefreshPending = true;
    m_portraitRefreshRead = false;
    m_readClan = nullptr;
    MarkModifiersDirty();
    m_aiData.Clear();
    m_knownPlots.clear();
    DropAmbitionAndPlots();
    // Unlike the rest of the record, the historical mark, the bastard mark and the dynasty are not
    // reset: a character read again from a save names them when they are set.
}

void CCharacter::ResetForRead() {
    // Mended: the armies his first block gave him go with it. Only forgotten, they stayed listed in their
    // provinces and registered under their ids (so that his new block's armies were refused as read
    // before), and nothing ever deleted them.
    if (CWorldLists* military = GetWorldLists()) {
        std::vector<CUnit*> units;
        for (CUnit* unit : m_demesne.GetUnits()) units.push_back(unit);
        for (CUnit* unit : units) military->DeleteUnit(unit);
    }
    Reset();
    // Mended: these are written only when set, so a character read again would otherwise keep values
    // (honour above all) that his new block no longer names, and would gain his timed modifiers twice.
    m_honor = CFixedPoint();
    m_regnalNumber = 0;
    m_estimatedYearlyIncome = CFixedPoint();
    m_lastRulerTerm = m_lastSeppukuDemand = m_lastNinja = CDate(0);
    m_conquered.clear();
    m_properties.Clear();
    m_nextImpregnation = 0;
    m_timedModifiers.Clear();
    m_triggeredModifiers.clear();
    m_countedTriggeredModifiers.clear();
    m_countedTriggeredKept = false;
    m_savedDirty = false;
    m_historical = false;
    m_bastard = false;
    // Read again, he must not stay listed by the dynasty his new block may no longer name.
    LeaveDynasty();
    m_dynasty = nullptr;
    m_dynastyId = CId();
}

bool CCharacter::IsLivingOn(CDate date) const {
    // The death date's year is 1 or less exactly when its raw value lies below year 2 (the year is the
    // day count truncated towards zero): a comparison instead of a decomposition, since every daily pass
    // asks this of every character.
    const int64_t sinceYearZero = static_cast<int64_t>(m_deathDate.GetRaw()) - CDate::YEAR_ZERO;
    return sinceYearZero < 2 * static_cast<int64_t>(CDate::HOURS_PER_YEAR) || IsAliveOn(date);
}

bool CCharacter::IsAlive() const { return IsAliveOn(GetWorldDate()); }

bool CCharacter::IsLiving() const { return IsLivingOn(GetWorldDate()); }

void CCharacter::SetName(const std::string& name) {
    if (m_birthName.empty()) {
        m_birthName = name;
    } else {
        m_name = name;
    }
}

void CCharacter::SetCulture(CCulture* culture) {
    m_culture = culture ? culture : CCultureDatabase::GetInstance()->GetDefaultCulture();
}

void CCharacter::SetDynasty(CDynasty* dynasty, const CId& id, bool updateMembers) {
    if (m_dynasty) m_dynasty->RemoveMember(this);
    m_dynasty = dynasty && dynasty->IsValid() ? dynasty : nullptr;
    m_dynastyId = id;
    if (m_dynasty && updateMembers) m_dynasty->TakeMember(this, nullptr);
}

void CCharacter::JoinDynasty() {
    if (m_dynasty) m_dynasty->TakeMember(this, m_dynasty);
}

void CCharacter::LeaveDynasty() {
    if (m_dynasty) m_dynasty->RemoveMember(this);
}

void CCharacter::RepairNullLinks() {
    CCharacter* null = GetNullCharacter();
    for (CCharacter** slot : {&m_host, &m_employer}) {
        if (!*slot) *slot = null;
    }
    // A child the save names but does not hold is dropped: the child list is walked by birth date, and
    // an empty entry there would be followed.
    for (int32_t dropped = m_family.RepairNullSlots(null); dropped > 0; --dropped) {
        Log("character", __LINE__, LOGCAT_ERROR)
            << "Dropped a child that does not exist of character (ID: " << GetId().GetId() << " )"
            << std::endl;
    }
}

void CCharacter::ValidateRelations() {
    UpdateAge();
    for (auto* node = m_spouses.GetHead(); node;) {
        auto* next = node->GetNext();
        CCharacter* spouse = node->GetValue();
        if (!spouse || !spouse->IsValid()) {
            Log("character", __LINE__, LOGCAT_GAME)
                << "Found non valid spouse (ID: "
                << (spouse ? static_cast<int32_t>(spouse->GetId().GetId()) : 0)
                << " ) of character (ID: " << GetId().GetId() << " )" << std::endl;
            m_spouses.RemoveNode(node);
        }
        node = next;
    }
    RefreshLastSpouse();
    RepairNullLinks();
    CCharacter* father = GetFather();
    if (father->IsValid() && !father->GetChildren().Contains(this)) {
        father->InsertChildByBirthDate(this);
        if (m_dynastyId != father->m_dynastyId && m_host == father)
            SetDynasty(father->m_dynasty, father->m_dynastyId);
    }
    CCharacter* mother = GetMother();
    if (mother->IsValid() && !mother->GetChildren().Contains(this)) mother->InsertChildByBirthDate(this);
    UpdateAge();
}

CCharacter* CCharacter::GetHeir() const { return m_heir ? m_heir : GetNullCharacter(); }

CNullCharacter::CNullCharacter() : CCharacter(true) {
    m_hostageAt = GetNullLandedTitle();
    m_faction = 3;
    // Every empty character reference points at the null character, his own included.
    m_family.SetSlots(this);
    m_heir = this;
}

void CreateNullCharacter() {
    if (g_nullCharacter) return;
    CNullCharacter* null = new CNullCharacter();
    g_nullCharacter = null;
    null->SetName(LocalizeKey("NO_CHAR"));
    null->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(-1)));
    // The holder of the null landed title, and of any title without one (CLandedTitle::GetHolder).
    null->MarkTitleHolder();
}

CCharacter* GetNullCharacter() {
    CreateNullCharacter();
    return g_nullCharacter;
}

CCharacter* GetCharacterById(const CId& id) {
    // While a save is loaded only its own characters count: the world it replaces may hold a character
    // under the same id, who must never be linked into the new world.
    if (const CCharacterManager* reading = GetWorldBeingRead()) {
        CCharacter* held = reading->FindHeld(id);
        return held ? held : GetNullCharacter();
    }
    CCharacter* character = dynamic_cast<CCharacter*>(FindById(id));
    return character ? character : GetNullCharacter();
}

CCharacter* GetCharacterById(uint32_t number) { return GetCharacterById(CId(ID_TYPE_CHARACTER, number)); }
