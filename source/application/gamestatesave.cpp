// CGameState: the save record (writing, reading, the completion of a read) and the reset and load of a
// world.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/declaredrecord.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/mission.h"
#include "source/characters/objective.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/characters/statisticsseries.h"
#include "source/history/historydatabase.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/retinuemanager.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

// The key of the leading clan's head of the last day's standings (a word that is no keyword: the static
// keywords are those of the script language alone, so that the first dynamic id stays where it is).
const char* const LEADING_CLAN_KEY = "leading_clan";

// The leading decimal digits of a text as a number; 0 when it does not begin with a digit. Digits past
// what fits are ignored.
int64_t LeadingNumber(const char* text) {
    int64_t value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return value;
}

// Reads an integer statement into one of the game-wide counters.
void ReadCounter(CParser& parser, int32_t (*get)(), void (*set)(int32_t)) {
    int32_t value = get();
    parser.ReadInt(value);
    set(value);
}

// The shared generator's state in a save: its seed and the draws made since seeding, so that a loaded
// game draws on exactly where the saved one stood.
class CRandomStateBlock : public TDeclaredRecord<CRandomStateBlock> {
public:
    CRandomStateBlock() = default;
    CRandomStateBlock(int32_t seed, int32_t count) : m_seed(seed), m_count(count) {}
    // A negative draw count is logged with file and line and read as 0.
    static SRecordTable Table() {
        static constexpr SRecordField FIELDS[] = {
            RecordField<&CRandomStateBlock::m_seed>(TOKEN_SEED),
            RecordField<&CRandomStateBlock::m_count>(TOKEN_COUNT).Within(0, INT32_MAX),
        };
        return RecordTable(FIELDS);
    }
    // Sets the shared generator to the state read.
    void Apply() const {
        SetGameRandomSeed(m_seed);
        SetGameRandomCount(m_count);
        ResetGameRandom();
    }

private:
    int32_t m_seed = 0;
    int32_t m_count = 0;
};
const CRecordRegistration RANDOM_STATE_RECORD({"random state", &CRandomStateBlock::Table,
                                               &MakeRecord<CRandomStateBlock>});

