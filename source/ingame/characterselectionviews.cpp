// The eight configured character selection lists: candidates, filters, AI answers and tooltips.
#include "source/ingame/characterselectionviews.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/characters/objective.h"
#include "source/ingame/characterselectentry.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/invitetoplotinteraction.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjamission.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"

namespace {

// Compares pointers, not character data, in a linear search. Callers use it to avoid listing the
// same character twice.
bool Contains(const std::vector<CCharacter*>& list, const CCharacter* character) {
    return std::find(list.begin(), list.end(), character) != list.end();
}

// Adds to the end and keeps what is already in `out`; it does not look for duplicates, so a caller
// that may meet one checks with Contains.
void AppendAll(std::vector<CCharacter*>& out, const CList<CCharacter*>& list) {
    for (auto* node = list.GetHead(); node; node = node->GetNext()) out.push_back(node->GetValue());
}

bool IsCourtierOf(const CCharacter* principal, const CCharacter* character) {
    // The validity test must come first, because the demesne is read from the principal. The
    // const_cast is there because the list holds non-const pointers; the lookup itself needs just
    // the address.
    return IsValidCharacter(principal) &&
           principal->GetDemesne().GetCourtiers().Contains(const_cast<CCharacter*>(character));
}

// The tooltip of an AI's answer: the answer headed in yellow, the reasons below.
CTooltip AnswerTooltip(CCharacter* answering, const CCharacterInteraction& interaction) {
    CTooltip tooltip;
    std::string reasons;
    // The reasons are written into the local string during this call, so the text can be copied
    // into the tooltip only afterwards.
    const int32_t answer = GetAIInteractionAcceptance(answering, interaction, nullptr, &reasons);
    tooltip.GetTitle() = AIAnswerTitle(answer);
    tooltip.GetText() = reasons;
    return tooltip;
}

// The lord a marriage offer for the candidate goes to: the candidate's lord, or the candidate himself
// when the two serve the same lord and `sameLordToHimself`.
CCharacter* MarriageRecipient(const CCharacter* subject, CCharacter* candidate, bool sameLordToHimself) {
    // Example: subject and candidate both serve lord L. With the flag set the offer goes to the
    // candidate; without it the offer goes to L, who is then also its sender. With different lords
    // the flag changes nothing.
    CCharacter* recipient = candidate->GetEmployer();
    return sameLordToHimself && recipient == subject->GetEmployer() ? candidate : recipient;
}

// The offer of a marriage between the subject and the candidate from the subject's lord.
struct SMarriageOffer {
    // The recipient is settled while the offer is constructed, and the two persons to be married
    // are filled in after that. Both characters are dereferenced here, so callers check their
    // validity first.
    SMarriageOffer(CCharacter* subject, CCharacter* candidate, bool sameLordToHimself)
        : offer(subject->GetEmployer(), MarriageRecipient(subject, candidate, sameLordToHimself)) {
        // The subject is the first character and the candidate the second, whichever of them the
        // offer is addressed to.
        offer.SetFirstCharacter(subject);
        offer.SetSecondCharacter(candidate);
    }
    COfferMarrigeInteraction offer;
};

}  // namespace

// A value that is neither no nor yes reads as maybe. AcceptanceFrameOf falls back to the frame for
// no instead, so a new answer value needs its own case in both functions.
const char* AIAnswerKey(int32_t answer) {
    return answer == AI_ANSWER_NO    ? "INTERACTION_AI_NO"
           : answer == AI_ANSWER_YES ? "INTERACTION_AI_YES"
                                     : "INTERACTION_AI_MAYBE";
}

// The colour codes are a \xA7 byte plus a letter: Y starts the yellow, W follows the text. A hex
// escape swallows every hex digit after it, so a code letter from A to F would have to go in a
// separate string literal.
std::string AIAnswerTitle(int32_t answer) { return "\xA7Y" + LocalizeKey(AIAnswerKey(answer)) + "\xA7W"; }

