// CSiege: the siege's sides, save block, daily step (phases and assault days), estimate and texts. Its
// victory steps are in combatevents.cpp.
#include "source/military/siege.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/battleside.h"
#include "source/military/siegedefenderside.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"
#include "source/world/worldcontext.h"

namespace {

// Handed to Log() by RandomLine, so the lines this code writes to the random log carry the same
// source name.
const char* const SOURCE = "siege";
// The random log's tag of the phase roll.
constexpr int32_t DRAW_SIEGE_PHASE = 8;
// Endurance taken when a loss is 0 or less: 1000 days.
constexpr CFixedPoint NO_END = CFixedPoint::FromRaw(1000000);
// CFixedPoint keeps thousandths: CFixedPoint(1) is raw 1000, so FromRaw(250) below means 0.25 and
// FromRaw(1) is the smallest value above zero.
constexpr CFixedPoint ONE = CFixedPoint(1);

// Callers pass __LINE__ and test IsRandomLogEnabled() first, so the text is not even put together
// while the log is off.
void RandomLine(int line, const std::string& text) { Log(SOURCE, line, LOGCAT_RANDOM) << text << std::endl; }

std::string Fixed(CFixedPoint value) { return FixedToString(value); }

// ComputeAssault uses three of these values: index 1 scales the attackers' loss, index 2 the
// garrison's loss and index 3 is the base of the die shift.
CFixedPoint MilitaryValue(int index) { return CDefines::GetInstance()->GetMilitaryValue(index); }

// Strength of the armies in the category.
CFixedPoint CategoryTotal(const CList<CUnit*>& units, int32_t category) {
    CFixedPoint total;
    return CUnitList(units).GetTotal(total, category);
}

// The troops that storm the walls. Cavalry is left out, so an army of horsemen alone counts as
// nothing here and cannot keep an assault going.
CFixedPoint FootTotal(const CList<CUnit*>& units) {
    return CategoryTotal(units, REGIMENT_INFANTRY) + CategoryTotal(units, REGIMENT_ARQUEBUSIERS);
}

CFixedPoint TotalStrength(const CList<CUnit*>& units) {
    CFixedPoint total;
    return CUnitList(units).GetTotalStrength(total);
}

// a / b, or NO_END when b is 0 or less.
CFixedPoint DaysToEnd(CFixedPoint amount, CFixedPoint dailyLoss) {
    // The test keeps a zero loss out of the division. An amount of 6 with a daily loss of 2 lasts
    // 3 days.
    return dailyLoss > CFixedPoint() ? amount / dailyLoss : NO_END;
}

// The cast is unchecked, so the record must really be a CSiege. The write conditions in Table()
// rely on this.
const CSiege& Self(const CPersistent& record) { return static_cast<const CSiege&>(record); }

// The factory calls Init() because the constructor leaves the siege without sides, and code such
// as GetDefenderSide() expects them to exist.
const CRecordRegistration SIEGE_RECORD({"siege", &CSiege::Table, []() -> std::unique_ptr<CPersistent> {
                                            auto siege = std::make_unique<CSiege>();
                                            siege->Init();
                                            return siege;
                                        }});

}  // namespace

CSiege::CSiege() = default;

CSiege::~CSiege() = default;

// Kept out of the constructor because weak_from_this() is still empty while the object is being
// constructed. Both sides take a pointer to the siege and this weak link to it.
void CSiege::Init() {
    m_attacker = std::make_unique<CBattleSide>(this, weak_from_this(), true);
    m_defender = std::make_unique<CSiegeDefenderSide>(this, weak_from_this());
}

int CSiege::GetKeyword() const { return TOKEN_SIEGE_COMBAT; }

CSiegeDefenderSide* CSiege::GetDefenderSide() const {
    // The unchecked cast holds because Init() puts a CSiegeDefenderSide into m_defender.
    return static_cast<CSiegeDefenderSide*>(m_defender.get());
}

// ---- Save block ----