// The "rel_" block of one character: per target, the target's id number and its entry list.
class CRelationsBlock : public CPersistent {
public:
    explicit CRelationsBlock(const CCharacter& owner) : m_owner(owner) {}
    void WriteFields(CWriter& writer) const override {
        for (const auto& entry : m_owner.GetOpinionModifiers()) {
            writer.WriteObject(std::to_string(entry.first->GetId().GetId()), *entry.second);
        }
    }

private:
    const CCharacter& m_owner;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The save record

namespace {

// Reads a date statement into `date` when it holds a date: read from raw 0 (no date of play, hour 0), a
// result other than raw 0 tells a date that parsed. A text that is no date leaves `date` unchanged.
bool ReadSaveDate(CParser& parser, CDate& date) {
    CDate read(0);
    if (!parser.ReadDate(read) || read.GetRaw() == 0) return false;
    date = read;
    return true;
}

const CGameState& Self(const CPersistent& record) { return static_cast<const CGameState&>(record); }

// The row of the keys that are numbers or words made of a number ("rel_<character>", "<province>"):
// written by its handler, read by the record's fallback; the row has no key of its own.
constexpr int32_t NUMBERED_KEYS = -1;

}  // namespace

// An ambition: handed to its owner when its type and owner are valid, else dropped with a log line (with
// the file and line when there is one).
void CGameState::HandReadObjective(std::unique_ptr<CObjective> objective, const std::string& fileName,
                                   int32_t line) {
    CCharacter* owner = objective->GetOwner();
    if (!objective->IsValid() || !owner || !owner->IsValid()) {
        // Its backers keep what they staked: the plot goes as it was saved, not as if they had left it.
        objective->DisbandBackers(false);
        Log("gamestatesave", __LINE__, LOGCAT_SETUP)
            << "Warning: SaveFile contained ActiveObjective that doesn't exist in database. Ignored..."
            << std::endl;
        if (!fileName.empty())
            Log("gamestatesave", __LINE__, LOGCAT_ERROR)
                << "Ambition of no valid type or owner dropped, in file " << fileName << " : " << line
                << std::endl;
        return;
    }
    owner->SetAmbition(false, 0, objective.release());
}

// Within a whole save the ambition waits for the link pass (its owner may come later in the file).
void CGameState::ReadActiveObjective(CParser& parser) {
    const int32_t line = parser.GetLineNumber();
    std::unique_ptr<CObjective> objective(new CObjective());
    parser.ReadObject(*objective);
    if (IsWorldBeingRead()) {
        m_readObjectives.emplace_back(std::move(objective), line);
        return;
    }
    HandReadObjective(std::move(objective), parser.GetFileName(), line);
}

void CGameState::LinkReadObjectives(const std::string& fileName) {
    for (auto& read : m_readObjectives) {
        read.first->LinkAfterRead(fileName);
        HandReadObjective(std::move(read.first), fileName, read.second);
    }
    m_readObjectives.clear();
}

namespace {

// A key accepted and ignored; a block value is passed over whole.
void SkipIgnored(CParser& parser, CPersistent&) { parser.SkipValue(); }

// A game-wide counter as an integer statement.
template <int32_t (*Get)(), void (*Set)(int32_t)>
constexpr SRecordHandlers CounterHandlers() {
    struct SCounterHandlers {
        static void Read(CParser& p, CPersistent&) { ReadCounter(p, Get, Set); }
        static void Write(CWriter& w, int key, const CPersistent&) { w.WriteInt(key, Get()); }
    };
    return RecordHandlers<SCounterHandlers>();
}

}  // namespace

namespace {

// The running year's chronicle counts, each under its own key; an unknown key or a negative count is
// logged with file and line and skipped.
class CChronicleBlock : public CPersistent {
public:
    explicit CChronicleBlock(CChronicle& chronicle) : m_chronicle(chronicle) {}
    void WriteFields(CWriter& writer) const override {
        for (int32_t i = 0; i < CChronicle::ENTRY_COUNT; ++i) {
            const int32_t count = m_chronicle.Get(static_cast<CChronicle::EEntry>(i));
            if (count != 0) writer.WriteInt(GetTokenId(CChronicle::GetKey(i)), count);
        }
    }
    void ReadField(CParser& parser, int /*keyId*/) override {
        const std::string key = parser.GetKeyToken().GetText();
        const int line = parser.GetLineNumber();
        for (int32_t i = 0; i < CChronicle::ENTRY_COUNT; ++i) {
            if (key != CChronicle::GetKey(i)) continue;
            int32_t count = 0;
            if (!parser.ReadInt(count)) return;
            if (count < 0) {
                Log("gamestate", __LINE__, LOGCAT_ERROR)
                    << "Negative chronicle count " << key << " in file " << parser.GetFileName() << " : "
                    << line << ", skipped" << std::endl;
                return;
            }
            m_chronicle.Set(static_cast<CChronicle::EEntry>(i), count);
            return;
        }
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Unknown chronicle entry " << key << " in file " << parser.GetFileName() << " : " << line
            << ", skipped" << std::endl;
        parser.SkipValue();
    }

private:
    CChronicle& m_chronicle;
};

}  // namespace

SRecordTable CGameState::Table() {
    typedef CGameState S;
    struct SDateField {
        static void Read(CParser& p, CGameState& r) {
            S& s = r;
            CDate date = s.GetDate();
            if (ReadSaveDate(p, date)) {
                s.SetDate(date);
                s.m_dateRead = true;
            }
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteString(key, r.GetDate().ToString());
        }
    };
    struct SAiField {
        static void Read(CParser& p, CGameState& r) {
            auto block = std::make_shared<CAIStateBlock>();
            p.ReadObject(*block);
            r.m_readAIState = block;
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            // A world without AI holders (a client's, or before the AI starts) has no AI state
            // of its own; a loaded one not yet started writes back the state it read.
            if (!r.m_aiHolders.empty()) {
                w.WriteObject(key, CAIStateBlock(&r.m_aiHolders));
            } else if (r.m_readAIState) {
                w.WriteObject(key, *r.m_readAIState);
            }
        }
    };
    struct SYearField {
        static void Read(CParser& p, CGameState& r) {
            CChronicleBlock block(r.m_chronicle);
            p.ReadObject(block);
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            CChronicle& chronicle = const_cast<S&>(r).m_chronicle;
            bool any = false;
            for (int32_t i = 0; i < CChronicle::ENTRY_COUNT; ++i)
                any = any || chronicle.Get(static_cast<CChronicle::EEntry>(i)) != 0;
            if (any) w.WriteObject(key, CChronicleBlock(chronicle));
        }
    };
    struct SRandomField {
        static void Read(CParser& p, CGameState& r) {
            CRandomStateBlock random;
            p.ReadObject(random);
            random.Apply();
            r.StoreRandomCheckValues();
        }
        static void Write(CWriter& w, int key, const CPersistent&) {
            w.WriteObject(key, CRandomStateBlock(GetGameRandomSeed(), GetGameRandomCount()));
        }
    };
    struct SPlayerField {
        static void Read(CParser& p, CGameState& r) { p.ReadId(r.m_savedPlayer); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteId(key, CObjectRef(r.GetPlayerCharacter()));
        }
    };
    struct SPlayerRealmField {
        static void Read(CParser& parser, CPersistent& record) { SkipIgnored(parser, record); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteString(key, r.GetPlayerCharacter()->GetPrimaryOrEmployerTitle()->GetTag());
        }
    };
    struct SFlagsField {
        static void Read(CParser& p, CGameState& r) { ReadBlock(p, r.m_flags); }
        static void Write(CWriter& w, int key, const CGameState& r) { w.WriteObject(key, r.m_flags); }
    };
    struct SDynastiesField {
        static void Read(CParser& p, CPersistent&) {
            // The arms of the save's dynasties take the atlas cells afresh.
            ClearUsedCoatsOfArms();
            ReadBlock(p, *GetDynastyDatabase());
            GetDynastyDatabase()->RegisterCoatsOfArms();
        }
        static void Write(CWriter& w, int key, const CPersistent&) {
            w.WriteObject(key, *GetDynastyDatabase());
        }
    };
    struct SShogunDateField {
        static void Read(CParser& p, CGameState& r) { ReadSaveDate(p, r.m_claimDate); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteString(key, r.m_claimDate.ToString());
        }
    };
    struct SClaimantField {
        static void Read(CParser& p, CGameState& r) {
            CObjectRef reference;
            if (p.ReadId(reference)) r.m_savedClaimant = reference.GetId();
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteId(key, CObjectRef(r.GetClaimant()));
        }
    };
    struct SLeadingClanField {
        static void Read(CParser& p, CGameState& r) {
            CObjectRef reference;
            if (p.ReadId(reference)) r.m_savedLeadingClan = reference.GetId();
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteId(key, CObjectRef(r.m_leadingClan));
        }
    };
    struct SCharacterField {
        static void Read(CParser& p, CGameState& r) { ReadBlock(p, r.m_characterManager); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteObject(key, r.m_characterManager);
        }
    };
    struct SRebelFactionField {
        static void Read(CParser& p, CGameState& r) {
            S& s = r;
            if (!p.IsValueBlock()) {
                ReadBlock(p, s.m_flags);  // logs and skips
                return;
            }
            std::unique_ptr<CRebelFaction> faction = std::make_unique<CRebelFaction>();
            p.ReadObject(*faction);
            s.m_rebelFactions.push_back(std::move(faction));
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            for (const auto& faction : r.m_rebelFactions) w.WriteObject(key, *faction);
        }
    };
    struct SArmyField {
        static void Read(CParser& p, CGameState& r) {
            const int32_t line = p.GetLineNumber();
            if (CArmy* army = CArmy::ReadSaved(p)) r.m_readUnheldArmies.emplace_back(army, line);
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            for (const auto& faction : r.m_rebelFactions) {
                for (const CUnit* army : faction->GetUnheldArmies()) {
                    if (!army->GetOwner()->IsValid()) w.WriteObject(key, *army);
                }
            }
        }
    };
    struct SRelationsField {
        static void Write(CWriter& w, int, const CGameState& r) {
            const S& s = r;
            for (const CCharacter* character : s.m_characterManager.GetLivingCharacters()) {
                if (!character->IsLivingOn(s.GetDate()) || character->GetOpinionModifiers().empty()) continue;
                w.WriteObject("rel_" + std::to_string(character->GetId().GetId()),
                              CRelationsBlock(*character));
            }
        }
    };
    struct SActiveObjectiveField {
        static void Read(CParser& p, CGameState& r) { r.ReadActiveObjective(p); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            const S& s = r;
            for (const CCharacter* character : s.m_characterManager.GetLivingCharacters()) {
                if (character->IsLivingOn(s.GetDate()) && character->GetAmbition())
                    w.WriteObject(key, *character->GetAmbition());
            }
        }
    };
    struct SIdField {
        static void Read(CParser& p, CPersistent&) {
            CId counter;
            if (p.ReadId(counter)) RestoreIdCounter(counter);
        }
        static void Write(CWriter& w, int key, const CPersistent&) {
            for (const CId& counter : CollectIdCounters()) {
                if (counter.GetId() != 0) w.WriteId(key, counter);
            }
        }
    };
    struct SProvincesField {
        static void Write(CWriter& w, int, const CGameState& r) {
            for (const CProvince* province : r.m_provinces) {
                if (province && province->GetId() != 0)
                    w.WriteObject(std::to_string(province->GetId()), *province);
            }
        }
    };
    struct STitleField {
        static void Read(CParser& p, CPersistent&) { ReadBlock(p, *GetTitleDatabase()); }
        static void Write(CWriter& w, int key, const CPersistent&) {
            w.WriteObject(key, *GetTitleDatabase());
        }
    };
    struct SCombatField {
        static void Read(CParser& p, CGameState& r) { ReadBlock(p, *r.m_combatManager); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteObject(key, *r.m_combatManager);
        }
    };
    struct SWarField {
        static void Read(CParser& p, CGameState& r) {
            S& s = r;
            if (!s.m_spareWar) s.m_spareWar = std::make_unique<CWar>();
            ReadBlock(p, *s.m_spareWar);
        }
        static void Write(CWriter& w, int key, const CGameState& r) { w.WriteObject(key, *r.m_spareWar); }
    };
    struct SActiveWarField {
        static void Read(CParser& p, CGameState& r) { r.ReadWarField(p); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            for (const CWar* war : r.m_wars) w.WriteObject(key, *war);
        }
    };
    struct SPreviousWarField {
        static void Read(CParser& p, CGameState& r) { r.ReadWarField(p); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            for (const CWar* war : r.m_endedWars) w.WriteObject(key, *war);
        }
    };
    struct SMissionField {
        static void Read(CParser& p, CGameState& r) { r.ReadMissionField(p); }
        static void Write(CWriter& w, int key, const CGameState& r) {
            for (const auto& mission : r.m_missions) w.WriteObject(key, *mission);
        }
    };
    struct SNinjaField {
        static void Read(CParser& p, CPersistent&) {
            CNinjaClanManager* ninja = CNinjaClanManager::GetExisting();
            if (!ninja) {
                p.SkipValue();
                return;
            }
            ninja->Clear();
            ReadBlock(p, *ninja);
        }
        static void Write(CWriter& w, int key, const CPersistent&) {
            w.WriteObject(key, *CNinjaClanManager::GetExisting());
        }
    };
    struct SRetinueField {
        static void Read(CParser& p, CGameState& r) {
            CRetinueManager& manager = *r.m_retinueManager;
            manager.Clear();
            p.ReadObject(manager);
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            w.WriteObject(key, *r.m_retinueManager);
        }
    };
    struct SStatisticsField {
        static void Read(CParser& p, CGameState& r) {
            if (!p.ExpectBlockValue()) return;
            auto series = std::make_unique<CStatisticsSeries>();
            series->SetReadLine(p.GetLineNumber());
            p.ReadObject(*series);
            r.m_statistics.push_back(std::move(series));
        }
        static void Write(CWriter& w, int key, const CGameState& r) {
            for (const auto& series : r.m_statistics) w.WriteObject(key, *series);
        }
    };
    // The nested records check their own form: ReadBlock logs a plain value in their place. The keys that
    // are no keywords are words of the token registry, added when the table is made.
    static const SRecordField FIELDS[] = {
        RecordCustom<SDateField>(TOKEN_DATE, RECORD_FORM_VALUE),
        RecordCustom<SAiField>(TOKEN_AI, RECORD_FORM_BLOCK),
        // The year's chronicle counts, written once any is not 0.
        RecordCustom<SYearField>(TOKEN_YEAR, RECORD_FORM_BLOCK),
        RecordCustom<SRandomField>(TOKEN_RANDOM, RECORD_FORM_BLOCK),
        RecordField<&S::m_technology>(TOKEN_TECHNOLOGY),
        RecordCustom<SPlayerField>(TOKEN_PLAYER, RECORD_FORM_ANY),
        // Written for the load screen; a save's value is ignored.
        RecordCustom<SPlayerRealmField>(TOKEN_PLAYER_REALM, RECORD_FORM_ANY),
        RecordCustom(TOKEN_REBEL, RECORD_FORM_VALUE,
                     CounterHandlers<&GetNextRebelFactionId, &SetNextRebelFactionId>()),
        RecordCustom(TOKEN_UNIT, RECORD_FORM_VALUE, CounterHandlers<&GetUnitCounter, &SetUnitCounter>()),
        RecordField<&S::m_westernInfluence>(TOKEN_WESTERN),
        RecordField<&S::m_westernComplete>(TOKEN_WESTERN_COMPLETE),
        RecordCustom<SFlagsField>(TOKEN_FLAGS, RECORD_FORM_ANY),
        // A world without dynasties (no dynasties file read) writes no empty block.
        RecordCustom<SDynastiesField>(
            TOKEN_DYNASTIES, RECORD_FORM_ANY,
            [](const CPersistent&) { return GetDynastyDatabase()->GetCount() > 0; }),
        RecordField<&S::m_claimActive>(TOKEN_CLAIM),
        RecordCustom<SShogunDateField>(TOKEN_SHOGUN_DATE, RECORD_FORM_VALUE, &WhenSet<&S::m_claimActive>),
        // The claimant precedes the characters in the record: his id is kept and resolved once the whole
        // record has been read (the link pass).
        RecordCustom<SClaimantField>(TOKEN_CLAIMANT, RECORD_FORM_ANY, &WhenSet<&S::m_claimActive>),
        // The leading clan's head of the last day's standings, which the first day after a load reads
        // before its own standings are made; resolved in the link pass like the claimant.
        RecordCustom<SLeadingClanField>(
            GetTokenId(LEADING_CLAN_KEY), RECORD_FORM_ANY,
            [](const CPersistent& r) { return Self(r).m_leadingClan != nullptr; }),
        RecordCustom<SCharacterField>(TOKEN_CHARACTER, RECORD_FORM_ANY),
        RecordCustom<SRebelFactionField>(TOKEN_REBEL_FACTION, RECORD_FORM_ANY),
        // The factions' armies that no character holds (and so no character's block writes), each whole;
        // the link pass gives each read to its faction.
        RecordCustom<SArmyField>(TOKEN_ARMY, RECORD_FORM_BLOCK),
        // The opinions held by each living character, as "rel_<id>" blocks.
        RecordCustom<SRelationsField>(NUMBERED_KEYS, RECORD_FORM_ANY),
        // The ambition of each living character that has one.
        RecordCustom<SActiveObjectiveField>(TOKEN_ACTIVE_OBJECTIVE, RECORD_FORM_BLOCK),
        RecordCustom<SIdField>(TOKEN_ID, RECORD_FORM_ANY),
        // The provinces, each under its id.
        RecordCustom<SProvincesField>(NUMBERED_KEYS, RECORD_FORM_ANY),
        RecordCustom<STitleField>(TOKEN_TITLE, RECORD_FORM_ANY),
        // Only while combats run: a save without the block reads as one without combats, and saves of
        // worlds at peace keep their form.
        RecordCustom<SCombatField>(
            TOKEN_COMBAT, RECORD_FORM_ANY,
            [](const CPersistent& r) { return Self(r).m_combatManager->GetCount() > 0; }),
        RecordCustom<SWarField>(TOKEN_WAR, RECORD_FORM_ANY,
                                [](const CPersistent& r) { return Self(r).m_spareWar != nullptr; }),
        // Every active war, also one whose side emptied today: the next day's first step ends it (its last
        // parties leave with their truces), in a loaded game as in the unbroken one.
        RecordCustom<SActiveWarField>(TOKEN_ACTIVE_WAR, RECORD_FORM_ANY),
        RecordCustom<SPreviousWarField>(TOKEN_PREVIOUS_WAR, RECORD_FORM_ANY),
        // The missions in play, each a block of its own.
        RecordCustom<SMissionField>(TOKEN_MISSION, RECORD_FORM_ANY),
        // The ninja clans' records and the provinces' recruitment weights; emptied before the block is
        // read. Written once the first day has made them: before that the block would be empty, and a
        // save without it reads the same.
        RecordCustom<SNinjaField>(TOKEN_NINJA, RECORD_FORM_ANY,
                                  [](const CPersistent&) {
                                      const CNinjaClanManager* ninja = CNinjaClanManager::GetExisting();
                                      return ninja &&
                                             (!ninja->GetMissions().empty() || !ninja->GetWeights().empty());
                                  }),
        // The two statistics records ("income_statistics", "nation_size_statistics") come here once they
        // exist.
        // The ronin bands and recruitments: the manager is emptied, then reads its block.
        RecordCustom<SRetinueField>(TOKEN_RETINUE, RECORD_FORM_BLOCK),
        RecordCustom(TOKEN_INTERACTION_ID, RECORD_FORM_VALUE,
                     CounterHandlers<&GetNextInteractionId, &SetNextInteractionId>()),
        RecordField<&S::m_statisticsSampleIndex>(TOKEN_STATISTICS_ENTRIES),
        RecordCustom<SStatisticsField>(TOKEN_STATISTICS, RECORD_FORM_ANY),
        RecordField<&S::m_endScreenShown>(TOKEN_HAS_SHOWN_ENDGAME_SCREEN),
        // Keys of other saves, accepted and ignored.
        RecordCustom(TOKEN_ENABLE, RECORD_FORM_ANY, {&SkipIgnored, nullptr, nullptr}),
        RecordCustom(TOKEN_DIPLOMACY, RECORD_FORM_ANY, {&SkipIgnored, nullptr, nullptr}),
    };
    return RecordTable(FIELDS);
}

namespace {

// The counters new armies and regiments take their ids from. A load raises them above every id it reads,
// but armies and regiments that were disbanded leave the running counters higher than that: they are
// saved, so that a loaded game numbers its next levies as the unbroken game would.
const char* const NEXT_UNIT_ID_KEY = "next_unit_id";
const char* const NEXT_REGIMENT_ID_KEY = "next_regiment_id";

}  // namespace

void CGameState::WriteFields(CWriter& writer) const {
    WriteRecordFields(writer, *this, Table());
    writer.WriteInt(GetTokenId(NEXT_UNIT_ID_KEY), m_nextUnitId);
    writer.WriteInt(GetTokenId(NEXT_REGIMENT_ID_KEY), m_nextRegimentId);
}

// A saved id counter only raises the counter: ids read before or after it have raised it already.
bool CGameState::ReadIdCounter(CParser& parser, const std::string& key) {
    int32_t* counter = key == NEXT_UNIT_ID_KEY       ? &m_nextUnitId
                       : key == NEXT_REGIMENT_ID_KEY ? &m_nextRegimentId
                                                     : nullptr;
    if (!counter) return false;
    const int line = parser.GetLineNumber();
    int32_t value = 0;
    if (!parser.ReadInt(value)) return true;
    if (value < 0) {
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Negative " << key << " in file " << parser.GetFileName()
                                                 << " : " << line << ", skipped" << std::endl;
        return true;
    }
    *counter = std::max(*counter, value);
    return true;
}

void CGameState::ReadBlock(CParser& parser, CPersistent& object) {
    if (parser.IsValueBlock()) {
        parser.ReadObject(object);
        return;
    }
    Log("gamestate", __LINE__, LOGCAT_ERROR)
        << "Save key " << parser.GetKeyToken().GetText() << " without a block, skipped" << std::endl;
    parser.SkipValue();
}

void CGameState::ReadField(CParser& parser, int keyId) {
    NoteSaveKey(parser, keyId);
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CGameState>())) ReadOtherField(parser);
}