// The results are 2, 3 and 4. Frame 1 stays free for the views' GetAcceptance, which returns it
// when there is no answer to show.
int32_t AcceptanceFrameOf(int32_t answer) {
    return answer == AI_ANSWER_YES ? 2 : answer == AI_ANSWER_MAYBE ? 4 : 3;
}

// ---- Councillor ----

CCouncillorSelectionView::CCouncillorSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback,
                                                   CCharacter* subject, CJobTitle* job)
    : CCharacterSelectionView(owner, callback, subject, OWNER_TAG, nullptr, WINDOW_TYPE), m_job(job) {
    // Without a job the attribute is -1, which matches none of the tests below, so the sort key
    // set up by the base class stays. The same holds for an attribute above 2.
    const int32_t attribute = m_job ? m_job->GetAttribute() : -1;
    if (attribute == 0) SetSortKey(CHARACTER_SORT_DIPLOMACY);
    if (attribute == 1) SetSortKey(CHARACTER_SORT_MILITARY);
    if (attribute == 2) SetSortKey(CHARACTER_SORT_INTRIGUE);
}

// This filter does all the narrowing: unlike the other lists, this view does not replace the
// candidates it gets from the base class. Without a job nobody can be picked.
bool CCouncillorSelectionView::IsSelectable(CCharacter* character) const {
    return m_job && IsValidCharacter(character) && character->CanBeGrantedTitle(m_job, GetPlayer(), false);
}

// ---- Nominee ----

CNomineeSelectionView::CNomineeSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback,
                                             CCharacter* subject, CLandedTitle* title)
    : CCharacterSelectionView(owner, callback, subject, OWNER_TAG, nullptr, WINDOW_TYPE), m_title(title) {
    // Drops whatever the base constructor collected. A missing title, or one under another
    // succession law, therefore leaves the list empty.
    Candidates().clear();
    if (m_title && m_title->GetSuccessionLaw() == CLandedTitle::LAW_FEUDAL_ELECTIVE)
        m_title->CollectElectionParticipants(Candidates());
}

// The constructor lists those who take part in the election; this test then narrows them to the
// ones who are candidates for the title.
bool CNomineeSelectionView::IsSelectable(CCharacter* character) const {
    return m_title && m_title->IsCandidate(character);
}

// ---- Marriage person ----

CMarriagePersonSelectionView::CMarriagePersonSelectionView(CGameIdler& owner,
                                                           CCharacterSelectCallback* callback)
    : CCharacterSelectionView(owner, callback, nullptr, OWNER_TAG, nullptr, WINDOW_TYPE) {}

// Fills the list but does not open it; the caller calls Show afterwards. The principal is stored
// before the validity check so that IsSelectable and GetTooltip work with the same person as this
// list, even when it ends up empty.
void CMarriagePersonSelectionView::ShowPersonCandidates(CCharacter* subject, CCharacter* principal) {
    SetSubject(subject);
    m_principal = principal;
    std::vector<CCharacter*>& candidates = Candidates();
    candidates.clear();
    if (!IsValidCharacter(principal)) return;
    // The order matters for the duplicate check: children first, then the principal, then the
    // heir. An eldest son who is also the heir is already in and is not added again, while a
    // brother who is the heir is appended.
    AppendAll(candidates, principal->GetChildren());
    candidates.push_back(principal);
    CCharacter* heir = principal->GetHeir();
    if (IsValidCharacter(heir) && !Contains(candidates, heir)) candidates.push_back(heir);
}

void CMarriagePersonSelectionView::Show() { ShowWithCloseButton(); }

