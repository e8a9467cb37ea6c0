// The province conditions: the yes/no and number families with their tables, culture, continent,
// flags, modifiers, buildings and location.
#include "source/conditions/provincetriggers.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/aiwishes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/valueplace.h"
#include "source/conditions/worldtriggers.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/continent.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/culturegroup.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

// The property a yes/no row asks about.
enum class EProvinceState : uint8_t {
    CAPITAL,
    CONSTRUCTION,
    EMPTY,
    HAS_OWNER,
    PORT,
    LAND,
    SIEGE,
    EMPTY_NEIGHBOUR,
    UNIT_IN_BATTLE,
    UNIT_IN_SIEGE,
};

// Where a row's line names the scope's province.
enum class ENamePlace : uint8_t { NONE, BEFORE, AFTER };

// A row ties one keyword to the property HasState checks and to its texts, so a new yes/no
// condition needs a row, an enum value and a case in HasState, while the trigger class stays as it
// is.
struct SProvinceStateRow {
    int32_t m_token;
    EProvinceState m_state;
    // Decides between ProvinceOrPlaceholder and ProvinceOf in Evaluate. With true, an id outside
    // the table is also answered for slot 0.
    bool m_zeroProvince;  // without a province: the answer for province 0 (else false)
    bool m_takesValue;    // false: the value is not read and the row asks for the property
    ENamePlace m_name;
    // Localisation keys: the pass text states that the property holds, the fail text that it does
    // not. Describe picks one from the value and the negation together.
    const char* m_passKey;
    const char* m_failKey;
};

// What a number row compares.
enum class EProvinceValue : uint8_t { REVOLT_RISK, PURE_REVOLT_RISK, UNITS, PROVINCE_ID, PORTS };