void CGameState::ReadWarField(CParser& parser) {
    if (!parser.IsValueBlock()) {
        ReadBlock(parser, m_flags);  // logs and skips
        return;
    }
    // The key is taken before the block is read, which moves the parser on. The war takes its parties in
    // the link pass, which then keeps it (an active war only with both sides).
    const bool ended = parser.GetKeyId() == TOKEN_PREVIOUS_WAR;
    std::unique_ptr<CWar> war = std::make_unique<CWar>();
    parser.ReadObject(*war);
    m_readWars.emplace_back(std::move(war), ended);
}

void CGameState::ReadOtherField(CParser& parser) {
    const std::string key = parser.GetKeyToken().GetText();
    const size_t underscore = key.find('_');
    if (underscore != std::string::npos && key.find('_', underscore + 1) == std::string::npos &&
        key.compare(0, underscore, "rel") == 0) {
        ReadRelations(parser, static_cast<uint32_t>(LeadingNumber(key.c_str() + underscore + 1)));
        return;
    }
    if (ReadIdCounter(parser, key)) return;
    const int64_t id = LeadingNumber(key.c_str());
    if (id > 0 && id < GetProvinceCount() && parser.IsValueBlock()) {
        CProvince* province = m_provinces[static_cast<size_t>(id)];
        if (province) {
            parser.ReadObject(*province);
            return;
        }
    }
    // A key that no rule takes. Its value is passed over whole, so that the statements of a block
    // never come to this record as keys of its own.
    Log("gamestate", __LINE__, LOGCAT_ERROR)
        << "Unknown key " << key << " in save game, " << (parser.IsValueBlock() ? "block skipped" : "skipped")
        << std::endl;
    parser.SkipValue();
}

