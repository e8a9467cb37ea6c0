// The plot, objective, job-action and crown effects.
#include "source/effects/ploteffects.h"

#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/eventscope.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/effects/charactereffects.h"
#include "source/titles/landedtitle.h"

namespace {

// First argument of the GetGameRandom call in CObjectiveEffect::Execute, where it tells this draw
// apart from others; the result goes to SetAmbition as its seed.
constexpr int32_t DRAW_ADD_OBJECTIVE = 53;

// A new objective of the type for the scope, or null when the type is none or not allowed.
std::unique_ptr<CObjective> MakeObjective(const CEventScope& scope, const std::string& type) {
    // The objective is filled from the scope first and judged by IsValid afterwards, so a rejected
    // one is freed here and callers need only a null test. Execute and the tooltip both come
    // through here, so they agree on which types are allowed.
    std::unique_ptr<CObjective> objective(new CObjective());
    objective->InitFromScope(scope, type);
    if (!objective->IsValid()) objective.reset();
    return objective;
}

// Localizes the key with two named replacements, or three when name3 is given; value3 is ignored
// while name3 is null. The result ends in a newline, so callers can append lines to each other as
// they are.
std::string Line(const char* key, const char* name1, const std::string& value1, const char* name2,
                 const std::string& value2, const char* name3 = nullptr, const std::string& value3 = "") {
    CInternationalizedText text(key);
    text.AddString(name1, value1);
    text.AddString(name2, value2);
    if (name3) text.AddString(name3, value3);
    return text.GetString(GetLocalizationContext()) + "\n";
}

}  // namespace

// Any token other than TOKEN_ADD_OBJECTIVE yields the cancelling form.
std::unique_ptr<CEffect> CObjectiveEffect::Make(int token) {
    return std::make_unique<CObjectiveEffect>(token == TOKEN_ADD_OBJECTIVE);
}

void CObjectiveEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    if (!character) return;
    if (!m_add) {
        // The flag stays with the value 0: the character no longer has a plot in motion.
        if (character->GetAmbitionOfType(m_value)) {
            // Both statements depend on an ambition of the type being held, so a cancel that
            // matches nothing leaves the flags alone too.
            character->RemoveAmbitionByName(m_value, true);
            character->GetFlags().FindOrCreate("PLOT_IN_MOTION");
        }
        return;
    }
    std::unique_ptr<CObjective> objective = MakeObjective(scope, m_value);
    if (!objective) return;
    // The number is drawn only once the objective has proved valid, so a type that is not allowed
    // asks for no draw.
    const int32_t seed = GetGameRandom(DRAW_ADD_OBJECTIVE, 0);
    // release() ends the ownership held here: nothing in this function frees the objective after
    // the call.
    character->SetAmbition(true, seed, objective.release());
}

std::string CObjectiveEffect::GetTooltipLine(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    if (!character) return std::string();
    if (m_add) {
        // A throwaway objective, built only for its description and freed on return. The
        // character's ambition is not changed and no random number is drawn, so showing the
        // tooltip does not affect the game.
        const std::unique_ptr<CObjective> objective = MakeObjective(scope, m_value);
        if (!objective) return std::string();
        return Line("ADD_OBJECTIVE_EFFECT", "CHAR", character->GetFullName(), "OBJECTIVE",
                    objective->GetDescription());
    }
    // The same lookup that guards the cancelling branch of Execute, so the line appears only when
    // there is something to give up.
    const CObjective* ambition = character->GetAmbitionOfType(m_value);
    if (!ambition) return std::string();
    return Line("CANCEL_OBJECTIVE_EFFECT", "CHAR", character->GetFullName(), "OBJECTIVE",
                ambition->GetDescription());
}

// The four tokens map onto two independent flags: reverse_leave_plot sets both, leave_plot only
// the first, reverse_back_plot only the second, and any other token neither, which is plain
// back_plot.
std::unique_ptr<CEffect> CPlotBackingEffect::Make(int token) {
    const bool leave = token == TOKEN_LEAVE_PLOT || token == TOKEN_REVERSE_LEAVE_PLOT;
    const bool reverse = token == TOKEN_REVERSE_BACK_PLOT || token == TOKEN_REVERSE_LEAVE_PLOT;
    return std::make_unique<CPlotBackingEffect>(leave, reverse);
}

void CPlotBackingEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacter* other = GetTargetCharacter(scope);
    if (!character || !other->IsValid()) return;
    CObjective* plot;
    CCharacter* backer;
    // With reverse_back_plot, scope character A and named character B, B backs A's ambition when A
    // has one. When A has none, the else branch makes A back B's, and if B has none either the
    // null test below ends the effect.
    if (m_reverse && character->GetAmbition()) {
        plot = character->GetAmbition();
        backer = other;
    } else {
        plot = other->GetAmbition();
        backer = character;
    }
    if (!plot) return;
    if (m_leave) {
        plot->RemoveBacker(backer);
    } else {
        plot->AddBacker(backer, CFixedPoint(0));
    }
}

