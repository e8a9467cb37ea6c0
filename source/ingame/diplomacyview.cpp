// CDiplomacyView: the list of interactions, their pop-ups, cost, the AI's answer and the sending.
#include "source/ingame/diplomacyview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/textscopecontext.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/panelchildren.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "source/interactions/titleinteraction.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

using namespace panelchildren;

// Carries an interaction from the list to its sending. Refresh tests each row with a throwaway
// interaction from MakeRow and lets RebuildList draw the shown ones; a click goes through
// HandleClick to OpenInteraction, which keeps the one being prepared in m_current and opens one of
// three pop-ups. Choices made there change m_current and end in UpdateDescription, Update decides
// whether it may be executed, and OnExecute sends and drops it. A row's number is its position in
// this array, and the strings are lookup keys for the token registry, so they must stay letter for
// letter.
const char* const CDiplomacyView::ROW_KEYWORDS[CDiplomacyView::ROW_COUNT] = {
    "form_clan",
    "join_clan",
    "invite_to_clan",
    "retire_to_monastery_interaction",
    "offer_alliance_interaction",
    "cancel_alliance_interaction",
    "revoke_title_interaction",
    "transfer_vassal_interaction",
    "declare_war_interaction",
    "offer_peace_interaction",
    "send_gift_interaction",
    "break_betrothal_interaction",
    "offer_marrige_interaction",
    "invite_to_plot",
    "grant_landed_title_interaction",
    "petition_for_daimyo_title",
    "appoint_to_office_interaction",
    "demand_seppuku_interaction",
    "make_chief_negotiator_interaction",
    "demand_negotiation_rights_interaction",
    "withdraw_negotiation_rights_interaction",
};

namespace {

// The peace term of each of the peace pop-up's five buttons.
struct SPeaceButton {
    // Must start with "peace_option", the prefix by which HandleClick recognises these buttons.
    const char* name;
    // BindWindow stores this in the button's m_userWord, and OnOptionClicked gets it back as the
    // index it sets on the peace offer.
    int32_t term;
};
constexpr SPeaceButton PEACE_BUTTONS[] = {
    {"peace_option01", CPeaceOffer::WHITE_PEACE},
    {"peace_option02", CPeaceOffer::OFFER_CONCEDE_DEFEAT},
    {"peace_option03", CPeaceOffer::DEMAND_CONCEDE_DEFEAT},
    {"peace_option04", CPeaceOffer::OFFER_SUBJUGATION},
    {"peace_option05", CPeaceOffer::DEMAND_SUBJUGATION},
};

// Returns 0 for a row outside the table, which MakeRow takes as "no interaction".
int KeywordToken(int32_t row) {
    if (row < 0 || row >= CDiplomacyView::ROW_COUNT) return 0;
    return CTokenRegistry::Find(CDiplomacyView::ROW_KEYWORDS[row]);
}

bool IsPeace(const CCharacterInteraction* interaction) {
    return interaction && interaction->GetType() == TOKEN_OFFER_PEACE_INTERACTION;
}

bool IsGrant(const CCharacterInteraction* interaction) {
    return interaction && interaction->GetType() == TOKEN_GRANT_LANDED_TITLE_INTERACTION;
}

CFixedWindow* AsWindow(CGuiWindow* window) { return dynamic_cast<CFixedWindow*>(window); }

// The element may be an icon or a button, so both are tried. The frame counts from 1: frame 3 is
// set as 3 on a button and as 2 on an icon.
void SetIconFrame(CFixedWindow* window, const char* name, int32_t frame) {
    if (!window) return;
    if (CIcon* icon = Icon(window, name)) icon->SetFrameValue(frame - 1);
    if (CWindowButton* button = Button(window, name)) button->SetRestFrame(frame);
}

}  // namespace

const char* CDiplomacyView::PopupName(int32_t popup) {
    switch (popup) {
        case POPUP_TWO_CHARACTERS:
            return "select_two_characters";
        case POPUP_PEACE:
            return "offer_peace";
        case POPUP_SELECTION:
            return "selection_popup";
        default:
            return "";
    }
}

