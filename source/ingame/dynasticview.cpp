// CDynasticView: the character view's marriage list and its pick.
#include "source/ingame/dynasticview.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/interactions/offermarrigeinteraction.h"

namespace {

CMemberCallback<CDynasticView>::Handlers ArrangeHandlers(void (CDynasticView::*handler)(CGuiElement*)) {
    CMemberCallback<CDynasticView>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

}  // namespace

CDynasticView::CDynasticView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, "dynastic_view"),
      m_arrangeCallback(this, ArrangeHandlers(&CDynasticView::OnArrangeMarriage)) {}

CDynasticView::~CDynasticView() = default;

void CDynasticView::Show() {
    // A reload made the window anew: the button is bound again (once).
    if (CFixedWindow* window = GetWindow()) {
        CWindowButton* button = window->GetButton("arrange_marriage");
        if (button && !button->HasCallback(&m_arrangeCallback)) button->AddCallback(&m_arrangeCallback);
    }
    CView::Show();
}

void CDynasticView::Hide() {
    if (m_marriageList) m_marriageList->Hide();
    CView::Hide();
}

CTooltip CDynasticView::GetTooltip(const CGuiElement* element) const {
    if (m_marriageList && m_marriageList->IsShown() && m_marriageList->ContainsElement(element))
        return m_marriageList->GetTooltip(element);
    return CView::GetTooltip(element);
}

void CDynasticView::OpenMarriageList() {
    CCharacter* subject = IsValidCharacter(m_character) ? m_character : GetScreen().GetPlayerCharacter();
    // Made anew each time: its candidates are those of today.
    m_marriageList.reset();
    m_marriageList = std::make_unique<CArrangeMarriageSelectionView>(GetScreen(), WINDOW_TYPE, this, subject);
    m_marriageList->Show();
}

void CDynasticView::OnCharacterSelected(CCharacter* character) {
    CCharacter* subject = m_marriageList ? m_marriageList->GetSubject() : nullptr;
    if (!IsValidCharacter(character) || !IsValidCharacter(subject)) return;
    CCharacter* recipient =
        character->GetEmployer() == subject->GetEmployer() ? character : character->GetEmployer();
    COfferMarrigeInteraction offer(subject->GetEmployer(), recipient);
    offer.SetFirstCharacter(subject);
    offer.SetSecondCharacter(character);
    GetScreen().OpenInteraction(offer);
}