std::string CPlotBackingEffect::GetTooltipLine(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CCharacter* other = GetTargetCharacter(scope);
    if (!character || !other->IsValid()) return std::string();
    const CCharacter* plotter = m_reverse ? character : other;
    const CCharacter* backer = m_reverse ? other : character;
    const CObjective* plot = plotter->GetAmbition();
    if (!plot || !plot->IsPlot()) return std::string();
    return Line(m_leave ? "LEAVE_PLOT_EFFECT" : "BACK_PLOT_EFFECT", "PLOTTER", plotter->GetFullName(),
                "BACKER", backer->GetFullName(), "TITLE", plot->GetDescription());
}

std::unique_ptr<CEffect> CPlotActionEffect::Make(int token) {
    return std::make_unique<CPlotActionEffect>(token == TOKEN_REVEAL_PLOT);
}

// Any word is taken: the value is not consulted.
bool CPlotActionEffect::SetValue(const CToken& value) {
    // The base class still receives the word, but its answer is dropped. Execute does not look at
    // the value, so "= no" acts just as "= yes" does.
    CEffect::SetValue(value);
    return true;
}

// Revealing works on an ambition of whatever kind as long as it is a plot, and returns before the
// switch. Carrying out depends on the kind, and a kind without a case does nothing.
void CPlotActionEffect::Execute(CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    CObjective* plot = character ? character->GetAmbition() : nullptr;
    if (!plot) return;
    if (m_reveal) {
        if (plot->IsPlot()) plot->TryUncover(true);
        return;
    }
    switch (plot->GetType().GetKind()) {
        case OBJECTIVE_ATTACK_TITLE: {
            CCharacter* target = plot->GetTargetCharacter();
            // A copy: joining a clan or going to war may change the plot's list.
            const std::vector<CCharacter*> backers = plot->GetBackers();
            for (CCharacter* backer : backers) {
                // The vassal test comes first, so a vassal of the target who also heads a clan
                // changes clan and declares no war. Of three backers, a vassal, an outside clan
                // head and an outsider heading nothing, the first joins, the second goes to war
                // and the third does nothing. Without a target no backer acts, yet the plot still
                // ends below.
                if (target && backer->IsVassalOf(target)) {
                    backer->JoinClanOf(character);
                } else if (target && backer->IsClanLeader()) {
                    CCharacterInteraction::ResolveAtOnce(TOKEN_DECLARE_WAR_INTERACTION, backer, target);
                }
            }
            // The plot ends with its backers' stakes kept.
            plot->DisbandBackers(false);
            // The backers are released while the character still holds the plot, so this removal
            // has to come last; plot must not be used after it.
            character->RemoveAmbition(plot, true, false);
            break;
        }
        case OBJECTIVE_FORM_CLAN:
        case OBJECTIVE_TAKE_OVER_CLAN: {
            // The request goes to the head of his clan as if sent, without its cost; the plot stays
            // until the answer. A plotter who heads his clan himself has nobody to ask.
            const int keyword = plot->GetType().GetKind() == OBJECTIVE_FORM_CLAN
                                    ? TOKEN_FORM_CLAN
                                    : TOKEN_USURP_TITLE_INTERACTION;
            CCharacter* head = character->GetClanLeader();
            if (IsValidCharacter(head) && head != character)
                CCharacterInteraction::ResolveAtOnce(keyword, character, head);
            // The flag is marked even when no request was sent because the plotter heads his own
            // clan or has no valid head.
            character->GetFlags().FindOrCreateMarked("PLOT_IN_MOTION");
            break;
        }
        default:
            break;
    }
}