bool CMarriagePersonSelectionView::IsSelectable(CCharacter* character) const {
    if (!IsValidCharacter(character) || !IsValidCharacter(m_principal)) return false;
    // Applies to the principal as well: whoever is betrothed to a valid character is out, whatever
    // the later tests would say.
    if (IsValidCharacter(character->GetBetrothed())) return false;
    // Someone who is neither child nor heir passes only if he is the principal himself, who skips
    // the court and spouse tests below.
    if (!m_principal->IsParentOf(character) && m_principal->GetHeir() != character)
        return character == m_principal;
    // Children and heirs must live at the principal's court. An heir at another court can be in
    // the candidates and still be refused here.
    if (!IsCourtierOf(m_principal, character)) return false;
    // Existing spouses bar a woman but not a man: at the principal's court a married son passes
    // and a married daughter does not.
    return !(character->IsFemale() && character->HasSpouseEntries());
}

CTooltip CMarriagePersonSelectionView::GetTooltip(const CGuiElement* element) const {
    const CCharacterSelectEntry* entry = FindEntry(element);
    // The fire button serves as the close button in a list opened with ShowWithCloseButton, so its
    // tooltip is replaced before the base class is asked.
    if (IsFireButton(element)) return CloseTooltip();
    CTooltip tooltip = CCharacterSelectionView::GetTooltip(element);
    // The extra line goes below the base tooltip's title, and only for a character whose father is
    // the principal. The principal's own entry, or a brother who is his heir, keeps the plain
    // tooltip.
    if (entry && IsEntryChild(*entry, element, "portrait_button") && IsValidCharacter(m_principal) &&
        entry->GetCharacter()->GetFather() == m_principal) {
        tooltip.GetTitle() +=
            "\n" + MakeFromKeyWith1(entry->GetCharacter()->IsFemale() ? "DAUGHTER_OF" : "SON_OF", "PARENT",
                                    m_principal->GetFullName());
    }
    return tooltip;
}

// ---- Third character ----

CThirdCharacterSelectionView::CThirdCharacterSelectionView(CGameIdler& owner,
                                                           CCharacterSelectCallback* callback)
    : CCharacterSelectionView(owner, callback, nullptr, OWNER_TAG, nullptr, WINDOW_TYPE) {}

// SetActor has to be called before this, because the actor's dynasty is compared while the list is
// being filled. A later change of actor does not alter the candidates until this runs again.
void CThirdCharacterSelectionView::ShowThirdCharacterCandidates(CCharacter* subject, CCharacter* recipient) {
    SetSubject(subject);
    m_recipient = recipient;
    std::vector<CCharacter*>& candidates = Candidates();
    candidates.clear();
    if (!IsValidCharacter(recipient)) return;
    // The validity test keeps two characters without a valid dynasty from counting as kin. With no
    // valid actor the dynasty rule is off and every vassal of sufficient tier is listed.
    const bool sameDynasty = IsValidCharacter(m_actor) && recipient->GetDynasty()->IsValid() &&
                             recipient->GetDynasty() == m_actor->GetDynasty();
    CList<CCharacter*> vassals;
    recipient->GetDemesne().CollectDirectVassals(true, vassals);
    for (auto* node = vassals.GetHead(); node; node = node->GetNext()) {
        CCharacter* vassal = node->GetValue();
        // A vassal whose highest tier is 2 is skipped and one of tier 3 stays. This view has no
        // IsSelectable of its own, so its special rules are applied here, at filling time.
        if (vassal->GetHighestTier() <= 2) continue;
        if (sameDynasty && vassal->GetDynasty() != recipient->GetDynasty()) continue;
        candidates.push_back(vassal);
    }
}

void CThirdCharacterSelectionView::Show() { ShowWithCloseButton(); }

CTooltip CThirdCharacterSelectionView::GetTooltip(const CGuiElement* element) const {
    if (IsFireButton(element)) return CloseTooltip();
    return CCharacterSelectionView::GetTooltip(element);
}

// ---- Arranged marriage ----

