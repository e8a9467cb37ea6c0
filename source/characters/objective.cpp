// CObjective: setting up, saving and ending an objective, and the backers, uncovering and strength of a
// plot.
#include "source/characters/objective.h"

#include <algorithm>
#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/objectivetype.h"
#include "source/characters/plotmessages.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/eventtext.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

// Runs an objective from its set-up to its end, with the added business of plots: backers,
// uncovering and exposure. Two scopes carry it: the target scope, in which the type's conditions
// and main effects run, and the owner scope, reached from it as ROOT. Backers and their stakes are
// parallel lists, and a backer's own list of plots must agree with them, so joining and leaving
// change both sides. A load of the whole world keeps ids first and ties the characters in
// LinkAfterRead, which ends with the same PostRead step as a single read.
const char* const SOURCE = "objective";
constexpr int32_t DRAW_UNCOVER = 49;
// Ten thousand years of hours: an objective that is not finished ends far in the future.
constexpr int32_t NEVER_FINISHED_HOURS = 87600000;
// The office kind of a spymaster: the office draws on intrigue.
constexpr int32_t SPYMASTER_ATTRIBUTE = CAttributes::INTRIGUE;

CDate Today() { return GetWorldDate(); }

CFixedPoint RealmTroopsOf(const CCharacter* character) {
    return character && character->IsValid() ? character->CalcRealmTroops() : CFixedPoint(0);
}

// Realm troops halved for a character in debt.
CFixedPoint TroopsWithDebt(const CCharacter* character) {
    // The troop count allows for null but the wealth test does not, so the character must not be
    // null.
    CFixedPoint troops = RealmTroopsOf(character);
    if (character->GetWealth() < CFixedPoint(0)) troops = CFixedPoint::FromRaw(troops.GetRaw() / 2);
    return troops;
}

// a x 1000 / b on raw values (thousandths), in 64 bits; -0.001 when b is 0.
CFixedPoint Ratio(int64_t a, int64_t b) {
    if (b == 0) return CFixedPoint::FromRaw(-1);
    // For example 1500 and 2000 give 750, which is 0.750. In 32 bits the product would overflow
    // once a passes about 2.1 million raw; the result is clamped before it is narrowed.
    const int64_t ratio = a * 1000 / b;
    return CFixedPoint::FromRaw(
        static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, ratio))));
}

// The intrigue skill of a spymaster: his base value and intrigue modifier, at least 0.
int32_t IntrigueSkill(const CCharacter* spy) {
    const int32_t type = AttributeKindToIndex(CAttributes::INTRIGUE);
    // The modifier is in thousandths and is cut toward zero: base 5 with a raw modifier of 2900
    // gives 5 + 2 = 7, and with -7500 it gives 5 - 7 = -2, which becomes 0.
    const int32_t skill = spy->GetAttributes().GetBase(CAttributes::INTRIGUE) +
                          spy->GetModifierTotal().GetValue(type).GetRaw() / 1000;
    return std::max(0, skill);
}

}  // namespace

// A death year of 1 or less counts as no death, whatever IsLiving says; a null character is not
// living.
bool IsLivingForPlots(const CCharacter* character) {
    return character && (character->GetDeathDate().GetYear() <= 1 || character->IsLiving());
}

CObjective::CObjective()
    : m_type(CObjectiveDatabase::GetInstance()->GetNullType()),
      m_finishedDate(CDate().GetRaw() + NEVER_FINISHED_HOURS) {
    LinkScopes();
}