// The comparison is not part of the row: Evaluate picks it by m_value, strict for the two revolt
// risks, at least for units and ports, equal for the province id. A new row therefore needs its
// own case there.
struct SProvinceValueRow {
    int32_t m_token;
    EProvinceValue m_value;
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// FindFamilyRow searches by token and the triggers keep a pointer to the row found, so the table
// has to outlive them; as a namespace constant it does. EMPTY and HAS_OWNER are opposites for a
// real province, but without one the first answers false and the second asks slot 0.
const SProvinceStateRow STATE_ROWS[] = {
    {TOKEN_IS_CAPITAL, EProvinceState::CAPITAL, false, true, ENamePlace::NONE, "IS_CAPITAL", "ISNT_CAPITAL"},
    {TOKEN_CONSTRUCTION, EProvinceState::CONSTRUCTION, false, true, ENamePlace::NONE, "HAS_CONSTRUCTION",
     "NO_CONSTRUCTION"},
    {TOKEN_EMPTY, EProvinceState::EMPTY, false, true, ENamePlace::BEFORE, "IS_EMPTY", "IS_NOT_EMPTY"},
    {TOKEN_HAS_OWNER, EProvinceState::HAS_OWNER, true, true, ENamePlace::NONE, "HAVE_OWNER", "HAVE_NO_OWNER"},
    {TOKEN_PORT, EProvinceState::PORT, true, true, ENamePlace::AFTER, "HAVE_A_PORT_IN", "HAVE_NOT_A_PORT_IN"},
    {TOKEN_IS_LAND, EProvinceState::LAND, false, true, ENamePlace::NONE, "IS_LAND", "IS_NOT_LAND"},
    {TOKEN_HAS_SIEGE, EProvinceState::SIEGE, false, true, ENamePlace::AFTER, "HAVE_SIEGE_IN",
     "HAVE_NOT_SIEGE_IN"},
    {TOKEN_HAS_EMPTY_ADJACENT_PROVINCE, EProvinceState::EMPTY_NEIGHBOUR, false, true, ENamePlace::NONE,
     "HAVE_AT_LEAST_ONE_EMPTY_NEIGHBORING_PROVINCE", "HAVE_NO_EMPTY_NEIGHBORING_PROVINCE"},
    {TOKEN_UNIT_IN_BATTLE, EProvinceState::UNIT_IN_BATTLE, true, false, ENamePlace::NONE,
     "HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE"},
    {TOKEN_UNIT_IN_SIEGE, EProvinceState::UNIT_IN_SIEGE, true, false, ENamePlace::NONE, "HAVE_UNITS_IN_SIEGE",
     "HAVE_NO_UNITS_IN_SIEGE"},
};

const SProvinceValueRow VALUE_ROWS[] = {
    {TOKEN_REVOLT_RISK, EProvinceValue::REVOLT_RISK, "REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN"},
    {TOKEN_PURE_REVOLT_RISK, EProvinceValue::PURE_REVOLT_RISK, "PURE_REVOLT_RISK_HIGHER_THAN",
     "PURE_REVOLT_RISK_LOWER_THAN"},
    {TOKEN_UNITS_IN_PROVINCE, EProvinceValue::UNITS, "HAVE_MORE_UNITS_IN_THAN", "HAVE_LESS_UNITS_IN_THAN"},
    {TOKEN_PROVINCE_ID, EProvinceValue::PROVINCE_ID, "PROVINCE_IS", "PROVINCE_IS_NOT"},
    {TOKEN_NUM_OF_PORTS, EProvinceValue::PORTS, "HAVE_MORE_PORTS_THAN", "HAVE_LESS_PORTS_THAN"},
};

// The province of a real id (1 and up) in the table; null otherwise.
const CProvince* ProvinceOf(int32_t id) { return id > 0 ? FindWorldProvince(id) : nullptr; }

// One loop serves both unit states: sieging true asks IsSieging, false asks IsInCombat. The first
// match ends it, and a province with no units gives false.
bool AnyUnit(const CProvince& province, bool sieging) {
    for (const CUnit* unit : province.GetUnits()) {
        if (sieging ? unit->IsSieging() : unit->IsInCombat()) return true;
    }
    return false;
}

// A neighbour counts when it is a real province, is land and has no valid owner. Sea neighbours
// and ids that ProvinceOf rejects (0 and below, or not in the table) are skipped. A province
// without a template has no adjacencies to walk and gives false.
bool HasEmptyLandNeighbour(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    for (int32_t i = 0; i < shape->GetAdjacencyCount(); ++i) {
        const CProvince* neighbour = ProvinceOf(shape->GetNeighbour(i));
        if (neighbour && neighbour->IsLand() && !IsValidCharacter(neighbour->GetOwner())) return true;
    }
    return false;
}

bool HasState(EProvinceState state, const CProvince& province) {
    switch (state) {
        case EProvinceState::CAPITAL:
            // The capital is the first province of the owner's demesne: if that list starts with
            // 12, province 12 passes and the owner's other provinces do not.
            return province.GetId() == province.GetOwner()->GetDemesne().GetFirstProvinceValue();
        case EProvinceState::CONSTRUCTION:
            return province.IsConstructing();
        case EProvinceState::EMPTY:
            return !province.HasValidOwner();
        case EProvinceState::HAS_OWNER:
            return province.HasValidOwner();
        case EProvinceState::PORT:
            return province.GetTemplate() && province.GetTemplate()->IsCoastal();
        case EProvinceState::LAND:
            return province.IsLand();
        case EProvinceState::SIEGE:
            return province.HasSiege();
        case EProvinceState::EMPTY_NEIGHBOUR:
            return HasEmptyLandNeighbour(province);
        case EProvinceState::UNIT_IN_BATTLE:
            return AnyUnit(province, false);
        case EProvinceState::UNIT_IN_SIEGE:
            return AnyUnit(province, true);
    }
    // Reached when the state matches no case, which keeps a value outside the enum from running
    // off the end of the function.
    return false;
}

// Falls back to the database's default culture both for a null character and for one without a
// culture, so callers can compare the result without treating those as special.
const CCulture* CultureOf(const CCharacter* character) {
    const CCulture* culture = character ? character->GetCulture() : nullptr;
    return culture ? culture : CCultureDatabase::GetInstance()->GetDefaultCulture();
}

const CCultureGroup* GroupOf(const CCulture* culture) { return culture ? culture->GetGroup() : nullptr; }

}  // namespace

