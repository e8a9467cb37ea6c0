// CSuccessionView and its entries: the window, its reload and the clicks that open other views.
#include "source/ingame/successionview.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"

namespace {

std::string SourceFileOf(const CGameIdler& owner) {
    const CGui* gui = owner.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(CSuccessionView::WINDOW_TYPE) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : CSuccessionView::WINDOW_TYPE;
}

// The shield's rule: a valid character who has not died (no death date, or alive today).
bool OpensDiplomacy(CCharacter* character) { return IsValidCharacter(character) && character->IsLiving(); }

}  // namespace

// ---- Entries ----

CSuccessionEntry::CSuccessionEntry(CGameIdler& owner, CCharacter* character)
    : CGuiEntry(owner.GetGui(), WINDOW_TYPE),
      m_owner(owner),
      m_character(character ? character : GetNullCharacter()) {}

void CSuccessionEntry::OnPortraitClicked() {
    if (IsValidCharacter(m_character)) m_owner.ShowCharacter(m_character);
}

void CSuccessionEntry::OnShieldClicked() {
    if (OpensDiplomacy(m_character)) m_owner.ShowDiplomacy(CNamedObjectRef(m_character));
}

CPretenderEntry::CPretenderEntry(CGameIdler& owner, CCharacter* character)
    : CGuiEntry(owner.GetGui(), WINDOW_TYPE), m_owner(owner), m_character(character) {}

void CPretenderEntry::OnPortraitClicked() {
    auto* character = dynamic_cast<CCharacter*>(m_character.Resolve());
    if (character) m_owner.ShowCharacter(character);
}

void CPretenderEntry::OnShieldClicked() {
    auto* character = dynamic_cast<CCharacter*>(m_character.Resolve());
    if (OpensDiplomacy(character)) m_owner.ShowDiplomacy(CNamedObjectRef(character));
}

// ---- The screen ----

CSuccessionView::CSuccessionView(CGameIdler& owner) : CReloadableGui(SourceFileOf(owner)), m_owner(owner) {
    CreateWindow();
}

CSuccessionView::~CSuccessionView() {
    if (CFixedWindow* window = GetWindow()) window->Close();
}

CFixedWindow* CSuccessionView::GetWindow() const {
    CGui* gui = m_owner.GetGui();
    return m_window && gui && CGui::GetGlobal() == gui && gui->IsLive(m_window) ? m_window : nullptr;
}

void CSuccessionView::CreateWindow() {
    CGui* gui = m_owner.GetGui();
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (m_window) m_window->Hide();
}

bool CSuccessionView::Rebuild() {
    Hide();
    if (CFixedWindow* window = GetWindow()) window->Close();
    CreateWindow();
    return true;
}

void CSuccessionView::Hide() {
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

void CSuccessionView::SetRulers(CCharacter* oldRuler, CCharacter* newRuler) {
    m_oldRuler = oldRuler;
    m_newRuler = newRuler;
}

void CSuccessionView::OnOldRulerClicked() {
    if (m_oldRuler) m_owner.ShowCharacter(m_oldRuler);
}

void CSuccessionView::OnNewRulerClicked() {
    if (m_newRuler) m_owner.ShowCharacter(m_newRuler);
}

void InsertSortedById(CList<CSuccessionEntry*>& list, CSuccessionEntry* entry) {
    const uint32_t id = entry->GetCharacter()->GetId().GetId();
    auto* node = list.GetHead();
    while (node && node->GetValue()->GetCharacter()->GetId().GetId() < id) node = node->GetNext();
    list.InsertBefore(node, entry);
}
