// The offer dialog, the offer icons and their row: layout, slide, blink and expiry, clicks, tooltips.
#include "source/ingame/diploicons.h"

#include <algorithm>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/ingame/alertmanager.h"
#include "source/ingame/dialogwindow.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"

// Turns the offers waiting for the player into a row of icons, each of which can open into a
// dialog. The row polls its icons every frame, removes those that answer false, then slides the
// rest toward their places. An icon owns its dialog until a left click hands it to the screen's
// popups; a right click or expiry declines through that same dialog. The offers themselves belong
// to the player's queue, so a dialog checks that queue before relying on its pointer.
const char* const CDiploOfferDialog::WINDOW_TYPE = "DefaultInteractionWindow";
const char* const CDiploOfferDialog::SCOPE = "diplo_offer_dialog";
const char* const CDiploMessageIcons::SCOPE = "diplo_message";

namespace {

struct SIconFrame {
    const char* keyword;
    int32_t frame;
};
// Several kinds may share a picture: form_clan, revoke_title_interaction and
// usurp_title_interaction all use frame 2. No entry uses OTHER_FRAME, so that frame marks only
// kinds missing from this table.
constexpr SIconFrame ICON_FRAMES[] = {
    {"grant_landed_title_interaction", 1},
    {"form_clan", 2},
    {"revoke_title_interaction", 2},
    {"usurp_title_interaction", 2},
    {"join_clan", 4},
    {"invite_to_clan", 4},
    {"invite_to_plot", 5},
    {"demand_negotiation_rights_interaction", 6},
    {"make_chief_negotiator_interaction", 7},
    {"offer_peace_interaction", 8},
    {"demand_seppuku_interaction", 9},
    {"offer_marrige_interaction", 10},
    {"offer_alliance_interaction", 11},
};
constexpr int32_t OTHER_FRAME = 3;
const char* const CLICKED_ELEMENTS[] = {"shield", "icon", "flag"};

// Null for a missing GUI, an unknown name or a type of another kind; the row then keeps its
// default start or step.
const CPositionType* Position(CGui* gui, const char* name) {
    return gui ? dynamic_cast<const CPositionType*>(gui->GetType(name)) : nullptr;
}

void ShowShield(CGuiElement* element, const CCharacter* character) {
    if (element && IsValidCharacter(character))
        viewelements::ShowCoatOfArms(element, character->GetDynasty());
}

CDiploOfferDialog* MakeOfferDialog(CGameIdler& screen, CCharacterInteraction& interaction) {
    return new CDiploOfferDialog(screen, interaction, CDiploOfferDialog::WINDOW_TYPE);
}

}  // namespace

void InstallOfferDialogMaker() { CCharacterInteraction::SetDialogMaker(&MakeOfferDialog); }

int32_t GetOfferIconFrame(const CCharacterInteraction& interaction) {
    const int type = interaction.GetType();
    for (const SIconFrame& entry : ICON_FRAMES) {
        // The keywords are resolved to token ids on each call and compared with the interaction's
        // type. An offer_peace_interaction gives 8, while a kind not listed falls through to 3.
        if (CTokenRegistry::Find(entry.keyword) == type) return entry.frame;
    }
    return OTHER_FRAME;
}

// ---- CDiploOfferDialog ----

CDiploOfferDialog::CDiploOfferDialog(CGameIdler& screen, CCharacterInteraction& offer,
                                     const std::string& windowType)
    : CDialog(screen, windowType), m_offer(&offer) {
    m_left = offer.GetActor();
    m_right = offer.GetRecipient();
    // The sender and recipient are the default pair; an offer about two other people, such as a
    // marriage, replaces both. This is settled before the window test, so the getters work even
    // without a window.
    if (offer.HasTwoCharacters()) {
        m_left = offer.GetFirstCharacter();
        m_right = offer.GetSecondCharacter();
    }
    CDialogWindow* window = GetWindow();
    if (!window) return;
    CGui* gui = screen.GetGui();
    CGraphics* graphics = gui ? gui->GetGraphics() : nullptr;
    UpdatePortrait(graphics, window->FindChild("portrait"), m_left, false);
    UpdatePortrait(graphics, window->FindChild("portrait_recipient"), m_right, false);
    ShowShield(window->FindChild("LeftShield"), m_left);
    ShowShield(window->FindChild("RightShield"), m_right);
    viewelements::SetText(window, "header", offer.GetTitleText());
    viewelements::SetText(window, "offer", offer.GetOfferText());
    window->SetViewName(SCOPE);
    CentreOnScreen();
}

void CDiploOfferDialog::Answer(int32_t answer) {
    if (m_offer) {
        // A copy goes out: the queued offer is removed by the answer's command on every machine.
        std::unique_ptr<CCharacterInteraction> copy(m_offer->Clone());
        copy->SetAnswer(answer);
        copy->Send();
        // Forgetting the offer makes a second answer send nothing. It also makes IsValid fail and
        // leaves the tooltip blank.
        m_offer = nullptr;
    }
    SetDone();
}

