// CCombatSide: armies and participants of a side, commander, party names, die, casualty table, save block.
#include "source/military/combatside.h"

#include <algorithm>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/military/battleside.h"
#include "source/military/combat.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltype.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The casualty factors of rolls -2 .. 12, in thousandths.
constexpr int32_t CASUALTY_TABLE[15] = {20,  40,  60,  80,  100, 120, 160, 200,
                                        250, 300, 350, 400, 450, 500, 600};

// Saved keys of the record that the battle end and a reload need and that have no keyword.
const char* const LOST_KEYS[REGIMENT_CATEGORY_COUNT] = {"lost_infantry", "lost_cavalry", "lost_artillery"};
const char* const WIPED_OUT_KEY = "wiped_out";

}  // namespace

// Adds the base attribute and the whole-number part taken from the modifier total, then floors the
// sum at zero: a base of 3 with a modifier of -5 counts as 0, not -2.
int32_t CCombatSide::GetCommanderMartial(const CCharacter* character) {
    const int32_t martial = character->GetAttributes().GetBase(CAttributes::MARTIAL) +
                            character->GetModifierTotal().GetValue(MODIFIER_MARTIAL).ToInt();
    return std::max(martial, 0);
}

namespace {

// True when the candidate leader outranks the current commander.
bool OutranksCommander(const CCharacter* candidate, const CCharacter* current) {
    // Ranks in three steps, each reached only on a tie in the one before: highest title tier, then
    // holding a job title, then martial. The last test is strict, so two equal leaders give false
    // and the current commander keeps his place.
    const int32_t candidateTier = candidate->GetHighestTier();
    const int32_t currentTier = current->GetHighestTier();
    if (candidateTier != currentTier) return candidateTier > currentTier;
    const bool candidateJob = candidate->GetJobTitle() != nullptr;
    const bool currentJob = current->GetJobTitle() != nullptr;
    if (candidateJob != currentJob) return candidateJob;
    return CCombatSide::GetCommanderMartial(candidate) > CCombatSide::GetCommanderMartial(current);
}

// The rebel faction of a rebel owner's army, or null.
CRebelFaction* FindRebelFactionOf(const CUnit* unit) {
    // The owner is read without a check, so the army must have one. Armies of ordinary owners
    // return here before the world lists are searched.
    if (!unit->GetOwner()->IsRebel()) return nullptr;
    CWorldLists* context = GetWorldLists();
    return context ? context->FindRebelFactionOfUnit(unit) : nullptr;
}

// Writes "key = value" under a key that is no keyword.
void WriteNamedValue(CWriter& writer, const char* key, const CToken& value) {
    writer.WriteIndent();
    writer.WriteToken(CToken(key));
    writer.WriteToken(CToken(TOKEN_EQUALS, "=", 1));
    writer.WriteToken(value);
    writer.WriteToken(CToken(TOKEN_NEWLINE, "\n", 1));
}

}  // namespace

// The combat is held by a raw pointer and a weak one, so a side never keeps its combat alive. The
// raw pointer may be null, as it is for the side built by the record registration below, which is
// why methods test it before asking for the combat's type.
CCombatSide::CCombatSide(CCombat* combat, std::weak_ptr<CCombat> holder, bool attacker)
    : m_combat(combat), m_holder(std::move(holder)), m_attacker(attacker) {}

CCombatSide::~CCombatSide() = default;

bool CCombatSide::IsGameRunning() {
    const CWorldContext* world = GetWorldContext();
    return world && world->IsGameStarted();
}

// ---- Armies and participants ----

void CCombatSide::AddUnit(CUnit* unit) {
    // A null army or one already listed changes nothing, so an army stands in the list at most
    // once by this path.
    if (!unit || m_units.Contains(unit)) return;
    // After the last valid army of the same owner, so that one owner's armies stand together.
    std::vector<CUnit*> units;
    // The insertion is done in a vector copy, from which the list is then refilled in the new
    // order.
    for (CUnit* listed : m_units) units.push_back(listed);
    auto place = units.end();
    // Searches from the back for the last valid army of the same owner. The base of a reverse
    // iterator points one past the element found, so the insert lands right behind it: with armies
    // A1, B1, A2, C1, a new A3 gives A1, B1, A2, A3, C1. When no match is found, the place stays
    // at the end.
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        if ((*it)->IsValid() && (*it)->GetOwner() == unit->GetOwner()) {
            place = it.base();
            break;
        }
    }
    units.insert(place, unit);
    m_units.Clear();
    for (CUnit* listed : units) m_units.AddTail(listed);
    // Only the new army is enlisted; the others merely moved in the list and keep their regiments'
    // targets.
    Enlist(unit);
}

