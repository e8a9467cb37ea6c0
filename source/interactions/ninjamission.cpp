// CNinjaMission: a clan's mission record, its save block, and how a mission starts, runs, ends and takes
// effect. The draws of the shared generator and their order are the same on every machine.
#include "source/interactions/ninjamission.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/chronicle.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/playermessage.h"
#include "source/effects/onactionmanager.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/building.h"
#include "source/map/province.h"
#include "source/map/religion.h"
#include "source/map/settlement.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// Carries one clan's mission from order to effect and keeps it in the save. Start sets type,
// province and target and draws the discovery mark; Resolve adds progress until the type's time is
// reached, and the next call hands over to ApplyOutcome, which rolls success and capture, tells
// the player and applies the effect. FindNewEmployer puts the record back to idle. Target and
// employer hold the null character instead of a null pointer, so ids and names can be asked for
// without a test. An added, dropped or reordered draw changes the shared sequence, so no draw may
// depend on the local player.
const char* const SOURCE = "ninjamission";

// The job kind of a spymaster's office (intrigue).
constexpr int32_t SPYMASTER_JOB_KIND = 2;
// The castle religion for which a won undermining mission gives no modifier. That it equals
// TRADE_POST is chance: one is compared with a religion, the other with a holding type.
constexpr int32_t NO_RELIGION = 3;
// The holding type that a burning mission counts and removes.
constexpr int32_t TRADE_POST = 3;

// The rolls of this file share the first number, and each place that draws passes a detail number
// of its own; the scope seeds in FireCapturedOnAction are drawn apart from these, under 32.
int32_t Draw(int32_t detail) { return GetGameRandom(28, detail); }

// A product of 32-bit values as the rules take it: wrapped to 32 bits, two's complement.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The table's write conditions receive the base class; the cast holds because WriteFields and
// ReadField use the table with CNinjaMission records alone.
const CNinjaMission& Self(const CPersistent& record) { return static_cast<const CNinjaMission&>(record); }

// Reads a character id block; the character it names, or the null character (logged) when it names none.
CCharacter* ReadCharacter(CParser& parser) {
    CId id;
    // A block that cannot be read as an id gives the null character without a log line from here;
    // the line below is for an id that was read but names nobody.
    if (!parser.ReadId(id)) return GetNullCharacter();
    // The id is resolved at once, so the characters must be loaded before the ninja records are
    // read.
    CCharacter* character = GetCharacterById(id);
    if (!character->IsValid())
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Ninja mission names no character " << id.GetId() << " in file " << parser.GetFileName()
            << " : " << parser.GetLineNumber() << std::endl;
    return character;
}

}  // namespace

CCharacter* GetNinjaSpymaster(const CCharacter* character) {
    if (!IsValidCharacter(character)) return GetNullCharacter();
    // The search may answer a null pointer; it is turned into the null character so that callers
    // can go straight to IsValidCharacter.
    CCharacter* spymaster = character->FindCourtierWithJobKind(SPYMASTER_JOB_KIND);
    return spymaster ? spymaster : GetNullCharacter();
}

bool NinjaGuardCatches(int32_t a, int32_t b, int32_t stealth, int32_t discovery, int32_t guardStealth) {
    // The product is wrapped before the remainder is taken, because the draws arrive here
    // unreduced and can overflow 32 bits. With b = 3 and stealth 5 this side is 15; with a = 7,
    // discovery 20 and guard stealth 4 the other is 168 rem 100 = 68, so the agent is caught.
    // Equal sides let him go.
    const int32_t ours = Wrap32(static_cast<int64_t>(b) * stealth) % 100;
    const int32_t theirs =
        Wrap32(static_cast<int64_t>(a) * Wrap32(static_cast<int64_t>(discovery) + guardStealth)) % 100;
    return ours < theirs;
}

int32_t GetNinjaIntrigue(const CCharacter* character) {
    if (!IsValidCharacter(character)) return 0;
    // The modifier total is indexed by number, not by attribute kind, hence the conversion. Its
    // raw value counts thousandths: 2700 adds 2 and -1500 takes away 1. The sum can be negative,
    // so both callers deal with that themselves.
    const int32_t type = AttributeKindToIndex(CAttributes::INTRIGUE);
    return character->GetAttributes().GetBase(CAttributes::INTRIGUE) +
           character->GetModifierTotal().GetValue(type).GetRaw() / 1000;
}

