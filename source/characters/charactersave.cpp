// CCharacter: the save record (written in a fixed key order, read through a key table) and the
// pregnancy records it holds.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/triggeredmodifier.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"

namespace {

// Id type of dynasties: a bare number in the "dynasty" key is a dynasty number of this type.
constexpr int32_t DYNASTY_ID_TYPE = 46;

bool IsDateSet(CDate date) { return date.GetRaw() != 0; }

// Later than year 1, January 1 (the date of a new record).
bool IsAfterYearOne(CDate date) { return date > CDate(); }

void WriteDate(CWriter& writer, int keyId, CDate date) { writer.WriteString(keyId, date.ToString()); }

void WriteCharacter(CWriter& writer, int keyId, const CCharacter* character) {
    writer.WriteId(keyId, character->GetId());
}

bool IsSetCharacter(const CCharacter* character) { return character && character->IsValid(); }

// The key of a living character whose first monthly step is still due (a word that is no keyword).
const char* const MONTHLY_STEP_DUE_KEY = "monthly_step_due";
// One triggered modifier in force, by name, in list order.
const char* const TRIGGERED_MODIFIER_KEY = "triggered_modifier";
// The key of a living character whose portrait is to be chosen anew (a word that is no keyword).
const char* const PORTRAIT_REFRESH_DUE_KEY = "portrait_refresh_due";
// The key of the cached heir of a landed character (a word that is no keyword).
const char* const HEIR_KEY = "heir";
// The keys of a building action's kind and skill, beside its "action_location" (words that are no
// keywords); the job actions, when they come, save their action under "action".
const char* const BUILDING_ACTION_KEY = "building_action";
const char* const BUILDING_SKILL_KEY = "building_skill";

}  // namespace

void CCharacter::SPregnancy::WriteFields(CWriter& writer) const {
    writer.WriteId(TOKEN_MOTHER, (m_mother ? m_mother : GetNullCharacter())->GetId());
    writer.WriteId(TOKEN_FATHER, (m_father ? m_father : GetNullCharacter())->GetId());
    WriteDate(writer, TOKEN_DATE, m_date);
    if (m_bastard) writer.WriteBool(TOKEN_IS_BASTARD, true);
}