// 0 means that the answer has no frame of its own; UpdateAIAcceptance then keeps the frame it last
// used. Frame 1 is not returned here because it stands for "nobody is asked".
int32_t CDiplomacyView::AIAnswerFrame(int32_t answer) {
    switch (answer) {
        case AI_ANSWER_NO:
            return 3;
        case AI_ANSWER_MAYBE:
            return 4;
        case AI_ANSWER_YES:
            return 2;
        default:
            return 0;
    }
}

// The marker is put directly before a title's name in the selection list, hence the space at its
// end. Other tiers get no marker.
std::string CDiplomacyView::TierMarker(int32_t tier) {
    switch (tier) {
        case 2:
            return "\xA3kokujin ";
        case 3:
            // The literal is split because a hex escape takes in each hex digit that follows: in
            // one piece, the "da" of "daimyo" would be read as part of the number. The "c" of
            // "clan" below needs the same split, whereas "k" and "s" are no hex digits.
            return "\xA3"
                   "daimyo ";
        case 4:
            return "\xA3subclan ";
        case 5:
            return "\xA3"
                   "clan ";
        default:
            return std::string();
    }
}

CDiplomacyView::CDiplomacyView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, OWNER_TAG), m_target(GetNullCharacter()), m_callback(this, [] {
          // One callback serves every element of the view; the handler is chosen by the element's name.
          CMemberCallback<CDiplomacyView>::Handlers handlers;
          handlers.onClick = &CDiplomacyView::HandleClick;
          return handlers;
      }()) {
    // The callbacks are bound before the first Refresh. As the target is still the null character
    // at that point, Refresh replaces it with the player.
    BindWindow();
    Refresh();
}

CDiplomacyView::~CDiplomacyView() = default;

// Sets up the view again after its window was built anew. The row and option entries are raw
// pointers to elements of the old lists, so they are forgotten first, and BindWindow has to run
// again because callbacks and view names are set on the window's own elements.
bool CDiplomacyView::Rebuild() {
    m_rowEntries.clear();
    m_optionEntries.clear();
    CView::Rebuild();
    BindWindow();
    // Refresh never counts fewer than 0 rows, so -1 makes its next comparison fail and the list is
    // filled again.
    m_listedCount = -1;
    return true;
}

void CDiplomacyView::BindWindow() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    window->Hide();
    window->SetViewName(OWNER_TAG);
    if (CFixedWindow* two = PopupWindow(POPUP_TWO_CHARACTERS)) {
        // The portraits are icons that take clicks, the execute button a button.
        for (const char* name : {"execute", "actor_selected", "recipient_selected"}) {
            if (auto* element = dynamic_cast<CGuiIconElement*>(two->FindChild(name)))
                element->AddCallback(&m_callback);
        }
    }
    if (CFixedWindow* selection = PopupWindow(POPUP_SELECTION)) {
        if (CWindowButton* button = Button(selection, "execute")) button->AddCallback(&m_callback);
    }
    if (CFixedWindow* peace = PopupWindow(POPUP_PEACE)) {
        for (const SPeaceButton& entry : PEACE_BUTTONS) {
            if (CWindowButton* button = Button(peace, entry.name)) {
                // The term travels with the button, so the click handler needs no table of names.
                button->m_userWord = static_cast<uint32_t>(entry.term);
                button->AddCallback(&m_callback);
            }
        }
        if (CWindowButton* button = Button(peace, "execute")) button->AddCallback(&m_callback);
    }
    // Besides hiding the windows this sets m_openPopup and m_executeEnabled to their closed state.
    HidePopups();
}

// Gives null for POPUP_NONE, without a main window or if the sub-window is not found; callers have
// to check.
CGuiWindow* CDiplomacyView::Popup(int32_t popup) const {
    CFixedWindow* window = GetWindow();
    return window && popup != POPUP_NONE ? window->GetSubWindow(PopupName(popup)) : nullptr;
}

CFixedWindow* CDiplomacyView::PopupWindow(int32_t popup) const { return AsWindow(Popup(popup)); }

// Reads the recorded text and not the window, so it also works while no window exists. A name that
// was never set gives an empty string.
std::string CDiplomacyView::GetShownText(const std::string& element) const {
    auto it = m_texts.find(element);
    return it == m_texts.end() ? std::string() : it->second;
}