// The copy names the same backers but is not entered on their lists of plots, so they stay bound
// to the original alone. ReleaseBacker relies on this.
CObjective::CObjective(const CObjective& other)
    : CPersistent(other),
      m_type(other.m_type),
      m_target(other.m_target),
      m_owner(other.m_owner),
      m_startDate(other.m_startDate),
      m_finishedDate(other.m_finishedDate),
      m_backers(other.m_backers),
      m_stakes(other.m_stakes),
      m_known(other.m_known),
      m_exposed(other.m_exposed) {
    // The links are set to the copy's own scopes, not left to whatever copying a scope carries
    // over.
    m_owner.SetRoot(m_owner);
    m_owner.SetFrom(m_owner);
    m_owner.SetPrev(m_owner);
    m_target.SetFrom(m_target);
    m_target.SetPrev(m_target);
    LinkScopes();
}

// Deleting a plot pays the remaining backers their stakes back. Where the stakes should be lost,
// DisbandBackers(false) has to come first.
CObjective::~CObjective() {
    for (size_t i = 0; i < m_backers.size(); ++i) ReleaseBacker(i, true);
    // A plot still waiting for the link pass is on no character's list.
    if (m_known && !m_linkPending) {
        CCharacter* target = GetTargetCharacter();
        if (target->IsValid()) target->ForgetKnownPlot(this);
    }
}

// Empties the lists without calling any character, so that the destructor afterwards has nobody to
// refund or notify. Needed when the characters may be gone before the objective.
void CObjective::ForgetCharacters() {
    m_backers.clear();
    m_stakes.clear();
    m_known = false;
}

void CObjective::LinkScopes() { m_target.SetRoot(m_owner); }

// ---- Save form ----

void CObjective::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_TYPE, m_type->GetKey());
    // The target scope goes before the owner scope: on reading, it is the owner scope that sets
    // the ROOT link again.
    writer.WriteObject(TOKEN_SCOPE, m_target);
    writer.WriteObject(TOKEN_PARENT_SCOPE, m_owner);
    writer.WriteString(TOKEN_START_DATE, m_startDate.ToString());
    writer.WriteString(TOKEN_FINISHED_DATE, m_finishedDate.ToString());
    if (IsPlot() && m_known) writer.WriteBool(TOKEN_KNOWN, true);
    if (m_exposed) {
        writer.WriteBool(TOKEN_EXPOSED, true);
        writer.WriteString(TOKEN_EXPOSE_DATE, m_exposeDate.ToString());
    }
    for (size_t i = 0; i < m_backers.size(); ++i) {
        // A dead backer is left out together with his stake, so each backer written is followed
        // directly by his own honor, as the reader expects.
        if (!IsLivingForPlots(m_backers[i])) continue;
        writer.WriteId(TOKEN_BACKER, m_backers[i]->GetId());
        writer.WriteFixedPoint(TOKEN_HONOR, m_stakes[i]);
    }
}