CNinjaMission::CNinjaMission(const CNinjaClan* clan, const CNinjaMissionType* idle)
    : m_clan(clan), m_target(GetNullCharacter()), m_employer(GetNullCharacter()), m_type(idle) {}

// ---------------------------------------------------------------------------------------------------------
// The save block

SRecordTable CNinjaMission::Table() {
    // The field readers are local to this member function, which gives them access to the record's
    // private members without friend declarations.
    struct STargetField {
        static void Read(CParser& p, CNinjaMission& r) { r.m_target = ReadCharacter(p); }
        static void Write(CWriter& w, int key, const CNinjaMission& r) {
            w.WriteId(key, r.m_target->GetId());
        }
    };
    struct SEmployerField {
        static void Read(CParser& p, CNinjaMission& r) { r.m_employer = ReadCharacter(p); }
        static void Write(CWriter& w, int key, const CNinjaMission& r) {
            w.WriteId(key, r.m_employer->GetId());
        }
    };
    struct SProvinceField {
        static void Read(CParser& p, CNinjaMission& r) {
            // An id below 1 is passed over silently and leaves the province as it was. An id the
            // world lists do not know is logged and dropped, so the provinces must exist before
            // the records are read.
            int32_t id = 0;
            if (!p.ReadInt(id)) return;
            const CWorldLists* lists = GetWorldLists();
            if (id >= 1 && lists && lists->FindProvince(id)) {
                r.m_provinceId = id;
            } else if (id >= 1) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Ninja mission names no province " << id << " in file " << p.GetFileName() << " : "
                    << p.GetLineNumber() << std::endl;
            }
        }
        static void Write(CWriter& w, int key, const CNinjaMission& r) { w.WriteInt(key, r.m_provinceId); }
    };
    struct SMissionField {
        static void Read(CParser& p, CNinjaMission& r) {
            int32_t number = 0;
            if (!p.ReadInt(number)) return;
            const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
            // GetRecordType supplies a zero-valued type for a slot the file did not fill, so a
            // number from 0 to 8 finds a type as long as the manager exists. On failure the record
            // keeps the type it was built with.
            const CNinjaMissionType* type = manager ? manager->GetRecordType(number) : nullptr;
            if (type) {
                r.m_type = type;
                return;
            }
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Ninja mission type " << number << " outside 0.." << NINJA_MISSION_TYPE_COUNT - 1
                << " in file " << p.GetFileName() << " : " << p.GetLineNumber() << ", kept idle" << std::endl;
        }
        static void Write(CWriter& w, int key, const CNinjaMission& r) { w.WriteInt(key, r.GetTypeNumber()); }
    };
    // The order here is the order in the save block. A target, employer or province that is left
    // out needs no marker: a new record already starts with the null character and province 0, so
    // loading gives the same state back.
    static constexpr SRecordField FIELDS[] = {
        RecordCustom<STargetField>(TOKEN_TARGET, RECORD_FORM_ANY,
                                   [](const CPersistent& r) { return IsValidCharacter(Self(r).m_target); }),
        RecordCustom<SEmployerField>(
            TOKEN_EMPLOYER, RECORD_FORM_ANY,
            [](const CPersistent& r) { return IsValidCharacter(Self(r).m_employer); }),
        RecordCustom<SProvinceField>(TOKEN_PROVINCE, RECORD_FORM_VALUE,
                                     [](const CPersistent& r) { return Self(r).m_provinceId > 0; }),
        RecordField<&CNinjaMission::m_progress>(TOKEN_PROGRESS),
        RecordCustom<SMissionField>(TOKEN_MISSION, RECORD_FORM_VALUE),
        RecordField<&CNinjaMission::m_discovered>(TOKEN_DISCOVERED),
    };
    return RecordTable(FIELDS);
}

void CNinjaMission::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CNinjaMission::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CNinjaMission>()))
        CPersistent::ReadField(parser, keyId);
}

// ---------------------------------------------------------------------------------------------------------
// Accessors

int32_t CNinjaMission::GetTypeNumber() const { return m_type ? m_type->GetNumber() : NINJA_IDLE; }

// The record stores the id and looks the province up on each call, so the answer is also null
// while there are no world lists. Callers must test it.
CProvince* CNinjaMission::GetProvince() const {
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->FindProvince(m_provinceId) : nullptr;
}

void CNinjaMission::SetEmployer(CCharacter* employer) {
    // Keeps the employer from ever being a null pointer, which the save block and the message
    // texts rely on when they ask it for an id or a name.
    m_employer = employer ? employer : GetNullCharacter();
}

