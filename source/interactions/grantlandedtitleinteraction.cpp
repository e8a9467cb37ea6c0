// CGrantLandedTitleInteraction: a lord gives counties or a duchy of his own to a vassal or a courtier.
#include "source/interactions/grantlandedtitleinteraction.h"

#include <cstdint>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/textscopecontext.h"
#include "source/effects/onactionmanager.h"
#include "source/interactions/clanambitions.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

// GRANT_LANDED_TITLE_INTERACTION of the cost table.
constexpr int GRANT_LANDED_TITLE_ROW = 26;
// The draw tag of the seeds of the grant's on-actions.
constexpr int32_t DRAW_GRANT_ON_ACTION = 54;

// The landed check has to come first, because the cast to CLandedTitle is only valid once it has
// passed.
bool IsCounty(const CTitle* title) {
    return title->IsLandedTitle() &&
           static_cast<const CLandedTitle*>(title)->GetTier() == CLandedTitle::TIER_COUNT;
}

int32_t CountCounties(const std::vector<CTitle*>& titles) {
    int32_t count = 0;
    for (const CTitle* title : titles) count += IsCounty(title) ? 1 : 0;
    return count;
}

// Whether the character or one of his vassals holds a de jure vassal title of the duchy.
bool HoldsPartOf(const CCharacter* character, const CLandedTitle* duchy) {
    // Looks one level down only, at the duchy's direct de jure vassals. Each holder is
    // dereferenced without a null test, so GetHolder must return an object even for an unheld
    // title, and IsValid then filters that object out.
    for (const CLandedTitle* part : duchy->GetDeJureVassals()) {
        const CCharacter* holder = part->GetHolder();
        if (holder->IsValid() && (holder == character || holder->IsVassalOf(character))) return true;
    }
    return false;
}

// Fires the on-action for each vassal of the giver, the recipient's own for him: a scope of the vassal
// with a seed drawn for him, from a scope of the giver.
void TellVassals(CCharacter* giver, const CCharacter* recipient, const char* own, const char* other) {
    const CWorldContext* world = GetWorldContext();
    CEventScope from(0);
    if (world) from.SetDate(world->GetDate());
    // One scope of the giver is built before the loop and set as the origin of every vassal's
    // scope, so all the on-actions of a round see the same giver and date.
    from.SetCharacter(giver);
    // A copy: an on-action may change the giver's vassals.
    const std::vector<CCharacter*> vassals = giver->GetDemesne().GetVassals();
    for (CCharacter* vassal : vassals) {
        // The seed is drawn before the on-action manager is looked up, so the number of draws
        // depends on the count of vassals alone and not on whether a manager exists.
        CEventScope scope(static_cast<uint32_t>(GetGameRandom(DRAW_GRANT_ON_ACTION, 0)));
        if (world) scope.SetDate(world->GetDate());
        scope.SetCharacter(vassal);
        scope.SetFrom(from);
        // The recipient gets his own on-action only if he is in the copied list of the giver's
        // vassals. If a grant has put him under another liege, he is not told here.
        if (COnActionManager* onActions = COnActionManager::GetExisting())
            onActions->Fire(vassal == recipient ? own : other, scope);
    }
}

}  // namespace

std::string CGrantLandedTitleInteraction::Expand(const std::string& text) const {
    // The context lives only for this call, so the pointer to this interaction that is bound into
    // it is not kept.
    CTextScopeContext context;
    context.Bind(CTextScope::ACTION, this);
    return context.Substitute(text);
}

CGrantLandedTitleInteraction::CGrantLandedTitleInteraction(CCharacter* actor, CCharacter* recipient)
    : CTitleInteraction(actor, recipient) {}

int CGrantLandedTitleInteraction::GetType() const { return TOKEN_GRANT_LANDED_TITLE_INTERACTION; }

int CGrantLandedTitleInteraction::GetCostIndex() const { return GRANT_LANDED_TITLE_ROW; }

// Rebuilds the list from scratch in the order of the actor's holdings. It reads the titles chosen
// so far, so the answer changes with each choice and has to be asked for again afterwards.
void CGrantLandedTitleInteraction::GetSelectableTitles(std::vector<CTitle*>& titles) const {
    titles.clear();
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    const CList<CLandedTitle*>& held = actor->GetDemesne().GetTitles();
    int32_t counties = 0;
    for (const CLandedTitle* title : held) counties += title->GetTier() == CLandedTitle::TIER_COUNT ? 1 : 0;
    // Chosen counties count as already given away. With three counties and one chosen, 3 - 1 = 2
    // and counties are still offered; with two chosen, 3 - 2 = 1 and no county is offered any
    // more, while duchies stay available.
    const int32_t chosenCounties = CountCounties(GetTitles());
    for (CLandedTitle* title : held) {
        const int32_t tier = title->GetTier();
        if (tier == CLandedTitle::TIER_KING || tier == CLandedTitle::TIER_EMPEROR) continue;
        // The actor keeps at least one county.
        if (tier == CLandedTitle::TIER_COUNT && counties - chosenCounties <= 1) continue;
        if (!recipient->CanBeGrantedTitle(title, actor, false)) continue;
        if (tier == CLandedTitle::TIER_DUKE && !HoldsPartOf(recipient, title)) continue;
        titles.push_back(title);
    }
}