void CObjective::ReadField(CParser& parser, int keyId) {
    using O = CObjective;
    static const CKeyTable<O> KEYS(
        {{TOKEN_TYPE, KEY_VALUE,
          [](O& o, CParser& p) {
              o.m_type = CObjectiveDatabase::GetInstance()->FindOrNull(p.GetValueToken().GetText());
          }},
         {TOKEN_SCOPE, KEY_BLOCK,
          [](O& o, CParser& p) {
              p.ReadObject(o.m_target);
              if (IsWorldBeingRead()) {
                  o.m_linkPending = true;
              } else {
                  o.m_target.ResolveCharacterId();
              }
          }},
         {TOKEN_PARENT_SCOPE, KEY_BLOCK,
          [](O& o, CParser& p) {
              p.ReadObject(o.m_owner);
              if (IsWorldBeingRead()) {
                  o.m_linkPending = true;
              } else {
                  o.m_owner.ResolveCharacterId();
              }
              o.LinkScopes();
          }},
         {TOKEN_START_DATE, KEY_VALUE, [](O& o, CParser& p) { p.ReadDate(o.m_startDate); }},
         {TOKEN_FINISHED_DATE, KEY_VALUE, [](O& o, CParser& p) { p.ReadDate(o.m_finishedDate); }},
         {TOKEN_EXPOSE_DATE, KEY_VALUE, [](O& o, CParser& p) { p.ReadDate(o.m_exposeDate); }},
         {TOKEN_KNOWN, KEY_VALUE, [](O& o, CParser& p) { p.ReadBool(o.m_known); }},
         {TOKEN_EXPOSED, KEY_VALUE, [](O& o, CParser& p) { p.ReadBool(o.m_exposed); }},
         {TOKEN_BACKER, KEY_BLOCK,
          [](O& o, CParser& p) {
              CId id;
              p.ReadId(id);
              if (IsWorldBeingRead()) {
                  o.m_linkPending = true;
                  // Kept as an id with its line, since the character may not have been read yet;
                  // the line lets LinkAfterRead log where a bad id stood.
                  o.m_readBackers.push_back({id, p.GetLineNumber(), CFixedPoint(0), false});
                  return;
              }
              CCharacter* backer = GetCharacterById(id);
              // Remembers that the honor line after a dropped backer belongs to nobody; otherwise
              // it would go to another backer. A good backer read next clears the mark.
              o.m_dropNextStake = !backer || !backer->IsValid();
              if (o.m_dropNextStake) {
                  Log(SOURCE, __LINE__, LOGCAT_ERROR)
                      << p.GetFileName() << ":" << p.GetLineNumber() << ": plot backer " << id.GetId()
                      << " names no character; dropped" << std::endl;
                  return;
              }
              o.m_backers.push_back(backer);
          }},
         {TOKEN_HONOR, KEY_VALUE, [](O& o, CParser& p) {
              CFixedPoint stake;
              p.ReadFixedPoint(stake);
              if (!o.m_readBackers.empty()) {
                  // The stake of the backer read last, when he has none yet.
                  SReadBacker& last = o.m_readBackers.back();
                  if (!last.m_staked) {
                      last.m_stake = stake;
                      last.m_staked = true;
                  }
                  return;
              }
              // Also refuses a stake when each backer has one: with two backers and two stakes, a
              // third honor line is ignored.
              if (o.m_dropNextStake || o.m_stakes.size() >= o.m_backers.size()) {
                  o.m_dropNextStake = false;
                  return;
              }
              o.m_stakes.push_back(stake);
          }}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CObjective::PostRead() {
    // With characters still unresolved nothing can be registered; LinkAfterRead calls this again
    // once they are.
    if (m_linkPending) return;
    // A backer read without his stake backs it for nothing.
    m_stakes.resize(m_backers.size(), CFixedPoint(0));
    if (IsPlot() && m_known) {
        CCharacter* target = GetTargetCharacter();
        if (target->IsValid()) target->AddKnownPlot(this);
    }
    // The backers' lists of plots are filled again from here, without charging honor: the stakes
    // were paid when they joined.
    for (CCharacter* backer : m_backers) backer->AddBackedPlot(this);
}

void CObjective::LinkAfterRead(const std::string& fileName) {
    if (!m_linkPending) return;
    // Cleared before PostRead below, which would otherwise return at once and register nobody.
    m_linkPending = false;
    m_target.ResolveCharacterId();
    m_owner.ResolveCharacterId();
    LinkScopes();
    for (const SReadBacker& read : m_readBackers) {
        CCharacter* backer = GetCharacterById(read.m_id);
        if (!backer || !backer->IsValid()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << fileName << ":" << read.m_line << ": plot backer " << read.m_id.GetId()
                << " names no character; dropped" << std::endl;
            continue;
        }
        // Backer and stake are added as a pair, so dropping a bad id cannot shift the stakes of
        // those after it.
        m_backers.push_back(backer);
        m_stakes.push_back(read.m_stake);
    }
    m_readBackers.clear();
    PostRead();
}

// ---- Setting up ----

bool CObjective::TakeNamedType(const std::string& name) {
    const CObjectiveType* type = CObjectiveDatabase::GetInstance()->Find(name);
    // The type is judged in the target scope, so the scopes must be set up before this is called.
    // On refusal m_type keeps its earlier value.
    if (!type || !type->IsValid() || !type->IsAllowed(m_target)) return false;
    m_type = type;
    return true;
}

// The owner is his own target here. A refused name is not reported: the type stays as it was, and
// callers can ask IsValid.
void CObjective::InitByName(CCharacter* owner, const std::string& name) {
    m_startDate = Today();
    m_target.Reset(0);
    m_owner.Reset(0);
    m_target.SetCharacter(owner);
    m_owner.SetCharacter(owner);
    LinkScopes();
    TakeNamedType(name);
}

// False means the type was refused, though start date and scopes have been set by then.
bool CObjective::InitAgainst(CCharacter* owner, CCharacter* target, const std::string& name) {
    m_startDate = Today();
    m_target.Reset(0);
    m_owner.Reset(0);
    m_target.SetCharacter(target);
    m_owner.SetCharacter(owner);
    LinkScopes();
    return TakeNamedType(name);
}

void CObjective::InitFromScope(const CEventScope& scope, const std::string& name) {
    m_startDate = Today();
    // The owner is whoever is ROOT in the given scope, and the target scope is a copy of the scope
    // itself; its ROOT is then linked to the owner scope held here.
    m_owner = scope.GetRoot();
    m_owner.SetRoot(m_owner);
    m_owner.SetFrom(m_owner);
    m_owner.SetPrev(m_owner);
    m_target = scope;
    m_target.SetFrom(m_target);
    m_target.SetPrev(m_target);
    LinkScopes();
    TakeNamedType(name);
}

void CObjective::InitChosen(CCharacter* owner, const std::vector<std::string>& excluded, int32_t seed) {
    m_startDate = Today();
    // The scopes get neighbouring seeds, such as 7 and 8, so that they do not start from the same
    // one.
    m_target.Reset(static_cast<uint32_t>(seed));
    m_owner.Reset(static_cast<uint32_t>(seed + 1));
    m_target.SetCharacter(owner);
    m_owner.SetCharacter(owner);
    LinkScopes();
    m_type = CObjectiveDatabase::GetInstance()->ChooseObjective(m_target, excluded);
}

// ---- Type, scopes, outcomes ----

bool CObjective::IsValid() const { return m_type->IsValid(); }

bool CObjective::IsPlot() const { return m_type->IsPlot(); }

// A type without a target character gives the null character, not a null pointer, so callers here
// test only IsValid.
CCharacter* CObjective::GetTargetCharacter() const {
    if (!m_type->HasTargetCharacter()) return GetNullCharacter();
    return m_target.GetCharacterField();
}

CCharacter* CObjective::GetOwner() const { return m_owner.GetCharacter(); }

bool CObjective::TargetsCharacter(const CCharacter* character) const {
    switch (m_type->GetKind()) {
        case OBJECTIVE_LIEGE_TITLES:
        case OBJECTIVE_INDEPENDENT_RULERS: {
            // For these kinds the target is a title, so the one who holds it now is the one
            // targeted; the answer changes when the title changes hands.
            const CLandedTitle* title = m_target.GetTitle();
            if (!title->IsValid()) return false;
            for (const CLandedTitle* held : character->GetDemesne().GetTitles()) {
                if (held == title) return true;
            }
            return false;
        }
        case OBJECTIVE_REALM_CHARACTERS:
        case OBJECTIVE_CLAN_CHIEF:
        case OBJECTIVE_FORM_CLAN:
        case OBJECTIVE_TAKE_OVER_CLAN:
        case OBJECTIVE_ATTACK_TITLE:
            return m_target.GetCharacterField() == character;
        default:
            return false;
    }
}

// The effect runs while the objective still counts as unfinished. Backers are not released here.
void CObjective::Succeed() {
    m_type->GetEffect().Execute(m_target);
    m_finishedDate = Today();
}

void CObjective::Abort() {
    m_type->GetAbortEffect().Execute(m_target);
    m_finishedDate = Today();
}

// Unlike Succeed and Abort, leaves the finishing date alone, so this by itself does not make
// IsFinished true.
void CObjective::Cancel() { m_type->GetCancelEffect().Execute(m_target); }

bool CObjective::IsSuccessful() const { return m_type->GetSuccess().Evaluate(m_target); }

bool CObjective::ShouldAbort() const {
    const CAndTrigger& abort = m_type->GetAbort();
    // A type with no abort conditions does not ask to be aborted: its empty block is not evaluated
    // at all.
    return !abort.GetChildren().empty() && abort.Evaluate(m_target);
}

// The finishing day itself counts, so an objective that succeeds or aborts today is finished at
// once.
bool CObjective::IsFinished() const { return m_finishedDate <= Today(); }

// ---- Texts ----

std::string CObjective::GetDescription() const {
    return SetEventTextVariables(m_target, m_type->GetTitleKey());
}

std::string CObjective::GetDescText() const { return SetEventTextVariables(m_target, m_type->GetDescKey()); }

std::string CObjective::GetEffectText() const {
    // The tooltip works on a copy of the scope, which leaves this const objective untouched.
    CEventScope scope = m_target;
    return m_type->GetEffect().GetTooltip(scope);
}

// ---- Plots ----

bool CObjective::IsBacker(const CCharacter* character) const {
    return std::find(m_backers.begin(), m_backers.end(), character) != m_backers.end();
}

void CObjective::ReleaseBacker(size_t i, bool refund) {
    // A copy of a plot (an order's) names backers who never paid into it: they get nothing back.
    CCharacter* backer = m_backers[i];
    // The search is for this very object by address, which tells the real plot from a copy. The
    // entry in m_backers stays: callers erase or clear it afterwards.
    const std::vector<CObjective*>& backed = backer->GetBackedPlots();
    if (std::find(backed.begin(), backed.end(), this) == backed.end()) return;
    backer->LeavePlot(this);
    if (refund) backer->AddHonor(m_stakes[i]);
}

void CObjective::AddBacker(CCharacter* backer, CFixedPoint stake) {
    // Someone already backing the plot is turned away before any honor is taken, so he pays once.
    if (!backer || !backer->IsValid() || IsBacker(backer)) return;
    m_backers.push_back(backer);
    m_stakes.push_back(stake);
    // The stake is paid on joining and noted beside him: a stake of 50 costs 50 honor now, and a
    // release with refund returns the same 50.
    backer->AddHonor(stake.Negate());
    backer->AddBackedPlot(this);
    Log(SOURCE, __LINE__, LOGCAT_GAME) << backer->GetFullName() << " joins the plot " << m_type->GetKey()
                                       << " of " << GetOwner()->GetFullName() << std::endl;
}

void CObjective::RemoveBacker(CCharacter* leaver) {
    // Only a backer leaves: the leave effect (a cost of leaving) is not laid on anyone else.
    if (!IsBacker(leaver)) return;
    CEventScope owner(0);
    owner.SetCharacter(GetOwner());
    CEventScope scope(0);
    scope.SetCharacter(leaver);
    scope.SetRoot(owner);
    // Runs while he is still a backer, with him as subject and the plot's owner as ROOT.
    m_type->GetLeaveEffect().Execute(scope);
    // Looked up only after the effect, which may itself have changed the backers; a position found
    // earlier could be stale, and he may be off the list already.
    const auto it = std::find(m_backers.begin(), m_backers.end(), leaver);
    if (it == m_backers.end()) return;
    const size_t i = static_cast<size_t>(it - m_backers.begin());
    // Before the erasing, since the release reads backer and stake at this index.
    ReleaseBacker(i, true);
    m_backers.erase(m_backers.begin() + static_cast<std::ptrdiff_t>(i));
    m_stakes.erase(m_stakes.begin() + static_cast<std::ptrdiff_t>(i));
    Log(SOURCE, __LINE__, LOGCAT_GAME) << leaver->GetFullName() << " leaves the plot " << m_type->GetKey()
                                       << " of " << GetOwner()->GetFullName() << std::endl;
    // Raised last, when the plot no longer lists him.
    RaisePlotBackerLeaves(*this, leaver);
}

// Without refund the backers leave but their stakes are lost.
void CObjective::DisbandBackers(bool refund) {
    for (size_t i = 0; i < m_backers.size(); ++i) ReleaseBacker(i, refund);
    m_backers.clear();
    m_stakes.clear();
}

void CObjective::Expose() {
    // A second exposure neither repeats the effect nor extends the date.
    if (m_exposed) return;
    CEventScope scope(0);
    scope.SetCharacter(GetOwner());
    m_type->GetExposeEffect().Execute(scope);
    m_exposeDate = Today();
    m_exposeDate.AddMonths(NDefines::NCharacter::EXPOSED_PLOT_MONTHS);
    m_exposed = true;
}

void CObjective::TryUncover(bool force) {
    // Just a plot still unknown can be uncovered, so the target is told of it once.
    if (!IsPlot() || m_known) return;
    CCharacter* target = GetTargetCharacter();
    if (!target->IsValid()) return;
    int32_t chance = 0;
    if (!force) {
        int32_t spy = 0;
        for (const CCharacter* courtier : target->GetDemesne().GetCourtiers()) {
            // The target and the plot's own backers do not spy for him, even when one of them
            // holds the office.
            if (courtier == target || IsBacker(courtier)) continue;
            if (courtier->GetJobTitle()->GetAttribute() != SPYMASTER_ATTRIBUTE ||
                !courtier->GetJobTitle()->IsValid())
                continue;
            // An opinion of 0 or more gives full loyalty; -40 gives 60, so a skill of 12 counts 12
            // * 60 / 100 = 7. Below -100 loyalty is negative and the spymaster lowers the chance.
            const int32_t loyalty = std::min(100, courtier->CalcOpinionOf(target) + 100);
            spy = IntrigueSkill(courtier) * loyalty / 100;
            // The first fitting courtier decides; further ones are not added.
            break;
        }
        // With target intrigue 14, a spymaster worth 7 and owner intrigue 10 this is 7 + 7 - 10 =
        // 4. Without backers it is halved to 2; with three it becomes 4 + 6 = 10. The floor of 1
        // leaves even a hopeless target some chance.
        chance = target->GetEffectiveAttribute(CAttributes::INTRIGUE) / 2 + spy -
                 GetOwner()->GetEffectiveAttribute(CAttributes::INTRIGUE);
        if (m_backers.empty()) chance /= 2;
        chance = std::max(1, chance + 2 * static_cast<int32_t>(m_backers.size()));
    }
    // Drawn before force is considered, so a forced uncovering uses a draw as well; moving this
    // would change the number of draws made.
    const int32_t draw = GetGameRandom(DRAW_UNCOVER, 0);
    // A chance of 10 succeeds for 10 of the 1200 remainders, that is one call in 120.
    if (!force && draw % 1200 >= chance) return;
    // The flag and the target's list are set before the message is raised, so whoever handles it
    // finds the plot known.
    m_known = true;
    target->AddKnownPlot(this);
    Log(SOURCE, __LINE__, LOGCAT_GAME) << target->GetFullName() << " uncovered the plot " << m_type->GetKey()
                                       << " of " << GetOwner()->GetFullName() << std::endl;
    RaisePlotUncovered(*this);
}

// An objective that is no plot has nothing to hide and counts as known.
bool CObjective::IsKnown() const { return !IsPlot() || m_known; }

// The last day still belongs to the exposure; it is over the day after.
bool CObjective::IsExposureOver() const { return m_exposed && Today() > m_exposeDate; }

CFixedPoint CObjective::GetProgress() const {
    const CCharacter* target = GetTargetCharacter();
    CFixedPoint t = RealmTroopsOf(target);
    // A target without troops gives a plain 1, which also keeps the division below from a zero or
    // negative count.
    if (t <= CFixedPoint(0)) return CFixedPoint(1);
    if (target->GetWealth() < CFixedPoint(0)) t = CFixedPoint::FromRaw(t.GetRaw() / 2);
    int64_t o = TroopsWithDebt(GetOwner()).GetRaw();
    // Debt halves the troops of target and owner, not those of backers. An indebted owner with
    // 3000 troops and a backer with 1000, against 5000, give (1500 + 1000) / 5000 = 0.5.
    for (const CCharacter* backer : m_backers) {
        if (IsLivingForPlots(backer)) o += RealmTroopsOf(backer).GetRaw();
    }
    return Ratio(o, t.GetRaw());
}

CFixedPoint CObjective::GetBackerStrength() const {
    CFixedPoint sum(0);
    for (const CCharacter* backer : m_backers) {
        if (IsLivingForPlots(backer)) sum = sum + backer->GetRealmStrength();
    }
    return sum;
}

// Counts the owner and those living backers whose direct liege is the target; debt plays no part.
// Owner 1000 and one such vassal 500 against 3000 give 0.5. A target without troops gives -0.001,
// not the 1 of GetProgress.
CFixedPoint CObjective::GetVassalBackerRatio() const {
    const CCharacter* target = GetTargetCharacter();
    int64_t o = RealmTroopsOf(GetOwner()).GetRaw();
    for (const CCharacter* backer : m_backers) {
        if (IsLivingForPlots(backer) && backer->GetLiege() == target) o += RealmTroopsOf(backer).GetRaw();
    }
    return Ratio(o, RealmTroopsOf(target).GetRaw());
}

CFixedPoint CObjective::GetJoinPlotHonorCost(const CCharacter* joiner, const CCharacter* other) {
    const CFixedPoint base = NDefines::NDiplomacy::JOIN_PLOT_HONOR_COST;
    if (!joiner->IsVassalOf(other)) return base;
    // One vassal is taken off for the joiner himself, and at least 1 remains as the divisor.
    const int32_t vassals =
        std::max<int32_t>(1, static_cast<int32_t>(other->GetDemesne().GetVassals().size()) - 1);
    // Honor 20 above LOW_HONOR and 6 vassals give 20 / 5 = 4, so joining costs four times the
    // base. At a quotient of 1 or less, negative ones included, the base stands, so the cost does
    // not fall below it.
    const CFixedPoint q = (other->GetHonor() - NDefines::NCharacter::LOW_HONOR) / CFixedPoint(vassals);
    return q > CFixedPoint(1) ? base * q : base;
}

CFixedPoint CObjective::GetHonorCost(const CCharacter* joiner) const {
    const int32_t kind = m_type->GetKind();
    if (kind != OBJECTIVE_FORM_CLAN && kind != OBJECTIVE_TAKE_OVER_CLAN && kind != OBJECTIVE_ATTACK_TITLE)
        return CFixedPoint(0);
    CCharacter* target = GetTargetCharacter();
    // A vassal of the target is priced as joining the owner's cause, so the owner is the
    // recipient; anyone else is priced as declaring war on the target. The interaction only serves
    // to work out the cost and is deleted on return.
    const bool vassal = joiner->IsVassalOf(target);
    std::unique_ptr<CCharacterInteraction> interaction(
        CCharacterInteraction::Create(vassal ? TOKEN_JOIN_CLAN : TOKEN_DECLARE_WAR_INTERACTION));
    if (!interaction) return CFixedPoint(0);
    interaction->SetActor(const_cast<CCharacter*>(joiner));
    interaction->SetRecipient(vassal ? GetOwner() : target);
    CFixedPoint cost;
    interaction->GetHonorCost(cost, nullptr);
    return cost;
}