void CCharacter::SPregnancy::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<SPregnancy> KEYS(
        {{TOKEN_MOTHER, KEY_BLOCK,
          [](SPregnancy& r, CParser& p) { ReadPendingCharacterReference(p, &r.m_mother); }},
         {TOKEN_FATHER, KEY_BLOCK,
          [](SPregnancy& r, CParser& p) { ReadPendingCharacterReference(p, &r.m_father); }},
         {TOKEN_DATE, KEY_VALUE, [](SPregnancy& r, CParser& p) { p.ReadDate(r.m_date); }},
         {TOKEN_IS_BASTARD, KEY_VALUE, [](SPregnancy& r, CParser& p) { p.ReadBool(r.m_bastard); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CCharacter::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_BIRTH_NAME, m_birthName);
    if (!m_name.empty()) writer.WriteString(TOKEN_NAME, m_name);
    if (m_historical) writer.WriteBool(TOKEN_HISTORICAL, true);
    if (m_rebel) writer.WriteBool(TOKEN_REBEL, true);
    if (m_ronin) writer.WriteBool(TOKEN_RONIN, true);
    writer.WriteInt(TOKEN_PROVINCE, m_province);
    if (m_female) writer.WriteBool(TOKEN_FEMALE, true);
    WriteDate(writer, TOKEN_BIRTH_DATE, m_birthDate);
    if (IsDateSet(m_deathDate)) WriteDate(writer, TOKEN_DEATH_DATE, m_deathDate);
    if (IsDateSet(m_lastRulerTerm)) WriteDate(writer, TOKEN_LAST_RULER_TERM, m_lastRulerTerm);
    if (IsDateSet(m_lastSeppukuDemand)) WriteDate(writer, TOKEN_LAST_SEPPUKU_DEMAND, m_lastSeppukuDemand);
    if (IsDateSet(m_lastNinja)) WriteDate(writer, TOKEN_LAST_NINJA, m_lastNinja);
    if (GetHostageAt()->IsValid()) writer.WriteString(TOKEN_HOSTAGE, GetHostageAt()->GetTag());
    if (IsSetCharacter(GetFather())) WriteCharacter(writer, TOKEN_FATHER, GetFather());
    if (IsSetCharacter(GetMother())) WriteCharacter(writer, TOKEN_MOTHER, GetMother());
    for (const CCharacter* spouse : m_spouses)
        WriteCharacter(writer, TOKEN_SPOUSE, spouse ? spouse : GetNullCharacter());
    for (const CCharacter* child : m_family.GetChildren())
        WriteCharacter(writer, TOKEN_CHILD, child ? child : GetNullCharacter());
    writer.WriteObject(TOKEN_ATTRIBUTES, m_attributes);
    for (const CTrait* trait : m_traits) writer.WriteString(TOKEN_TRAIT, trait->GetKey());
    for (const CMinorTitle* title : m_minorTitles) writer.WriteString(TOKEN_TITLE, title->GetTag());
    if (GetJobTitle()->IsValid()) writer.WriteString(TOKEN_JOB_TITLE, GetJobTitle()->GetTag());
    writer.WriteFixedPoint(TOKEN_WEALTH, m_wealth);
    if (m_arquebuses != 0) writer.WriteInt(TOKEN_ARQUEBUS, m_arquebuses);
    writer.WriteFixedPoint(TOKEN_CURRENT_INCOME, m_currentIncome);
    writer.WriteFixedPoint(TOKEN_FERTILITY, m_fertility[0]);
    writer.WriteFixedPoint(TOKEN_HEALTH, m_health[0]);
    if (m_honor != CFixedPoint()) writer.WriteFixedPoint(TOKEN_HONOR, m_honor);
    writer.WriteString(TOKEN_CULTURE, m_culture->GetKey());
    if (m_history) writer.WriteObject(TOKEN_HISTORY, *m_history);
    if (!m_unborn.empty()) {
        writer.WriteKey(TOKEN_UNBORN);
        writer.BeginBlock();
        for (const std::unique_ptr<SPregnancy>& pregnancy : m_unborn) writer.WriteObject(*pregnancy);
        writer.EndBlock();
    }
    // A character without a dynasty writes the null dynasty's id (type 46, number 0).
    CObjectRef dynasty;
    dynasty.SetId(m_dynasty ? m_dynastyId : GetNullDynasty()->GetId());
    writer.WriteId(TOKEN_DYNASTY, dynasty);
    WriteCharacter(writer, TOKEN_EMPLOYER, m_employer ? m_employer : this);
    WriteCharacter(writer, TOKEN_HOST, m_host ? m_host : this);
    if (IsSetCharacter(GetRegent())) WriteCharacter(writer, TOKEN_REGENT, GetRegent());
    if (IsSetCharacter(GetBetrothed())) WriteCharacter(writer, TOKEN_BETROTHAL, GetBetrothed());
    // The heir as his titles' lines of succession last gave him: they are refreshed only when his titles
    // change, so a loaded game keeps the heir rather than choosing one anew on another day.
    if (IsSetCharacter(m_heir)) {
        static const int heirKey = GetTokenId(HEIR_KEY);
        WriteCharacter(writer, heirKey, m_heir);
    }
    writer.WriteObject(TOKEN_DEMESNE, m_demesne);
    if (m_prisoner) writer.WriteBool(TOKEN_IS_PRISONER, true);
    if (m_bastard) writer.WriteBool(TOKEN_IS_BASTARD, true);
    if (m_dna.IsSet()) writer.WriteString(TOKEN_DNA, m_dna.ToString());
    if (m_properties.IsSet()) writer.WriteString(TOKEN_PROPERTIES, m_properties.ToString());
    // The current income a second time: the reader keeps the last value, which is the same.
    if (m_currentIncome != CFixedPoint()) writer.WriteFixedPoint(TOKEN_CURRENT_INCOME, m_currentIncome);
    if (m_estimatedMonthlyIncome != CFixedPoint())
        writer.WriteFixedPoint(TOKEN_ESTIMATED_MONTHLY_INCOME, m_estimatedMonthlyIncome);
    if (m_estimatedYearlyIncome != CFixedPoint())
        writer.WriteFixedPoint(TOKEN_ESTIMATED_YEARLY_INCOME, m_estimatedYearlyIncome);
    if (m_averagedIncome != CFixedPoint()) writer.WriteFixedPoint(TOKEN_AVERAGED_INCOME, m_averagedIncome);
    // Only set flags and variables that are not zero are written, so a list of cleared flags or zeros
    // alone would write an empty block that reads back as none.
    if (m_flags.HasSetFlag()) writer.WriteObject(TOKEN_FLAGS, m_flags);
    if (m_variables.HasNonZeroValue()) writer.WriteObject(TOKEN_VARIABLES, m_variables);
    if (IsAfterYearOne(m_lastVictory)) WriteDate(writer, TOKEN_LAST_VICTORY, m_lastVictory);
    if (IsAfterYearOne(m_reignStart)) WriteDate(writer, TOKEN_REIGN_START, m_reignStart);
    for (int32_t id : m_conquered) writer.WriteInt(TOKEN_CONQUERED, id);
    m_pendingEvents.Write(writer);
    if (m_regnalNumber > 0) writer.WriteInt(TOKEN_REGNAL_NUMBER, m_regnalNumber);
    m_timedModifiers.Write(writer);
    if (!m_triggeredModifiers.empty()) {
        static const int triggeredKey = GetTokenId(TRIGGERED_MODIFIER_KEY);
        for (const CTriggeredModifier* modifier : m_triggeredModifiers)
            writer.WriteString(triggeredKey, modifier->GetTag());
    }
    // "action" and "return_date" come with the character actions; until then a building action is
    // saved by its kind, its province and the skill it was begun with, so that its construction goes on.
    if (m_buildingActionKind >= 0) {
        static const int buildingActionKey = GetTokenId(BUILDING_ACTION_KEY);
        static const int buildingSkillKey = GetTokenId(BUILDING_SKILL_KEY);
        writer.WriteInt(buildingActionKey, m_buildingActionKind);
        writer.WriteInt(TOKEN_ACTION_LOCATION, m_actionProvinceId);
        writer.WriteInt(buildingSkillKey, m_buildingSkill);
    }
    if (m_faction != 3) writer.WriteInt(TOKEN_FACTION, m_faction);
    writer.WriteInt(TOKEN_NEXT_IMPREGNATION, m_nextImpregnation);
    // A living character whose first monthly step has not run yet (new in play, or a new game's); a
    // record without the key has run it, so a loaded game does not run every monthly step again.
    if (!m_monthlyStepDone && IsLiving()) {
        static const int monthlyStepDueKey = GetTokenId(MONTHLY_STEP_DUE_KEY);
        writer.WriteBool(monthlyStepDueKey, true);
    }
    // Likewise the portrait chosen anew on the next day (his titles or office changed, or he is new).
    if (m_portraitRefreshPending && IsLiving()) {
        static const int portraitRefreshDueKey = GetTokenId(PORTRAIT_REFRESH_DUE_KEY);
        writer.WriteBool(portraitRefreshDueKey, true);
    }
    // "ai" comes with the character AI's memory.
    if (m_unit.HasId() && m_unit.Get()) writer.WriteId(TOKEN_UNIT, m_unit.GetId());
    // "character_action" and "rejected" come with the offers between characters.
}

void CCharacter::ReadField(CParser& parser, int keyId) {
    typedef CCharacter C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](C& c, CParser& p) { p.ReadString(c.m_name); }},
         {TOKEN_BIRTH_NAME, KEY_VALUE, [](C& c, CParser& p) { p.ReadString(c.m_birthName); }},
         {TOKEN_FERTILITY, KEY_VALUE, [](C& c, CParser& p) { p.ReadFixedPoint(c.m_fertility[0]); }},
         {TOKEN_HEALTH, KEY_VALUE, [](C& c, CParser& p) { p.ReadFixedPoint(c.m_health[0]); }},
         {TOKEN_WEALTH, KEY_VALUE, [](C& c, CParser& p) { p.ReadFixedPoint(c.m_wealth); }},
         {TOKEN_CURRENT_INCOME, KEY_VALUE, [](C& c, CParser& p) { p.ReadFixedPoint(c.m_currentIncome); }},
         {TOKEN_HONOR, KEY_VALUE, [](C& c, CParser& p) { p.ReadFixedPoint(c.m_honor); }},
         {TOKEN_ESTIMATED_MONTHLY_INCOME, KEY_VALUE,
          [](C& c, CParser& p) { p.ReadFixedPoint(c.m_estimatedMonthlyIncome); }},
         {TOKEN_AVERAGED_INCOME, KEY_VALUE, [](C& c, CParser& p) { p.ReadFixedPoint(c.m_averagedIncome); }},
         {TOKEN_ESTIMATED_YEARLY_INCOME, KEY_VALUE,
          [](C& c, CParser& p) { p.ReadFixedPoint(c.m_estimatedYearlyIncome); }},
         {TOKEN_PROVINCE, KEY_VALUE, [](C& c, CParser& p) { p.ReadInt(c.m_province); }},
         {TOKEN_REGNAL_NUMBER, KEY_VALUE, [](C& c, CParser& p) { p.ReadInt(c.m_regnalNumber); }},
         {TOKEN_ARQUEBUS, KEY_VALUE, [](C& c, CParser& p) { p.ReadInt(c.m_arquebuses); }},
         {TOKEN_NEXT_IMPREGNATION, KEY_VALUE, [](C& c, CParser& p) { p.ReadInt(c.m_nextImpregnation); }},
         {TOKEN_FACTION, KEY_VALUE,
          [](C& c, CParser& p) {
              if (!p.ReadInt(c.m_faction)) c.m_faction = 3;
          }},
         {TOKEN_REBEL, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_rebel); }},
         {TOKEN_RONIN, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_ronin); }},
         {TOKEN_FEMALE, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_female); }},
         {TOKEN_IS_PRISONER, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_prisoner); }},
         {TOKEN_HISTORICAL, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_historical); }},
         {TOKEN_IS_BASTARD, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_bastard); }},
         {PORTRAIT_REFRESH_DUE_KEY, KEY_VALUE, [](C& c, CParser& p) { p.ReadBool(c.m_portraitRefreshRead); }},
         {MONTHLY_STEP_DUE_KEY, KEY_VALUE,
          [](C& c, CParser& p) {
              bool due = false;
              if (p.ReadBool(due)) c.m_monthlyStepDone = !due;
          }},
         {TOKEN_BIRTH_DATE, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_birthDate); }},
         {TOKEN_DEATH_DATE, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_deathDate); }},
         {TOKEN_LAST_RULER_TERM, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_lastRulerTerm); }},
         {TOKEN_REIGN_START, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_reignStart); }},
         {TOKEN_LAST_VICTORY, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_lastVictory); }},
         {TOKEN_LAST_SEPPUKU_DEMAND, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_lastSeppukuDemand); }},
         {TOKEN_LAST_NINJA, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_lastNinja); }},
         // Without the character named, the employer and the host are he himself (as in a new record);
         // the other slots are empty and not written.
         {TOKEN_EMPLOYER, KEY_BLOCK,
          [](C& c, CParser& p) { ReadPendingCharacterReference(p, &c.m_employer, &c); }},
         {TOKEN_HOST, KEY_BLOCK, [](C& c, CParser& p) { ReadPendingCharacterReference(p, &c.m_host, &c); }},
         {TOKEN_FATHER, KEY_BLOCK,
          [](C& c, CParser& p) { ReadPendingCharacterReference(p, c.m_family.GetFatherSlot()); }},
         {TOKEN_MOTHER, KEY_BLOCK,
          [](C& c, CParser& p) { ReadPendingCharacterReference(p, c.m_family.GetMotherSlot()); }},
         {TOKEN_REGENT, KEY_BLOCK,
          [](C& c, CParser& p) { ReadPendingCharacterReference(p, c.m_family.GetRegentSlot()); }},
         {TOKEN_BETROTHAL, KEY_BLOCK,
          [](C& c, CParser& p) { ReadPendingCharacterReference(p, c.m_family.GetBetrothedSlot()); }},
         {HEIR_KEY, KEY_BLOCK, [](C& c, CParser& p) { ReadPendingCharacterReference(p, &c.m_heir); }},
         {TOKEN_SPOUSE, KEY_BLOCK, &C::ReadListEntry},
         {TOKEN_CHILD, KEY_BLOCK, &C::ReadListEntry},
         {TOKEN_DYNASTY, KEY_ANY, &C::ReadDynasty},
         // Mended: the record's key gives his id, under which he is registered; an `id` inside the record
         // that differs used to change the id he writes without registering it.
         {TOKEN_ID, KEY_ANY,
          [](C& c, CParser& p) {
              CId read;
              if (!p.ReadId(read) || read == c.GetId()) return;
              Log("charactersave", __LINE__, LOGCAT_ERROR)
                  << "Id " << read.GetId() << " " << read.GetType()
                  << " of character (ID: " << c.GetId().GetId()
                  << " ) differs from his key, ignored, in file " << p.GetFileName() << " : "
                  << p.GetLineNumber() << std::endl;
          }},
         {TOKEN_UNIT, KEY_BLOCK, [](C& c, CParser& p) { p.ReadId(c.m_unit); }},
         {TOKEN_ATTRIBUTES, KEY_BLOCK, [](C& c, CParser& p) { p.ReadObject(c.m_attributes); }},
         {TOKEN_DEMESNE, KEY_BLOCK, [](C& c, CParser& p) { p.ReadObject(c.m_demesne); }},
         {TOKEN_FLAGS, KEY_BLOCK, [](C& c, CParser& p) { p.ReadObject(c.m_flags); }},
         {TOKEN_VARIABLES, KEY_BLOCK, [](C& c, CParser& p) { p.ReadObject(c.m_variables); }},
         {TOKEN_TRAIT, KEY_VALUE, &C::ReadTrait},
         {TOKEN_CULTURE, KEY_VALUE,
          [](C& c, CParser& p) {
              std::string name;
              p.ReadString(name);
              c.SetCulture(CCultureDatabase::GetInstance()->FindCulture(name));
          }},
         {TOKEN_UNBORN, KEY_BLOCK, &C::ReadUnborn},
         {TOKEN_CONQUERED, KEY_VALUE,
          [](C& c, CParser& p) {
              int32_t id = 0;
              if (p.ReadInt(id) &&
                  std::find(c.m_conquered.begin(), c.m_conquered.end(), id) == c.m_conquered.end())
                  c.m_conquered.push_back(id);
          }},
         {TOKEN_TITLE, KEY_VALUE, &C::ReadMinorTitle},
         {TOKEN_JOB_TITLE, KEY_VALUE, &C::ReadJobTitle},
         {TOKEN_MODIFIER, KEY_BLOCK, [](C& c, CParser& p) { c.m_timedModifiers.ReadEntry(p); }},
         {TRIGGERED_MODIFIER_KEY, KEY_VALUE, &C::ReadTriggeredModifier},
         {TOKEN_DNA, KEY_VALUE,
          [](C& c, CParser& p) {
              std::string text;
              if (p.ReadString(text)) c.m_dna.FromString(text);
          }},
         {TOKEN_PROPERTIES, KEY_VALUE,
          [](C& c, CParser& p) {
              std::string text;
              if (p.ReadString(text)) c.m_properties.FromString(text);
          }},
         {TOKEN_HOSTAGE, KEY_VALUE, &C::ReadHostage},
         {TOKEN_RELIGION, KEY_IGNORED},
         {TOKEN_PRESTIGE, KEY_IGNORED},
         {TOKEN_HISTORY, KEY_BLOCK, &C::ReadHistory},
         {TOKEN_DELAYED_EVENT, KEY_ANY, [](C& c, CParser& p) { c.m_pendingEvents.ReadEntry(p); }},
         {TOKEN_ACTION, KEY_ANY, &C::SkipLaterKey},
         {TOKEN_ACTION_LOCATION, KEY_VALUE, [](C& c, CParser& p) { p.ReadInt(c.m_actionProvinceId); }},
         // A kind outside 0 to 2 is no building action.
         {BUILDING_ACTION_KEY, KEY_VALUE,
          [](C& c, CParser& p) {
              int32_t kind = -1;
              if (!p.ReadInt(kind)) return;
              if (kind < 0 || kind > 2) {
                  Log("charactersave", __LINE__, LOGCAT_ERROR)
                      << "Building action " << kind << " of character " << c.GetId().GetId()
                      << " is none, in file " << p.GetFileName() << " : " << p.GetLineNumber() << std::endl;
                  kind = -1;
              }
              c.m_buildingActionKind = kind;
          }},
         {BUILDING_SKILL_KEY, KEY_VALUE, [](C& c, CParser& p) { p.ReadInt(c.m_buildingSkill); }},
         {TOKEN_RETURN_DATE, KEY_ANY, &C::SkipLaterKey},
         {TOKEN_AI, KEY_ANY, &C::SkipLaterKey},
         {TOKEN_CHARACTER_ACTION, KEY_ANY, &C::SkipLaterKey},
         {TOKEN_REJECTED, KEY_ANY, &C::SkipLaterKey}},
        {KEY_ANY, [](C& c, CParser& p) { c.CIdHolder::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CCharacter::ReadListEntry(CParser& parser) {
    CList<CCharacter*>& list = parser.GetKeyId() == TOKEN_SPOUSE ? m_spouses : m_family.GetChildren();
    // An entry that names no character is taken out of the list again.
    ReadPendingCharacterReference(parser, &list.AddTail(nullptr)->GetValue(), nullptr, &list);
}

bool CCharacter::HoldsReferenceSlot(CCharacter* const* slot) const {
    const char* const address = reinterpret_cast<const char*>(slot);
    const char* const self = reinterpret_cast<const char*>(this);
    if (address >= self && address < self + sizeof(CCharacter)) return true;
    for (const CList<CCharacter*>* list : {&m_spouses, &m_family.GetChildren()}) {
        for (auto* node = list->GetHead(); node; node = node->GetNext()) {
            if (&node->GetValue() == slot) return true;
        }
    }
    for (const std::unique_ptr<SPregnancy>& pregnancy : m_unborn) {
        if (slot == &pregnancy->m_mother || slot == &pregnancy->m_father) return true;
    }
    return false;
}

void CCharacter::ReadDynasty(CParser& parser) {
    SReadId id;
    if (parser.IsValueBlock()) {
        parser.ReadId(id);
    } else {
        int32_t number = 0;
        id.m_line = parser.GetLineNumber();
        parser.ReadInt(number);
        id.m_id = CId(DYNASTY_ID_TYPE, static_cast<uint32_t>(number));
    }
    // Within a save he joins his dynasty once every block is read, in the order of the records.
    AddPendingDynasty(this, id, parser);
}

void CCharacter::JoinReadDynasty(const SReadId& id, const std::string& fileName) {
    // Mended: an id that names no dynasty was kept as read and written back.
    CDynasty* dynasty = dynamic_cast<CDynasty*>(FindById(id.m_id));
    if (!dynasty && id.m_id.GetId() != 0) {
        Log("charactersave", __LINE__, LOGCAT_ERROR)
            << "Unknown dynasty " << id.m_id.GetId() << " of character (ID: " << GetId().GetId()
            << " ) names no dynasty of the save, dropped, in file " << fileName << " : " << id.m_line
            << std::endl;
    }
    SetDynasty(dynasty, dynasty ? id.m_id : CId());
}

void CCharacter::ReadTrait(CParser& parser) {
    std::string key;
    parser.ReadString(key);
    CTrait* trait = GetTraitDatabase()->GetTrait(key);
    if (!trait->IsValid()) {
        Log("charactersave", __LINE__, LOGCAT_ERROR)
            << "Unknown trait '" << key << "' of character " << GetId().GetId() << " in file "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << ", skipped" << std::endl;
        return;
    }
    if (!HasTrait(trait)) AddTrait(trait, false);
}

void CCharacter::ReadMinorTitle(CParser& parser) {
    std::string key;
    if (!parser.ReadString(key) || key.empty()) return;
    CMinorTitle* title = GetTitleDatabase()->GetMinorTitle(key);
    if (title && title->IsValid()) {
        m_minorTitles.push_back(title);
        return;
    }
    // Mended: a key that names no minor title was kept and written back.
    LogUnknownTitle(parser, "minor title", key);
}

void CCharacter::ReadJobTitle(CParser& parser) {
    std::string key;
    if (!parser.ReadString(key) || key.empty()) return;
    CJobTitle* title = GetTitleDatabase()->GetJobTitle(key);
    // The council is joined in the link pass of the load.
    if (title->IsValid()) {
        m_jobTitle = title;
        return;
    }
    // Mended: a key that names no office was kept and written back.
    m_jobTitle = GetNullJobTitle();
    LogUnknownTitle(parser, "job title", key);
}

void CCharacter::LogUnknownTitle(const CParser& parser, const char* what, const std::string& key) const {
    Log("charactersave", __LINE__, LOGCAT_ERROR)
        << "The " << what << " " << key << " of character " << GetId().GetId()
        << " names no title, dropped, in file " << parser.GetFileName() << " : " << parser.GetLineNumber()
        << std::endl;
}

void CCharacter::ReadHostage(CParser& parser) {
    std::string key;
    parser.ReadString(key);
    CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(key);
    m_hostageAt = title->IsValid() && title->IsEmperorTier() ? title : GetNullLandedTitle();
    if (!title->IsValid()) LogUnknownTitle(parser, "hostage clan", key);
}

void CCharacter::ReadUnborn(CParser& parser) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        // Each record is a block without a key.
        if (!parser.IsValueBlock() || parser.IsBlockStatement()) {
            parser.ReportUnexpected();
            continue;
        }
        auto pregnancy = std::make_unique<SPregnancy>();
        pregnancy->m_mother = pregnancy->m_father = GetNullCharacter();
        SPregnancy* record = pregnancy.get();
        m_unborn.push_back(std::move(pregnancy));
        parser.ReadObject(*record);
    }
    parser.ConsumeBlockEnd();
}

