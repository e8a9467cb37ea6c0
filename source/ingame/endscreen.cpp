// CEndScreen: the outcome's text, the buttons and the pause it holds.
#include "source/ingame/endscreen.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/textscopecontext.h"
#include "source/ingame/gameidler.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

// Tells the player the result of a finished game in one GUI window and keeps the game paused while
// he has no province left. The constructor builds the window hidden; ShowResult picks the text,
// sets the two multiplayer bars and reveals it, and Update then decides on the close button again.
// Update reads the bars, so ShowResult has to run first. The active flag is kept apart from the
// window, which lets Rebuild replace the window and show the result again.
CMemberCallback<CEndScreen>::Handlers OnRelease(void (CEndScreen::*handler)()) {
    CMemberCallback<CEndScreen>::Handlers handlers;
    handlers.onRelease = handler;
    return handlers;
}

bool IsLiving(const CCharacter* character) { return IsValidCharacter(character) && character->IsLiving(); }

}  // namespace

CEndScreen::CEndScreen(CGameIdler& screen, CCharacter* character, bool landless)
    : CReloadableGui(WINDOW),
      m_resignCallback(this, OnRelease(&CEndScreen::OnResign)),
      m_closeCallback(this, OnRelease(&CEndScreen::OnClose)),
      m_screen(screen),
      m_character(character),
      m_landless(landless) {
    Build();
}

// The window's buttons hold pointers to the callback members, so they must be detached before
// those members are destroyed.
CEndScreen::~CEndScreen() { DestroyWindow(); }

void CEndScreen::Build() {
    CGui* gui = m_screen.GetGui();
    if (!gui || !gui->GetType(WINDOW)) return;
    m_window = gui->CreateTopWindow(WINDOW);
    if (!m_window) return;
    m_window->Hide();
    m_window->SetViewName(WINDOW);
    if (m_window->FindChild("close_button"))
        m_window->GetButton("close_button")->AddCallback(&m_closeCallback);
    if (m_window->FindChild("resign_button"))
        m_window->GetButton("resign_button")->AddCallback(&m_resignCallback);
}

void CEndScreen::DestroyWindow() {
    CGui* gui = m_screen.GetGui();
    // When the GUI no longer holds the window, the pointer is only dropped; reaching for its
    // buttons would touch a dead element.
    if (!m_window || !gui || !gui->IsLive(m_window)) {
        m_window = nullptr;
        return;
    }
    if (m_window->FindChild("close_button"))
        m_window->GetButton("close_button")->RemoveCallback(&m_closeCallback);
    if (m_window->FindChild("resign_button"))
        m_window->GetButton("resign_button")->RemoveCallback(&m_resignCallback);
    m_window->Hide();
    m_window->Close();
    m_window = nullptr;
}

bool CEndScreen::Rebuild() {
    DestroyWindow();
    Build();
    // The text is chosen afresh here, from the world as it is now. After OnClose the flag is false
    // and the new window stays hidden.
    if (m_active) ShowResult();
    return m_window != nullptr;
}

void CEndScreen::SetShown(const char* name, bool shown) {
    CGuiElement* element = m_window ? m_window->FindChild(name) : nullptr;
    if (!element) return;
    if (shown) {
        element->Show();
    } else {
        element->Hide();
    }
}

// The order of the tests sets the precedence: a victor outranks the loss of land, which outranks
// the question of an heir. A landless end with the player as victor still gives SHOGUNATE_VICTORY.
std::string CEndScreen::ChooseText() const {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const CCharacter* character = m_character;
    const char* key = nullptr;
    if (const CCharacter* victor = m_screen.GetHost().GetVictor()) {
        if (victor == player) {
            key = "SHOGUNATE_VICTORY";
        } else if (player && victor->GetClan() != GetNullLandedTitle() &&
                   victor->GetClan() == player->GetClan()) {
            // Two characters without a clan (or a dynasty) do not share one.
            const bool kin =
                victor->GetDynasty() != GetNullDynasty() && victor->GetDynasty() == player->GetDynasty();
            key = kin ? "SHOGUNATE_CLAN_DYNASTY_VICTORY" : "SHOGUNATE_CLAN_VICTORY";
        } else {
            key = "SHOGUNATE_DEFEAT";
        }
    } else if (m_landless) {
        key = character == player ? "GAME_OVER_NOLAND_YOU" : "GAME_OVER_NOLAND";
    } else if (character && IsLiving(character->GetHeir())) {
        // Honor of exactly 0 falls to the seppuku line; only a value above 0 gives the end of
        // time.
        if (character->GetHonor() > CFixedPoint()) {
            key = "GAME_OVER_END_OF_TIME";
        } else {
            // The seppuku line is used as it stands, without expansion. It once ended with the first of
            // the loading screen's tips, which has nothing to do with the end of a game.
            return character->GetFullName() + " " + LocalizeKey("SEPPUKU_DEATH") + ".";
        }
    } else {
        key = character == player ? "GAME_OVER_NO_HEIR_YOU" : "GAME_OVER_NO_HEIR";
    }
    CTextScopeContext context;
    if (character) {
        context.SetCharacterScope(character);
    } else {
        context.SetGlobalScope();
    }
    return context.Substitute(LocalizeKey(key));
}

void CEndScreen::ShowResult() {
    m_active = true;
    SetShown("resign_button", true);
    SetShown("close_button", true);
    if (m_screen.IsMultiplayer()) {
        const CCharacter* player = m_screen.GetPlayerCharacter();
        // The end of another's character bars resigning but not closing. The player's own end bars
        // closing while he lives, and neither button once he is dead.
        m_resignBarred = m_character != player;
        m_closeBarred = m_character == player && IsLiving(player);
        if (m_resignBarred) SetShown("resign_button", false);
        if (m_closeBarred) SetShown("close_button", false);
    }
    // Chosen before the window test, so GetText has the outcome even without a window.
    m_text = ChooseText();
    if (!m_window) return;
    if (auto* description = dynamic_cast<CInstantTextBox*>(m_window->FindChild("description")))
        description->SetText(m_text, true);
    m_window->Show();
    m_window->BringToFront();
}

void CEndScreen::Update() {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    // One province is enough, none is not. The living test comes first and guards the demesne
    // lookup.
    m_closeAllowed = IsLiving(player) && player->GetDemesne().GetProvinceCount() > 0;
    SetShown("close_button", m_closeAllowed && !m_closeBarred);
    if (m_window) m_window->BringToFront();
    // The pause is requested only when the game is running, so a resumed game is stopped again at
    // the next Update.
    if (!m_closeAllowed && !m_screen.IsPaused()) m_screen.OnPauseCommand(true, std::string());
}

void CEndScreen::OnClose() {
    m_active = false;
    if (m_window) m_window->Hide();
}

void CEndScreen::OnResign() { m_screen.RequestExitToMenu(); }
