// CWar: a war between two sides of clan titles and its save block.
#include "source/military/war.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/military/battleresult.h"
#include "source/military/casusbelli.h"
#include "source/military/combatmanager.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// True when the title is valid and its holder a valid, living character: only such parties are saved
// and read back.
bool HasLivingHolder(const CLandedTitle* title) {
    const CCharacter* holder = title->GetHolder();
    return title->IsValid() && holder->IsValid() && holder->IsLiving();
}

// True when the title is valid and its holder valid and alive: an unset death date (year below 2) or
// alive today. Parties failing it leave the war.
bool HasLivingParty(const CLandedTitle* title) {
    const CCharacter* holder = title->GetHolder();
    return title->IsValid() && holder->IsValid() &&
           (holder->GetDeathDate().GetYear() < 2 || holder->IsAlive());
}

void WriteParties(CWriter& writer, int keyId, const CList<CLandedTitle*>& side) {
    for (const CLandedTitle* title : side) {
        if (HasLivingHolder(title)) writer.WriteString(keyId, title->GetTag());
    }
}

}  // namespace

CWar::CWar() : m_casusBelli(new CCasusBelli()) {}

CWar::~CWar() = default;

void CWar::AddAttacker(CLandedTitle* title, bool record) { AddParty(title, record, true); }

void CWar::AddDefender(CLandedTitle* title, bool record) { AddParty(title, record, false); }

void CWar::AddParty(CLandedTitle* title, bool /*record*/, bool attacker) {
    if (!title) return;
    CList<CLandedTitle*>& side = attacker ? m_attackers : m_defenders;
    CWorldPlayers* players = GetWorldPlayers();
    const CCharacter* local = players ? players->GetLocalPlayerCharacter() : nullptr;
    // The "at_war" hint stands in a log line until the hints are shown.
    if (local && local->IsValid() && title->GetHolder() == local)
        Log("war", __LINE__, LOGCAT_GAME) << "Hint at_war" << std::endl;
    if (side.Contains(title)) return;
    side.AddTail(title);
    const CWorldContext* world = GetWorldContext();
    const bool running = world && world->IsGameStarted();
    for (CLandedTitle* ally : side) {
        if (ally == title) continue;
        // While the game runs the allies' relations are made when missing. Outside play (loading, the
        // history) only existing ones are marked: a save restores the flag with its relations, and a war
        // read makes no record for a pair that had none. Titles without relation tables (below the top
        // tier) answer the shared default relation, whose fields must stay clear for every other pair.
        for (CDiplomaticRelation* relation :
             {running ? ally->GetOrCreateRelationWith(title) : ally->GetRelationWith(title),
              running ? title->GetOrCreateRelationWith(ally) : title->GetRelationWith(ally)}) {
            if (relation->IsReal()) relation->SetFightingWarTogether(true);
        }
    }
    // A joining attacker is recorded in the war's history (an "add_attacker" entry at today's date) once
    // the history commands can be made here.
    if (!running) return;
    const CList<CLandedTitle*>& opponents = attacker ? m_defenders : m_attackers;
    for (CLandedTitle* opponent : opponents) {
        CDiplomaticRelation* relation = title->GetOrCreateRelationWith(opponent);
        CWar* other = relation->GetWar();
        if (other && other != this) {
            Log("war", __LINE__, LOGCAT_ERROR)
                << (attacker ? "Illegal AddAttacker:  " : "Illegal AddDefender:  ") << title->GetName()
                << " is already at war with " << opponent->GetName() << " in " << other->GetName()
                << " when attempted to be added to " << m_name << std::endl;
        }
        // Each clan's hostage held by the other dies: the two are now at war.
        for (const CLandedTitle* holder : {title, opponent}) {
            CCharacter* hostage = relation->GetHostage(holder);
            if (hostage->IsValid() && hostage->IsLiving())
                hostage->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_NOTIFY | CCharacter::DEATH_INHERIT,
                             "executed as a hostage, his clan at war with his keepers");
        }
        // The relation keeps the war it already carries: overwriting it would lose that war's link, and
        // this war takes the relation over when the other one leaves it (see ClearWarOf).
        if (!other) relation->SetWar(this);
    }
    RefreshHostility(title, opponents);
}