// Differs from ProvinceOf in its fallback: there an id of 0 gives null, here it gives slot 0.
// Conditions that use this one still get an answer in a scope without a province, so which of the
// two a condition calls is part of its meaning.
const CProvince* ProvinceOrPlaceholder(int32_t id) {
    const CWorldLists* lists = GetWorldLists();
    if (!lists) return nullptr;
    const CProvince* province = lists->GetProvinceSlot(id);
    return province ? province : lists->GetProvinceSlot(0);
}

void CheckProvinceId(int32_t id, const CToken& token) {
    const CWorldLists* lists = GetWorldLists();
    // While no table is loaded there is no range to compare with, so the id passes unreported and
    // is not checked again later.
    if (!lists || lists->GetProvinceSlotCount() == 0) return;
    // Slots run from 0 to the count less one: with 10 slots, 9 passes and 10 is logged. Id 0
    // passes too, being the placeholder. The id is only reported; the trigger keeps it as read.
    if (id < 0 || id >= lists->GetProvinceSlotCount()) CValuePlace::ReportUnknown("province", token);
}

// For 0 or an unknown id this is the name of slot 0, so a line that names a province still reads
// as a full sentence.
std::string ProvinceNameOf(int32_t id) {
    const CProvince* province = ProvinceOrPlaceholder(id);
    return province ? province->GetName() : std::string();
}

// ---- yes/no states ----

CProvinceStateTrigger::CProvinceStateTrigger(int token) : m_row(FindFamilyRow(STATE_ROWS, token)) {}

// A token without a row still gives a trigger. Its m_row is null, which Evaluate turns into false
// and Describe into an empty line.
std::unique_ptr<CTrigger> CProvinceStateTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CProvinceStateTrigger(token));
}

bool CProvinceStateTrigger::SetValue(CToken token) {
    // For rows that take no value the wanted answer is fixed to true before the token goes to the
    // base class, so unit_in_battle = no asks the same as unit_in_battle = yes.
    if (m_row && !m_row->m_takesValue) {
        m_value = true;
        return CTrigger::SetValue(token);
    }
    return SetBoolValue(token, m_value);
}

bool CProvinceStateTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_row) return false;
    const int32_t id = scope.GetProvinceId();
    const CProvince* province = m_row->m_zeroProvince ? ProvinceOrPlaceholder(id) : ProvinceOf(id);
    // A missing province gives false before the value is compared, so is_land = no is false too,
    // not true, when the scope has no province.
    if (!province) return false;
    // has_empty_adjacent_province = no asks that no land neighbour is empty, not the same as yes.
    return HasState(m_row->m_state, *province) == m_value;
}

std::string CProvinceStateTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!m_row) return std::string();
    // With value yes and no negation the two differ and the pass text is used; value no without
    // negation, or yes under a negation, makes them equal and gives the fail text; no under a
    // negation returns to the pass text.
    std::string line = LocalizeKey(negate == m_value ? m_row->m_failKey : m_row->m_passKey);
    if (m_row->m_name == ENamePlace::BEFORE) line = ProvinceNameOf(scope.GetProvinceId()) + line;
    if (m_row->m_name == ENamePlace::AFTER) line += ProvinceNameOf(scope.GetProvinceId());
    return line + "\n";
}

// ---- numbers ----

CProvinceValueTrigger::CProvinceValueTrigger(int token) : m_row(FindFamilyRow(VALUE_ROWS, token)) {}

std::unique_ptr<CTrigger> CProvinceValueTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CProvinceValueTrigger(token));
}

bool CProvinceValueTrigger::SetValue(CToken token) {
    SetIntValue(token, m_value);
    // Comes after SetIntValue because it checks the number just stored. The other rows hold
    // amounts, which have no table to be checked against.
    if (m_row && m_row->m_value == EProvinceValue::PROVINCE_ID) CheckProvinceId(m_value, token);
    return true;
}