// Works in two stages: the general question looks only at what the actor holds, the full one also
// checks the chosen titles and what the recipient would end up with.
bool CGrantLandedTitleInteraction::IsPossibleForClass(bool general) const {
    const CCharacter* actor = GetActor();
    int32_t countiesAndDuchies = 0;
    for (const CLandedTitle* title : actor->GetDemesne().GetTitles()) {
        const int32_t tier = title->GetTier();
        if (tier == CLandedTitle::TIER_COUNT || tier == CLandedTitle::TIER_DUKE) ++countiesAndDuchies;
    }
    // Counties and duchies are counted together, so one of each is enough. Higher titles do not
    // count: a king with a single county fails here.
    if (countiesAndDuchies < 2) return false;
    if (general) return true;
    const std::vector<CTitle*>& titles = GetTitles();
    if (titles.empty()) return false;
    // Only titles of his own below the clan tiers may be given: a command from another machine may name
    // any title.
    for (const CTitle* title : titles) {
        // Must precede the cast below; a title that is not landed refuses the whole choice instead
        // of being skipped as GetLandedTitles does.
        if (!title->IsLandedTitle()) return false;
        const CLandedTitle* landed = static_cast<const CLandedTitle*>(title);
        if (landed->GetTier() >= CLandedTitle::TIER_KING || !actor->GetDemesne().HoldsTitle(landed))
            return false;
    }
    // A recipient without provinces may not be given a duchy alone, but a duchy together with a
    // county passes.
    return GetRecipient()->GetDemesne().GetProvinceCount() > 0 || CountCounties(titles) > 0;
}

void CGrantLandedTitleInteraction::GetClassRequirementText(std::string& text, bool general,
                                                           std::vector<std::string>& /*arguments*/) const {
    std::vector<CTitle*> selectable;
    GetSelectableTitles(selectable);
    // Choosing can empty the selectable list: with two counties held and one chosen, 2 - 1 = 1 and
    // no county is offered. The choice itself therefore also satisfies the first requirement, or
    // its mark would turn to failed once the player has picked.
    const bool chosen = !GetTitles().empty();
    CInternationalizedText line("INTERACTION_REQUIRES_LANDED_TITLE");
    line.AddString("NAME1", GetActor()->GetFullName());
    line.AddString("NAME2", GetRecipient()->GetFullName());
    text = FormatConditionMark(!selectable.empty() || chosen, "\xA7!") +
           line.GetString(GetLocalizationContext()) + "\n";
    // The line asking for a choice is added only for a concrete offer; in the general case nothing
    // needs to be chosen yet.
    if (!general) text += "\n" + FormatConditionMark(chosen, "\xA7!") + LocalizeKey("NEEDS_TITLE");
}

// Titles of other kinds are dropped silently and the order of choice is kept. OnAccept and both
// texts go through here, so they work on the same set.
std::vector<CLandedTitle*> CGrantLandedTitleInteraction::GetLandedTitles() const {
    std::vector<CLandedTitle*> landed;
    for (CTitle* title : GetTitles()) {
        if (title->IsLandedTitle()) landed.push_back(static_cast<CLandedTitle*>(title));
    }
    return landed;
}

// The realm share is read at the moment of the call, and a county earns the huge-realm value only
// when the share lies strictly above the threshold. Tiers other than count and duke yield zero.
CFixedPoint CGrantLandedTitleInteraction::GetGrantHonor(const CCharacter* giver, const CLandedTitle* title) {
    switch (title->GetTier()) {
        case CLandedTitle::TIER_COUNT:
            return giver->GetRealmSharePercent() > NDefines::NDiplomacy::HUGE_KOKUJIN_PRECENTAGE
                       ? NDefines::NDiplomacy::GRANT_KOKUJIN_TITLE_HONOR_HUGE
                       : NDefines::NDiplomacy::GRANT_KOKUJIN_TITLE_HONOR;
        case CLandedTitle::TIER_DUKE:
            return NDefines::NDiplomacy::GRANT_DAIMYO_TITLE_HONOR;
        default:
            return CFixedPoint();
    }
}

