// CEventWindow and CEventPortrait: building the window of a pending event, its one-second lock, the
// answer by click or expiry, and the portraits of the characters an option concerns.
#include "source/ingame/eventwindow.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/effects/effect.h"
#include "source/effects/event.h"
#include "source/effects/eventoption.h"
#include "source/effects/eventtext.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/map/province.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "eventwindow";

// The id type of characters in element names ("<id>_45").
constexpr int32_t CHARACTER_ID_TYPE = 45;

CMemberCallback<CEventWindow>::Handlers OptionHandlers() {
    CMemberCallback<CEventWindow>::Handlers handlers;
    handlers.onRelease = &CEventWindow::OnOptionClicked;
    return handlers;
}

CMemberCallback<CEventPortrait>::Handlers PortraitHandlers() {
    CMemberCallback<CEventPortrait>::Handlers handlers;
    handlers.onRelease = &CEventPortrait::OnClicked;
    return handlers;
}

bool IsShownCharacter(const CCharacter* character) { return character && character->IsValid(); }

// Frame 1 for a character without a title, 2 to 6 for the tiers 1 to 5.
void ShowRankFrame(CGuiElement* frame, const CCharacter& character) {
    const int32_t number = character.GetHighestTier() + 1;
    if (auto* button = dynamic_cast<CWindowButton*>(frame)) {
        button->SetRestFrame(number);
    } else if (auto* icon = dynamic_cast<CIcon*>(frame)) {
        icon->SetFrameValue(number - 1);
    }
}

std::string CharacterElementName(const CCharacter& character) {
    return std::to_string(character.GetId().GetId()) + "_" + std::to_string(CHARACTER_ID_TYPE);
}

}  // namespace

// ---- CEventWindow ----

CEventWindow::CEventWindow(CGameIdler& screen, const CEvent& event, const CEventScope& scope,
                           bool directRecipient)
    : m_screen(screen),
      m_event(event),
      m_scope(scope),
      m_from(scope.GetFrom()),
      m_clickCallback(this, OptionHandlers()),
      m_directRecipient(directRecipient) {
    // 1. The window's own scopes: ROOT and PREV are the copy itself, FROM its own copy.
    const bool hasFrom = &scope.GetFrom() != &scope;
    m_from.SetValid(true);
    m_scope.SetRoot(m_scope);
    m_scope.SetPrev(m_scope);
    m_scope.SetFrom(m_from);
    m_created = screen.GetClockSeconds();

    // 5. The main character: the scope's; for a province's event without one, the province's owner.
    m_main = scope.GetCharacterField();
    if (!IsShownCharacter(m_main) && event.GetKind() == CEvent::KIND_PROVINCE) {
        const CProvince* province = FindWorldProvince(scope.GetProvinceId());
        m_main = province ? province->GetOwner() : nullptr;
    }
    if (!m_main) m_main = GetNullCharacter();
    // 6. FROM's character, when FROM is another scope.
    CCharacter* from = hasFrom ? scope.GetFrom().GetCharacterField() : nullptr;
    if (!from) from = GetNullCharacter();

    // 2., 3. The window, draggable 250 pixels off the screen.
    CGui* gui = screen.GetGui();
    if (gui && gui->GetType(WINDOW_TYPE)) m_window = gui->CreateWindow(WINDOW_TYPE, nullptr);
    if (m_window) {
        m_window->SetDragMargin(DRAG_MARGIN);
        // 4., 7. Without a FROM portrait, FROM takes the main portrait's place.
        CGuiElement* fromPortrait = m_window->FindChild("EventWindowFromCharPortrait");
        if (!fromPortrait && IsShownCharacter(from)) m_main = from;
        // 8., 9. The portraits with their frames; an invalid FROM is hidden for good.
        BuildPortraits(m_window->FindChild("EventWindowMainCharPortrait"),
                       m_window->FindChild("EventWindowMainCharFrame"), m_main);
        if (fromPortrait) {
            CGuiElement* fromFrame = m_window->FindChild("EventWindowFromCharFrame");
            if (IsShownCharacter(from)) {
                BuildPortraits(fromPortrait, fromFrame, from);
            } else {
                fromPortrait->HideForever();
                if (fromFrame) fromFrame->HideForever();
            }
        }
        // 10. The clans' colour records carry no coat of arms yet: the shield shows its own sprite,
        // and only for a valid main character.
        if (CIcon* shield = m_window->GetIcon("dynastic_shield")) {
            if (!IsShownCharacter(m_main)) shield->HideForever();
        }
        BuildTexts();
        BuildOptions();
    }
    // 18. Four months from today.
    m_expiry = screen.GetGameDate();
    m_expiry.AddMonths(EXPIRY_MONTHS);
    // 19. to 21.
    if (m_window) m_window->Show();
    screen.PlayInterfaceSound("events_general");
    screen.AddPendingEvent(event, m_scope);
}