void CDiploOfferDialog::OnAgree() { Answer(CCharacterInteraction::ANSWER_ACCEPTED); }

void CDiploOfferDialog::OnDecline() { Answer(CCharacterInteraction::ANSWER_DECLINED); }

bool CDiploOfferDialog::IsValid() {
    if (!m_offer) return false;
    const CCharacter* player = GetIdler().GetPlayerCharacter();
    if (!IsValidCharacter(player)) return false;
    for (const auto& record : player->GetIncomingActions()) {
        const CCharacterInteraction* queued = record->GetInteraction();
        // The stored pointer is compared by address with the queued offers and followed only after
        // a match. An offer already removed from the queue is therefore never touched here;
        // calling IsPossible before the search would break that.
        if (queued == m_offer && queued->HasWindow()) return m_offer->IsPossible(false);
    }
    return false;
}

CTooltip CDiploOfferDialog::GetTooltip(CGuiElement* /*element*/) {
    CTooltip tooltip;
    if (!m_offer) return tooltip;
    tooltip.GetTitle() = m_offer->GetTitleText();
    tooltip.GetText() = m_offer->GetOfferText();
    return tooltip;
}

// ---- CDiploIcon ----

CDiploIcon::CDiploIcon(std::unique_ptr<CDiploOfferDialog> dialog, CDiploMessageIcons& row, CDate arrival)
    : m_dialog(std::move(dialog)),
      m_row(row),
      m_arrival(arrival),
      m_blink(arrival.GetRaw() + BLINK_HOURS),
      m_expiry(arrival.GetRaw() + EXPIRY_HOURS),
      m_callback(this, [] {
          CMemberCallback<CDiploIcon>::Handlers handlers;
          handlers.onClick = &CDiploIcon::OnClick;
          handlers.onRightClick = &CDiploIcon::OnRightClick;
          return handlers;
      }()) {
    CGui* gui = row.GetScreen().GetGui();
    // The type is checked first, so a GUI without it leaves the icon with no window. Such an icon
    // is still polled and can still expire.
    if (gui && gui->GetType("diploicon")) m_window = gui->CreateTopWindow("diploicon");
    const CCharacterInteraction* offer = m_dialog ? m_dialog->GetOffer() : nullptr;
    if (m_window) {
        if (offer) viewelements::SetFrame(m_window->FindChild("icon"), GetOfferIconFrame(*offer));
        // The kind's picture and the emblem lie over the shield: a click on them is the shield's.
        for (const char* name : CLICKED_ELEMENTS) viewelements::Bind(m_window, name, &m_callback);
        if (offer) ShowShield(m_window->FindChild("flag"), offer->GetActor());
        // Kept hidden until the row's first Layout has given the icon a position, so it does not
        // flash up elsewhere.
        m_window->Hide();
        m_window->SetViewName(CDiploMessageIcons::SCOPE);
    }
    // The dialog's constructor has already shown its window; it must stay out of sight until the
    // icon is clicked.
    if (m_dialog) m_dialog->Hide();
}

CDiploIcon::~CDiploIcon() {
    if (m_window) {
        // The callback is a member of this icon, so the elements have to let go of it before the
        // icon is destroyed. A dialog still owned goes with the icon, whereas one opened by a
        // click has been released and lives on.
        for (const char* name : CLICKED_ELEMENTS) viewelements::Unbind(m_window, name, &m_callback);
        m_window->Hide();
        m_window->Close();
    }
}

void CDiploIcon::SetShieldOpacity(float opacity) {
    m_opacity = opacity;
    if (CGuiElement* shield = m_window ? m_window->FindChild("shield") : nullptr)
        shield->SetColor(CColor(1.0f, 1.0f, 1.0f, opacity));
}

bool CDiploIcon::Update(double elapsed) {
    if (m_done) return false;
    // The validity test comes before the dates, so an offer that has left the queue or become
    // impossible drops out without a decline being sent.
    if (!m_dialog || !m_dialog->IsValid()) return false;
    const CDate today = m_row.GetScreen().GetGameDate();
    // Both bounds are exclusive. An offer arriving at raw hour 1000 has the dates 1576 and 1744:
    // it blinks from 1577 to 1743, just stays at 1744, and is declined from 1745 on.
    if (m_shown && today > m_blink && today < m_expiry) {
        // Dim for a tenth of a second in every half second.
        SetShieldOpacity(static_cast<int64_t>(elapsed * 10.0) % 5 == 0 ? 0.1f : 1.0f);
        return true;
    }
    if (today > m_expiry) {
        m_dialog->OnDecline();
        return false;
    }
    return true;
}

void CDiploIcon::OnClick(CGuiElement* /*element*/) {
    if (!m_dialog) return;
    // Ownership passes to the popup list, which deletes the dialog when it finishes. The icon's
    // expiry no longer applies to it from here on.
    CDiploOfferDialog* dialog = m_dialog.release();
    dialog->Show();
    dialog->BringToFront();
    m_row.GetScreen().AddPopup(dialog);
    // The icon is only marked here and removed by the row's next Update. Erasing it at once would
    // destroy the callback that is still running.
    m_done = true;
}