// The record is keyed by the element's name alone: "desc" of one pop-up overwrites "desc" of
// another, and the last one written is what GetShownText returns. The text is recorded even if
// there is no window to draw it in.
void CDiplomacyView::SetShownText(const std::string& element, const std::string& text, int32_t popup) {
    m_texts[element] = text;
    CFixedWindow* window = popup == POPUP_NONE ? GetWindow() : PopupWindow(popup);
    if (window) SetText(window, element, text);
}

// Null is turned into the null character, so m_target always refers to some object.
void CDiplomacyView::SetTarget(CCharacter* target) {
    m_target = CNamedObjectRef(target ? target : GetNullCharacter());
}

void CDiplomacyView::SetTarget(const CNamedObjectRef& target) { m_target = target; }

// The target is kept as a reference and looked up by id on each call, so no pointer outlives the
// character. If the id no longer leads to a character the null character is returned, which
// callers detect with IsValidCharacter.
CCharacter* CDiplomacyView::ResolveTarget() const {
    auto* character = dynamic_cast<CCharacter*>(FindById(m_target.GetId()));
    return character ? character : GetNullCharacter();
}

// Makes a new interaction of the row's type between the two characters, owned by the caller. The
// result is null if the row has no token or nothing could be created for it, so each caller checks
// it before use.
std::unique_ptr<CCharacterInteraction> CDiplomacyView::MakeRow(int32_t row, CCharacter* actor,
                                                               CCharacter* target) const {
    const int token = KeywordToken(row);
    std::unique_ptr<CCharacterInteraction> interaction(token ? CCharacterInteraction::Create(token)
                                                             : nullptr);
    if (!interaction) return nullptr;
    interaction->SetActor(actor);
    interaction->SetRecipient(target);
    return interaction;
}

void CDiplomacyView::Refresh() {
    CCharacter* target = ResolveTarget();
    CCharacter* player = GetScreen().GetPlayerCharacter();
    if (!IsValidCharacter(target)) {
        // A target that has become invalid is replaced by the player. The target is resolved again
        // afterwards and may still be invalid if the player is; then no rows are counted.
        SetTarget(player);
        target = ResolveTarget();
    }
    UpdateTargetPortrait();
    const bool valid = IsValidCharacter(target);
    int32_t count = 0;
    for (int32_t row = 0; row < ROW_COUNT && valid; ++row) {
        std::unique_ptr<CCharacterInteraction> interaction = MakeRow(row, player, target);
        if (interaction && interaction->IsShown()) ++count;
    }
    // The list is only built anew when the number of shown rows changes, which spares the GUI
    // entries on ordinary refreshes. Code that changes the target sets m_listedCount to -1
    // beforehand to force it, as Show and ShowInteraction do.
    if (count != m_listedCount) {
        m_listedCount = count;
        RebuildList(player, valid ? target : nullptr);
    }
    UpdateRelations();
    UpdateTargetInfo();
}

// Fills m_rows and the list box from scratch. A null target leaves both empty, and m_pressedRow is
// reset, so a pressed row has to be marked after this call and not before.
void CDiplomacyView::RebuildList(CCharacter* actor, CCharacter* target) {
    ++m_listRebuilds;
    m_rows.clear();
    m_rowEntries.clear();
    m_pressedRow = -1;
    CFixedWindow* window = GetWindow();
    CListBoxElement* list = window ? window->GetListBox("list_nations") : nullptr;
    CGui* gui = GetScreen().GetGui();
    if (list) list->Clear();
    for (int32_t row = 0; row < ROW_COUNT && target; ++row) {
        std::unique_ptr<CCharacterInteraction> interaction = MakeRow(row, actor, target);
        if (!interaction || !interaction->IsShown()) continue;
        // Recorded before the check for a list box, because ShowInteraction searches m_rows and
        // not the GUI entries.
        SListedRow listed;
        listed.row = row;
        listed.enabled = interaction->IsPossible(true);
        m_rows.push_back(listed);
        if (!list || !gui) continue;
        auto* entry = new CGuiEntry(gui, "character_interaction");
        if (CWindowButton* button = Button(entry->GetWindow(), "character_interaction_button")) {
            button->SetText(interaction->GetTitleText());
            // The row number identifies the button from here on: HandleClick, GetTooltip and
            // ShowInteraction read it back. The position in the list would not do, since hidden
            // rows are left out: if rows 0 and 2 are shown, the second entry holds 2.
            button->m_userWord = static_cast<uint32_t>(row);
            button->AddCallback(&m_callback);
            SetEnabled(button, listed.enabled);
        }
        entry->SetViewName(OWNER_TAG);
        m_rowEntries.push_back(entry);
        list->AddItem(entry, false);
    }
    if (list) list->Relayout();
}