bool CProvinceValueTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_row) return false;
    const int32_t id = scope.GetProvinceId();
    switch (m_row->m_value) {
        case EProvinceValue::REVOLT_RISK: {
            const CProvince* province = ProvinceOf(id);
            // Strictly above: with N = 3 a risk of 3 fails and 3.5 passes. The threshold becomes a
            // fixed-point number so that fractions of the risk count. Without a real province the
            // result is false whatever N is.
            return province && province->GetRevoltRisk() > CFixedPoint(m_value);
        }
        case EProvinceValue::PURE_REVOLT_RISK: {
            const CProvince* province = ProvinceOf(id);
            return province && province->ComputeRevoltRisk() > CFixedPoint(m_value);
        }
        case EProvinceValue::UNITS: {
            // Counts the units of slot 0 when the scope has no province. With N = 0 the condition
            // holds for whatever province is found.
            const CProvince* province = ProvinceOrPlaceholder(id);
            return province && province->GetUnits().GetCount() >= m_value;
        }
        case EProvinceValue::PROVINCE_ID:
            // Compares the bare ids without looking up a province, so it also answers while no
            // table is loaded.
            return id == m_value;
        case EProvinceValue::PORTS: {
            // The one row that asks about the scope's character; the province id is not used here.
            const CCharacter* character = scope.GetCharacterField();
            return IsValidCharacter(character) && character->GetDemesne().GetPortCount() >= m_value;
        }
    }
    return false;
}

std::string CProvinceValueTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!m_row) return std::string();
    const char* key = negate ? m_row->m_failKey : m_row->m_passKey;
    switch (m_row->m_value) {
        case EProvinceValue::UNITS:
            return LocalizeKeyWithArgs(key, "PROVINCE", ProvinceNameOf(scope.GetProvinceId()), "", "") +
                   std::to_string(m_value) + "\n";
        case EProvinceValue::PROVINCE_ID:
            // A hex escape takes in every hex digit that follows it. Y and W are not hex digits,
            // so each escape ends after A7; a letter from A to F in that place would become part
            // of the number.
            return LocalizeKey(key) + "\xA7Y" + ProvinceNameOf(m_value) + "\xA7W\n";
        default:
            return LocalizeKey(key) + std::to_string(m_value) + "\n";
    }
}

// ---- culture and culture_group ----

CCultureTrigger::CCultureTrigger(int token) : m_group(token == TOKEN_CULTURE_GROUP) {}

std::unique_ptr<CTrigger> CCultureTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CCultureTrigger(token));
}

bool CCultureTrigger::SetValue(CToken token) {
    const CCultureDatabase* cultures = CCultureDatabase::GetInstance();
    // Scope words are tried first, since they would otherwise be looked up as names and logged as
    // unknown. After one, both stored pointers stay null and the reference is found anew for each
    // scope.
    if (SetScopeWord(token)) return true;
    const std::string name = token.GetText();
    if (m_group) {
        m_cultureGroup = cultures->FindCultureGroup(name);
        // The lookup answers an unknown name with the null group, so the name is compared as well:
        // a script that names the null group by its own key keeps it, and other names that end
        // there are logged and cleared.
        if (m_cultureGroup == cultures->GetNullCultureGroup() && name != m_cultureGroup->GetKey()) {
            CValuePlace::ReportUnknown("culture_group", token);
            m_cultureGroup = nullptr;
        }
    } else {
        m_culture = cultures->FindCulture(name);
        // Same test with the default culture as the fallback: naming that culture outright is
        // valid, while a misspelt name is logged and set to null, so that it does not quietly
        // match characters of the default culture.
        if (m_culture == cultures->GetDefaultCulture() && name != m_culture->GetName()) {
            CValuePlace::ReportUnknown("culture", token);
            m_culture = nullptr;
        }
    }
    return true;
}