void CWar::LinkRelations() {
    for (CLandedTitle* attacker : m_attackers) {
        for (CLandedTitle* defender : m_defenders) {
            attacker->GetOrCreateRelationWith(defender)->SetWar(this);
            defender->GetOrCreateRelationWith(attacker)->SetWar(this);
        }
    }
}

void CWar::RemoveAttacker(CLandedTitle* title) { RemoveParty(title, true); }

void CWar::RemoveDefender(CLandedTitle* title) { RemoveParty(title, false); }

void CWar::RemoveParty(CLandedTitle* title, bool attacker) {
    CList<CLandedTitle*>& side = attacker ? m_attackers : m_defenders;
    // A title that is no party leaves nothing: it gets no truce with the opponents it never fought.
    if (!title || !side.Remove(title)) return;
    for (CLandedTitle* ally : side) {
        for (CDiplomaticRelation* relation : {ally->GetRelationWith(title), title->GetRelationWith(ally)}) {
            if (relation->IsReal()) relation->SetFightingWarTogether(false);
        }
    }
    CDate truce = GetWorldDate();
    truce.AddMonths(NDefines::NDiplomacy::TRUCE_MONTHS);
    const CList<CLandedTitle*>& opponents = attacker ? m_defenders : m_attackers;
    // Only a running game links the relations of the parties that join (see AddParty): outside play (the
    // history, a load) a relation without this war is no inconsistency.
    const CWorldContext* world = GetWorldContext();
    const bool running = world && world->IsGameStarted();
    for (CLandedTitle* opponent : opponents) {
        const bool check =
            running && (!attacker || (title->GetHolder()->IsValid() && opponent->GetHolder()->IsValid()));
        if (check && (title->GetRelationWith(opponent)->GetWar() != this ||
                      opponent->GetRelationWith(title)->GetWar() != this)) {
            Log("war", __LINE__, LOGCAT_ERROR)
                << (attacker ? "Illegal RemoveAttacker:  " : "Illegal RemoveDefender:  ") << title->GetName()
                << " is not at war with " << opponent->GetName() << " in " << m_name << std::endl;
        }
        ClearWarOf(title->GetOrCreateRelationWith(opponent), title, opponent, truce);
    }
    RefreshHostility(title, opponents);
    CWorldLists* military = GetWorldLists();
    CCombatManager* combats = military ? military->GetCombatManager() : nullptr;
    if (combats && !military->IsClearing()) combats->OnDiplomaticRelationChanged(title->GetHolder());
}

void CWar::ClearWarOf(CDiplomaticRelation* relation, const CLandedTitle* title, const CLandedTitle* opponent,
                      CDate truce) {
    // The shared default relation (a title without a table) keeps its clear truce; a relation carrying
    // another war is left to that war: the two are still at war through it.
    if (!relation->IsReal() || (relation->GetWar() && relation->GetWar() != this)) return;
    // Another active war that opposes the two takes the relation over, and no truce begins.
    const CWorldLists* lists = GetWorldLists();
    if (const CList<CWar*>* wars = lists ? lists->GetWarList() : nullptr) {
        for (CWar* war : *wars) {
            if (war != this && war->Opposes(title, opponent)) {
                relation->SetWar(war);
                return;
            }
        }
    }
    relation->SetWar(nullptr);
    relation->SetTruceDate(truce);
}

bool CWar::Opposes(const CLandedTitle* first, const CLandedTitle* second) const {
    CLandedTitle* a = const_cast<CLandedTitle*>(first);
    CLandedTitle* b = const_cast<CLandedTitle*>(second);
    return (m_attackers.Contains(a) && m_defenders.Contains(b)) ||
           (m_attackers.Contains(b) && m_defenders.Contains(a));
}

void CWar::RefreshHostility(CLandedTitle* title, const CList<CLandedTitle*>& opponents) {
    // The clans' enemy lists follow their relations at once, so that armies meeting today already see
    // who is hostile (the daily pass would refresh them only tomorrow).
    title->RefreshEnemies();
    for (CLandedTitle* opponent : opponents) opponent->RefreshEnemies();
}