// Sends a click to its handler by the element's name and passes on m_userWord, whose meaning
// depends on that name: a row, a candidate title, a peace term or a title index. The three pop-ups
// share the name "execute", which is enough because OnExecute works on m_current.
void CDiplomacyView::HandleClick(CGuiElement* element) {
    if (!element) return;
    const std::string name = element->GetName();
    if (name == "character_interaction_button") {
        OnInteractionRow(static_cast<int32_t>(element->m_userWord));
    } else if (name == "execute") {
        OnExecute();
    } else if (name == "actor_selected" || name == "recipient_selected") {
        OnPersonButton(name == "actor_selected");
    } else if (name == "option" || name.compare(0, 12, "peace_option") == 0) {
        OnOptionClicked(static_cast<int32_t>(element->m_userWord));
    } else if (name == "status_button") {
        OnRelationClicked(static_cast<int32_t>(element->m_userWord));
    }
}

void CDiplomacyView::OnInteractionRow(int32_t row) {
    if (row < 0 || row >= ROW_COUNT) return;
    OpenInteraction(row, true);
}

// With create set, a new interaction for the row replaces m_current; if none can be made, the
// current one and its pop-up stay untouched. Without it, the caller must have put the interaction
// into m_current already, as ShowInteraction does with its clone.
void CDiplomacyView::OpenInteraction(int32_t row, bool create) {
    if (create) {
        std::unique_ptr<CCharacterInteraction> made =
            MakeRow(row, GetScreen().GetPlayerCharacter(), ResolveTarget());
        if (!made) return;
        m_current = std::move(made);
    }
    if (!m_current) return;
    // Closes the pop-up of the previous interaction, so that no two are open at once.
    HidePopups();
    int32_t popup = POPUP_SELECTION;
    // Peace is tested by type because it has its own window. Otherwise interactions with further
    // persons get the portraits, and the rest the selection list.
    if (IsPeace(m_current.get())) {
        popup = POPUP_PEACE;
    } else if (m_current->HasThirdCharacter() || m_current->HasTwoCharacters()) {
        popup = POPUP_TWO_CHARACTERS;
        DrawPersons();
    }
    if (popup == POPUP_SELECTION) FillSelectionPopup();
    // Has to come before the two updates at the end, which write into whichever pop-up m_openPopup
    // names.
    ShowPopup(popup);
    SetShownText("headline", m_current->GetTitleText(), popup);
    SetShownText("desc", GetInteractionDescription(), popup);
    UpdateAIAcceptance();
    UpdateCost();
}

void CDiplomacyView::UpdateCost() {
    if (!m_current) return;
    CFixedPoint honor;
    CFixedPoint money;
    m_current->GetHonorCost(honor, nullptr);
    m_current->GetMoneyCost(money, nullptr);
    std::string text;
    // With both costs at zero the text stays empty, which also wipes the cost of the previous
    // interaction. If just one is zero, both amounts are still named.
    if (honor.GetRaw() != 0 || money.GetRaw() != 0) {
        text = LocalizeKeyWithArgs("DIPLOMACY_VIEW_COST", "HONOR", FixedToStringDecimals(honor, 1), "MONEY",
                                   FixedToStringDecimals(money, 1));
    }
    SetShownText("cost", text, m_openPopup);
}