// Appends without a null or duplicate test and without grouping by owner. The caller must pass an
// army that ReadUnitEntry has accepted.
void CCombatSide::AddSavedUnit(CUnit* unit) {
    m_units.AddTail(unit);
    Enlist(unit);
}

void CCombatSide::Enlist(CUnit* unit) {
    // A regiment must not enter this side still aiming at a target from before.
    for (CSubUnit* regiment : unit->GetRegiments()) regiment->SetTarget(nullptr);
    NoteParticipant(unit);
}

// Lists each owner once, however many armies he brings. The first rebel faction found stays; later
// armies cannot replace it until RebuildParticipants clears it.
void CCombatSide::NoteParticipant(const CUnit* unit) {
    CCharacter* owner = unit->GetOwner();
    if (!IsParticipant(owner)) m_participants.push_back(owner);
    if (!m_rebelFaction) m_rebelFaction = FindRebelFactionOf(unit);
}

// An army that is not listed changes nothing. Otherwise the participants are rebuilt rather than
// the owner simply erased, since he may have other armies here. While no game is running, the
// participants and the rebel faction stay as they were.
void CCombatSide::RemoveUnit(CUnit* unit, bool /*flag*/) {
    if (!m_units.Remove(unit)) return;
    if (IsGameRunning()) RebuildParticipants();
}

// Derives both from the armies still listed, so owners appear in the order of their first army and
// the rebel faction is the first one found in that order.
void CCombatSide::RebuildParticipants() {
    m_participants.clear();
    m_rebelFaction = nullptr;
    for (const CUnit* unit : m_units) NoteParticipant(unit);
}

// The army keeps its place in the list; only the owners derived from the list are renewed, so a
// former owner without other armies here drops out.
void CCombatSide::NoteOwnerChange(CUnit* unit) {
    if (m_units.Contains(unit) && IsGameRunning()) RebuildParticipants();
}

bool CCombatSide::IsParticipant(const CCharacter* character) const {
    return std::find(m_participants.begin(), m_participants.end(), character) != m_participants.end();
}

bool CCombatSide::IsHostileToAll(const CUnit* unit) const {
    // An empty side answers false; without this test the loop would find no objection and report
    // hostility to nobody as true.
    if (!unit || m_units.IsEmpty()) return false;
    for (const CUnit* listed : m_units) {
        if (!unit->CanFight(listed)) return false;
    }
    return true;
}

// Looks at the present owners of the listed armies, not at the participant list, which can lag
// behind while no game is running.
bool CCombatSide::HasPartyOfClan(const CCharacter* character) const {
    const CLandedTitle* clan = character->GetClan();
    for (const CUnit* unit : m_units) {
        if (unit->GetOwner()->GetClan() == clan) return true;
    }
    return false;
}

// Returns the null character, not a null pointer, when no army has a valid leader, so callers
// should test IsValid. In a siege the first valid leader in list order commands; in a battle the
// whole list is compared and the earlier of two equals wins.
CCharacter* CCombatSide::GetCommander() const {
    const bool siege = m_combat && m_combat->GetType() == CCombat::TYPE_SIEGE;
    CCharacter* commander = GetNullCharacter();
    for (const CUnit* unit : m_units) {
        CCharacter* leader = unit->GetLeader();
        if (!leader || !leader->IsValid()) continue;
        if (siege) return leader;
        if (!commander->IsValid() || OutranksCommander(leader, commander)) commander = leader;
    }
    return commander;
}

// ---- Morale ----

CFixedPoint CCombatSide::GetAverageMorale() const {
    CFixedPoint morale;
    return CUnitList(m_units).GetWeightedMorale(morale);
}