CArrangeMarriageSelectionView::CArrangeMarriageSelectionView(CGameIdler& owner, const std::string& tag,
                                                             CCharacterSelectCallback* callback,
                                                             CCharacter* subject)
    : CCharacterSelectionView(owner, callback, subject, tag, nullptr, WINDOW_TYPE) {
    // Set before the early returns, so that the list opens in this order even with an invalid
    // subject or no character manager.
    SetSortKey(FIRST_SORT_KEY);
    // This leaves before the candidates are cleared, so the base class's list stays, but
    // IsSelectable refuses everyone as long as the subject is invalid.
    if (!IsValidCharacter(subject)) return;
    std::vector<CCharacter*>& candidates = Candidates();
    candidates.clear();
    const CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return;
    for (CCharacter* candidate : manager->GetLivingCharacters()) {
        // CanMarry comes first, so offers are built and lords asked just for pairs that may marry
        // at all.
        if (!IsValidCharacter(candidate) || !subject->CanMarry(candidate)) continue;
        // False here sends the offer to the candidate's lord even if he is the subject's lord too,
        // matching the character asked below. GetAcceptance passes true, so for two servants of
        // one lord the icon shows the candidate's own answer instead.
        const SMarriageOffer marriage(subject, candidate, false);
        const COfferMarrigeInteraction& offer = marriage.offer;
        // A maybe is kept as well as a yes. The answers are taken once, at construction; the icon
        // asks again whenever GetAcceptance runs.
        if (GetAIInteractionAcceptance(candidate->GetEmployer(), offer, nullptr, nullptr) != AI_ANSWER_NO)
            candidates.push_back(candidate);
    }
}

void CArrangeMarriageSelectionView::Show() { ShowWithCloseButton(); }

// Tests the marriage rules afresh but not the lord's answer, so a candidate whose lord has since
// turned to no can still be picked; the icon shows the refusal.
bool CArrangeMarriageSelectionView::IsSelectable(CCharacter* character) const {
    CCharacter* subject = GetSubject();
    return IsValidCharacter(subject) && IsValidCharacter(character) && subject->CanMarry(character);
}

int32_t CArrangeMarriageSelectionView::GetAcceptance(CCharacter* character) const {
    CCharacter* subject = GetSubject();
    // Frame 1 stands for no answer, here and for an impossible offer below. Both checks come
    // before the offer is judged, and the validity check must precede SMarriageOffer, which reads
    // both characters' employers.
    if (!IsValidCharacter(character) || !IsValidCharacter(subject)) return 1;
    const SMarriageOffer marriage(subject, character, true);
    const COfferMarrigeInteraction& offer = marriage.offer;
    if (!offer.IsPossible(false)) return 1;
    return AcceptanceFrameOf(GetAIInteractionAcceptance(offer.GetRecipient(), offer, nullptr, nullptr));
}

CTooltip CArrangeMarriageSelectionView::GetTooltip(const CGuiElement* element) const {
    const CCharacterSelectEntry* entry = FindEntry(element);
    if (entry && IsEntryChild(*entry, element, "ai_accept_icon")) {
        CCharacter* subject = GetSubject();
        CCharacter* character = entry->GetCharacter();
        if (!IsValidCharacter(subject) || !IsValidCharacter(character)) return CTooltip();
        // Must stay in step with GetAcceptance: the same flag, the same IsPossible argument and
        // the same answering character. Otherwise the tooltip could explain another answer than
        // the icon shows.
        const SMarriageOffer marriage(subject, character, true);
        const COfferMarrigeInteraction& offer = marriage.offer;
        // This is the case in which the icon stands at frame 1, so there are no reasons to give.
        if (!offer.IsPossible(false)) return CTooltip();
        return AnswerTooltip(offer.GetRecipient(), offer);
    }
    if (IsFireButton(element)) return CloseTooltip();
    return CCharacterSelectionView::GetTooltip(element);
}

// ---- Ninja mission ----

CNinjaMissionSelectionView::CNinjaMissionSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback)
    : CCharacterSelectionView(owner, callback, nullptr, OWNER_TAG, nullptr, MISSION_SELECTION_WINDOW_TYPE),
      m_type(NINJA_MISSION_TYPE_COUNT),
      m_missionOwner(GetNullCharacter()) {}