void CDiploIcon::OnRightClick(CGuiElement* /*element*/) {
    if (m_dialog) m_dialog->OnDecline();
    m_done = true;
}

// ---- CDiploMessageIcons ----

int32_t CDiploMessageIcons::ColumnsFor(int32_t screenWidth) {
    // Width 1024 gives n = 4 and 2 columns, 1152 gives 6 and 3, 1280 gives 8 and 4. Below 1024 the
    // division rounds toward zero, so 1000 still gives 4.
    const int32_t n = (screenWidth - 1024) / 64 + 4;
    return n > 7 ? 4 : (n >= 6 ? 3 : 2);
}

CDiploMessageIcons::CDiploMessageIcons(CGameIdler& screen, CFixedWindow* window, int32_t screenWidth,
                                       double startTime)
    : m_screen(screen), m_window(window), m_startTime(startTime) {
    CGui* gui = screen.GetGui();
    // The same formula as in ColumnsFor; the two must be changed together, since n minus the
    // columns is what remains for the alert icons.
    const int32_t n = (screenWidth - 1024) / 64 + 4;
    m_columns = ColumnsFor(screenWidth);
    int32_t startX = 0;
    if (const CPositionType* start = Position(gui, "alerticon_startposition")) {
        startX = start->GetX();
        m_startY = start->GetY();
    }
    if (const CPositionType* offset = Position(gui, "alerticon_offset")) m_stepX = offset->GetX();
    // Right of the alert row's places (never fewer than one of them).
    m_firstX = startX + std::max(1, n - m_columns) * m_stepX + 4;
}

CDiploMessageIcons::~CDiploMessageIcons() { Clear(); }

void CDiploMessageIcons::AddOffer(std::unique_ptr<CDiploOfferDialog> dialog, CDate arrival) {
    if (!dialog) return;
    m_icons.push_back(std::make_unique<CDiploIcon>(std::move(dialog), *this, arrival));
    CDiploIcon& icon = *m_icons.back();
    icon.y = START_Y;
    // The count already includes the new icon, so it starts one column past its own place,
    // wrapping at the row's end. With 2 columns the first offer starts in column 1 and settles in
    // column 0.
    icon.x = static_cast<float>(m_firstX + (GetCount() % m_columns) * m_stepX);
    // Played unless it plays already: a queue of offers arriving together is heard once.
    m_screen.PlayInterfaceSound("diplomaticoffer");
}

void CDiploMessageIcons::Update(double time) {
    const double elapsed = time - m_startTime;
    std::vector<CDiploIcon*> leaving;
    for (const auto& icon : m_icons) {
        // Icons are only collected during the poll and erased afterwards, so the list does not
        // change while it is being walked.
        if (!icon->Update(elapsed)) leaving.push_back(icon.get());
    }
    if (!leaving.empty()) {
        // The remaining icons keep their arrival order. Their indices shrink, so Layout sends them
        // sliding into the freed places in the same frame.
        m_icons.erase(std::remove_if(m_icons.begin(), m_icons.end(),
                                     [&leaving](const std::unique_ptr<CDiploIcon>& icon) {
                                         return std::find(leaving.begin(), leaving.end(), icon.get()) !=
                                                leaving.end();
                                     }),
                      m_icons.end());
    }
    Layout();
}

void CDiploMessageIcons::Layout() {
    // A long frame counts as at most a tenth of a second, so after a two-second stall the icons
    // move on by only 0.1 seconds' worth.
    const float delta = std::min(m_screen.GetFrameSeconds(), 0.1f);
    for (int32_t i = 0; i < GetCount(); ++i) {
        CDiploIcon& icon = *m_icons[static_cast<size_t>(i)];
        SlideAxis(icon.y, static_cast<float>(PlaceY(i)), delta);
        SlideAxis(icon.x, static_cast<float>(PlaceX(i)), delta);
        if (CFixedWindow* window = icon.GetWindow()) {
            // The position is kept in floats and cut to whole pixels only for the window, so small
            // steps add up instead of being lost.
            window->SetPosition(PackGuiPoint(static_cast<int16_t>(icon.x), static_cast<int16_t>(icon.y)));
            window->Show();
        }
        // From here on the icon may blink; Update tests this flag.
        icon.MarkShown();
    }
}

CTooltip CDiploMessageIcons::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    tooltip.GetTitle() = " ";
    for (const auto& icon : m_icons) {
        const CFixedWindow* window = icon->GetWindow();
        const CDiploOfferDialog* dialog = icon->GetDialog();
        // An icon whose dialog has been handed over or has already answered is passed by, leaving
        // the single-space title.
        if (!window || !element || !window->Contains(element) || !dialog || !dialog->GetOffer()) continue;
        tooltip.GetTitle() = dialog->GetOffer()->GetTitleText();
        tooltip.GetText() = dialog->GetOffer()->GetOfferText();
    }
    return tooltip;
}

// Destroys the icons and the dialogs they still own without answering; no decline is sent, and the
// offers stay in the player's queue.
void CDiploMessageIcons::Clear() { m_icons.clear(); }