// Raw values are thousandths, so the limit is 0.010: morale counts as broken only when practically
// used up.
bool CCombatSide::IsMoraleBroken() const { return GetAverageMorale() < CFixedPoint::FromRaw(10); }

// Takes the plain mean over regiments, not weighted by their size. Regiments at raw 300, 200 and
// 240 total 740, giving 246 after integer division, which is below 250 (0.25) and so collapsing. A
// side without regiments has a mean of 0 and collapses too, as does one without front troops
// whatever its morale.
bool CCombatSide::IsCollapsing() const {
    int64_t total = 0;
    int32_t count = 0;
    for (const CUnit* unit : m_units) {
        for (const CSubUnit* regiment : unit->GetRegiments()) {
            total += regiment->GetMorale().GetRaw();
            ++count;
        }
    }
    const int64_t mean = count > 0 ? total / count : 0;
    return mean < 250 || !HasFrontTroops();
}

// ---- Dice and modifiers ----

int32_t CCombatSide::GetModifierTotal() const {
    // The entry named "dice" is left out, so the sum holds only the modifiers and the die is not
    // counted among them.
    int32_t total = 0;
    for (const SRollModifier& modifier : m_rollModifiers) {
        if (modifier.first != "dice") total += modifier.second;
    }
    return total;
}

// The remainder keeps the die below 10. The result is stored, and saved with the side, so a reload
// in between does not change it.
void CCombatSide::RollDie() { m_die = GetGameRandom(5, 0) % 10; }

CFixedPoint CCombatSide::GetCasualtyFactor(int32_t roll) {
    // Shifts the roll so that -2 becomes index 0, then clamps it to the table. A roll of 5 reads
    // index 7, which is 200 or 0.2; a roll of 15 is held at index 14 (0.6) and one of -4 at index
    // 0 (0.02).
    const int32_t index = std::min(std::max(roll + 2, 0), 14);
    return CFixedPoint::FromRaw(CASUALTY_TABLE[index]);
}

// ---- Texts ----

std::string CCombatSide::GetPartyNames() const {
    std::vector<std::string> names;
    for (const CUnit* unit : m_units) {
        const CCharacter* owner = unit->GetOwner();
        std::string name;
        if (owner->IsRebel()) {
            // A faction is named by its rebel type's name text.
            const CRebelFaction* faction = FindRebelFactionOf(unit);
            if (faction && faction->GetRebelType())
                name = LocalizeKey(faction->GetRebelType()->GetName() + "_name");
        } else {
            name = owner->GetFullName();
        }
        // An owner with several armies is named once, at the place of his first army.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The localized "AND" stands only before the last name, commas before the others: three
        // names read "A, B and C", two read "A and B", and one has no separator.
        if (i > 0) text += i + 1 == names.size() ? " " + LocalizeKey("AND") + " " : ", ";
        text += names[i];
    }
    return text;
}

// ---- Men ----

CFixedPoint CCombatSide::GetMenAtStart(int32_t category) const {
    // A category out of range reads as zero here, and the matching Add methods ignore it, so a bad
    // index never reaches the arrays.
    return category >= 0 && category < REGIMENT_CATEGORY_COUNT ? m_menAtStart[category] : CFixedPoint();
}

void CCombatSide::AddMenAtStart(int32_t category, CFixedPoint men) {
    if (category >= 0 && category < REGIMENT_CATEGORY_COUNT) m_menAtStart[category] += men;
}

CFixedPoint CCombatSide::GetMenLost(int32_t category) const {
    return category >= 0 && category < REGIMENT_CATEGORY_COUNT ? m_menLost[category] : CFixedPoint();
}

void CCombatSide::AddMenLost(int32_t category, CFixedPoint men) {
    if (category >= 0 && category < REGIMENT_CATEGORY_COUNT) m_menLost[category] += men;
}

// ---- Save block ----