bool CWar::HasDeadParties() const {
    for (const CList<CLandedTitle*>* side : {&m_attackers, &m_defenders}) {
        for (CLandedTitle* title : *side) {
            if (!HasLivingParty(title)) return true;
        }
    }
    return false;
}

void CWar::RemoveDeadParties() {
    for (bool attackers : {false, true}) {
        std::vector<CLandedTitle*> dead;
        for (CLandedTitle* title : attackers ? m_attackers : m_defenders) {
            if (!HasLivingParty(title)) dead.push_back(title);
        }
        for (CLandedTitle* title : dead) {
            if (attackers) {
                RemoveAttacker(title);
            } else {
                RemoveDefender(title);
            }
        }
    }
}

void CWar::GenerateName() {
    const CLandedTitle* attacker = nullptr;
    const CLandedTitle* defender = nullptr;
    for (const CLandedTitle* title : m_attackers) {
        attacker = title;
        break;
    }
    for (const CLandedTitle* title : m_defenders) {
        defender = title;
        break;
    }
    auto adjective = [](const CLandedTitle* title) {
        return LocalizeKey((title ? title->GetTag() : GetNullLandedTitle()->GetTag()) + "_adj");
    };
    const std::string first = adjective(attacker ? attacker : GetNullLandedTitle());
    const std::string second = adjective(defender ? defender : GetNullLandedTitle());
    const std::string target = adjective(GetNullLandedTitle());
    auto candidate = [&](const std::string& order) {
        CInternationalizedText text("NORMAL_WAR_NAME");
        text.AddString("FIRST", first);
        text.AddString("SECOND", second);
        text.AddString("TARGET", target);
        text.AddString("ORDER", order);
        return text.GetString(GetLocalizationContext());
    };
    CWorldLists* military = GetWorldLists();
    for (int32_t n = 1; n <= 99; ++n) {
        const std::string name = candidate(n == 1 ? std::string() : OrdinalPrefix(n));
        if (!military || !military->IsWarNameUsed(name)) {
            m_name = name;
            return;
        }
    }
    m_name = candidate(std::string());
}

std::string CWar::OrdinalPrefix(int32_t n) {
    static const char* const SUFFIXES[] = {"TH", "ST", "ND", "RD"};
    const int32_t last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 13;
    const char* suffix = !teen && last >= 1 && last <= 3 ? SUFFIXES[last] : SUFFIXES[0];
    return std::to_string(n) + LocalizeKey(suffix) + " ";
}

int32_t CWar::GetScoreFor(const CCharacter* character) const {
    CLandedTitle* clan = character ? character->GetClan() : nullptr;
    return clan && m_attackers.Contains(clan) ? m_attackerScore : m_defenderScore;
}

void CWar::KeepBattleResult(std::unique_ptr<CBattleResult> result) {
    if (!result) return;
    m_battleResults.push_back(result.get());
    m_ownedResults.push_back(std::move(result));
}

void CWar::AddBattleResult(const CBattleResult* result, bool add) {
    if (!add || !result) return;
    if (std::find(m_battleResults.begin(), m_battleResults.end(), result) == m_battleResults.end())
        m_battleResults.push_back(result);
}

void CWar::RemoveBattleResult(const CBattleResult* result) {
    m_battleResults.erase(std::remove(m_battleResults.begin(), m_battleResults.end(), result),
                          m_battleResults.end());
}

void CWar::ReadParty(CParser& parser, bool attacker) {
    std::string value;
    CLandedTitle* title = ReadLandedTitleReference(parser, value);
    if (!title->IsValid()) {
        Log("war", __LINE__, LOGCAT_ERROR)
            << (attacker ? "Unknown attacker " : "Unknown defender ") << value << " in war - " << m_name
            << " in file " << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        return;
    }
    m_readParties.emplace_back(title, attacker);
}

void CWar::PostRead() {
    if (!IsWorldBeingRead()) LinkReadParties();
}