SRecordTable CSiege::Table() {
    typedef CSiege T;
    struct SResultField {
        static void Read(CParser& p, CSiege& r) {
            int32_t result = 0;
            // A value that cannot be read leaves the result as it was.
            if (!p.ReadInt(result)) return;
            // Widened to long long for ClampToRange, then narrowed again once the value is within
            // 0..SIEGE_MAX_RESULT.
            long long value = result;
            p.ClampToRange(value, 0, NDefines::NMilitary::SIEGE_MAX_RESULT);
            r.m_result = static_cast<int32_t>(value);
        }
        static void Write(CWriter& w, int key, const CSiege& r) { w.WriteInt(key, r.m_result); }
        static void Fill(CSiege& r, const CId&) { r.m_result = 3; }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordField<&T::m_morale>(TOKEN_MORALE).Within(0, 1000000),
        RecordField<&T::m_breach>(TOKEN_BREACH).Within(0, 1000000),
        RecordField<&T::m_total>(TOKEN_TOTAL).Within(0, 100000000),
        // The result is bounded by SIEGE_MAX_RESULT as the phases bound it (a define, so not a field range).
        RecordCustom<SResultField>(TOKEN_RESULT, RECORD_FORM_VALUE),
        RecordField<&T::m_previous>(TOKEN_PREVIOUS).Within(PREVIOUS_WEAK, PREVIOUS_SURRENDER),
        RecordField<&T::m_bonus>(TOKEN_BONUS).Within(0, 100000000),
        // The day the assault dice were last rolled: a game loaded on that day does not roll them again.
        RecordField<&T::m_lastDiceDate, RECORD_FIELD_DATE_HOURS>(
            TOKEN_DATE, [](const CPersistent& r) { return Self(r).m_lastDiceDate.GetRaw() != 0; }),
        // Written as "yes" only while an assault is ordered. Reading it keeps the saved day, so that the
        // loaded siege rolls its dice on the same days as the unbroken one.
        RecordField<&T::m_assault>(TOKEN_ASSAULT, [](const CPersistent& r) { return Self(r).m_assault; }),
    };
    return RecordTable(FIELDS);
}

