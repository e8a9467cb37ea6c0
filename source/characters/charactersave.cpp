// CCharacter: the save record (written in a fixed key order, read through a key table) and the
// pregnancy records it holds.
#include <algorithm>
#include <memory>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/charactermanager.h"
#include "source/characters/incomingaction.h"
#include "source/characters/pregnancy.h"
#include "source/characters/rejectedaction.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifier.h"
#include "source/map/triggeredmodifier.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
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

void WriteCharacter(CWriter& writer, int keyId, const CCharacter* character) {
    writer.WriteId(keyId, character->GetId());
}

bool IsSetCharacter(const CCharacter* character) { return character && character->IsValid(); }

// The key of a living character whose first monthly step is still due (a word that is no keyword).
const char* const MONTHLY_STEP_DUE_KEY = "monthly_step_due";
// One triggered modifier in force, by name, in list order.
const char* const TRIGGERED_MODIFIER_KEY = "triggered_modifier";
// The triggered modifiers his total counts, by name, when they differ from those in force (a monthly
// update since his last recalculation); an empty block when it counts none.
const char* const COUNTED_TRIGGERED_MODIFIERS_KEY = "counted_triggered_modifiers";
// The key of the clan of a living character whose clan is not the one his liege chain gives (a word that
// is no keyword).
const char* const KEPT_CLAN_KEY = "kept_clan";
// The key of a living character whose modifier total waits for its recalculation (a word that is no
// keyword).
const char* const MODIFIERS_DIRTY_KEY = "modifiers_dirty";
// The key of a living character whose portrait is to be chosen anew (a word that is no keyword).
const char* const PORTRAIT_REFRESH_DUE_KEY = "portrait_refresh_due";
// The key of the cached heir of a landed character (a word that is no keyword).
const char* const HEIR_KEY = "heir";
// The keys of a building action's kind and skill, beside its "action_location" (words that are no
// keywords); a job action is saved under "action" instead.
const char* const BUILDING_ACTION_KEY = "building_action";
const char* const BUILDING_SKILL_KEY = "building_skill";
// The realm strength of the last day: each day's sum reads the vassals' values of the day before, so a
// loaded game needs them as they were, not summed afresh.
const char* const REALM_STRENGTH_KEY = "realm_strength";

bool HasBuildingAction(const CPersistent& record);
bool HasJobActionRecord(const CPersistent& record);
bool HasActionLocation(const CPersistent& record);

CCharacter::HistoryFactory g_historyFactory = nullptr;

const CRecordRegistration CHARACTER_RECORD({"character", &CCharacter::Table, &MakeRecord<CCharacter>});

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The character's record