void CGameState::ReadRelations(CParser& parser, uint32_t ownerId) {
    if (!parser.IsValueBlock()) {
        parser.SkipValue();
        return;
    }
    // Only characters of this world take relations: another world's character under the same id (a
    // world being replaced by the one read) stays as it is.
    CCharacter* owner = m_characterManager.FindHeld(CId(ID_TYPE_CHARACTER, ownerId));
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        if (!parser.IsValueBlock()) continue;
        CCharacter* target = m_characterManager.FindHeld(
            CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(LeadingNumber(parser.GetKeyToken().GetText()))));
        if (owner && target) {
            parser.ReadObject(owner->GetOrCreateOpinionModifiers(target));
            continue;
        }
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Opinions of character " << ownerId << " of character " << parser.GetKeyToken().GetText()
            << " name no character of the save, dropped, in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        COpinionModifierEntryList scratch;
        parser.ReadObject(scratch);
    }
    parser.ConsumeBlockEnd();
}

void CGameState::DeferCharacterRef(CCharacter** slot, const CObjectRef& reference, const CParser& parser) {
    AddPendingCharacterReference(slot, SReadId{reference.GetId(), parser.GetLineNumber()}, parser.GetKeyId());
}

void CGameState::PostRead() {
    // Nothing here: what completes a read record (the wars' relations, the claimant and every other link)
    // is the link pass of the load, which runs once every block is read (LinkAfterRead).
}