// Draws one of the two portraits with the frame of the person's tier; a tier 2 character gets
// frame 3, an invalid one frame 1.
void CDiplomacyView::DrawPerson(bool actorSide, const CCharacter* character) {
    CFixedWindow* two = PopupWindow(POPUP_TWO_CHARACTERS);
    if (!two) return;
    const char* portrait = actorSide ? "actor_selected" : "recipient_selected";
    const char* frame = actorSide ? "actor_selected_frame" : "recipient_selected_frame";
    UpdatePortrait(GetScreen().GetGraphics(), two->FindChild(portrait), character, true);
    SetIconFrame(two, frame, IsValidCharacter(character) ? character->GetHighestTier() + 1 : 1);
}

// With a third character the actor's side shows the recipient and the other side the third
// character, as the player himself needs no portrait there. GetTooltip repeats this mapping, so
// the two must change together.
void CDiplomacyView::DrawPersons() {
    if (!m_current) return;
    if (m_current->HasThirdCharacter()) {
        DrawPerson(true, m_current->GetRecipient());
        DrawPerson(false, m_current->GetThirdCharacter());
    } else {
        DrawPerson(true, m_current->GetFirstCharacter());
        DrawPerson(false, m_current->GetSecondCharacter());
    }
}

// While a choice is missing, the text asks for it, for the third character before the title. The
// interaction's own text appears once both are settled.
std::string CDiplomacyView::GetInteractionDescription() const {
    if (!m_current) return std::string();
    if (m_current->HasThirdCharacter() && !IsValidCharacter(m_current->GetThirdCharacter()))
        return LocalizeKey("NEEDS_THIRD_CHARACTER");
    if (m_current->HasTitle()) {
        // Interactions that collect several titles are complete with at least one choice made, the
        // others with a valid chosen title.
        const bool several = m_current->HasGrantedTitle();
        if ((!several && !m_current->HasValidChosenTitle()) || (several && !m_current->HasTitleChoices()))
            return LocalizeKey("NEEDS_TITLE");
    }
    return m_current->GetFullText();
}

void CDiplomacyView::UpdateAIAcceptance() {
    CCharacter* recipient = m_current ? m_current->GetRecipient() : nullptr;
    CWorldPlayers* players = GetWorldPlayers();
    // The AI is asked only if the recipient really has to answer and is played by it. In the other
    // cases the text is emptied and the icon goes back to frame 1.
    const bool asked = m_current && !m_current->IsAutoAccept() && IsValidCharacter(recipient) && players &&
                       players->IsAIControlled(recipient);
    std::string text;
    int32_t frame = 1;
    if (asked) {
        const int32_t answer = GetAIInteractionAcceptance(recipient, *m_current, nullptr, nullptr);
        text = LocalizeKey(AIAnswerKey(answer));
        frame = AIAnswerFrame(answer);
        // For an answer without a frame the icon stays as it was: after a yes it remains at frame
        // 2.
        if (frame == 0) frame = m_aiFrame;
    }
    m_aiFrame = frame;
    SetShownText("ai_accept", text, m_openPopup);
    SetIconFrame(PopupWindow(m_openPopup), "ai_accept_icon", frame);
}

// To be called after each change to m_current, because the description, the AI's answer and the
// cost all depend on the choices made. Does nothing while no pop-up is open.
void CDiplomacyView::UpdateDescription() {
    if (!m_current || m_openPopup == POPUP_NONE) return;
    SetShownText("desc", GetInteractionDescription(), m_openPopup);
    UpdateAIAcceptance();
    UpdateCost();
}