// Can be called repeatedly: each call replaces mission, candidates and info line. Until the first
// call the type is NINJA_MISSION_TYPE_COUNT and nothing can be selected.
void CNinjaMissionSelectionView::SetMission(int32_t type, CCharacter* missionOwner, CProvince* province) {
    m_type = type;
    // A missing orderer becomes the null character, as in the constructor, so that m_missionOwner
    // is not a null pointer when IsSelectable passes it on.
    m_missionOwner = missionOwner ? missionOwner : GetNullCharacter();
    m_province = province;
    std::vector<CCharacter*>& candidates = Candidates();
    candidates.clear();
    CCharacter* owner = province ? province->GetOwner() : nullptr;
    if (IsValidCharacter(owner)) {
        AppendAll(candidates, owner->GetDemesne().GetCourtiers());
        // The owner is a possible target too, and is added only if his own courtier list does not
        // already hold him.
        if (!Contains(candidates, owner)) candidates.push_back(owner);
    }
    SetMissionInfo(LocalizeKey(GetNinjaMissionKey(type) + "_SELECT_CHARACTER"));
}

bool CNinjaMissionSelectionView::IsSelectable(CCharacter* character) const {
    // The type is tested first, so the target rules are not asked about a mission that has not
    // been set.
    return m_type != NINJA_MISSION_TYPE_COUNT &&
           IsNinjaMissionTarget(m_type, m_missionOwner, character, m_province);
}

// ---- Plot invitation ----

CPlotInviteSelectionView::CPlotInviteSelectionView(CGameIdler& owner, const std::string& tag,
                                                   CCharacterSelectCallback* callback, CCharacter* subject)
    : CCharacterSelectionView(owner, callback, subject, tag, nullptr, MISSION_SELECTION_WINDOW_TYPE),
      m_plot(IsValidCharacter(subject) ? subject->GetAmbition() : nullptr) {
    // The plot was taken from the subject's ambition in the initialiser list, before this body
    // runs. An invalid subject leaves it null, and then no target and no candidates follow.
    SetMissionInfo(LocalizeKey("INVITE_TO_PLOT_TITLE"));
    std::vector<CCharacter*>& candidates = Candidates();
    candidates.clear();
    CCharacter* target = m_plot ? m_plot->GetTargetCharacter() : nullptr;
    // Without a valid target nobody is listed, not even the clan heads, since the list has already
    // been emptied.
    if (!IsValidCharacter(target)) return;
    CList<CCharacter*> vassals;
    target->GetDemesne().CollectDirectVassals(true, vassals);
    AppendAll(candidates, vassals);
    const CDynastyDatabase* dynasties = GetDynastyDatabase();
    // Both dynasty collections are walked the same way to add the holders of the clans' titles,
    // wherever they stand towards the plot's target.
    for (const auto* group : {&dynasties->GetStaticDynasties(), &dynasties->GetGeneratedDynasties()}) {
        for (const CDynasty* dynasty : *group) {
            const CLandedTitle* clan = dynasty ? dynasty->GetKingClanTitle() : nullptr;
            // A null dynasty yields a null clan, so the first test ends the condition before the
            // dynasty is dereferenced for the rebel check.
            if (!clan || !clan->IsValid() || dynasty->IsRebel()) continue;
            if (IsValidCharacter(clan->GetHolder())) candidates.push_back(clan->GetHolder());
        }
    }
}

bool CPlotInviteSelectionView::IsSelectable(CCharacter* character) const {
    if (!IsValidCharacter(character) || !IsValidCharacter(GetSubject())) return false;
    // Picking asks IsPossible(true), whereas icon and tooltip ask IsPossible(false), so the two
    // tests need not agree for a character.
    return CInviteToPlotInteraction(GetSubject(), character).IsPossible(true);
}