namespace {
CCharacter::HistoryFactory g_historyFactory = nullptr;
}  // namespace

void CCharacter::SetHistoryFactory(HistoryFactory factory) { g_historyFactory = factory; }
CCharacter::HistoryFactory CCharacter::GetHistoryFactory() { return g_historyFactory; }

void CCharacter::ReadHistory(CParser& parser) {
    if (!m_history && g_historyFactory) m_history = g_historyFactory(this);
    if (!m_history) {
        SkipLaterKey(parser);
        return;
    }
    parser.ReadObject(*m_history);
}

void CCharacter::SkipLaterKey(CParser& parser) {
    Log("charactersave", __LINE__, LOGCAT_ERROR)
        << "Key '" << parser.GetKeyToken().GetText() << "' of character " << GetId().GetId()
        << " is kept by a subsystem that is not built yet, skipped, in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
    parser.SkipValue();
}

void CCharacter::ReadTriggeredModifier(CParser& parser) {
    std::string name;
    if (!parser.ReadString(name)) return;
    const CTriggeredModifier* modifier = CTriggeredModifierManager::GetInstance()->FindModifier(name);
    if (!modifier) {
        Log("charactersave", __LINE__, LOGCAT_ERROR)
            << "Triggered modifier '" << name << "' of character " << GetId().GetId() << " is none, in file "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        return;
    }
    if (std::find(m_triggeredModifiers.begin(), m_triggeredModifiers.end(), modifier) ==
        m_triggeredModifiers.end())
        m_triggeredModifiers.push_back(modifier);
}
