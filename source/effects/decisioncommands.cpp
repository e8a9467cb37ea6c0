// The decision and law orders: their declarations, validity, the sender's right, messages and the
// opinions of a changed succession law.
#include "source/effects/decisioncommands.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/chronicle.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/playermessage.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

// Carries decisions and law changes from an order to the world. For both orders, IsAllowedFrom and
// IsValidHere work on a prepared copy of the scope, while Execute prepares the stored scope
// itself, raises the message and then runs the entry with the generator restarted. The ruler is
// updated after the entry has run. A succession law goes on to ApplySuccessionLawReactions, which
// compares the line of succession before and after the title update and hands out opinions by who
// rose, fell or stayed.
const char* const SOURCE = "decisioncommands";

const char* const SUCC_LAW_CHANGE = "succ_law_change";
const char* const GOOD_SUCC_LAW_CHANGE = "good_succ_law_change";
const char* const BAD_SUCC_LAW_CHANGE = "bad_succ_law_change";

// The message of an order: a log line, and the message to whom it concerns. `type` is the player's own
// kind when the ruler is this machine's player, else the other kind.
void RaiseDecisionMessage(const char* type, const CCharacter* subject, const std::string& who,
                          const std::string& name, const std::string& description) {
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Message " << type << ": " << who << ", " << name << " (" << subject->GetFullName() << ")"
        << (description.empty() ? "" : ": ") << description << std::endl;
    CTextParameterList parameters;
    // The same two values go in under several names, so a message text can use the decision
    // wording or the law wording without a separate parameter list.
    parameters.Append("NAME", who);
    parameters.Append("COUNTRY", who);
    parameters.Append("DECISION", name);
    parameters.Append("LAW", name);
    parameters.Append("DESCRIPTION", description);
    RaiseMessage(type, parameters, subject, nullptr, nullptr);
}

// Where the character stands in the line; -1 when not in it.
int32_t PositionIn(const std::vector<CCharacter*>& line, const CCharacter* character) {
    // The position counts from 0, the first in line, so a smaller number is a better place.
    const auto found = std::find(line.begin(), line.end(), character);
    return found == line.end() ? -1 : static_cast<int32_t>(found - line.begin());
}

// The opinion of the change of one character toward the ruler: the given modifier replaces the other two.
void GiveReaction(CCharacter* character, CCharacter* ruler, const char* key) {
    // The ruler may stand in the line or among the relatives, and takes no opinion of himself.
    if (character == ruler) return;
    for (const char* other : {SUCC_LAW_CHANGE, GOOD_SUCC_LAW_CHANGE, BAD_SUCC_LAW_CHANGE}) {
        // This compares addresses, not text, so callers have to pass one of the three constants
        // above; an equal string stored elsewhere would be removed here before it is added again.
        if (other != key) character->RemoveOpinionModifier(ruler, other);
    }
    character->AddOpinionModifier(ruler, key);
}

}  // namespace

// ---- The shared part ----

bool CDecisionOrder::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    // The method is const and Prepare changes the scope, so it works on a copy. Prepare has to run
    // before GetRuler, which reads the character field that the pending id fills.
    CEventScope scope = m_scope;
    Prepare(scope);
    const CCharacter* ruler = GetRuler(scope);
    // Validity is tested first, so an order without a ruler is turned down whatever id the sender
    // carries.
    if (ruler->IsValid() && sender.character == ruler->GetId()) return true;
    reason = "its player does not hold " +
             (ruler->IsValid() ? ruler->GetFullName() : std::string("the ruler")) + " (" + m_decision + ")";
    return false;
}

CCharacter* CDecisionOrder::GetRuler(const CEventScope& scope) {
    CCharacter* character = scope.GetCharacterField();
    if (character->IsValid()) return character;
    return scope.GetTitle()->GetHolder();
}

void CDecisionOrder::Prepare(CEventScope& scope) {
    // The pending id is resolved first, so that ROOT, FROM and PREV are set from a scope that
    // already has its character.
    scope.ResolveCharacterId();
    scope.SetRoot(scope);
    scope.SetFrom(scope);
    scope.SetPrev(scope);
}

// ---- execute_decision_command ----