namespace {

const CCharacter& Self(const CPersistent& record) { return static_cast<const CCharacter&>(record); }
CCharacter& Self(CPersistent& record) { return static_cast<CCharacter&>(record); }

// A block of keyless records under the key, in their order.
template <typename Record>
void WriteRecordBlock(CWriter& writer, int key, const std::vector<std::unique_ptr<Record>>& records) {
    writer.WriteKey(key);
    writer.BeginBlock();
    for (const std::unique_ptr<Record>& record : records) writer.WriteObject(*record);
    writer.EndBlock();
}

template <auto Member>
bool WhenDateSet(const CPersistent& record) {
    return IsDateSet(Self(record).*Member);
}
template <auto Member>
bool WhenAfterYearOne(const CPersistent& record) {
    return IsAfterYearOne(Self(record).*Member);
}

// A character slot of the record: a member of his own or one of his family's.
typedef CCharacter** (*SlotOf)(CCharacter& character);
template <auto Member>
CCharacter** MemberSlot(CCharacter& character) {
    return &(character.*Member);
}
template <auto Family, CCharacter** (CCharacterFamily::*Slot)()>
CCharacter** FamilySlot(CCharacter& character) {
    return ((character.*Family).*Slot)();
}
// The slots are only read when the record is written.
template <SlotOf Slot>
CCharacter* InSlot(const CPersistent& record) {
    return *Slot(const_cast<CCharacter&>(Self(record)));
}

// A character named by his id, read as a pending reference that is linked once every block is read; a
// slot that names no one is not written.
template <SlotOf Slot>
void ReadSlot(CParser& parser, CPersistent& record) {
    ReadPendingCharacterReference(parser, Slot(Self(record)));
}
template <SlotOf Slot>
void WriteSlot(CWriter& writer, int key, const CPersistent& record) {
    WriteCharacter(writer, key, InSlot<Slot>(record));
}
template <SlotOf Slot>
bool WhenSlotSet(const CPersistent& record) {
    return IsSetCharacter(InSlot<Slot>(record));
}
// A character of the world to name in a filled record (the record registry's round trip).
CCharacter* Named(const CId& reference) { return GetCharacterById(reference); }
template <SlotOf Slot>
void FillSlot(CPersistent& record, const CId& reference) {
    *Slot(Self(record)) = Named(reference);
}
template <SlotOf Slot>
constexpr SRecordHandlers SlotHandlers() {
    return {&ReadSlot<Slot>, &WriteSlot<Slot>, &FillSlot<Slot>};
}
// The same for a slot that is he himself when it names no one: always written.
template <SlotOf Slot>
void ReadOwnSlot(CParser& parser, CPersistent& record) {
    ReadPendingCharacterReference(parser, Slot(Self(record)), &Self(record));
}
template <SlotOf Slot>
void WriteOwnSlot(CWriter& writer, int key, const CPersistent& record) {
    const CCharacter* character = InSlot<Slot>(record);
    WriteCharacter(writer, key, character ? character : &Self(record));
}
template <SlotOf Slot>
constexpr SRecordHandlers OwnSlotHandlers() {
    return {&ReadOwnSlot<Slot>, &WriteOwnSlot<Slot>, &FillSlot<Slot>};
}

// A face or body code written as its letters when set.
template <auto Member>
void ReadCode(CParser& parser, CPersistent& record) {
    std::string text;
    if (parser.ReadString(text)) (Self(record).*Member).FromString(text);
}
template <auto Member>
void WriteCode(CWriter& writer, int key, const CPersistent& record) {
    writer.WriteString(key, (Self(record).*Member).ToString());
}
template <auto Member>
bool WhenCodeSet(const CPersistent& record) {
    return (Self(record).*Member).IsSet();
}
template <auto Member>
void FillCode(CPersistent& record, const CId&) {
    (Self(record).*Member).FromString("bcdefghijklmnop");
}

// The first title of the list that answers true, or null (a filled record names it).
template <class T, class Test>
T* FirstOf(const std::vector<T*>& titles, Test test) {
    for (T* title : titles) {
        if (test(title)) return title;
    }
    return nullptr;
}

}  // namespace