// A valid target decides before the province does. The answer follows the target's present host,
// so it can change once an effect has moved or killed him.
CCharacter* CNinjaMission::GetDefender() const {
    if (IsValidCharacter(m_target)) return m_target->GetHost();
    if (const CProvince* province = GetProvince()) return province->GetOwner();
    return GetNullCharacter();
}

// ---------------------------------------------------------------------------------------------------------
// Start and employer

void CNinjaMission::Start(const CNinjaMissionType* type, CProvince* province, CCharacter* target) {
    // A null type keeps the present one. Type, province and target have to be set before the draws
    // below, because GetDefender and the type's time and discovery chance read them.
    if (type) m_type = type;
    m_provinceId = province ? province->GetId() : 0;
    // No province is stored as 0, and the rest of the file tests for ids above 0.
    if (m_provinceId < 0) m_provinceId = 0;
    m_target = target ? target : GetNullCharacter();
    m_progress = 0;

    const int32_t time = m_type ? m_type->GetTime() : 0;
    int64_t d = m_type ? m_type->GetDiscoveryChance() : 0;
    const CCharacter* spymaster = GetNinjaSpymaster(GetDefender());
    // A spymaster adds half his intrigue, rounded down, and a negative intrigue counts as 0. A
    // discovery chance of 20 and an intrigue of 11 give 25; a draw remainder of 40 then makes d
    // 1000.
    if (IsValidCharacter(spymaster)) d += std::max(0, GetNinjaIntrigue(spymaster)) / 2;
    d = Wrap32(d * (Draw(0) % 100));
    // The employer's own guards make the mission harder to uncover.
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    if (manager) {
        for (const CNinjaMission* guard = manager->FindNextMissionOf(m_employer, nullptr); guard;
             guard = manager->FindNextMissionOf(m_employer, guard)) {
            if (guard->GetTypeNumber() != NINJA_PROTECT) continue;
            const int32_t g = Wrap32(static_cast<int64_t>(Draw(1) % 100) * guard->GetClan()->GetStealth());
            d = std::max<int64_t>(d, g);
        }
    }
    // With a draw remainder of 30, stealth 50 and time 100 the product is 150000. It is formed in
    // 64 bits and wrapped once at the end.
    int32_t discovered = Wrap32(static_cast<int64_t>(Draw(2) % 100) * m_clan->GetStealth() * time);
    // Only a positive d divides; otherwise the whole product stays as the mark. With d = 1000,
    // 150000 gives 150, which a mission of time 100 can pass only if its last step overshoots that
    // far. A product of 75000 gives 75, below the time, and is halved to 37, so the discovery
    // comes earlier.
    if (d > 0) {
        discovered = static_cast<int32_t>(discovered / d);
        if (discovered < time) discovered /= 2;
    }
    m_discovered = discovered;
}