// Builds the options as plain records first and then draws them, so m_options is right even
// without a list box. An interaction that takes no title gets an empty list.
void CDiplomacyView::FillSelectionPopup() {
    m_options.clear();
    m_optionEntries.clear();
    CFixedWindow* popup = PopupWindow(POPUP_SELECTION);
    CListBoxElement* list = popup ? popup->GetListBox("options") : nullptr;
    if (list) list->Clear();
    auto* titled = dynamic_cast<CTitleInteraction*>(m_current.get());
    if (titled && titled->HasTitle()) {
        // An option's index is a position in this vector, so the two must be filled together;
        // OnOptionClicked looks the clicked title up here.
        m_candidateTitles.clear();
        titled->GetSelectableTitles(m_candidateTitles);
        const CLandedTitle* group = nullptr;
        for (size_t i = 0; i < m_candidateTitles.size(); ++i) {
            CTitle* title = m_candidateTitles[i];
            std::string marker;
            if (auto* landed = dynamic_cast<CLandedTitle*>(title)) {
                marker = TierMarker(landed->GetTier());
                CLandedTitle* top = landed->GetTopDeJureTitle();
                // A header is added when the top title differs from that of the previous group, so
                // the candidates' order decides how many there are. Two titles under one top title
                // and a third under another give header, 0, 1, header, 2: headers do not use up an
                // index.
                if (top && top->IsValid() && top != group) {
                    group = top;
                    SOption header;
                    header.text = " - " + top->GetLocalizedName() + " - ";
                    // Being disabled, the header gets no callback below and cannot be chosen.
                    header.enabled = false;
                    m_options.push_back(header);
                }
            }
            SOption option;
            option.text = marker + title->GetLocalizedName();
            option.index = static_cast<int32_t>(i);
            // Frame 2 marks a title that is already chosen, frame 1 one that is not.
            option.frame = titled->ContainsTitle(title) ? 2 : 1;
            m_options.push_back(option);
        }
    }
    CGui* gui = GetScreen().GetGui();
    if (list && gui) {
        for (const SOption& option : m_options) {
            auto* entry = new CGuiEntry(gui, "popup_option");
            if (CWindowButton* button = Button(entry->GetWindow(), "option")) {
                button->SetText(option.text);
                button->m_userWord = static_cast<uint32_t>(option.index);
                if (option.enabled) {
                    button->AddCallback(&m_callback);
                    button->SetRestFrame(option.frame);
                } else {
                    SetEnabled(button, false);
                }
            }
            entry->SetViewName(OWNER_TAG);
            m_optionEntries.push_back(entry);
            list->AddItem(entry, false);
        }
        list->Relayout();
    }
    if (popup) popup->SetViewName(OWNER_TAG);
}

// The index means a peace term if the interaction has neither third character nor title, and
// otherwise a position in m_candidateTitles. Both are checked against their range, and a value
// outside it changes nothing.
void CDiplomacyView::OnOptionClicked(int32_t index) {
    if (!m_current) return;
    auto* titled = dynamic_cast<CTitleInteraction*>(m_current.get());
    if (!m_current->HasThirdCharacter() && !m_current->HasTitle()) {
        auto* peace = dynamic_cast<COfferPeaceInteraction*>(m_current.get());
        if (peace && index >= 0 && index < CPeaceOffer::TYPE_COUNT) peace->GetPeaceOffer().SetType(index);
    } else if (titled && index >= 0 && static_cast<size_t>(index) < m_candidateTitles.size()) {
        CTitle* title = m_candidateTitles[static_cast<size_t>(index)];
        // An interaction with a single title takes the clicked one as its choice. One that
        // collects titles toggles it: the first click adds the title, a second one removes it.
        if (!m_current->HasGrantedTitle()) {
            titled->ChooseTitle(title);
        } else if (titled->ContainsTitle(title)) {
            titled->RemoveTitle(title);
        } else {
            titled->AddTitle(title);
        }
        // The option frames follow the chosen titles; the grant's list is filled again after a change.
        if (IsGrant(m_current.get()) || !m_current->HasGrantedTitle()) {
            // This fetches the candidates again, so an index from before the call must not be used
            // after it.
            FillSelectionPopup();
        } else {
            for (SOption& option : m_options)
                if (option.index == index) option.frame = titled->ContainsTitle(title) ? 2 : 1;
        }
    }
    UpdateDescription();
}