CUnit* CCombatSide::ReadUnitEntry(CParser& parser) {
    // Returns the army only when it may join this side. It changes nothing on the army itself; the
    // caller adds it. An id that cannot be read returns null without setting the missing flag.
    CId id;
    if (!parser.ReadId(id)) return nullptr;
    // The cast gives null both for an id that is not found and for one that belongs to something
    // other than an army.
    CUnit* unit = dynamic_cast<CUnit*>(FindById(id));
    const char* fault = nullptr;
    // The army cannot be on this side at all (not merely named twice).
    bool missing = false;
    if (!unit) {
        fault = "Unknown army";
        missing = true;
    } else if (m_units.Contains(unit)) {
        fault = "An army listed twice";
    } else {
        const bool siege = m_combat && m_combat->GetType() == CCombat::TYPE_SIEGE;
        // An army has separate links for its siege and its battle, so only a link of the same kind
        // as this combat can conflict. A link to this very combat is no conflict.
        const std::shared_ptr<CCombat> battle = siege ? unit->GetSiege() : unit->GetCombat();
        if (battle && battle.get() != m_combat) {
            fault = siege ? "An army already in another siege" : "An army already in another battle";
            missing = true;
        }
        // Runs last so that it overrides the fault above: an army found on the other side is
        // present in this combat, and does not count as missing. This side's own list was already
        // ruled out by the duplicate test.
        if (m_combat && (m_combat->GetAttacker()->GetUnits().Contains(unit) ||
                         m_combat->GetDefender()->GetUnits().Contains(unit))) {
            fault = "An army on both sides";
            missing = false;
        }
    }
    if (!fault) return unit;
    // Set by a single bad entry and not reset by good ones that follow, so it tells that some army
    // was lost, not that all were.
    if (missing) m_missingSavedUnit = true;
    Log("combatside", __LINE__, LOGCAT_ERROR)
        << fault << " (id " << id.GetId() << ", type " << id.GetType() << ") in a combat in file "
        << parser.GetFileName() << " : " << parser.GetLineNumber() << ", skipped" << std::endl;
    return nullptr;
}

namespace {

const CCombatSide& Self(const CPersistent& record) { return static_cast<const CCombatSide&>(record); }

// The registry's maker builds a battle side with no combat behind it, so the handlers in the table
// must work with a null combat.
const CRecordRegistration COMBAT_SIDE_RECORD({"combat side", &CCombatSide::Table,
                                              []() -> std::unique_ptr<CPersistent> {
                                                  return std::make_unique<CBattleSide>(
                                                      nullptr, std::weak_ptr<CCombat>(), true);
                                              }});

// A number per category, written when above 0. Written as fixed-point numbers and read back as such, so
// the fractions of men survive a reload.
template <auto Member, size_t Category>
bool WhenAboveZero(const CPersistent& record) {
    // The same test serves the men at start and the men lost; the member pointer and the category
    // are fixed at compile time.
    return (Self(record).*Member)[Category] > CFixedPoint();
}

// The men of a category lost, under a word of its own.
template <auto Member, size_t Category>
constexpr SRecordHandlers LostHandlers() {
    // The category indexes both the key names and the array of men, so the order of LOST_KEYS must
    // follow the regiment category values. The writer ignores the key number and writes the name
    // itself, as these words are no keywords.
    struct SLostHandlers {
        static void Read(CParser& p, CCombatSide& r) { p.ReadFixedPoint((r.*Member)[Category]); }
        static void Write(CWriter& w, int, const CCombatSide& r) {
            w.WriteFixedPoint(std::string(LOST_KEYS[Category]), (r.*Member)[Category]);
        }
        // Each category gets a different value, 2.5, 2.51 and 2.52 for indexes 0 to 2, so that
        // mixed-up categories can be told apart.
        static void Fill(CCombatSide& r, const CId&) {
            (r.*Member)[Category] = CFixedPoint::FromRaw(2500 + 10 * Category);
        }
    };
    return RecordHandlers<SLostHandlers>();
}

}  // namespace

