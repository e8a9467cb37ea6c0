// CEndScreen: the window that tells the player how his game ended, with a close and a resign button.
#pragma once

#include <string>

#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"

class CCharacter;
class CFixedWindow;
class CGameIdler;

// Made at most once a game by the in-game screen, on the window type "end_screen". ShowResult fills and
// shows it; while active the screen runs Update every frame, which keeps the game paused for a player
// who has nothing left to play. The close button hides it for good; the resign button leaves the game.
class CEndScreen : public CReloadableGui {
public:
    static constexpr const char* WINDOW = "end_screen";

    // Builds the window (none when the GUI lacks the type). The character is the one the end is about.
    CEndScreen(CGameIdler& screen, CCharacter* character, bool landless);
    ~CEndScreen() override;

    // The window again from the re-read types; true when there is one.
    bool Rebuild() override;
    // Chooses the outcome's text, fills "description" and shows the window in front.
    void ShowResult();
    // The frame while active: the close button only while the player still holds land, the window in
    // front, and the game held paused (forced) while he does not.
    void Update();
    bool IsActive() const { return m_active; }
    bool IsCloseAllowed() const { return m_closeAllowed; }
    // The outcome's text as ShowResult chose it.
    const std::string& GetText() const { return m_text; }
    // The text for the character: the victory, the loss of land, the end of time or a death.
    std::string ChooseText() const;
    CFixedWindow* GetWindow() const { return m_window; }

    // The buttons.
    void OnClose();
    void OnResign();

private:
    void Build();
    void DestroyWindow();
    void SetShown(const char* name, bool shown);

    CMemberCallback<CEndScreen> m_resignCallback;
    CMemberCallback<CEndScreen> m_closeCallback;
    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    bool m_active = false;
    bool m_closeAllowed = false;
    // Multiplayer: a button the outcome keeps hidden.
    bool m_resignBarred = false;
    bool m_closeBarred = false;
    CCharacter* m_character;
    bool m_landless;
    std::string m_text;
};