std::string CPlotActionEffect::GetTooltip(CEventScope& scope) const {
    const CCharacter* character = GetValidScopeCharacter(scope);
    if (!character) return std::string();
    if (m_reveal) return LocalizeKey("PLOT_IS_REVEALED") + "\n";
    const CObjective* plot = character->GetAmbition();
    if (!plot) return std::string();
    const CCharacter* target = plot->GetTargetCharacter();
    const std::string targetName = target ? target->GetFullName() : std::string();
    // False for every backer when the plot has no target, which spares the callers a null test.
    const auto isVassal = [target](const CCharacter* backer) { return target && backer->IsVassalOf(target); };
    // A backer outside the target's realm attacks only when he heads a clan: the others do nothing when
    // the plot is carried out, so they get no line.
    const auto attacks = [&isVassal](const CCharacter* backer) {
        // Excluding vassals keeps the order of choice in Execute: a vassal who heads a clan is
        // listed as joining, not as attacking.
        return !isVassal(backer) && backer->IsClanLeader();
    };
    const auto attackLine = [&targetName](const CCharacter* backer) {
        return Line("PLOT_ATTACK_EFFECT", "WHO", backer->GetFullName(), "TARGET", targetName);
    };
    const auto joinLine = [](const char* key, const CCharacter* backer) {
        // Built by hand because Line needs at least two names and this text has only WHO.
        CInternationalizedText text(key);
        text.AddString("WHO", backer->GetFullName());
        return text.GetString(GetLocalizationContext()) + "\n";
    };
    std::string tooltip;
    switch (plot->GetType().GetKind()) {
        case OBJECTIVE_ATTACK_TITLE:
            for (const CCharacter* backer : plot->GetBackers()) {
                if (isVassal(backer))
                    tooltip += joinLine("PLOT_JOIN_EFFECT", backer);
                else if (attacks(backer))
                    tooltip += attackLine(backer);
            }
            break;
        case OBJECTIVE_FORM_CLAN: {
            tooltip += LocalizeKey("FORM_CLAN_PLOT_EFFECT") + "\n";
            // The backers are walked twice so that all who join are listed before those who
            // attack, whatever their order in the plot.
            for (const CCharacter* backer : plot->GetBackers())
                if (isVassal(backer)) tooltip += joinLine("PLOT_JOIN_NEW_CLAN_EFFECT", backer);
            tooltip += LocalizeKey("OLD_CLAN_WAR_PLOT_EFFECT") + "\n";
            // Puts the heading before the first attacker only: two attackers give one heading and
            // two lines, none gives no heading at all.
            bool first = true;
            for (const CCharacter* backer : plot->GetBackers()) {
                if (!attacks(backer)) continue;
                if (first) tooltip += LocalizeKey("IF_CLAN_WAR_PLOT_EFFECT") + "\n";
                first = false;
                tooltip += attackLine(backer);
            }
            break;
        }
        case OBJECTIVE_TAKE_OVER_CLAN:
            tooltip += LocalizeKey("USURP_CLAN_PLOT_EFFECT") + "\n";
            tooltip += LocalizeKey("CIVILWAR_PLOT_EFFECT") + "\n";
            tooltip += LocalizeKey("IF_CLAN_WAR_PLOT_EFFECT");
            // A single pass here, so joining and attacking backers appear mixed, in the plot's own
            // order.
            for (const CCharacter* backer : plot->GetBackers()) {
                if (isVassal(backer))
                    tooltip += joinLine("PLOT_JOIN_NEW_CLAN_EFFECT", backer);
                else if (attacks(backer))
                    tooltip += attackLine(backer);
            }
            break;
        default:
            break;
    }
    return tooltip;
}

CCharacter* CCancelJobActionEffect::FindCalledBack(const CEventScope& scope) const {
    CCharacter* character = GetValidScopeCharacter(scope);
    // A raw return date of 0 is taken as none set. Any other value means he is already on his way
    // back, so a repeated call finds nobody and the date stays as it is.
    if (!m_value || !character || !character->HasJobAction() || character->GetReturnDate().GetRaw() != 0)
        return nullptr;
    return character;
}

void CCancelJobActionEffect::Execute(CEventScope& scope) const {
    // The tooltip uses the same lookup, so its line shows exactly when this call would be made.
    if (CCharacter* character = FindCalledBack(scope)) character->CancelJobAction();
}

std::string CCancelJobActionEffect::GetTooltip(CEventScope& scope) const {
    const CCharacter* character = FindCalledBack(scope);
    if (!character) return std::string();
    CInternationalizedText text("CANCEL_JOB_DESC");
    text.AddString("WHO", character->GetFullName());
    return text.GetString(GetLocalizationContext()) + "\n";
}

// Any token other than TOKEN_SET_CROWN_CITY_CHARTERS_ONLY yields the king's peace form.
std::unique_ptr<CEffect> CCrownFlagEffect::Make(int token) {
    return std::make_unique<CCrownFlagEffect>(token == TOKEN_SET_CROWN_CITY_CHARTERS_ONLY);
}

void CCrownFlagEffect::Execute(CEventScope& scope) const {
    CLandedTitle* title = scope.GetTitle();
    // A scope without a title, or with one that is not valid, leaves both flags untouched.
    if (!title || !title->IsValid()) return;
    if (m_charters) {
        title->SetCrownCityChartersOnly(m_value);
    } else {
        title->SetKingsPeace(m_value);
    }
}

std::string CCrownFlagEffect::GetTooltip(CEventScope& /*scope*/) const {
    // The flag picks the pair of keys and the value picks within it: set_the_kings_peace = no
    // gives KINGS_PEACE_OFF.
    const char* key = m_charters ? (m_value ? "CROWN_CHARTERS_ONLY" : "FREE_CHARTERS")
                                 : (m_value ? "KINGS_PEACE_ON" : "KINGS_PEACE_OFF");
    return LocalizeKey(key) + "\n";
}