SRecordTable CCharacter::Table() {
    typedef CCharacter C;
    constexpr SlotOf FATHER = &FamilySlot<&C::m_family, &CCharacterFamily::GetFatherSlot>;
    constexpr SlotOf MOTHER = &FamilySlot<&C::m_family, &CCharacterFamily::GetMotherSlot>;
    constexpr SlotOf REGENT = &FamilySlot<&C::m_family, &CCharacterFamily::GetRegentSlot>;
    constexpr SlotOf BETROTHED = &FamilySlot<&C::m_family, &CCharacterFamily::GetBetrothedSlot>;
    constexpr SlotOf EMPLOYER = &MemberSlot<&C::m_employer>;
    constexpr SlotOf HOST = &MemberSlot<&C::m_host>;
    constexpr SlotOf HEIR = &MemberSlot<&C::m_heir>;
    // The custom fields' handlers, one struct a key, in the order of the table below.
    struct SHostageField {
        static void Read(CParser& p, CCharacter& r) { r.ReadHostage(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteString(key, r.GetHostageAt()->GetTag());
        }
        static void Fill(CCharacter& r, const CId&) {
            CLandedTitle* clan = FirstOf(GetTitleDatabase()->GetLandedTitles(),
                                         [](CLandedTitle* title) { return title->IsEmperorTier(); });
            if (clan) r.m_hostageAt = clan;
        }
    };
    struct SSpouseField {
        static void Read(CParser& p, CCharacter& r) { r.ReadListEntry(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            for (const CCharacter* spouse : r.m_spouses)
                WriteCharacter(w, key, spouse ? spouse : GetNullCharacter());
        }
        static void Fill(CCharacter& r, const CId& id) {
            r.m_spouses.AddTail(Named(id));
            r.RefreshLastSpouse();
        }
    };
    struct SChildField {
        static void Read(CParser& p, CCharacter& r) { r.ReadListEntry(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            for (const CCharacter* child : r.m_family.GetChildren())
                WriteCharacter(w, key, child ? child : GetNullCharacter());
        }
        static void Fill(CCharacter& r, const CId& id) { r.m_family.GetChildren().AddTail(Named(id)); }
    };
    struct STraitField {
        static void Read(CParser& p, CCharacter& r) { r.ReadTrait(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            for (const CTrait* trait : r.m_traits) w.WriteString(key, trait->GetKey());
        }
        static void Fill(CCharacter& r, const CId&) {
            // The last trait read (the first entry is the null trait).
            const CTraitDatabase* traits = GetTraitDatabase();
            r.AddTrait(traits->GetTraitByIndex(traits->GetTraitCount() - 1), false);
        }
    };
    struct SMinorTitleField {
        static void Read(CParser& p, CCharacter& r) { r.ReadMinorTitle(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            for (const CMinorTitle* title : r.m_minorTitles) w.WriteString(key, title->GetTag());
        }
        static void Fill(CCharacter& r, const CId&) {
            CMinorTitle* title =
                FirstOf(GetTitleDatabase()->GetMinorTitles(), [](CMinorTitle* t) { return t->IsValid(); });
            if (title) r.m_minorTitles.push_back(title);
        }
    };
    struct SJobTitleField {
        static void Read(CParser& p, CCharacter& r) { r.ReadJobTitle(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteString(key, r.GetJobTitle()->GetTag());
        }
        static void Fill(CCharacter& r, const CId&) {
            CJobTitle* title =
                FirstOf(GetTitleDatabase()->GetJobTitles(), [](CJobTitle* t) { return t->IsValid(); });
            if (title) r.m_jobTitle = title;
        }
    };
    struct SCultureField {
        static void Read(CParser& p, CCharacter& r) {
            std::string name;
            p.ReadString(name);
            r.SetCulture(CCultureDatabase::GetInstance()->FindCulture(name));
        }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteString(key, r.m_culture->GetKey());
        }
        static void Fill(CCharacter& r, const CId&) {
            CCulture* culture = CCultureDatabase::GetInstance()->GetFirstCulture();
            if (culture) r.SetCulture(culture);
        }
    };
    struct SHistoryField {
        static void Read(CParser& p, CCharacter& r) { r.ReadHistory(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) { w.WriteObject(key, *r.m_history); }
        static void Fill(CCharacter& r, const CId&) {
            CCharacter& c = r;
            if (!c.m_history && g_historyFactory) c.m_history = g_historyFactory(&c);
        }
    };
    struct SUnbornField {
        static void Read(CParser& p, CCharacter& r) { r.ReadUnborn(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) { WriteRecordBlock(w, key, r.m_unborn); }
        static void Fill(CCharacter& r, const CId& id) {
            r.m_unborn.push_back(
                std::make_unique<CPregnancy>(Named(id), GetNullCharacter(), CDate("1600.3.4"), true));
        }
    };
    struct SDynastyField {
        static void Read(CParser& p, CCharacter& r) { r.ReadDynasty(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            const CCharacter& c = r;
            CObjectRef dynasty;
            dynasty.SetId(c.m_dynasty ? c.m_dynastyId : GetNullDynasty()->GetId());
            w.WriteId(key, dynasty);
        }
        static void Fill(CCharacter& r, const CId&) {
            CDynasty* dynasty =
                FirstOf(GetDynastyDatabase()->GetStaticDynasties(), [](CDynasty* d) { return d->IsValid(); });
            if (dynasty) r.SetDynasty(dynasty, dynasty->GetId());
        }
    };
    struct SConqueredField {
        static void Read(CParser& p, CCharacter& r) {
            std::vector<int32_t>& conquered = r.m_conquered;
            int32_t id = 0;
            if (p.ReadInt(id) && std::find(conquered.begin(), conquered.end(), id) == conquered.end())
                conquered.push_back(id);
        }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            for (int32_t id : r.m_conquered) w.WriteInt(key, id);
        }
        static void Fill(CCharacter& r, const CId&) { r.m_conquered = {4, 9}; }
    };
    struct SDelayedEventField {
        static void Read(CParser& p, CCharacter& r) { r.m_pendingEvents.ReadEntry(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) { r.m_pendingEvents.Write(w, key); }
    };
    struct SModifierField {
        static void Read(CParser& p, CCharacter& r) {
            r.m_timedModifiers.ReadEntry(p);
            r.WatchModifiers();
        }
        static void Write(CWriter& w, int key, const CCharacter& r) { r.m_timedModifiers.Write(w, key); }
    };
    struct STriggeredModifierField {
        static void Read(CParser& p, CCharacter& r) { r.ReadTriggeredModifier(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            for (const CTriggeredModifier* modifier : r.m_triggeredModifiers)
                w.WriteString(key, modifier->GetTag());
        }
    };
    struct SCountedTriggeredModifiersField {
        static void Read(CParser& p, CCharacter& r) { r.ReadCountedTriggeredModifiers(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteKey(key);
            w.BeginBlock();
            for (const CTriggeredModifier* modifier : r.m_countedTriggeredModifiers)
                w.WriteQuotedString(modifier->GetTag());
            w.EndBlock();
        }
    };
    struct SActionField {
        static void Read(CParser& p, CCharacter& r) { r.ReadJobAction(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteInt(key, r.GetJobAction()->GetIndex());
        }
    };
    struct SBuildingActionField {
        static void Read(CParser& p, CCharacter& r) {
            CCharacter& c = r;
            int32_t kind = -1;
            if (!p.ReadInt(kind)) return;
            if (kind < 0 || kind > 2) {
                Log("charactersave", __LINE__, LOGCAT_ERROR)
                    << "Building action " << kind << " of character " << c.GetId().GetId()
                    << " is none, in file " << p.GetFileName() << " : " << p.GetLineNumber() << std::endl;
                kind = -1;
            }
            c.m_buildingActionKind = kind;
        }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteInt(key, r.m_buildingActionKind);
        }
        static void Fill(CCharacter& r, const CId&) { r.m_buildingActionKind = 2; }
    };
    struct SFactionField {
        static void Read(CParser& p, CCharacter& r) {
            CCharacter& c = r;
            if (!p.ReadInt(c.m_faction)) c.m_faction = 3;
        }
        static void Write(CWriter& w, int key, const CCharacter& r) { w.WriteInt(key, r.m_faction); }
        static void Fill(CCharacter& r, const CId&) { r.m_faction = 1; }
    };
    struct SMonthlyStepDueField {
        static void Read(CParser& p, CCharacter& r) {
            bool due = false;
            if (p.ReadBool(due)) r.m_monthlyStepDone = !due;
        }
        static void Write(CWriter& w, int key, const CCharacter&) { w.WriteBool(key, true); }
        static void Fill(CCharacter& r, const CId&) { r.m_monthlyStepDone = false; }
    };
    struct SKeptClanField {
        static void Read(CParser& p, CCharacter& r) {
            std::string tag;
            if (!p.ReadString(tag)) return;
            // The null title's tag keeps him without a clan.
            CLandedTitle* clan = tag == GetNullLandedTitle()->GetTag()
                                     ? GetNullLandedTitle()
                                     : GetTitleDatabase()->GetLandedTitle(tag);
            if (clan->IsValid() || clan == GetNullLandedTitle()) {
                r.m_readClan = clan;
                return;
            }
            Log("charactersave", __LINE__, LOGCAT_ERROR)
                << "The kept clan " << tag << " of character " << r.GetId().GetId()
                << " names no landed title, skipped, in file " << p.GetFileName() << " : "
                << p.GetLineNumber() << std::endl;
        }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            w.WriteString(key, r.m_clan->GetTag());
        }
    };
    struct SSavedSumField {
        static void Read(CParser& p, CCharacter& r) {
            auto total = std::make_unique<CModifier>();
            p.ReadObject(*total);
            r.m_modifiers.SetSavedTotal(std::move(total));
        }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            r.m_modifiers.GetTotalToSave().WriteValues(w, key);
        }
    };
    struct SModifiersDirtyField {
        static void Read(CParser& p, CCharacter& r) { p.ReadBool(r.m_savedDirty); }
        static void Write(CWriter& w, int key, const CCharacter&) { w.WriteBool(key, true); }
    };
    struct SPortraitRefreshDueField {
        static void Read(CParser& p, CCharacter& r) { p.ReadBool(r.m_portraitRefreshRead); }
        static void Write(CWriter& w, int key, const CCharacter&) { w.WriteBool(key, true); }
        static void Fill(CCharacter& r, const CId&) { r.m_portraitRefreshPending = true; }
    };
    struct SAiField {
        static void Read(CParser& p, CCharacter& r) { p.ReadObject(r.m_aiData); }
        static void Write(CWriter& w, int key, const CCharacter& r) { w.WriteObject(key, r.m_aiData); }
    };
    struct SUnitField {
        static void Read(CParser& p, CCharacter& r) { p.ReadId(r.m_unit); }
        static void Write(CWriter& w, int key, const CCharacter& r) { w.WriteId(key, r.m_unit.GetId()); }
    };
    struct SCharacterActionField {
        static void Read(CParser& p, CCharacter& r) { r.ReadIncomingActions(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            WriteRecordBlock(w, key, r.m_incomingActions);
        }
    };
    struct SRejectedField {
        static void Read(CParser& p, CCharacter& r) { r.ReadRejectedActions(p); }
        static void Write(CWriter& w, int key, const CCharacter& r) {
            WriteRecordBlock(w, key, r.m_rejectedActions);
        }
    };
    // The keys that are no keywords are words of the token registry, added when the table is made.
    static const SRecordField FIELDS[] = {
        RecordField<&C::m_birthName>(TOKEN_BIRTH_NAME),
        RecordField<&C::m_name>(TOKEN_NAME, &WhenSet<&C::m_name>),
        RecordField<&C::m_historical>(TOKEN_HISTORICAL, &WhenSet<&C::m_historical>),
        RecordField<&C::m_rebel>(TOKEN_REBEL, &WhenSet<&C::m_rebel>),
        RecordField<&C::m_ronin>(TOKEN_RONIN, &WhenSet<&C::m_ronin>),
        RecordField<&C::m_province>(TOKEN_PROVINCE),
        RecordField<&C::m_female>(TOKEN_FEMALE, &WhenSet<&C::m_female>),
        RecordField<&C::m_birthDate>(TOKEN_BIRTH_DATE),
        RecordField<&C::m_deathDate>(TOKEN_DEATH_DATE, &WhenDateSet<&C::m_deathDate>),
        RecordField<&C::m_lastRulerTerm>(TOKEN_LAST_RULER_TERM, &WhenDateSet<&C::m_lastRulerTerm>),
        RecordField<&C::m_lastSeppukuDemand>(TOKEN_LAST_SEPPUKU_DEMAND,
                                             &WhenDateSet<&C::m_lastSeppukuDemand>),
        RecordField<&C::m_lastNinja>(TOKEN_LAST_NINJA, &WhenDateSet<&C::m_lastNinja>),
        // The clan that holds him hostage, by its title's key.
        RecordCustom<SHostageField>(TOKEN_HOSTAGE, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).GetHostageAt()->IsValid(); }),
        RecordCustom(TOKEN_FATHER, RECORD_FORM_BLOCK, SlotHandlers<FATHER>(), &WhenSlotSet<FATHER>),
        RecordCustom(TOKEN_MOTHER, RECORD_FORM_BLOCK, SlotHandlers<MOTHER>(), &WhenSlotSet<MOTHER>),
        // One key a spouse and a child, an empty slot written as the null character.
        RecordCustom<SSpouseField>(TOKEN_SPOUSE, RECORD_FORM_BLOCK),
        RecordCustom<SChildField>(TOKEN_CHILD, RECORD_FORM_BLOCK),
        RecordObject<&C::m_attributes>(TOKEN_ATTRIBUTES),
        // One key a trait, by its key.
        RecordCustom<STraitField>(TOKEN_TRAIT, RECORD_FORM_VALUE),
        RecordCustom<SMinorTitleField>(TOKEN_TITLE, RECORD_FORM_VALUE),
        RecordCustom<SJobTitleField>(TOKEN_JOB_TITLE, RECORD_FORM_VALUE,
                                     [](const CPersistent& r) { return Self(r).GetJobTitle()->IsValid(); }),
        RecordField<&C::m_wealth>(TOKEN_WEALTH),
        RecordField<&C::m_arquebuses>(TOKEN_ARQUEBUS, &WhenSet<&C::m_arquebuses>),
        RecordField<&C::m_currentIncome>(TOKEN_CURRENT_INCOME),
        RecordElement<&C::m_fertility, 0>(TOKEN_FERTILITY),
        RecordElement<&C::m_health, 0>(TOKEN_HEALTH),
        RecordField<&C::m_honor>(TOKEN_HONOR, &WhenSet<&C::m_honor>),
        RecordCustom<SCultureField>(TOKEN_CULTURE, RECORD_FORM_VALUE),
        RecordCustom<SHistoryField>(TOKEN_HISTORY, RECORD_FORM_BLOCK,
                                    [](const CPersistent& r) { return Self(r).m_history != nullptr; }),
        // The pregnancies as a block of records without keys.
        RecordCustom<SUnbornField>(TOKEN_UNBORN, RECORD_FORM_BLOCK,
                                   [](const CPersistent& r) { return !Self(r).m_unborn.empty(); }),
        // A character without a dynasty writes the null dynasty's id (type 46, number 0); a bare number
        // is read as a dynasty number.
        RecordCustom<SDynastyField>(TOKEN_DYNASTY, RECORD_FORM_ANY),
        // Without the character named, the employer and the host are he himself (as in a new record);
        // the other slots are empty and not written.
        RecordCustom(TOKEN_EMPLOYER, RECORD_FORM_BLOCK, OwnSlotHandlers<EMPLOYER>()),
        RecordCustom(TOKEN_HOST, RECORD_FORM_BLOCK, OwnSlotHandlers<HOST>()),
        RecordCustom(TOKEN_REGENT, RECORD_FORM_BLOCK, SlotHandlers<REGENT>(), &WhenSlotSet<REGENT>),
        RecordCustom(TOKEN_BETROTHAL, RECORD_FORM_BLOCK, SlotHandlers<BETROTHED>(), &WhenSlotSet<BETROTHED>),
        // The heir as his titles' lines of succession last gave him: they are refreshed only when his
        // titles change, so a loaded game keeps the heir rather than choosing one anew on another day.
        RecordCustom(GetTokenId(HEIR_KEY), RECORD_FORM_BLOCK, SlotHandlers<HEIR>(), &WhenSlotSet<HEIR>),
        RecordObject<&C::m_demesne>(TOKEN_DEMESNE),
        RecordField<&C::m_prisoner>(TOKEN_IS_PRISONER, &WhenSet<&C::m_prisoner>),
        RecordField<&C::m_bastard>(TOKEN_IS_BASTARD, &WhenSet<&C::m_bastard>),
        RecordCustom(TOKEN_DNA, RECORD_FORM_VALUE,
                     {&ReadCode<&C::m_dna>, &WriteCode<&C::m_dna>, &FillCode<&C::m_dna>},
                     &WhenCodeSet<&C::m_dna>),
        RecordCustom(TOKEN_PROPERTIES, RECORD_FORM_VALUE,
                     {&ReadCode<&C::m_properties>, &WriteCode<&C::m_properties>, &FillCode<&C::m_properties>},
                     &WhenCodeSet<&C::m_properties>),
        // The current income a second time: the reader keeps the last value, which is the same.
        RecordField<&C::m_currentIncome>(TOKEN_CURRENT_INCOME, &WhenSet<&C::m_currentIncome>),
        RecordField<&C::m_estimatedMonthlyIncome>(TOKEN_ESTIMATED_MONTHLY_INCOME,
                                                  &WhenSet<&C::m_estimatedMonthlyIncome>),
        RecordField<&C::m_estimatedYearlyIncome>(TOKEN_ESTIMATED_YEARLY_INCOME,
                                                 &WhenSet<&C::m_estimatedYearlyIncome>),
        RecordField<&C::m_averagedIncome>(TOKEN_AVERAGED_INCOME, &WhenSet<&C::m_averagedIncome>),
        // Only set flags and variables that are not zero are written, so a list of cleared flags or zeros
        // alone would write an empty block that reads back as none.
        RecordObject<&C::m_flags>(TOKEN_FLAGS,
                                  [](const CPersistent& r) { return Self(r).m_flags.HasSetFlag(); }),
        RecordObject<&C::m_variables>(
            TOKEN_VARIABLES, [](const CPersistent& r) { return Self(r).m_variables.HasNonZeroValue(); }),
        RecordField<&C::m_lastVictory>(TOKEN_LAST_VICTORY, &WhenAfterYearOne<&C::m_lastVictory>),
        RecordField<&C::m_reignStart>(TOKEN_REIGN_START, &WhenAfterYearOne<&C::m_reignStart>),
        // One key a conquered province; a province named twice is kept once.
        RecordCustom<SConqueredField>(TOKEN_CONQUERED, RECORD_FORM_VALUE),
        RecordCustom<SDelayedEventField>(TOKEN_DELAYED_EVENT, RECORD_FORM_ANY),
        RecordField<&C::m_regnalNumber>(TOKEN_REGNAL_NUMBER,
                                        [](const CPersistent& r) { return Self(r).m_regnalNumber > 0; }),
        RecordCustom<SModifierField>(TOKEN_MODIFIER, RECORD_FORM_BLOCK),
        RecordCustom<STriggeredModifierField>(
            GetTokenId(TRIGGERED_MODIFIER_KEY), RECORD_FORM_VALUE,
            [](const CPersistent& r) { return !Self(r).m_triggeredModifiers.empty(); }),
        RecordCustom<SCountedTriggeredModifiersField>(
            GetTokenId(COUNTED_TRIGGERED_MODIFIERS_KEY), RECORD_FORM_BLOCK,
            [](const CPersistent&
                   r) { return Self(r).m_countedTriggeredModifiers != Self(r).m_triggeredModifiers; }),
        // The job action by its index in the action database, before its "action_location"; he is
        // registered in that province once his block is read, whichever of the two keys came first (older
        // saves wrote the location first). An index the database lacks is logged and leaves him none.
        RecordCustom<SActionField>(TOKEN_ACTION, RECORD_FORM_VALUE, &HasJobActionRecord),
        // A building action is saved by its kind, its province and the skill it was begun with, so that
        // its construction goes on. A kind outside 0 to 2 is no building action.
        RecordCustom<SBuildingActionField>(GetTokenId(BUILDING_ACTION_KEY), RECORD_FORM_VALUE,
                                           &HasBuildingAction),
        RecordField<&C::m_actionProvinceId>(TOKEN_ACTION_LOCATION, &HasActionLocation),
        RecordField<&C::m_buildingSkill>(GetTokenId(BUILDING_SKILL_KEY), &HasBuildingAction),
        RecordField<&C::m_returnDate>(TOKEN_RETURN_DATE, &WhenDateSet<&C::m_returnDate>),
        // A faction that cannot be read is the default one.
        RecordCustom<SFactionField>(TOKEN_FACTION, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).m_faction != 3; }),
        RecordField<&C::m_nextImpregnation>(TOKEN_NEXT_IMPREGNATION),
        // A living character whose first monthly step has not run yet (new in play, or a new game's); a
        // record without the key has run it, so a loaded game does not run every monthly step again.
        RecordCustom<SMonthlyStepDueField>(
            GetTokenId(MONTHLY_STEP_DUE_KEY), RECORD_FORM_VALUE,
            [](const CPersistent& r) { return !Self(r).m_monthlyStepDone && Self(r).IsLiving(); }),
        // A living character whose clan is not the one his liege chain gives: the unbroken game sets it
        // again when his realm is rebuilt (the next day, after his titles changed), while a load sets
        // every clan from the chains; the save keeps it (the null title's tag for none), and the load
        // gives it back last. A tag that names no landed title is logged and skipped.
        RecordCustom<SKeptClanField>(GetTokenId(KEPT_CLAN_KEY), RECORD_FORM_VALUE,
                                     [](const CPersistent& r) {
                                         const C& c = Self(r);
                                         return c.IsLiving() && c.m_clan && c.m_clan != c.FindClan();
                                     }),
        // A living character's total as it stands (see CCharacterModifiers::SetSavedTotal).
        RecordCustom<SSavedSumField>(GetTokenId(CModifier::SAVED_SUM_KEY), RECORD_FORM_BLOCK,
                                     [](const CPersistent& r) {
                                         // A character never recalculated has no total yet: a load builds it.
                                         return Self(r).IsLiving() &&
                                                !Self(r).m_modifiers.GetTotalToSave().IsUnset();
                                     }),
        // A living character whose total waits for the next recalculation: the unbroken game reads
        // his total as it stands until then, and that recalculation counts the triggered modifiers in
        // force. A loaded game's start recalculates everyone, then marks him again
        // (FinishLoadedModifiers), so that the next day recalculates him as the unbroken game would.
        RecordCustom<SModifiersDirtyField>(GetTokenId(MODIFIERS_DIRTY_KEY), RECORD_FORM_VALUE,
                                           [](const CPersistent& r) {
                                               // A loaded world not yet started writes the mark its save
                                               // gave.
                                               const C& c = Self(r);
                                               if (!c.IsLiving()) return false;
                                               if (c.m_modifiers.HasSavedTotal()) return c.m_savedDirty;
                                               return c.m_modifiersDirty &&
                                                      !c.m_modifiers.GetTotal().IsUnset();
                                           }),
        // Likewise the portrait chosen anew on the next day (his titles or office changed, or he is new);
        // the mark read takes effect when the load is done.
        RecordCustom<SPortraitRefreshDueField>(
            GetTokenId(PORTRAIT_REFRESH_DUE_KEY), RECORD_FORM_VALUE,
            [](const CPersistent& r) { return Self(r).m_portraitRefreshPending && Self(r).IsLiving(); }),
        RecordField<&C::m_realmStrength>(GetTokenId(REALM_STRENGTH_KEY), &WhenSet<&C::m_realmStrength>),
        // The AI's record of his world, written for every character (each has one, a new one too, which
        // reads back as new).
        RecordCustom<SAiField>(TOKEN_AI, RECORD_FORM_BLOCK),
        RecordCustom<SUnitField>(
            TOKEN_UNIT, RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return Self(r).m_unit.HasId() && Self(r).m_unit.Get(); }),
        // The offers waiting for his answer and the refusals he remembers, each a block of keyless
        // records.
        RecordCustom<SCharacterActionField>(
            TOKEN_CHARACTER_ACTION, RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return !Self(r).m_incomingActions.empty(); }),
        RecordCustom<SRejectedField>(TOKEN_REJECTED, RECORD_FORM_BLOCK,
                                     [](const CPersistent& r) { return !Self(r).m_rejectedActions.empty(); }),
    };
    return RecordTable(FIELDS);
}

void CCharacter::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CCharacter::Read(CParser& parser) {
    m_readJobAction = -1;
    CPersistent::Read(parser);
    FinishReadJobAction(parser.GetFileName());
}

void CCharacter::ReadField(CParser& parser, int keyId) {
    // The attributes may be read into a record that has had his morning; the regent read is linked later,
    // without SetRegent, which marks the AI record's trait sums stale.
    if (keyId == TOKEN_ATTRIBUTES) KeepMorningAttributes();
    if (keyId == TOKEN_REGENT) m_aiData.MarkTraitSumsStale();
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CCharacter>())) return;
    // The keys read but not written: older or later forms of the record, and the id.
    typedef CCharacter C;
    static const CKeyTable<C> KEYS(
        {// Mended: the record's key gives his id, under which he is registered; an `id` inside the record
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
         {TOKEN_RELIGION, KEY_IGNORED},
         {TOKEN_PRESTIGE, KEY_IGNORED}},
        {KEY_ANY, [](C& c, CParser& p) { c.CIdHolder::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

namespace {
bool HasBuildingAction(const CPersistent& record) { return Self(record).GetBuildingActionKind() >= 0; }
bool HasJobActionRecord(const CPersistent& record) { return Self(record).HasJobAction(); }
bool HasActionLocation(const CPersistent& record) {
    return HasBuildingAction(record) || HasJobActionRecord(record);
}
}  // namespace

void CCharacter::ReadListEntry(CParser& parser) {
    CList<CCharacter*>& list = parser.GetKeyId() == TOKEN_SPOUSE ? m_spouses : m_family.GetChildren();
    // An entry that names no character is taken out of the list again.
    ReadPendingCharacterReference(parser, &list.AddTail(nullptr)->GetValue(), nullptr, &list);
    // The entry names its spouse once the save's references are resolved (ResolvePendingReferences
    // takes the last entry again then).
    if (&list == &m_spouses) RefreshLastSpouse();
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
    for (const std::unique_ptr<CPregnancy>& pregnancy : m_unborn) {
        if (pregnancy->HoldsSlot(slot)) return true;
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
        auto pregnancy = std::make_unique<CPregnancy>();
        CPregnancy* record = pregnancy.get();
        m_unborn.push_back(std::move(pregnancy));
        const int line = parser.GetLineNumber();
        parser.ReadObject(*record);
        // A record without a day of birth would be delivered at once: it is dropped (its parents' links
        // wait as pending references, which are let go with it).
        if (record->GetDate() == CDate()) {
            Log("charactersave", __LINE__, LOGCAT_ERROR)
                << "A pregnancy of character " << GetId().GetId() << " has no date, dropped, in file "
                << parser.GetFileName() << " : " << line << std::endl;
            ForgetPendingCharacterReferencesIn(record, sizeof(CPregnancy));
            m_unborn.pop_back();
        }
    }
    parser.ConsumeBlockEnd();
}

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

void CCharacter::ReadCountedTriggeredModifiers(CParser& parser) {
    std::vector<std::string> names;
    if (!parser.ReadStringList(names)) return;
    m_countedTriggeredModifiers.clear();
    for (const std::string& name : names) {
        const CTriggeredModifier* modifier = CTriggeredModifierManager::GetInstance()->FindModifier(name);
        if (!modifier) {
            Log("charactersave", __LINE__, LOGCAT_ERROR)
                << "Counted triggered modifier '" << name << "' of character " << GetId().GetId()
                << " is none, skipped, in file " << parser.GetFileName() << " : " << parser.GetLineNumber()
                << std::endl;
            continue;
        }
        if (std::find(m_countedTriggeredModifiers.begin(), m_countedTriggeredModifiers.end(), modifier) ==
            m_countedTriggeredModifiers.end())
            m_countedTriggeredModifiers.push_back(modifier);
    }
    m_countedTriggeredKept = true;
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