void CSiege::WriteFields(CWriter& writer) const {
    CCombat::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CSiege::ReadField(CParser& parser, int keyId) {
    // The siege's own keys are tried first; a key that its table does not take goes on to the base
    // combat.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CSiege>())) CCombat::ReadField(parser, keyId);
}

void CSiege::PostRead() {
    CCombat::PostRead();
    RegisterWithLocation();
}

void CSiege::LinkAfterRead() {
    if (!m_location) return;
    CCharacter* owner = m_location->GetOwner();
    // An owner who is missing or not valid is stored as no object, which GetBesiegedOwner() turns
    // into the null character.
    m_besiegedOwner.SetObject(owner && owner->IsValid() ? owner : nullptr);
    // The saved commander goes on commanding while he lives and is free to; else the choice is made anew.
    CSiegeDefenderSide* defender = GetDefenderSide();
    // An id that finds nothing, or finds something other than a character, gives null here and so
    // leads to SelectCommander(). The id must be looked up before ClearSavedCommander() drops it.
    CCharacter* saved = dynamic_cast<CCharacter*>(FindById(defender->GetSavedCommander()));
    defender->ClearSavedCommander();
    if (saved && saved->IsValid() && saved->IsLiving() && !saved->GetCommandedCombat()) {
        defender->SetCommander(saved);
    } else {
        defender->SelectCommander();
    }
}

// ---- Start, location and joining ----

void CSiege::RegisterWithLocation() {
    if (!m_location) return;
    // The province is given shared ownership, so this works only while a shared_ptr holds the
    // siege; otherwise lock() gives null and the link is left alone.
    std::shared_ptr<CCombat> self = weak_from_this().lock();
    if (self) m_location->SetSiege(self);
}

void CSiege::OnStart() {
    CCombat::OnStart();
    RegisterWithLocation();
    CCharacter* owner = m_location ? m_location->GetOwner() : nullptr;
    // Kept apart from the province's current owner, so the siege still knows whom it was begun
    // against when the province changes hands.
    m_besiegedOwner.SetObject(owner && owner->IsValid() ? owner : nullptr);
}

void CSiege::Detach() {
    CCombat::Detach();
    GetDefenderSide()->ReleaseCommander();
    // The province may already name another siege, and that link must survive this one's end.
    if (m_location && m_location->GetSiege().get() == this) m_location->ClearSiege();
}

void CSiege::SetLocation(CProvince* province) {
    CCombat::SetLocation(province);
    // The garrison starts at full morale: the owner's land morale is also the ceiling that
    // RecoverMorale() uses.
    m_morale = province ? province->GetOwner()->GetLandMorale() : CFixedPoint();
}

bool CSiege::TryJoin(CUnit* unit) {
    // A refusal leaves both the army and the siege unchanged.
    if (!unit || !m_location || unit->IsSieging() || unit->IsMoving()) return false;
    if (!GetDefenderSide()->IsHostileToHolder(unit)) return false;
    AddAttacker(unit);
    return true;
}

// ---- Values ----

CFixedPoint CSiege::GetGarrison() const {
    return m_location ? m_location->GetBattleGarrison() : CFixedPoint();
}

CCharacter* CSiege::GetBesiegedOwner() const {
    CCharacter* owner = dynamic_cast<CCharacter*>(m_besiegedOwner.Get());
    return owner ? owner : GetNullCharacter();
}

bool CSiege::AttackerExceedsGarrison() const {
    // Equal strength is enough, which matches PhaseDay(), where the siege stalls only when the
    // attackers are strictly weaker.
    return TotalStrength(m_attacker->GetUnits()) >= GetGarrison();
}

void CSiege::SetAssault(bool assault) {
    m_assault = assault;
    // -1 marks a fresh count for either kind of day: AssaultDay() takes it as the sign to start a
    // new round of dice, and PhaseDay() steps it to 0, so days counted before the order or its
    // cancelling are lost.
    m_day = -1;
}

void CSiege::AddResult(int32_t amount) {
    m_result = std::min(std::max(m_result + amount, 0), NDefines::NMilitary::SIEGE_MAX_RESULT);
}

CFixedPoint CSiege::GetDefensiveBonus() const {
    if (!m_location) return CFixedPoint();
    return m_location->GetModifiers().GetValue(MODIFIER_LOCAL_DEFENSIVE) +
           m_location->GetOwner()->GetModifierTotal().GetValue(MODIFIER_GLOBAL_DEFENSIVE);
}

void CSiege::RecoverMorale() {
    const CFixedPoint landMorale = m_location ? m_location->GetOwner()->GetLandMorale() : CFixedPoint();
    // With land morale 3.0, a morale of 1.5 rises to 2.5, while 2.5 would reach 3.5 and is held at
    // 3.0. The minimum also pulls down a morale that stands above the land morale.
    m_morale = std::min(m_morale + landMorale / CFixedPoint(3), landMorale);
}

// ---- The day ----

bool CSiege::DailyUpdate() {
    UpdateWarDates();
    // Takes the province's link back if it is empty or names another siege.
    if (m_location && m_location->GetSiege().get() != this) RegisterWithLocation();
    ++m_total;
    m_duration = 4;
    // A battle in the province suspends the siege and drops an ordered assault, so it must be
    // ordered again afterwards. The day still counts in m_total.
    if (m_location && m_location->GetBattle()) {
        m_assault = false;
        return false;
    }
    // Armies that can no longer besiege leave the attackers.
    std::vector<CUnit*> leaving;
    // Collected first and removed in a second loop, since RemoveUnit changes the list that is
    // being walked here.
    for (CUnit* unit : m_attacker->GetUnits()) {
        if (!unit->CanSiege()) leaving.push_back(unit);
    }
    for (CUnit* unit : leaving) {
        m_attacker->RemoveUnit(unit, false);
        if (unit->GetSiege().get() == this) unit->ClearSiege();
    }
    // Tested after the removals, which may have emptied the side. It also guards the lines below,
    // which use front() and the location without further checks.
    if (m_attacker->GetParticipants().empty() || !m_location) return true;
    // Only the first participant's hostility decides whether the siege goes on.
    if (!m_attacker->GetParticipants().front()->IsHostileTo(m_location->GetOwner())) return true;
    return m_assault ? AssaultDay() : PhaseDay();
}

// Changes nothing, so that EstimateAssault() can try out dice with the same formulas that
// AssaultDay() applies.
CSiege::SAssault CSiege::ComputeAssault(int32_t defenderDie, int32_t attackerDie) const {
    SAssault figures;
    const CList<CUnit*>& units = m_attacker->GetUnits();
    // One shift serves both dice, taken from the attackers' and added to the defenders'. With a
    // base of 5 and 2 breaches x is 3: two dice of 7 look up 4 for the attackers and 10 for the
    // defenders. Each further breach moves both by one in the attackers' favour.
    const int32_t x = MilitaryValue(3).ToInt() - m_breach;
    const CFixedPoint power =
        CategoryTotal(units, REGIMENT_INFANTRY) * NDefines::NMilitary::INF_BASE_SHOCK +
        CategoryTotal(units, REGIMENT_ARQUEBUSIERS) * NDefines::NMilitary::ARQ_BASE_FIRE;
    const CFixedPoint garrison = GetGarrison();
    const CFixedPoint attackFactor = CCombatSide::GetCasualtyFactor(attackerDie - x);
    // The garrison loses morale only when the weighted foot strength is strictly greater than the
    // garrison; its loss of men below has no such condition.
    figures.garrisonMoraleLoss = power > garrison ? attackFactor : CFixedPoint();
    // Never under 1, so a negative defensive bonus gives the attackers nothing in an assault,
    // though it does shorten a siege phase. It divides the garrison's loss and multiplies the
    // attackers'.
    const CFixedPoint defence = std::max(ONE + GetDefensiveBonus(), ONE);
    // Power enters squared: twice the power costs the garrison four times as many men.
    figures.garrisonLoss = MilitaryValue(2) * (attackFactor * power * power) / defence;
    const CFixedPoint defenceFactor = CCombatSide::GetCasualtyFactor(defenderDie + x);
    figures.attackerMoraleLoss = defenceFactor;
    figures.attackerLoss =
        defenceFactor * NDefines::NMilitary::INF_BASE_SHOCK * MilitaryValue(1) * defence * garrison;
    return figures;
}

bool CSiege::AssaultDay() {
    const CDate today = GetWorldDate();
    // One roll serves three days. The count goes from 0 to 1, 2 and 3 on successive days, and on
    // the fourth day 3 > 2 brings new dice.
    if (m_day == -1 || m_day > 2) {
        if (m_lastDiceDate != today) {
            m_attacker->RollDie();
            m_defender->RollDie();
            m_lastDiceDate = today;
        }
        // Reset even when today's dice are kept, so the three days start again from here.
        m_day = 0;
    }
    ++m_day;
    // Worked out before any loss is applied, so both sides strike with the strength they had at
    // the start of the day.
    const SAssault figures = ComputeAssault(m_defender->GetDie(), m_attacker->GetDie());
    const bool logging = IsRandomLogEnabled();
    if (logging) {
        RandomLine(__LINE__, "Att: " + Fixed(figures.attackerMoraleLoss) + " " + Fixed(figures.attackerLoss) +
                                 " Def: " + Fixed(figures.garrisonMoraleLoss) + " " +
                                 Fixed(figures.garrisonLoss));
    }
    // May fall below zero; the check after the losses treats that as a beaten garrison.
    m_morale -= figures.garrisonMoraleLoss;

    int32_t regiments = 0;
    for (const CUnit* unit : m_attacker->GetUnits()) {
        regiments += unit->CountRegimentsOfCategory(REGIMENT_INFANTRY) +
                     unit->CountRegimentsOfCategory(REGIMENT_ARQUEBUSIERS);
    }
    // Without foot regiments nobody shares the loss, and the division below would be by zero.
    if (regiments > 0) {
        // Each regiment bears the same share whatever its size: a loss of 0.6 over 3 regiments
        // takes 0.2 from each.
        const CFixedPoint perRegiment = figures.attackerLoss / CFixedPoint(regiments);
        for (CUnit* unit : m_attacker->GetUnits()) {
            for (CSubUnit* regiment : unit->GetRegiments()) {
                if (regiment->GetType()->GetCategory() == REGIMENT_CAVALRY) continue;
                regiment->SetStrength(regiment->GetStrength() - perRegiment);
                regiment->SetMorale(regiment->GetMorale() - figures.attackerMoraleLoss);
                // The side's losses are summed as raw thousandths, so 0.2 adds 200.
                m_attacker->SetLosses(m_attacker->GetLosses() + perRegiment.GetRaw());
            }
        }
        if (logging) RandomLine(__LINE__, "vLoss " + Fixed(perRegiment));
    }
    // AddGarrison takes a signed change, hence the subtraction from zero.
    if (figures.garrisonLoss > CFixedPoint()) m_location->AddGarrison(CFixedPoint() - figures.garrisonLoss);
    if (logging) {
        RandomLine(__LINE__, "_vMorale " + Fixed(m_morale));
        RandomLine(__LINE__,
                   "GetLocation()->GetBattleGarrison() / CFixedPoint(1000) " + Fixed(GetGarrison()));
    }

    const CFixedPoint least = CFixedPoint::FromRaw(1);
    // The garrison holds only while both its morale and its men are above zero; if either runs
    // out, the province falls below.
    if (m_morale >= least && GetGarrison() >= least) {
        // Broken attackers call off the assault but not the siege, which goes back to counting
        // phase days.
        if (m_attacker->IsMoraleBroken()) {
            m_assault = false;
            m_day = -1;
        } else if (FootTotal(m_attacker->GetUnits()) >= least) {
            // The assault goes on tomorrow. Returning here skips RecoverMorale(), so the garrison
            // regains nothing between assault days.
            return false;
        } else {
            if (logging) RandomLine(__LINE__, "Assault stopped2");
            m_assault = false;
            m_day = -1;
        }
        // Reached only when the assault was broken off with the garrison still standing.
        RecoverMorale();
        return false;
    }
    if (logging) RandomLine(__LINE__, "Assault stopped");
    m_assault = false;
    m_day = -1;
    // The assault is cleared before the victory steps run; the true that follows tells the caller
    // that the siege is over.
    OnVictory(true);
    return true;
}

bool CSiege::PhaseDay() {
    const bool logging = IsRandomLogEnabled();
    const CFixedPoint strength = TotalStrength(m_attacker->GetUnits());
    const CFixedPoint garrison = GetGarrison();
    if (logging) {
        RandomLine(__LINE__, "GetAttacker().GetUnits().GetTotalStrength() " + Fixed(strength));
        RandomLine(__LINE__, "GetLocation()->GetBattleGarrison() / CFixedPoint(1000) " + Fixed(garrison));
    }
    // Too weak a force stops the clock without resetting it: m_day stays, and the phase resumes
    // from there once the attackers are strong enough.
    if (strength < garrison) {
        m_previous = PREVIOUS_WEAK;
        if (logging) RandomLine(__LINE__, "Attacker less than garr");
        return false;
    }
    // Clears the mark of a weak day; the outcome of an earlier phase is left in place.
    if (m_previous < 0) m_previous = PREVIOUS_NOTHING;
    ++m_day;
    // The defensive bonus stretches the phase: +0.5 makes it half as long again. The floor of 0.25
    // keeps a strongly negative bonus from shrinking it to nothing.
    const CFixedPoint factor = std::max(CFixedPoint::FromRaw(250), ONE + GetDefensiveBonus());
    const int32_t phaseLength = (CFixedPoint(NDefines::NMilitary::DAYS_PER_SIEGE_PHASE) * factor).ToInt();
    if (m_day < phaseLength) return false;
    m_day = 0;
    RecoverMorale();
    if (logging) RandomLine(__LINE__, "Land morale " + Fixed(m_location->GetOwner()->GetLandMorale()));

    // How many times the attackers outnumber the garrison, halved step by step.
    int32_t outnumbering = 0;
    // An empty garrison gives -1 instead of a division by zero. That leaves outnumbering at 0,
    // which does no harm because the roll is then set to 99.
    const CFixedPoint ratio = garrison > CFixedPoint() ? strength / garrison : CFixedPoint(-1);
    int32_t g = ratio.ToInt() - 1;
    if (g > 0) {
        outnumbering = 1;
        while (g > 1) {
            // Nine attackers to one defender give g = 8, which halves to 4, 2 and 1 and makes
            // outnumbering 4. The cap of 6 is reached from g = 32 on.
            g /= 2;
            ++outnumbering;
        }
        outnumbering = std::min(outnumbering, 6);
    }
    const int32_t edge =
        m_attacker->GetCommander()->GetLeaderSiege() - m_defender->GetCommander()->GetLeaderSiege();
    // Only who is the better besieger counts, not by how much: 9 against 2 gives +1, just as 3
    // against 2 does.
    const int32_t sign = edge > 0 ? 1 : (edge < 0 ? -1 : 0);
    const int32_t die = GetGameRandom(DRAW_SIEGE_PHASE, 0) % 10;
    // A die of 6, outnumbering 2, result 3, the better commander and fort level 4 give 6 + 1 + 2 +
    // 3 + 1 - 4 = 9. Since m_result feeds the next roll, earlier successes make later ones
    // likelier.
    int32_t s = die + 1 + outnumbering + m_result + sign - m_location->GetFortLevel();
    // A garrison under 0.01 is as good as gone, so the roll is replaced. m_bonus is added after
    // this and still counts on top.
    if (garrison < CFixedPoint::FromRaw(10)) s = 99;
    s += m_bonus;
    if (logging) RandomLine(__LINE__, "vTotal " + std::to_string(s));

    CFixedPoint garrisonLoss;
    bool surrender = false;
    using namespace NDefines::NMilitary;
    // Tested from the highest outcome down, so a phase brings only the first one it reaches. This
    // relies on the thresholds falling in the same order.
    if (s >= SIEGE_SURRENDER) {
        m_previous = PREVIOUS_SURRENDER;
        surrender = true;
    } else if (s >= SIEGE_DESERTATION) {
        m_previous = PREVIOUS_DESERTION;
        ++m_result;
        // A tenth of the garrison; water shortage takes 3 per cent and food shortage 1 per cent,
        // all measured on the garrison at the start of the day.
        garrisonLoss = garrison * CFixedPoint::FromRaw(100);
        if (logging) RandomLine(__LINE__, "Desert");
    } else if (s >= SIEGE_BREACH) {
        m_previous = PREVIOUS_BREACH;
        // A breach costs no men. It lasts, and lowers the shift x in ComputeAssault() for later
        // assaults.
        ++m_breach;
        ++m_result;
        if (logging) RandomLine(__LINE__, "breach");
    } else if (s >= SIEGE_WATER_SHORTAGE) {
        m_previous = PREVIOUS_WATER;
        ++m_result;
        garrisonLoss = garrison * CFixedPoint::FromRaw(30);
        if (logging) RandomLine(__LINE__, "Water");
    } else if (s >= SIEGE_FOOD_SHORTAGE) {
        m_previous = PREVIOUS_FOOD;
        ++m_result;
        garrisonLoss = garrison * CFixedPoint::FromRaw(10);
        if (logging) RandomLine(__LINE__, "Food");
    }
    if (m_previous > 0) {
        m_bonus = 0;
    } else {
        ++m_bonus;
    }
    if (garrisonLoss > CFixedPoint()) {
        if (logging) RandomLine(__LINE__, "vActual " + Fixed(garrisonLoss));
        m_location->AddGarrison(CFixedPoint() - garrisonLoss);
    }
    // The steps above only raise the result, so only the upper bound needs holding here.
    m_result = std::min(m_result, SIEGE_MAX_RESULT);
    if (!surrender) return false;
    // The defenders leave the field as after a lost battle.
    m_defender->Retreat();
    OnVictory(false);
    return true;
}

// ---- Estimate and texts ----

CFixedPoint CSiege::EstimateAssault() const {
    SAssault mean;
    // A low, a middle and a high die stand for the whole range, each given to both sides alike.
    // The sums are then brought to a mean by * 1000 / 3000: 0.9 becomes 900 and then 0.3.
    for (int32_t die : {0, 4, 9}) {
        const SAssault figures = ComputeAssault(die, die);
        mean.garrisonMoraleLoss += figures.garrisonMoraleLoss;
        mean.garrisonLoss += figures.garrisonLoss;
        mean.attackerMoraleLoss += figures.attackerMoraleLoss;
        mean.attackerLoss += figures.attackerLoss;
    }
    const CFixedPoint thousand(1000);
    const CFixedPoint threeThousand(3000);
    for (CFixedPoint* figure :
         {&mean.garrisonMoraleLoss, &mean.garrisonLoss, &mean.attackerMoraleLoss, &mean.attackerLoss}) {
        *figure = *figure * thousand / threeThousand;
    }
    const CList<CUnit*>& units = m_attacker->GetUnits();
    CFixedPoint morale;
    CUnitList(units).GetNonCavalryMorale(morale);
    // Morale below 0.2 is counted as none, so attackers who would lose morale get an endurance of
    // 0 and the estimate is 0.
    if (morale < CFixedPoint::FromRaw(200)) morale = CFixedPoint();
    // A side lasts until its morale or its men run out, whichever comes first; the garrison is
    // measured in the same way.
    const CFixedPoint attackers =
        std::min(DaysToEnd(morale, mean.attackerMoraleLoss), DaysToEnd(FootTotal(units), mean.attackerLoss));
    const CFixedPoint garrison =
        std::min(DaysToEnd(m_morale, mean.garrisonMoraleLoss), DaysToEnd(GetGarrison(), mean.garrisonLoss));
    // A garrison with no endurance left would make the ratio divide by zero, so the attackers get
    // the highest figure instead. Otherwise 12 days against 4 give 3.0.
    if (garrison <= CFixedPoint()) return NO_END;
    return attackers / garrison;
}

std::string CSiege::GetStatusText() const {
    // Indexed by EPrevious from PREVIOUS_NOTHING on, so the order must follow the enum.
    static const char* const KEYS[] = {"STATUS_QUO", "FOOD_SHORTAGE", "WATER_SHORTAGE",
                                       "BREACH",     "DEF_DESERT",    "SURRENDER"};
    // PREVIOUS_WEAK is -1 and has no entry, so it gets the stalling text. The check also keeps any
    // other value from SetPrevious() inside the array.
    if (m_previous < 0 || m_previous > PREVIOUS_SURRENDER) return LocalizeKey("SIEGE_ATTACKER_STALLING");
    return LocalizeKey(KEYS[m_previous]);
}

std::string CSiege::GetTooltip() const {
    std::string text;
    if (TotalStrength(m_attacker->GetUnits()) < GetGarrison())
        text += "\n" + LocalizeKey("SIEGE_ATTACKER_WEAK") + " \n";
    if (HasBreach()) text += "\n" + LocalizeKey("CRBBREACH");
    const char* stage = "CRBSIEGE1";
    // Tested from the top down: 0 is stage 1, 1 to 4 stage 2, 5 to 7 stage 3, 8 and 9 stage 4, and
    // 10 or more stage 5 until SIEGE_MAX_RESULT gives stage 6.
    if (m_result >= 10) {
        stage = m_result < NDefines::NMilitary::SIEGE_MAX_RESULT ? "CRBSIEGE5" : "CRBSIEGE6";
    } else if (m_result >= 8) {
        stage = "CRBSIEGE4";
    } else if (m_result >= 5) {
        stage = "CRBSIEGE3";
    } else if (m_result >= 1) {
        stage = "CRBSIEGE2";
    }
    return text + LocalizeKey(stage);
}