void CNinjaMission::FindNewEmployer() {
    CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    CCharacter* employer = manager ? manager->PickWeighted() : GetNullCharacter();
    // The all-ninja mode hands the clan to its character; the pick is made all the same.
    if (manager && manager->GetAllNinjaEmployer()) employer = manager->GetAllNinjaEmployer();
    // The employer must be set before Start, which looks up the guards of the present employer.
    // Going idle runs through the same Start as a real mission and therefore takes its draws as
    // well.
    SetEmployer(employer);
    Start(manager ? manager->GetRecordType(NINJA_IDLE) : m_type, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// The daily step

bool CNinjaMission::Resolve() {
    const int32_t type = GetTypeNumber();
    // The call that brings progress up to the time still answers false; the outcome waits for the
    // next call. A type whose time is 0 ends on its first call.
    if (m_progress < (m_type ? m_type->GetTime() : 0)) {
        // Guarding advances exactly 1 per call without a draw, so its length is the type's time in
        // days.
        if (type == NINJA_PROTECT) {
            ++m_progress;
            return false;
        }
        // A define of 0 or less would divide by zero: the range is at least 1.
        const int32_t range = std::max(NDefines::NNinja::MISSION_PROGRESS, 1);
        int32_t v = Draw(3) % range;
        // Idle time passes by at least 1 a call, and ten times as fast without an employer, so
        // that an unemployed clan comes sooner to its next pick. With a range of 5 and a remainder
        // of 3 the step is 4, or 40 for nobody.
        if (type == NINJA_IDLE) {
            v += 1;
            if (!IsValidCharacter(m_employer)) v *= 10;
        } else {
            // A real mission can stand still for a day, since the remainder may be 0. A remainder
            // of 3 and ability 4 give 12.
            v *= m_clan->GetAbility();
        }
        // Tested before the progress is added, so it compares the day's start with its end:
        // progress 20, mark 27 and a step of 12 fit, as 20 < 27 < 32. The next day starts beyond
        // the mark, so the defender is told once.
        if (m_progress < m_discovered && m_discovered < m_progress + v) {
            CCharacter* defender = GetDefender();
            if (IsValidCharacter(defender)) defender->OnNinjaDiscovered();
        }
        m_progress += v;
        return false;
    }
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Ninja resolve " << m_progress << " "
                                             << (m_type ? m_type->GetName() : std::string()) << std::endl;
    ApplyOutcome();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The outcome

void CNinjaMission::ApplyOutcome() {
    const int32_t type = GetTypeNumber();
    // A record without a type counts as idle and leaves here, which is why the code below and the
    // functions it calls may use m_type without a null test.
    if (type == NINJA_IDLE || type == NINJA_PROTECT) return;
    const CProvince* province = GetProvince();
    // When the employer has come to own the target province, the mission ends without rolls,
    // message or effect.
    if (province && province->GetOwner() == m_employer) return;

    const int32_t discovery = m_type->GetDiscoveryChance();
    const int32_t ability = m_clan->GetAbility();
    const int32_t stealth = m_clan->GetStealth();
    // Fetched once before the effect. A kidnapping, a freed hostage or a death may change the
    // target's host, yet the on-action and the opinion must reach the one who was defending when
    // the rolls were made.
    CCharacter* defender = GetDefender();
    int64_t c = m_type->GetDifficulty();
    const CCharacter* spymaster = GetNinjaSpymaster(defender);
    if (IsValidCharacter(spymaster)) {
        const int32_t intrigue = GetNinjaIntrigue(spymaster);
        // The spymaster multiplies the difficulty. A negative intrigue makes it 0 and not a
        // negative threshold.
        c = intrigue < 0 ? 0 : Wrap32(c * intrigue);
    }
    // The clan's ability caps the threshold. Difficulty 5 with intrigue 12 gives 60, and ability
    // 30 caps at 70, so 60 stands: a roll of 61 wins and 60 fails. With ability 50 the cap of 50
    // would count instead.
    bool success = Draw(5) % 100 > std::min<int64_t>(c, 100 - static_cast<int64_t>(ability));
    const int32_t x = Draw(6) % 100;
    const int32_t y = Draw(7) % 100;
    // Stealth works for the agent and the type's discovery chance against him. With y = 40 and
    // stealth 30 he has 1200; x = 70 and discovery 20 make 1400, so he is captured, while x = 50
    // makes 1000 and he escapes.
    bool captured = Wrap32(static_cast<int64_t>(y) * stealth) < Wrap32(static_cast<int64_t>(x) * discovery);

    // The clans guarding the defender: each may foil the mission and catch the agent.
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    // Guards can only turn success into failure and escape into capture, so a mission that has
    // already failed with its agent captured skips them and their draws.
    if (manager && (success || !captured)) {
        for (const CNinjaMission* guard = manager->FindNextMissionOf(defender, nullptr); guard;
             guard = manager->FindNextMissionOf(defender, guard)) {
            if (guard->GetTypeNumber() != NINJA_PROTECT) continue;
            const CNinjaClan* guardClan = guard->GetClan();
            // A guard of ability 6 foils on remainders up to 60; from ability 10 on he foils every
            // mission. Later guards still draw after one has foiled it, so the number of draws
            // depends on the guards and not on their luck.
            if (10 * guardClan->GetAbility() >= Draw(8) % 100) success = false;
            // Drawn into two variables first, because C++ leaves the order in which call arguments
            // are evaluated open, and the draws must come in a fixed order.
            const int32_t a = Draw(9);
            const int32_t b = Draw(10);
            if (NinjaGuardCatches(a, b, stealth, discovery, guardClan->GetStealth())) captured = true;
        }
    }

    // Message and log come before the effect, so they describe target and province as they were
    // when the mission ended.
    NotifyOutcome(defender, success, captured);
    LogOutcome(defender, success, captured);
    CountInChronicle(success ? CChronicle::MISSIONS_WON : CChronicle::MISSIONS_FAILED);
    if (success) ApplySuccess();
    if (!captured) return;
    FireCapturedOnAction(defender, success);
    if (IsValidCharacter(defender)) defender->AddOpinionModifier(m_employer, "sent_ninja");
    // Checked after the effect: a victim of a won assassination is no longer living and is
    // skipped, while one who survived the attempt or was kidnapped holds it against the employer.
    if ((type == NINJA_ASSASSINATE || type == NINJA_KIDNAP) && IsValidCharacter(m_target) &&
        m_target->IsLiving())
        m_target->AddOpinionModifier(m_employer, "sent_ninja");
}

void CNinjaMission::ApplySuccess() {
    // The target may have died while the mission was running. The mission then still counts as
    // won, but the cases aimed at a character do nothing.
    const bool targetLiving = IsValidCharacter(m_target) && m_target->IsLiving();
    CProvince* province = GetProvince();
    switch (GetTypeNumber()) {
        case NINJA_ASSASSINATE:
            if (targetLiving)
                m_target->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_NOTIFY | CCharacter::DEATH_INHERIT,
                              "assassinated by ninja");
            break;
        case NINJA_KIDNAP:
            // The hostage is held by the employer's clan, so an employer without a valid clan
            // takes nobody.
            if (targetLiving && IsValidCharacter(m_employer) && m_employer->GetClan()->IsValid())
                m_target->SetHostage(m_employer->GetClan());
            break;
        case NINJA_FREE_HOSTAGE:
            if (targetLiving) m_target->ReturnHostage();
            break;
        case NINJA_WEAKEN_DEFENSES:
            if (province)
                province->AddTimedModifier("ninja_weaken_defenses", GetWorldDate(),
                                           NDefines::NNinja::WEAKEN_DEFENSE_DAYS, false);
            break;
        case NINJA_UNDERMINE_FACTION: {
            if (!province) break;
            // The modifier goes to the province's owner but is named after the castle's religion,
            // so script needs one "ninja_undermine_" modifier for each religion name that can
            // occur here.
            const int32_t religion = province->GetCastle().GetReligion();
            CCharacter* owner = province->GetOwner();
            if (religion != NO_RELIGION && IsValidCharacter(owner))
                owner->AddTimedModifier(std::string("ninja_undermine_") + GetReligionName(religion),
                                        NDefines::NNinja::UNDERMINE_DAYS, true, false);
            break;
        }
        case NINJA_BURN_MANUFACTORY: {
            if (!province) break;
            CSettlement& castle = province->GetCastle();
            const int32_t count = castle.CountBuildingsOfType(TRADE_POST);
            // Without a trade post there is nothing to pick and no draw is taken; this also keeps
            // the remainder below from dividing by zero.
            if (count < 1) break;
            int32_t k = Draw(11) % count;
            // Walks a copy, because RemoveBuilding changes the castle's own list. k counts down
            // over the trade posts alone: with 3 of them and a draw of 7, k is 1 and the second
            // one burns.
            for (CBuilding* building : std::vector<CBuilding*>(castle.GetBuildings())) {
                if (building->GetHoldingType() != TRADE_POST) continue;
                if (k-- == 0) {
                    castle.RemoveBuilding(building, true, true);
                    break;
                }
            }
            break;
        }
        case NINJA_UNDERMINE_HONOR:
            // The define is the size of the loss, so it is negated before it is added.
            if (targetLiving) m_target->AddHonor(NDefines::NNinja::UNDERMINE_HONOR.Negate());
            break;
        default:
            break;
    }
}

void CNinjaMission::FireCapturedOnAction(CCharacter* defender, bool success) const {
    // The name ends in the type's table name, so each type has one on-action for a won mission
    // whose agent was caught and another for a lost one.
    const std::string name =
        std::string(success ? "on_ninja_captured_" : "on_ninja_backfire_") + m_type->GetName();
    const CDate today = GetWorldDate();
    CEventScope root;
    CEventScope from;
    CEventScope prev;
    // The seeds are drawn in the order each kind has always taken them.
    if (success) {
        root.Reset(static_cast<uint32_t>(GetGameRandom(32, 6)));
        from.Reset(static_cast<uint32_t>(GetGameRandom(32, 7)));
        prev.Reset(static_cast<uint32_t>(GetGameRandom(32, 8)));
    } else {
        root.Reset(static_cast<uint32_t>(GetGameRandom(32, 9)));
        prev.Reset(static_cast<uint32_t>(GetGameRandom(32, 10)));
        from.Reset(static_cast<uint32_t>(GetGameRandom(32, 11)));
    }
    for (CEventScope* scope : {&root, &from, &prev}) scope->SetDate(today);
    root.SetCharacter(defender);
    from.SetCharacter(m_employer);
    // The third scope is the target when there is one, otherwise the province; a mission with
    // neither leaves it without a subject.
    if (IsValidCharacter(m_target)) {
        prev.SetCharacter(m_target);
    } else if (m_provinceId > 0) {
        prev.SetProvince(m_provinceId);
    }
    root.SetFrom(from);
    root.SetPrev(prev);
    // The seeds above are drawn even when there is no on-action manager, so its absence does not
    // shift later draws.
    if (COnActionManager* onActions = COnActionManager::GetExisting()) onActions->Fire(name, root);
}

void CNinjaMission::NotifyOutcome(CCharacter* defender, bool success, bool captured) const {
    // The local player differs from machine to machine, so this function may only show messages:
    // no draws and no change to the game's state.
    const CCharacter* player = FindLocalPlayerCharacter();
    if (!IsValidCharacter(player) || (player != defender && player != m_employer)) return;
    const CProvince* province = GetProvince();
    const std::string typeName = m_type ? m_type->GetName() : std::string();
    CTextParameterList parameters;
    parameters.Append("MISSION", LocalizeKeyWithArgs(typeName + (success ? "_SUCCESS" : "_FAIL"), "TARGET",
                                                     m_target->GetFullName(), "PROVINCE",
                                                     province ? province->GetName() : std::string()));
    std::string messageType;
    // A player who is both defender and employer gets the defender's message. Its "CAPTURED" text
    // names the employer only when the agent was caught.
    if (player == defender) {
        parameters.Append("CAPTURED", captured ? LocalizeKeyWithArgs("NINJA_CAPTURED", "EMPLOYER",
                                                                     m_employer->GetFullName(), "", "")
                                               : LocalizeKey("NINJA_ESCAPED"));
        messageType = "TARGET_OF_NINJA";
    } else {
        parameters.Append("CAPTURED", LocalizeKey(captured ? "OUR_NINJA_CAPTURED" : "OUR_NINJA_ESCAPED"));
        messageType = "NINJA_MISSION_DONE";
    }
    PostEffectMessage(messageType, parameters, m_employer, nullptr, defender);
}

void CNinjaMission::LogOutcome(const CCharacter* defender, bool success, bool captured) const {
    CLogStream line = Log(SOURCE, __LINE__, LOGCAT_GAME);
    line << "Ninja mission " << m_type->GetName() << " of clan " << m_clan->GetName() << " for "
         << (IsValidCharacter(m_employer) ? m_employer->GetFullName() : std::string("nobody"));
    if (IsValidCharacter(m_target)) line << " against " << m_target->GetFullName();
    if (const CProvince* province = GetProvince()) line << " in " << province->GetName();
    if (IsValidCharacter(defender)) line << " (defender " << defender->GetFullName() << ")";
    line << (success ? ": won" : ": failed") << (captured ? ", agent captured" : ", agent escaped")
         << std::endl;
}

std::string GetNinjaMissionKey(int32_t type) { return GetNinjaMissionTypeName(type); }

bool IsNinjaMissionTarget(int32_t type, const CCharacter* missionOwner, const CCharacter* candidate,
                          const CProvince* province) {
    if (type < 0 || type > NINJA_UNDERMINE_HONOR) return false;
    // The other types are not aimed at a character, so they pass before candidate and province are
    // looked at, and both may be null for them.
    if (type != NINJA_KIDNAP && type != NINJA_FREE_HOSTAGE && type != NINJA_ASSASSINATE &&
        type != NINJA_UNDERMINE_HONOR)
        return true;
    // Without a province there is no owner, and the four character types fail.
    const CCharacter* owner = province ? province->GetOwner() : nullptr;
    if (!IsValidCharacter(candidate) || !candidate->IsLiving() || !IsValidCharacter(owner) ||
        candidate->GetHost() != owner)
        return false;
    if (type == NINJA_KIDNAP) {
        const CCharacter* ownerLeader =
            IsValidCharacter(missionOwner) ? missionOwner->GetClanLeader() : nullptr;
        // Clans are compared by their leaders. The second test leaves out a candidate who is his
        // own employer.
        return candidate->GetClanLeader() != ownerLeader && candidate->GetEmployer() != candidate;
    }
    if (type == NINJA_FREE_HOSTAGE) return candidate->IsHostage();
    return true;
}