// Opens the list from which the clicked person is chosen. The lists are created on first use and
// kept for later clicks. With a third character the actor's side does nothing, as the recipient
// shown there is fixed.
void CDiplomacyView::OnPersonButton(bool actorSide) {
    if (!m_current) return;
    CCharacter* actor = m_current->GetActor();
    CCharacter* recipient = m_current->GetRecipient();
    if (m_current->HasTwoCharacters()) {
        if (!m_personList) m_personList = std::make_unique<CMarriagePersonSelectionView>(GetScreen(), this);
        // Remembered for OnCharacterSelected, which is told the character but not the side he was
        // chosen for.
        m_actorSide = actorSide;
        if (actorSide) {
            m_personList->ShowPersonCandidates(m_current->GetFirstCharacter(), actor);
        } else {
            m_personList->ShowPersonCandidates(m_current->GetSecondCharacter(), recipient);
        }
        m_personList->Show();
        return;
    }
    if (m_current->HasThirdCharacter() && !actorSide) {
        m_actorSide = false;
        if (!m_thirdList) m_thirdList = std::make_unique<CThirdCharacterSelectionView>(GetScreen(), this);
        m_thirdList->SetActor(actor);
        m_thirdList->SetRecipient(recipient);
        m_thirdList->ShowThirdCharacterCandidates(m_current->GetThirdCharacter(), recipient);
        m_thirdList->Show();
    }
}

// Puts the chosen character into the interaction and redraws just the side that changed. A choice
// that arrives after the interaction was dropped is ignored.
void CDiplomacyView::OnCharacterSelected(CCharacter* character) {
    if (!m_current) return;
    if (m_current->HasThirdCharacter()) {
        m_current->SetThirdCharacter(character);
        DrawPerson(false, character);
    } else if (m_actorSide) {
        m_current->SetFirstCharacter(character);
        DrawPerson(true, character);
    } else {
        m_current->SetSecondCharacter(character);
        DrawPerson(false, character);
    }
    UpdateDescription();
}

void CDiplomacyView::OnExecute() {
    if (m_current) {
        CDate date;
        // Without a world context the date keeps its default value.
        if (const CWorldContext* world = GetWorldContext()) date = world->GetDate();
        CTextScopeContext context;
        context.Bind(CTextScope::ACTION, m_current.get());
        const std::string line = LocalizeKeyWithArgs("DIPLOMACY_SENT", "DATE",
                                                     date.ToDisplayString(false, GetLocalizationContext()),
                                                     std::string(), std::string());
        // The line has to be finished before the interaction is sent and reset, since the context
        // holds a bare pointer to it.
        SetShownText("last_action", context.Substitute(line));
        m_current->Send();
        m_current.reset();
    }
    // Outside the condition, so the pop-ups close even if there was nothing to send.
    HidePopups();
}

// Opens a finished interaction, such as an offer, as if its row had been clicked. The caller keeps
// his object, as the view works on a clone. If the row is not listed for the recipient, nothing is
// opened.
void CDiplomacyView::ShowInteraction(const CCharacterInteraction& interaction) {
    // The offer's recipient is the target first: a view open on someone else, or on the player himself,
    // would otherwise not list the offer's row and drop it.
    CCharacter* recipient = interaction.GetRecipient();
    if (IsValidCharacter(recipient) && recipient->GetId() != m_target.GetId()) {
        SetTarget(recipient);
        // Without this, a new target with as many shown rows as the old one, say five each, would
        // keep the old target's list.
        m_listedCount = -1;
        Refresh();
    }
    int32_t row = -1;
    for (const SListedRow& listed : m_rows) {
        if (KeywordToken(listed.row) == interaction.GetType()) row = listed.row;
    }
    if (row < 0) return;
    // Set after Refresh, because a rebuild of the list resets it to -1.
    m_pressedRow = row;
    for (CGuiEntry* entry : m_rowEntries) {
        CWindowButton* button = Button(entry->GetWindow(), "character_interaction_button");
        if (button && static_cast<int32_t>(button->m_userWord) == row) button->SetRestFrame(2);
    }
    m_current.reset(interaction.Clone());
    OpenInteraction(row, false);
}

// m_openPopup is set even if the window is not found, so the texts are still recorded and the
// interaction can go on.
void CDiplomacyView::ShowPopup(int32_t popup) {
    m_openPopup = popup;
    if (CGuiWindow* window = Popup(popup)) window->Show();
}