CEventWindow::~CEventWindow() {
    m_screen.RemovePendingEvent(m_event);
    for (CWindowButton* button : m_optionButtons) button->RemoveCallback(&m_clickCallback);
    // The portraits belong to their strips, which go with the window.
    if (m_window) m_window->Close();
}

void CEventWindow::BuildPortraits(CGuiElement* portrait, CGuiElement* frame, CCharacter* character) {
    if (!portrait || !IsShownCharacter(character)) return;
    CGui* gui = m_screen.GetGui();
    UpdatePortrait(gui ? gui->GetGraphics() : nullptr, portrait, character, false);
    portrait->SetName(CharacterElementName(*character));
    if (frame) ShowRankFrame(frame, *character);
}

void CEventWindow::BuildTexts() {
    // 11. The title.
    if (CInstantTextBox* title = m_window->GetInstantTextBox("Title"))
        title->SetText(SetEventTextVariables(m_scope, m_event.GetTitle()));
    // 12. The description, with the immediate effects below it when they say anything.
    std::string description = SetEventTextVariables(m_scope, m_event.GetDesc());
    const std::string immediate = m_event.GetOptionTooltip(m_scope, -1);
    if (immediate.size() > 1) description += "\n\n\xA7W" + immediate;
    if (CInstantTextBox* box = m_window->GetInstantTextBox("Description")) box->SetText(description);
    // 13., 14. The picture and the background, when the event names them.
    if (CIcon* picture = m_window->GetIcon("event_picture")) {
        if (!m_event.GetPicture().empty()) picture->SetSpriteType(m_event.GetPicture());
    }
    if (!m_event.GetBackground().empty()) {
        if (CIcon* background = m_window->GetIcon("event_bg"))
            background->SetSpriteType(m_event.GetBackground());
    }
}

void CEventWindow::BuildOptions() {
    // 15. The characters the immediate effects touch, when they say anything.
    CAffectedCharacters immediate;
    if (m_event.GetOptionTooltip(m_scope, -1).size() > 1)
        m_event.GetImmediate().GetAffectedCharacters(m_scope, immediate);
    // 16. A button for each of the first four options the recipient may take.
    int32_t button = 1;
    for (int32_t index = 0; index < m_event.GetOptionCount(); ++index) {
        if (!m_event.IsOptionPossible(m_scope, index, m_directRecipient)) continue;
        if (button > MAX_BUTTONS) break;
        const std::string slot = "EventOptionButton" + std::to_string(button);
        CWindowButton* element = m_window->GetButton(slot);
        if (!element) {
            // A window type without the slot: the option cannot be offered there (logged by the lookup).
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The event window has no " << slot << " for option "
                                                << index << " of event #" << m_event.GetNumber() << std::endl;
            ++button;
            continue;
        }
        element->SetName(std::to_string(m_event.GetNumber()) + "_" + std::to_string(index));
        element->AddCallback(&m_clickCallback);
        m_optionButtons.push_back(element);
        m_shownOptions.push_back(index);
        const CEventOption* option = m_event.GetOption(index);
        if (CInstantTextBox* text = m_window->GetInstantTextBox(slot + "_text"))
            text->SetText(SetEventTextVariables(m_scope, option->GetName()));
        if (COverlappingElementsBox* strip =
                m_window->GetOverlappingElementsBox("EventOptionPortraits" + std::to_string(button))) {
            const auto addPortraits = [&](const CAffectedCharacters& characters) {
                for (CCharacter* character : characters.GetCharacters()) {
                    if (!IsShownCharacter(character) || character == m_main) continue;
                    strip->AddItem(
                        new CEventPortrait(m_screen, character,
                                           "EVENTPORTRAIT_" + std::to_string(character->GetId().GetId())),
                        true);
                }
            };
            addPortraits(immediate);
            CAffectedCharacters touched;
            option->GetAffectedCharacters(m_scope, touched);
            addPortraits(touched);
        }
        ++button;
    }
    // 17. The slots left over are hidden for good (also when more options than slots stopped the walk,
    // there are none left).
    for (; button <= MAX_BUTTONS; ++button) {
        const std::string slot = "EventOptionButton" + std::to_string(button);
        if (CWindowButton* element = m_window->GetButton(slot)) element->HideForever();
        if (CIcon* extension = m_window->GetIcon("extension_bg_" + std::to_string(button)))
            extension->HideForever();
        if (CInstantTextBox* text = m_window->GetInstantTextBox(slot + "_text")) text->HideForever();
    }
}

