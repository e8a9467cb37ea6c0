// CHintManager: the small windows that explain a panel of the in-game screen the first times it opens,
// with CHint, one hint of "hints.txt", and CHintDisableDialog, the question after "switch all hints off".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/hintsettingshook.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/script/persistent.h"
#include "source/ingame/dialog.h"

class CFixedWindow;
class CGameIdler;
class CGui;
class CGuiElement;
class CHintManager;
class CParser;

// One hint: its window type, title and text keys, whether it follows its target and whether the player
// switched it off. The window is built by the manager's reload and lives until DestroyWindows.
class CHint : public CPersistent {
public:
    CHint(CHintManager& manager, const std::string& name);
    ~CHint() override;

    void ReadField(CParser& parser, int keyId) override;
    void PostRead() override { m_readOk = true; }

    // Hides and destroys the old window, then builds the window of the type with its texts and buttons
    // (none when the type is empty or unknown to the GUI).
    void BuildWindow(CGui* gui);
    // Hides and destroys the window.
    void DestroyWindow();
    // Shows the window (at its target when anchored) in front; nothing without a window, when disabled
    // or while hints are off.
    void Show();
    void Hide();
    // The tooltips of the window's buttons.
    CTooltip GetTooltip(const CGuiElement* element) const;
    void OnClose() { Hide(); }
    void OnDisableThis();
    void OnDisableAll();

    const std::string& GetName() const { return m_name; }
    const std::string& GetWindowType() const { return m_windowType; }
    const std::string& GetTitleKey() const { return m_title; }
    const std::vector<std::string>& GetTextKeys() const { return m_texts; }
    bool IsAnchored() const { return m_anchor; }
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    CGuiElement* GetTarget() const { return m_target; }
    void SetTarget(CGuiElement* target) { m_target = target; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The window exists and is shown.
    bool IsVisible() const;
    // True once the block was read without a parse error.
    bool WasReadCleanly() const { return m_readOk; }

private:
    void Bind(const char* name, CMemberCallback<CHint>& callback, bool add);

    CFixedWindow* m_window = nullptr;
    CGui* m_gui = nullptr;
    std::string m_windowType;
    CHintManager& m_manager;
    CGuiElement* m_target = nullptr;
    bool m_anchor = true;
    bool m_disabled = false;
    CMemberCallback<CHint> m_closeCallback;
    CMemberCallback<CHint> m_disableAllCallback;
    CMemberCallback<CHint> m_disableThisCallback;
    std::string m_name;
    std::string m_title;
    std::vector<std::string> m_texts;
    // The window's own horizontal offset from its type, added to the target's x when anchored.
    int32_t m_offsetX = 0;
    bool m_readOk = false;
};

// The hints of "hints.txt" in file order (the order of the settings' "disabled_hints" list). The views ask
// for a hint by name when they open; at most one hint window is visible. Registered as "hintmgr" for the
// interface reloads, and installed as the settings' hint hook by Read until it goes.
class CHintManager : public CReloadableGui, public CHintSettingsHook {
public:
    CHintManager();
    ~CHintManager() override;

    // Replaces every hint by those of the file. A block with a parse error or without `window` is
    // logged with the file and line and skipped; the hints after it are still read.
    void Read(CParser& parser);
    // Shows the named hint at the target (null keeps the hint's last target) and hides every other.
    void ShowHint(const std::string& name, CGuiElement* target);
    // The frame: a visible hint whose target is hidden is hidden too.
    void Update();
    // Hides and destroys every hint window (the in-game screen deactivates).
    void DestroyWindows();
    // Every hint window again from the GUI's types; the visible ones are shown again.
    bool OnGuiReload();
    bool Rebuild() override { return OnGuiReload(); }
    // The tooltip of an element of a visible hint window; empty otherwise.
    CTooltip GetTooltip(const CGuiElement* element) const;

    // ---- CHintSettingsHook ----
    bool AreHintsOn() const override { return !m_hintsOff; }
    int GetHintCount() const override { return static_cast<int>(m_hints.size()); }
    bool IsHintDisabled(int index) const override;
    // Stores the switch in the settings; off hides every window, on enables every hint again; then the
    // settings are written.
    void SetHintsEnabled(bool on) override;

    // The screen whose GUI builds the windows and whose popups take the question (null: none).
    void SetScreen(CGameIdler* screen);
    CGameIdler* GetScreen() const { return m_screen; }
    // The GUI the windows are built with: the screen's, else the one given (tests and headless runs).
    void SetGui(CGui* gui) { m_gui = gui; }
    CGui* GetGui() const;
    // Whether a hint may show now: the game has started (tests replace the query).
    void SetGameStartedQuery(std::function<bool()> query) { m_gameStarted = std::move(query); }
    // Writes "settings.txt" (tests replace it).
    void SetSettingsWriter(std::function<void()> writer) { m_writeSettings = std::move(writer); }
    void WriteSettings() const;

    CHint* FindHint(const std::string& name) const;
    const std::vector<std::unique_ptr<CHint>>& GetHints() const { return m_hints; }

private:
    bool IsGameStarted() const;

    bool m_hintsOff = false;
    std::vector<std::unique_ptr<CHint>> m_hints;
    std::map<std::string, CHint*> m_byName;
    CGameIdler* m_screen = nullptr;
    CGui* m_gui = nullptr;
    std::function<bool()> m_gameStarted;
    std::function<void()> m_writeSettings;
};

// The question after "disable_hints": hints are off already; agreeing switches them off again.
class CHintDisableDialog : public CDialog {
public:
    CHintDisableDialog(CGameIdler& idler, CHintManager& manager);
    void OnAgree() override;

private:
    CHintManager& m_manager;
};