const CCulture* CCultureTrigger::GetReferenceCulture(const CEventScope& scope) const {
    const CCulture* culture = m_culture;
    if (HasScopeWord()) {
        const CCharacter* character = GetReferencedCharacter(scope);
        if (IsValidCharacter(character)) culture = CultureOf(character);
        // Comes second, so a referenced province wins over a referenced character when the scope
        // word gives both. When it gives neither, the stored pointer is returned, which is null
        // after a scope word.
        if (const CProvince* province = ProvinceOf(GetReferencedProvinceId(scope))) {
            culture = province->GetCulture();
        }
    }
    return culture;
}

// Follows the same order as GetReferenceCulture, province over character, but takes the group of
// the culture found. A culture without a group gives null, and Evaluate then answers false.
const CCultureGroup* CCultureTrigger::GetReferenceGroup(const CEventScope& scope) const {
    const CCultureGroup* group = m_cultureGroup;
    if (HasScopeWord()) {
        const CCharacter* character = GetReferencedCharacter(scope);
        if (IsValidCharacter(character)) group = GroupOf(CultureOf(character));
        if (const CProvince* province = ProvinceOf(GetReferencedProvinceId(scope))) {
            group = GroupOf(province->GetCulture());
        }
    }
    return group;
}

bool CCultureTrigger::Evaluate(const CEventScope& scope) const {
    // The subject: the scope's province, else its character (whose null stands for the default
    // culture, the null character being its own employer).
    const CProvince* province = ProvinceOf(scope.GetProvinceId());
    const CCulture* subject = province ? province->GetCulture() : CultureOf(scope.GetCharacterField());
    if (m_group) {
        const CCultureGroup* group = GetReferenceGroup(scope);
        // The reference is tested for null first; otherwise a subject without a group would match
        // a reference that names none.
        return group && GroupOf(subject) == group;
    }
    const CCulture* culture = GetReferenceCulture(scope);
    return culture && subject == culture;
}

std::string CCultureTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (m_group) {
        const CCultureGroup* group = GetReferenceGroup(scope);
        // No line is written when there is no group to name. The null group is left out as well,
        // although Evaluate does compare with it.
        if (!group || group == CCultureDatabase::GetInstance()->GetNullCultureGroup()) return std::string();
        return LocalizeKey(negate ? "HAVE_NOT_CULTURE_GROUP" : "HAVE_CULTURE_GROUP") +
               group->GetLocalisedName() + "\n";
    }
    const CCulture* culture = GetReferenceCulture(scope);
    if (!culture) return std::string();
    return LocalizeKey(negate ? "HAVNT_CULTURE" : "HAVE_CULTURE") + "\xA7Y" + culture->GetLocalisedName() +
           "\xA7W\n";
}

// ---- continent ----

bool CContinentTrigger::SetValue(CToken token) {
    // The name is stored before the lookup because Describe shows it when no continent was found.
    m_name = token.GetText();
    const CMap* map = CMap::GetCurrent();
    // The continent is looked up once, here, so the map has to be current before the script is
    // read. Without a map nothing is logged, the pointer stays null and the condition is false.
    m_continent = map ? map->FindContinent(m_name) : nullptr;
    if (map && !m_continent) CValuePlace::ReportUnknown("continent", token);
    return true;
}

bool CContinentTrigger::Evaluate(const CEventScope& scope) const {
    const CProvince* province = ProvinceOrPlaceholder(scope.GetProvinceId());
    return m_continent && province && province->GetContinent() == m_continent;
}

std::string CContinentTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    return ProvinceNameOf(scope.GetProvinceId()) +
           LocalizeKey(negate ? "IS_NOT_ON_THE_CONTINENT" : "IS_ON_THE_CONTINENT") +
           (m_continent ? m_continent->GetName() : m_name) + "\n";
}

// ---- has_province_flag ----

bool CHasProvinceFlagTrigger::SetValue(CToken token) {
    // The name is taken as written and not checked against a list, so a misspelt flag is not
    // logged and simply is not found set.
    m_flag = token.GetText();
    return true;
}

bool CHasProvinceFlagTrigger::Evaluate(const CEventScope& scope) const {
    const CProvince* province = ProvinceOrPlaceholder(scope.GetProvinceId());
    return province && FindSetFlag(&province->GetFlags(), m_flag) != nullptr;
}