SRecordTable CCombatSide::Table() {
    typedef CCombatSide T;
    struct SUnitField {
        static void Read(CParser& p, CCombatSide& r) {
            T& side = r;
            // A rejected entry has been logged already and is skipped, while the rest of the block
            // is still read.
            CUnit* unit = side.ReadUnitEntry(p);
            if (unit) side.AddSavedUnit(unit);
        }
        static void Write(CWriter& w, int key, const CCombatSide& r) {
            // Written in list order, which the reader restores by appending.
            for (const CUnit* unit : r.m_units) w.WriteId(key, unit->GetId());
        }
    };
    struct SWipedOutField {
        static void Read(CParser& p, CCombatSide& r) { p.ReadBool(r.m_wipedOut); }
        // Writes a fixed true, because the table calls for this field only when the flag is set; a
        // missing key therefore means false.
        static void Write(CWriter& w, int, const CPersistent&) {
            WriteNamedValue(w, WIPED_OUT_KEY, CToken(true));
        }
        static void Fill(CCombatSide& r, const CId&) { r.m_wipedOut = true; }
    };
    struct SRebelFactionField {
        static void Read(CParser& p, CCombatSide& r) {
            CId id;
            if (!p.ReadId(id)) return;
            T& side = r;
            // The saved id replaces whatever faction the armies read so far have led to, even with
            // null when the id is unknown.
            side.m_rebelFaction = dynamic_cast<CRebelFaction*>(FindById(id));
            if (!side.m_rebelFaction) {
                Log("combatside", __LINE__, LOGCAT_ERROR)
                    << "Unknown rebel faction " << id.GetId() << " in a combat in file " << p.GetFileName()
                    << " : " << p.GetLineNumber() << std::endl;
            }
        }
        // Dereferences the faction without a test, relying on the condition given with this field
        // in the table.
        static void Write(CWriter& w, int key, const CCombatSide& r) {
            w.WriteId(key, r.m_rebelFaction->GetId());
        }
    };
    // Static, so the array is built on the first call and outlives it for the table returned from
    // it.
    static const SRecordField FIELDS[] = {
        RecordField<&T::m_die>(TOKEN_DICE),
        // One id block per army. An army read joins at the end, in the saved order, which an army that
        // changed owner during the battle may have left out of its owner's group. It joins as in the base
        // only: the men at start and the line are read from the block, so the battle side must not count
        // the army's men again nor queue its regiments.
        RecordCustom<SUnitField>(TOKEN_UNIT, RECORD_FORM_BLOCK),
        RecordField<&T::m_losses>(TOKEN_LOSSES),
        RecordElement<&T::m_menAtStart, REGIMENT_CAVALRY>(TOKEN_CAVALRY,
                                                          &WhenAboveZero<&T::m_menAtStart, REGIMENT_CAVALRY>),
        RecordElement<&T::m_menAtStart, REGIMENT_ARQUEBUSIERS>(
            TOKEN_ARTILLERY, &WhenAboveZero<&T::m_menAtStart, REGIMENT_ARQUEBUSIERS>),
        RecordElement<&T::m_menAtStart, REGIMENT_INFANTRY>(
            TOKEN_INFANTRY, &WhenAboveZero<&T::m_menAtStart, REGIMENT_INFANTRY>),
        RecordCustom(GetTokenId(LOST_KEYS[0]), RECORD_FORM_VALUE, LostHandlers<&T::m_menLost, 0>(),
                     &WhenAboveZero<&T::m_menLost, 0>),
        RecordCustom(GetTokenId(LOST_KEYS[1]), RECORD_FORM_VALUE, LostHandlers<&T::m_menLost, 1>(),
                     &WhenAboveZero<&T::m_menLost, 1>),
        RecordCustom(GetTokenId(LOST_KEYS[2]), RECORD_FORM_VALUE, LostHandlers<&T::m_menLost, 2>(),
                     &WhenAboveZero<&T::m_menLost, 2>),
        RecordCustom<SWipedOutField>(GetTokenId(WIPED_OUT_KEY), RECORD_FORM_VALUE, &WhenSet<&T::m_wipedOut>),
        // The rebel faction by its id; an unknown one is logged and leaves none.
        RecordCustom<SRebelFactionField>(
            TOKEN_REBEL_FACTION, RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return Self(r).m_rebelFaction != nullptr; }),
    };
    return RecordTable(FIELDS);
}

void CCombatSide::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CCombatSide::ReadField(CParser& parser, int keyId) {
    // Keys that the table does not handle are passed to the base class.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CCombatSide>()))
        CPersistent::ReadField(parser, keyId);
}