// The order of the steps matters: the tier comparison and the landed check need the state before
// the transfer, the court and the final liege the state after it.
void CGrantLandedTitleInteraction::Grant(CLandedTitle* title) {
    CCharacter* giver = GetActor();
    CCharacter* receiver = GetRecipient();
    // A recipient who would reach the giver's own tier cannot stay below him and moves up to the
    // giver's liege. A lord whose primary title is a county loses the recipient this way when he
    // grants a county; for a duke granting a county the test fails and nothing moves.
    if (title->GetTier() >= giver->GetPrimaryOrEmployerTitle()->GetTier())
        receiver->SetLiege(giver->GetLiege());
    // Has to be read before SetHolder, since afterwards the receiver holds at least this title and
    // the set-up of his court would never run.
    const bool landedBefore = receiver->HoldsTitles();
    title->SetHolder(receiver, true, false, true);
    if (!landedBefore) {
        // He becomes a ruler with a court of his own.
        if (receiver->HasJobTitle()) receiver->RemoveJobTitle(true);
        receiver->SetEmployer(receiver);
        receiver->SetHost(receiver);
        // Judged after the transfer, so the new title counts. A new count under a duke gets the
        // giver as liege; if he now equals or exceeds the giver's highest tier, he gets the
        // giver's liege instead.
        receiver->SetLiege(receiver->GetHighestTier() >= giver->GetHighestTier() ? giver->GetLiege() : giver);
        // The followers are gathered in a list of their own first, because changing employers may
        // alter the courtier list while it is being walked.
        std::vector<CCharacter*> followers;
        for (CCharacter* member : receiver->GetDemesne().GetCourtiers()) followers.push_back(member);
        for (CCharacter* child : receiver->GetChildren()) followers.push_back(child);
        for (CCharacter* follower : followers) {
            // Only landless people still employed by the giver move along. This also handles a
            // child who is a courtier too and so is listed twice: after the first pass his
            // employer is the receiver, and the second entry is skipped.
            if (follower == receiver || follower->HoldsTitles() || follower->GetEmployer() != giver) continue;
            follower->SetEmployer(receiver);
            follower->SetHost(receiver);
        }
    }
    giver->AddHonor(GetGrantHonor(giver, title));
}

void CGrantLandedTitleInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // Remembered before the first grant, because the grants can change it and the comparison at
    // the end needs the old value.
    const bool wasLeader = recipient->IsClanLeader();
    const std::vector<CLandedTitle*> titles = GetLandedTitles();
    // These flags record which kinds were granted, so the vassals hear once per kind and not once
    // per title: two counties and a duchy make one county round and one duchy round.
    bool county = false;
    bool other = false;
    // The first pass takes the counties and the second everything else, each in the order of
    // choice: a duchy, county A and county B are granted as A, B, duchy. A landless recipient
    // given both kinds thus already has his county and court when the duchy arrives.
    for (bool counties : {true, false}) {
        for (CLandedTitle* title : titles) {
            if ((title->GetTier() == CLandedTitle::TIER_COUNT) != counties) continue;
            Grant(title);
            (counties ? county : other) = true;
        }
    }
    actor->AddOpinionModifier(recipient, "granted_title");
    recipient->AddOpinionModifier(actor, "received_title");
    // The on-actions fire after all titles have passed, so they find the final holdings and not a
    // half-finished grant.
    if (county) TellVassals(actor, recipient, "on_granted_kori", "on_other_granted_kori");
    if (other) TellVassals(actor, recipient, "on_granted_daimyo", "on_other_granted_daimyo");
    // FormClan is called only when the grants have changed whether the recipient leads a clan;
    // otherwise his clan is left as it is.
    if (recipient->IsClanLeader() != wasLeader) recipient->FormClan(CCharacter::FORM_CLAN_STATIC_DYNASTY);
}

std::string CGrantLandedTitleInteraction::GetTitleListText() const {
    std::vector<std::string> names;
    for (const CLandedTitle* title : GetLandedTitles()) names.push_back(title->GetName());
    return JoinNames(names);
}

std::string CGrantLandedTitleInteraction::GetOfferText() const {
    CInternationalizedText text("GRANT_LANDED_TITLE_INTERACTION_OFFER");
    text.AddString("TITLES", GetTitleListText());
    return Expand(text.GetString(GetLocalizationContext()));
}

std::string CGrantLandedTitleInteraction::GetFullText() const {
    // Sums the honour title by title with the same function that Grant uses, so a change to the
    // amounts reaches both the text and the effect.
    CFixedPoint honor;
    for (const CLandedTitle* title : GetLandedTitles()) honor += GetGrantHonor(GetActor(), title);
    CInternationalizedText text("GRANT_LANDED_TITLE_INTERACTION_FULL");
    text.AddString("TITLES", GetTitleListText());
    text.AddString("HONOR", FixedToStringDecimals(honor, 1));
    return Expand(text.GetString(GetLocalizationContext()));
}