void CWar::LinkReadParties() {
    for (const auto& party : m_readParties) {
        // A party whose holder is gone or dead is dropped silently.
        if (!HasLivingHolder(party.first)) continue;
        if (party.second) {
            AddAttacker(party.first, false);
        } else {
            AddDefender(party.first, false);
        }
    }
    m_readParties.clear();
}

namespace {

const CWar& Self(const CPersistent& record) { return static_cast<const CWar&>(record); }

const CRecordRegistration WAR_RECORD({"war", &CWar::Table, &MakeRecord<CWar>});

}  // namespace

SRecordTable CWar::Table() {
    typedef CWar W;
    // A side's parties: one tag each whose holder lives; each read is kept until LinkReadParties. A filled
    // record names the clan of the character named.
    struct SAttackersHandlers {
        static void Read(CParser& p, CWar& r) { r.ReadParty(p, true); }
        static void Write(CWriter& w, int key, const CWar& r) { WriteParties(w, key, r.m_attackers); }
        static void Fill(CWar& r, const CId& reference) {
            r.m_attackers.AddTail(GetCharacterById(reference)->GetClan());
        }
    };
    static constexpr SRecordHandlers ATTACKERS = RecordHandlers<SAttackersHandlers>();
    struct SDefendersHandlers {
        static void Read(CParser& p, CWar& r) { r.ReadParty(p, false); }
        static void Write(CWriter& w, int key, const CWar& r) { WriteParties(w, key, r.m_defenders); }
        static void Fill(CWar& r, const CId& reference) {
            r.m_defenders.AddTail(GetCharacterById(reference)->GetClan());
        }
    };
    static constexpr SRecordHandlers DEFENDERS = RecordHandlers<SDefendersHandlers>();
    struct SBattleField {
        static void Read(CParser& p, CWar& r) {
            std::unique_ptr<CBattleResult> result = std::make_unique<CBattleResult>();
            p.ReadObject(*result);
            r.KeepBattleResult(std::move(result));
        }
        static void Write(CWriter& w, int key, const CWar& r) {
            for (const auto& result : r.m_ownedResults) w.WriteObject(key, *result);
        }
        static void Fill(CWar& r, const CId&) { r.KeepBattleResult(std::make_unique<CBattleResult>()); }
    };
    struct SHistoryField {
        static void Read(CParser& p, CWar& r) {
            W& war = r;
            if (war.m_history && p.ExpectBlockValue()) {
                p.ReadObject(*war.m_history);
                return;
            }
            war.LogUnknownKey(p);
        }
        static void Write(CWriter& w, int key, const CWar& r) { w.WriteObject(key, *r.m_history); }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordField<&W::m_name>(TOKEN_NAME),
        RecordCustom(TOKEN_ATTACKER, RECORD_FORM_ANY, ATTACKERS),
        RecordCustom(TOKEN_DEFENDER, RECORD_FORM_ANY, DEFENDERS),
        RecordField<&W::m_action>(TOKEN_ACTION),
        RecordField<&W::m_started>(TOKEN_STARTED),
        RecordField<&W::m_attackerScore>(TOKEN_ATTACKER_SCORE),
        RecordField<&W::m_defenderScore>(TOKEN_DEFENDER_SCORE),
        // The results handed over by battle ends; those of the history are saved with it.
        RecordCustom<SBattleField>(TOKEN_BATTLE, RECORD_FORM_BLOCK),
        // Without a history record the key is unknown.
        RecordCustom<SHistoryField>(TOKEN_HISTORY, RECORD_FORM_ANY,
                                    [](const CPersistent& r) { return Self(r).m_history != nullptr; }),
    };
    return RecordTable(FIELDS);
}

void CWar::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CWar::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CWar>())) LogUnknownKey(parser);
}

void CWar::LogUnknownKey(CParser& parser) {
    Log("war", __LINE__, LOGCAT_ERROR)
        << "Unknown statement " << parser.GetKeyToken().GetText() << " in war -" << m_name << " in file "
        << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
    parser.SkipValue();
}