std::string CHasProvinceFlagTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "HAVE_NOT_PROVINCE_FLAG" : "HAVE_PROVINCE_FLAG") + m_flag + "\n";
}

// ---- has_province_modifier ----

bool CHasProvinceModifierTrigger::SetValue(CToken token) {
    m_name = token.GetText();
    // Looked up once and kept as a pointer, so the modifiers must be loaded before the conditions
    // that name them. Evaluate compares by this pointer, while Describe prints the name from the
    // script.
    m_modifier = CStaticModifierManager::GetInstance()->GetModifier(m_name);
    if (!m_modifier) CValuePlace::ReportUnknown("modifier", token);
    return true;
}

bool CHasProvinceModifierTrigger::Evaluate(const CEventScope& scope) const {
    const CProvince* province = ProvinceOrPlaceholder(scope.GetProvinceId());
    return m_modifier && province && province->HasModifier(m_modifier);
}

std::string CHasProvinceModifierTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "DONT_HAVE_THE_PROVINCE_MODIFIER" : "HAVE_THE_PROVINCE_MODIFIER") + m_name +
           "\n";
}

// ---- has_building ----

bool CHasBuildingTrigger::SetValue(CToken token) {
    m_name = token.GetText();
    m_building = CBuildingDatabase::GetInstance()->FindBuildingOrNull(m_name);
    if (!m_building) CValuePlace::ReportUnknown("building", token);
    return true;
}

bool CHasBuildingTrigger::Evaluate(const CEventScope& scope) const {
    const CProvince* province = ProvinceOrPlaceholder(scope.GetProvinceId());
    // The null test on m_building comes first, so an unknown key gives false without asking the
    // castle.
    return m_building && province && province->GetCastle().HasBuilding(m_building);
}

std::string CHasBuildingTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    return LocalizeKeyWithArgs(negate ? "DONT_HAVE_A_X_INY" : "HAVE_A_X_INY", "X",
                               m_building ? m_building->GetName() : m_name, "Y",
                               ProvinceNameOf(scope.GetProvinceId())) +
           "\n";
}

void CHasBuildingTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate,
                                         int weight) const {
    // No wish is made under a negation, where the building would make the condition fail, nor for
    // an unknown key, nor when the building already stands. Testing m_building here also guards
    // the GetKey call below.
    if (negate || !m_building || Evaluate(scope)) return;
    agent.AddBuildingWish(m_building->GetKey(), scope.GetProvinceId(), weight);
}

// ---- at_location ----

bool CAtLocationTrigger::SetValue(CToken token) {
    SetFixedValue(token, m_value);
    // With a scope word the number is not the target, so the range check is left out;
    // SetFixedValue has to run first for HasScopeWord to know.
    if (!HasScopeWord()) CheckProvinceId(m_value.ToInt(), token);
    return true;
}

// Tries the scope word's province, then the referenced character's location, then the number. A
// referenced province of 0 means none and passes on to the character. A valid character without a
// location ends the search with 0 and does not fall through to the number.
int32_t CAtLocationTrigger::GetTargetProvinceId(const CEventScope& scope) const {
    if (HasScopeWord()) {
        const int32_t referenced = GetReferencedProvinceId(scope);
        if (referenced != 0) return referenced;
    }
    const CCharacter* character = GetReferencedCharacter(scope);
    if (IsValidCharacter(character)) {
        const CProvince* location = character->GetLocation();
        return location ? location->GetId() : 0;
    }
    return m_value.ToInt();
}

bool CAtLocationTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    if (!IsValidCharacter(character)) return false;
    const CProvince* location = character->GetLocation();
    // A character without a location counts as being in province 0, so the condition holds for him
    // when the target is 0 as well.
    return (location ? location->GetId() : 0) == GetTargetProvinceId(scope);
}

std::string CAtLocationTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!IsValidCharacter(scope.GetCharacterField())) return std::string();
    return LocalizeKey(negate ? "IS_NOT_LOCATED_IN" : "IS_LOCATED_IN") + " " +
           ProvinceNameOf(GetTargetProvinceId(scope)) + "\n";
}