void CGameState::Reset() {
    m_resetting = true;
    m_tutorialRequest = 0;
    m_modifierReset = true;
    // Detached first, while their armies and provinces are still there; then the armies go, so that a
    // game read over this one does not find their ids taken.
    m_combatManager->Clear();
    if (CNinjaClanManager* ninja = CNinjaClanManager::GetExisting()) {
        ninja->Clear();
        // The all-ninja mode names a character of the game going.
        ninja->SetAllNinjaEmployer(nullptr);
    }
    m_retinueManager->Clear();
    DeleteAllUnits();
    m_localPlayerCharacter = nullptr;
    m_mapObjects.Clear();
    m_westernInfluence = false;
    m_westernComplete = false;
    m_spareWar = std::make_unique<CWar>();
    m_clockAccumulator = 0.0f;
    m_loadedFromSave = false;
    m_outOfStepReported = false;
    m_speed = 0;
    m_claimDate = CDate();
    m_claimant = nullptr;
    m_savedClaimant = CId();
    m_savedLeadingClan = CId();
    m_endScreenShown = false;
    m_flags.Clear();
    // The provinces outlive a game: their waiting events do not.
    for (CProvince* province : m_provinces) {
        if (province) province->GetPendingEvents().Clear();
    }
    for (CList<CWar*>* wars : {&m_wars, &m_endedWars}) {
        for (auto* node = wars->GetHead(); node; node = node->GetNext()) RemoveAllParties(node->GetValue());
        wars->Clear();
    }
    m_ownedWars.clear();
    m_missions.clear();
    GetTitleDatabase()->ResetLandedTitles();
    // The generated dynasties go with their arms; the static ones take their atlas cells again.
    ClearUsedCoatsOfArms();
    GetDynastyDatabase()->DeleteGeneratedDynasties();
    GetDynastyDatabase()->ResetStaticDynasties();
    GetDynastyDatabase()->RegisterCoatsOfArms();
    m_clanStandings.Clear();
    m_leadingClan = nullptr;
    m_localPlayerShare = 0;
    m_claimActive = false;
    m_victory = false;
    m_rebelFactions.clear();
    for (int& value : m_calendar) value = 0;
    m_deletingUnit = false;
    DestroyAIHolders(true);
    DestroyReleasedAIHolders();
    m_statisticsSampleIndex = 0;
    m_statistics.clear();
    m_chronicle.Clear();
    // The characters that the scenario history made stay (reset, waiting for their birth) while the
    // history database holds their histories; every other character goes.
    CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    if (history->GetCharacterHistories().empty()) {
        m_characterManager.ClearAll();
    } else {
        m_characterManager.ResetToHistory();
    }
    // The wars made at game start were the world's: they went with its wars.
    history->GetGeneratedWars().Clear();
    m_gameStartDate = CDefines::GetInstance()->GetStartDate();
    m_nextUnitId = 0;
    m_nextRegimentId = 0;
    m_modifierReset = false;
    m_resetting = false;
}