// Leaves m_current alone on purpose: OpenInteraction calls this when the new interaction is
// already in place. Ending an interaction is up to DropInteraction.
void CDiplomacyView::HidePopups() {
    for (int32_t popup : {POPUP_TWO_CHARACTERS, POPUP_PEACE, POPUP_SELECTION}) {
        if (CGuiWindow* window = Popup(popup)) window->Hide();
    }
    m_openPopup = POPUP_NONE;
    m_executeEnabled = false;
}

void CDiplomacyView::HideLists() {
    if (m_personList) m_personList->Hide();
    if (m_thirdList) m_thirdList->Hide();
}

// The selection lists go with the interaction, as a person chosen in them would have nothing to be
// put into.
void CDiplomacyView::DropInteraction() {
    m_current.reset();
    HideLists();
}

void CDiplomacyView::Show() {
    // Forces the list to be built for the present target, even if its row count equals the last
    // one.
    m_listedCount = -1;
    Refresh();
    SetShownText("last_action", std::string());
    CView::Show();
    HidePopups();
    BringToFront();
    GetScreen().GetInputHost().ShowHint("diplo_view", GetWindow());
}

void CDiplomacyView::Hide() {
    CView::Hide();
    DropInteraction();
    HidePopups();
}

void CDiplomacyView::OnClose() { DropInteraction(); }

void CDiplomacyView::Update() {
    if (IsRefreshRequested()) {
        // Cleared before the refresh, so that a request raised during it is kept for the next
        // update.
        SetRefreshRequested(false);
        Refresh();
    }
    if (m_openPopup == POPUP_NONE || !m_current) {
        m_executeEnabled = false;
        return;
    }
    // Tested on each update because the answer can change while the pop-up is open, through a new
    // choice or through events in the game.
    m_executeEnabled = m_current->IsPossible(false);
    if (CFixedWindow* popup = PopupWindow(m_openPopup))
        SetEnabled(Button(popup, "execute"), m_executeEnabled);
}

CTooltip CDiplomacyView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const std::string name = element->GetName();
    CCharacter* player = GetScreen().GetPlayerCharacter();
    CCharacter* target = ResolveTarget();
    if (name == "character_interaction_button") {
        // The row's requirements are read from a fresh interaction, since the hovered row need not
        // be the one held in m_current.
        std::unique_ptr<CCharacterInteraction> interaction =
            MakeRow(static_cast<int32_t>(element->m_userWord), player, target);
        if (interaction) {
            std::string description;
            interaction->GetRequirementTexts(tooltip.GetText(), true, description);
        }
        return tooltip;
    }
    // Runs first and leaves the tooltip empty for names it does not know; the branches below then
    // fill in or add to it.
    FillPanelTooltip(name, tooltip);
    if ((name == "ai_accept" || name == "ai_accept_icon") && m_current && !m_current->IsAutoAccept()) {
        const int32_t answer =
            GetAIInteractionAcceptance(m_current->GetRecipient(), *m_current, nullptr, &tooltip.GetText());
        tooltip.GetTitle() += AIAnswerTitle(answer);
    }
    if (m_current && (name == "actor_selected" || name == "recipient_selected")) {
        const bool third = m_current->HasThirdCharacter();
        const bool actor = name == "actor_selected";
        const CCharacter* shown =
            actor ? (third ? m_current->GetRecipient() : m_current->GetFirstCharacter())
                  : (third ? m_current->GetThirdCharacter() : m_current->GetSecondCharacter());
        if (third && IsValidCharacter(shown)) {
            shown->GetTooltip(tooltip);
        } else if (IsValidCharacter(shown)) {
            GetCharacterFullName(shown, tooltip.GetTitle());
        }
        // The hint is left out for the actor's side of an interaction with a third character,
        // where OnPersonButton ignores the click.
        if (!actor || !third) tooltip.GetText() = LocalizeKey("CLICK_TO_SELECT");
    }
    // While a selection list is open, its tooltip replaces what was gathered above, unless it has
    // nothing to say about the element.
    if (m_personList && m_personList->IsShown()) {
        CTooltip list = m_personList->GetTooltip(element);
        if (!list.IsEmpty()) return list;
    }
    if (m_thirdList && m_thirdList->IsShown()) {
        CTooltip list = m_thirdList->GetTooltip(element);
        if (!list.IsEmpty()) return list;
    }
    return tooltip;
}