bool CEventWindow::Update() {
    // 1. The buttons take clicks only after the first second.
    const bool unlocked = m_screen.GetClockSeconds() - m_created > LOCK_SECONDS;
    for (CWindowButton* button : m_optionButtons) {
        if (unlocked && button->IsDisabled()) {
            button->Enable();
        } else if (!unlocked && !button->IsDisabled()) {
            button->Disable();
        }
    }
    // 2. Unanswered past the expiry date: the first option the recipient may take. A window answered
    // by a click in this frame already posted its option and is not answered twice.
    if (m_open && m_expiry < m_screen.GetGameDate()) {
        const int32_t option = GetFirstAvailableOption();
        if (option >= 0) {
            Answer(option);
        } else {
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Event #" << m_event.GetNumber() << " expired with no option to take; it goes unanswered"
                << std::endl;
            m_open = false;
        }
    }
    return m_open;
}

int32_t CEventWindow::GetFirstAvailableOption() const {
    for (int32_t index = 0; index < m_event.GetOptionCount(); ++index) {
        if (m_event.IsOptionPossible(m_scope, index, m_directRecipient)) return index;
    }
    return -1;
}

int32_t CEventWindow::OptionOfName(const std::string& name) {
    const size_t split = name.find('_');
    if (split == std::string::npos || split + 1 >= name.size()) return -1;
    int32_t option = 0;
    for (size_t i = split + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9' || option > 1000000) return -1;
        option = option * 10 + (c - '0');
    }
    return option;
}

void CEventWindow::OnOptionClicked() {
    if (!m_open) return;
    for (CWindowButton* button : m_optionButtons) {
        if (!button->IsHoveredNow() || button->IsDisabled()) continue;
        const int32_t option = OptionOfName(button->GetOwnName());
        if (option >= 0) Answer(option);
        return;
    }
}

void CEventWindow::Answer(int32_t option) {
    m_screen.PostEventOption(m_event, m_scope, option);
    m_open = false;
}

// ---- CEventPortrait ----

CEventPortrait::CEventPortrait(CGameIdler& screen, CCharacter* character, const std::string& name)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_character(character),
      m_callback(this, PortraitHandlers()),
      m_screen(screen) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    CGui* gui = screen.GetGui();
    CGuiElement* portrait = window->FindChild("portrait");
    if (portrait && IsShownCharacter(character))
        UpdatePortrait(gui ? gui->GetGraphics() : nullptr, portrait, character, false);
    CGuiElement* frame = window->FindChild("charframe_33");
    if (frame && IsShownCharacter(character)) ShowRankFrame(frame, *character);
    if (auto* clickable = dynamic_cast<CClickableElement*>(portrait)) clickable->AddCallback(&m_callback);
    if (auto* clickable = dynamic_cast<CClickableElement*>(frame)) clickable->AddCallback(&m_callback);
    SetViewName(name);
}

CEventPortrait::~CEventPortrait() {
    if (CFixedWindow* window = GetWindow()) {
        for (const char* child : {"portrait", "charframe_33"}) {
            if (auto* clickable = dynamic_cast<CClickableElement*>(window->FindChild(child)))
                clickable->RemoveCallback(&m_callback);
        }
    }
}

void CEventPortrait::OnClicked() {
    if (IsShownCharacter(m_character)) m_screen.ShowCharacter(m_character);
}