const SCommandDeclaration& CExecuteDecisionCommand::Declaration() {
    // Both the field array and the declaration are static because a reference to the declaration
    // is returned and has to outlive the call.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CExecuteDecisionCommand::m_decision>(TOKEN_DECISION),
        RecordField<&CExecuteDecisionCommand::m_scope>(TOKEN_SCOPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_EXECUTE_DECISION_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CExecuteDecisionCommand::CExecuteDecisionCommand(const std::string& name, const CEventScope& scope) {
    m_decision = name;
    m_scope = scope;
}

CDecision* CExecuteDecisionCommand::FindEntry(const std::string& name) {
    const CDecisionDatabase& database = *CDecisionDatabase::GetInstance();
    // A failed lookup answers the invalid fallback, not null, which lets the searches chain on
    // IsValid. A name found in two tables resolves to the earlier one: a decision hides a law of
    // the same name.
    CDecision* entry = database.GetDecision(name);
    if (!entry->IsValid()) entry = database.GetLaw(name);
    if (!entry->IsValid()) entry = database.GetPlotDecision(name);
    if (!entry->IsValid()) entry = database.GetReligionDecision(name);
    return entry;
}

bool CExecuteDecisionCommand::IsValidHere() const {
    const CDecision* entry = FindEntry(m_decision);
    // A missing entry is refused outright even for this machine's own order, since the course of
    // play does not remove entries from the tables.
    if (!entry->IsValid()) return Refuse("no decision or law " + m_decision);
    CEventScope scope = m_scope;
    Prepare(scope);
    // Restarting the copy's generator makes any draw in the conditions start from the same point,
    // however far the scope's generator had moved before.
    scope.RestartRandom();
    const CCharacter* ruler = GetRuler(scope);
    // This machine's own order was open and allowed when it was made; the world may have moved on before
    // it runs (the ruler's clan went to war the same day, in an order made before it): part of play, a
    // game line. Another machine's order that fails these is an error.
    const auto overtaken = [this](const std::string& reason) {
        return GetSender() ? Refuse(reason) : RefuseInPlay(reason);
    };
    // The ruler is tested before the conditions, so they are evaluated only for a living one.
    if (!IsLivingCharacter(ruler)) return overtaken(m_decision + " for a character who is gone");
    if (!entry->IsPotential(scope)) return overtaken(m_decision + " is not open to " + ruler->GetFullName());
    if (!entry->IsAllowed(scope))
        return overtaken(m_decision + " is not allowed for " + ruler->GetFullName());
    return true;
}

void CExecuteDecisionCommand::Execute() {
    const CDecision* entry = FindEntry(m_decision);
    if (!entry->IsValid()) return;
    CountInChronicle(CChronicle::DECISIONS);
    // From here the stored scope itself is changed; the message, the entry and the reactions all
    // use this prepared scope.
    Prepare(m_scope);
    CCharacter* actor = m_scope.GetRootCharacter();
    CCharacter* ruler = GetRuler(m_scope);
    const bool own = ruler->IsValid() && ruler == FindLocalPlayerCharacter();
    const char* type = entry->IsLaw() ? (own ? "LAWUS" : "LAWOTHER") : (own ? "DECISIONUS" : "DECISIONOTHER");
    // The message goes out before the entry runs, so its names and description show the world as
    // it was when the decision was taken.
    RaiseDecisionMessage(type, actor, m_scope.GetCharacterField()->GetFullName(), entry->GetName(),
                         entry->GetDescription(m_scope));

    CLandedTitle* title = m_scope.GetTitle();
    // The law kind has to be read now, because a succession law's effect block changes it. For a
    // scope without a valid title the value goes unused.
    const int32_t oldKind = title->GetSuccessionLaw();
    // The restart stands directly before the entry, so draws made while the description was filled
    // in cannot shift the results of the effects.
    m_scope.RestartRandom();
    entry->Execute(m_scope);
    if (ruler->IsValid()) ruler->DailyUpdate(CDayContext::FromWorld({}));
    // The reactions need the new law in place, so they come after the entry, and they need both a
    // ruler to judge and a title whose line can be compared.
    if (entry->IsSuccessionLaw() && ruler->IsValid() && title->IsValid())
        ApplySuccessionLawReactions(title, ruler, oldKind);
}

// ---- revoke_decision_command ----

const SCommandDeclaration& CRevokeDecisionCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRevokeDecisionCommand::m_decision>(TOKEN_DECISION),
        RecordField<&CRevokeDecisionCommand::m_scope>(TOKEN_SCOPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REVOKE_DECISION_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CRevokeDecisionCommand::CRevokeDecisionCommand(const std::string& name, const CEventScope& scope) {
    m_decision = name;
    m_scope = scope;
}

bool CRevokeDecisionCommand::IsValidHere() const {
    // Only the law table is searched, so the name of a decision, plot or religion entry is refused
    // here.
    const CDecision* law = CDecisionDatabase::GetInstance()->GetLaw(m_decision);
    if (!law->IsValid()) return Refuse("no law " + m_decision);
    CEventScope scope = m_scope;
    Prepare(scope);
    scope.RestartRandom();
    const CLandedTitle* title = scope.GetTitle();
    // The title has to be valid and hold the law before its holder and the revoke conditions are
    // looked at.
    if (!title->IsValid() || !title->HasLaw(law)) return Refuse("the title does not hold " + m_decision);
    if (!IsLivingCharacter(title->GetHolder()))
        return Refuse(m_decision + " of a title without a living holder");
    if (!law->IsRevokeAllowed(scope)) return Refuse(m_decision + " may not be revoked");
    return true;
}

void CRevokeDecisionCommand::Execute() {
    const CDecision* law = CDecisionDatabase::GetInstance()->GetLaw(m_decision);
    if (!law->IsValid()) return;
    Prepare(m_scope);
    // The holder is taken from the title before the revoke effect runs, so the message and the
    // later update concern the same character even if the effect gives the title to another.
    CCharacter* holder = m_scope.GetTitle()->GetHolder();
    const bool own = holder->IsValid() && holder == FindLocalPlayerCharacter();
    RaiseDecisionMessage(own ? "LAWREVOKEUS" : "LAWREVOKEOTHER", m_scope.GetRootCharacter(),
                         holder->GetFullName(), law->GetName(), law->GetDescription(m_scope));
    m_scope.RestartRandom();
    law->Revoke(m_scope);
    if (holder->IsValid()) holder->DailyUpdate(CDayContext::FromWorld({}));
}

// ---- Succession reactions ----

void ApplySuccessionLawReactions(CLandedTitle* title, CCharacter* ruler, int32_t oldKind) {
    title->SetSuccessionLawDate(GetWorldDate());
    // The old line is copied before UpdateTitles rebuilds it; with a reference, both lines would
    // be the same and nobody would appear to have moved.
    const std::vector<CCharacter*> oldLine = title->GetCandidates();
    ruler->GetDemesne().UpdateTitles();
    const int32_t newKind = title->GetSuccessionLaw();
    const bool elective = newKind == CLandedTitle::LAW_FEUDAL_ELECTIVE;
    const std::vector<CCharacter*> newLine = title->GetCandidates();

    // Whoever gets a reaction as an heir or relative is noted here, so that the later, weaker
    // claims of kinship or vassalage do not replace it. Relatives are only collected at first,
    // because a gaining heir can still take his parents off the list.
    std::vector<const CCharacter*> handled;
    std::vector<CCharacter*> relatives;
    auto isHandled = [&handled](const CCharacter* c) {
        return std::find(handled.begin(), handled.end(), c) != handled.end();
    };
    auto addRelative = [&relatives](CCharacter* c) {
        if (IsLivingCharacter(c)) relatives.push_back(c);
    };

    // The heirs who lose their place (under the elective law every old heir), and their families.
    for (size_t i = 0; i < oldLine.size(); ++i) {
        CCharacter* heir = oldLine[i];
        const int32_t now = PositionIn(newLine, heir);
        // An heir who kept or bettered his place is passed over. With an old line A, B, C and a
        // new line B, A, D, A falls from 0 to 1 and C is gone (-1), so both are displeased; B
        // rises from 1 to 0 and is skipped.
        if (!elective && now >= 0 && now <= static_cast<int32_t>(i)) continue;
        addRelative(heir->GetCurrentSpouse());
        addRelative(heir->GetMother());
        addRelative(heir->GetFather());
        handled.push_back(heir);
        GiveReaction(heir, ruler, BAD_SUCC_LAW_CHANGE);
    }
    // The heirs who gain a place; their parents are glad for them.
    if (!elective) {
        for (size_t j = 0; j < newLine.size(); ++j) {
            CCharacter* heir = newLine[j];
            const int32_t before = PositionIn(oldLine, heir);
            // The mirror of the test above: in the same example B (1 to 0) and D (-1 before) are
            // pleased, while A, who stood at 0 and now stands at 1, is skipped.
            if (before >= 0 && before <= static_cast<int32_t>(j)) continue;
            handled.push_back(heir);
            // A parent of a gaining heir leaves the list even when related to a losing heir as
            // well. The parent is not marked as handled, so one who is also a direct vassal can
            // still react below.
            relatives.erase(std::remove_if(relatives.begin(), relatives.end(),
                                           [heir](const CCharacter* c) {
                                               return c == heir->GetMother() || c == heir->GetFather();
                                           }),
                            relatives.end());
            GiveReaction(heir, ruler, GOOD_SUCC_LAW_CHANGE);
        }
    }
    for (CCharacter* relative : relatives) {
        // Skips relatives who already reacted as heirs, and those listed twice, such as the mother
        // of two displaced heirs.
        if (isHandled(relative)) continue;
        handled.push_back(relative);
        GiveReaction(relative, ruler, BAD_SUCC_LAW_CHANGE);
    }
    // The direct vassals.
    const std::vector<CCharacter*> vassals = ruler->GetDemesne().GetVassals();
    for (CCharacter* vassal : vassals) {
        if (vassal == ruler || isHandled(vassal)) continue;
        // Under the elective law a vassal who can vote or be chosen is pleased. The others fall
        // through to the next tests, which look at the law before the change.
        if (elective && (title->CanVote(vassal) || title->IsCandidate(vassal))) {
            GiveReaction(vassal, ruler, GOOD_SUCC_LAW_CHANGE);
        } else if (oldKind == CLandedTitle::LAW_FEUDAL_ELECTIVE) {
            // When the elective law was in force before, only vassals whose primary title is
            // exactly one tier below this title resent the change: for a title of tier 4, those of
            // tier 3. Other vassals take no opinion here.
            if (vassal->GetDemesne().GetPrimaryTitle()->GetTier() == title->GetTier() - 1)
                GiveReaction(vassal, ruler, BAD_SUCC_LAW_CHANGE);
        } else {
            vassal->AddOpinionModifier(ruler, SUCC_LAW_CHANGE);
        }
    }
}