int32_t CPlotInviteSelectionView::GetAcceptance(CCharacter* character) const {
    if (!IsValidCharacter(character) || !IsValidCharacter(GetSubject())) return 1;
    const CInviteToPlotInteraction invitation(GetSubject(), character);
    // An invitation that is not possible gives frame 1, the same as an invalid character, instead
    // of an AI answer.
    if (!invitation.IsPossible(false)) return 1;
    return AcceptanceFrameOf(GetAIInteractionAcceptance(character, invitation, nullptr, nullptr));
}

CTooltip CPlotInviteSelectionView::GetTooltip(const CGuiElement* element) const {
    const CCharacterSelectEntry* entry = FindEntry(element);
    if (entry && IsEntryChild(*entry, element, "ai_accept_icon")) {
        CCharacter* character = entry->GetCharacter();
        if (!IsValidCharacter(character) || !IsValidCharacter(GetSubject())) return CTooltip();
        // Builds the same invitation and makes the same checks as GetAcceptance, so that the
        // reasons belong to the answer the icon shows.
        const CInviteToPlotInteraction invitation(GetSubject(), character);
        if (!invitation.IsPossible(false)) return CTooltip();
        return AnswerTooltip(character, invitation);
    }
    return CCharacterSelectionView::GetTooltip(element);
}

// ---- Title grant ----

CTitleGrantSelectionView::CTitleGrantSelectionView(CGameIdler& owner, const std::string& tag,
                                                   CCharacterSelectCallback* callback, CProvince* province)
    : CCharacterSelectionView(owner, callback, province ? province->GetOwner() : nullptr, tag, nullptr,
                              MISSION_SELECTION_WINDOW_TYPE),
      m_province(province) {
    // Without a province there is no info line and no list of its own; IsSelectable then finds no
    // holder and refuses everyone.
    if (!m_province) return;
    const CLandedTitle* county = m_province->GetCountyTitle();
    // A province without a county title still gets the heading, with nothing between the two
    // colour codes.
    SetMissionInfo(LocalizeKey("GRANT_LANDED_TITLE_INTERACTION_TITLE") + ": \xA7Y" +
                   (county ? county->GetLocalizedName() : std::string()) + "\xA7!");
    std::vector<CCharacter*>& candidates = Candidates();
    candidates.clear();
    CCharacter* holder = m_province->GetOwner();
    if (!IsValidCharacter(holder)) return;
    CList<CCharacter*> vassals;
    holder->GetDemesne().CollectDirectVassals(true, vassals);
    AppendAll(candidates, vassals);
    AppendAll(candidates, holder->GetDemesne().GetCourtiers());
}

bool CTitleGrantSelectionView::IsSelectable(CCharacter* character) const {
    // The owner is read anew at each call, while the candidates date from the construction. After
    // a change of owner the old candidates are therefore measured against the new one.
    CCharacter* holder = m_province ? m_province->GetOwner() : nullptr;
    if (!IsValidCharacter(character) || !IsValidCharacter(holder)) return false;
    if (character->GetLiege() != holder || character->IsFemale()) return false;
    // A vassal with at least one title qualifies wherever he lives. A landless man must be hosted
    // by the holder: one who serves the holder but stays at another court is refused.
    return character->GetDemesne().GetTitles().GetCount() > 0 || character->GetHost() == holder;
}

CTitleGrantSelectionView& OpenTitleGrantList(std::unique_ptr<CTitleGrantSelectionView>& list,
                                             CGameIdler& owner, const std::string& tag,
                                             CCharacterSelectCallback* callback, CProvince* province) {
    // A new list each time: its candidates and panel follow the province's owner of today.
    list.reset();
    // The old list is already gone at this point. Assigning alone would build the new list while
    // the old one still existed, so two lists with one tag could overlap. The returned reference
    // holds until the pointer is reset or replaced.
    list = std::make_unique<CTitleGrantSelectionView>(owner, tag, callback, province);
    list->Show();
    return *list;
}
