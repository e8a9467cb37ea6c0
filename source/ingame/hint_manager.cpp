// CHintManager, CHint and CHintDisableDialog: reading "hints.txt", showing one hint at a time, and the
// player's switches that "settings.txt" keeps.
#include "source/ingame/hint_manager.h"

#include <ostream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/ingame/gameidler.h"
#include "source/world/worldcontext.h"

namespace {

// Reads hint blocks into CHint objects and shows one hint window at a time for the GUI element it
// explains. Read fills the list but builds no window; OnGuiReload does that, so ShowHint has
// nothing to put on screen until a reload has run with a GUI. Two switches decide whether a window
// appears: the manager's m_hintsOff for all hints and the hint's own m_disabled. Two of the
// window's buttons change these switches and have the settings written.
const char* const SOURCE = "hint_manager";
const char* const SCOPE = "hints";

CMemberCallback<CHint>::Handlers OnRelease(void (CHint::*handler)()) {
    CMemberCallback<CHint>::Handlers handlers;
    handlers.onRelease = handler;
    return handlers;
}

// A window type need not have every text box: a missing child, or one that is no CInstantTextBox,
// is passed over, so surplus texts are not shown.
void ShowText(CFixedWindow& window, const std::string& name, const std::string& key) {
    if (auto* box = dynamic_cast<CInstantTextBox*>(window.FindChild(name))) {
        box->SetText(LocalizeKey(key), true);
        box->Show();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CHint

CHint::CHint(CHintManager& manager, const std::string& name)
    : m_manager(manager),
      m_closeCallback(this, OnRelease(&CHint::OnClose)),
      m_disableAllCallback(this, OnRelease(&CHint::OnDisableAll)),
      m_disableThisCallback(this, OnRelease(&CHint::OnDisableThis)),
      m_name(name) {}

// Runs before the callback members are destroyed, so the buttons lose their pointers to them
// first.
CHint::~CHint() { DestroyWindow(); }

void CHint::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_WINDOW:
            parser.ReadString(m_windowType);
            break;
        case TOKEN_TITLE:
            parser.ReadString(m_title);
            break;
        // Each text field adds an entry, and the order in the file picks the box: the first goes
        // to Text_0, the second to Text_1.
        case TOKEN_TEXT: {
            std::string text;
            if (parser.ReadString(text)) m_texts.push_back(text);
            break;
        }
        case TOKEN_ANCHOR:
            parser.ReadBool(m_anchor);
            break;
        // The value is read and dropped, since the parser has to move past it and no member keeps
        // it.
        case TOKEN_CLOSE_ON: {
            std::string ignored;
            parser.ReadString(ignored);
            break;
        }
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

void CHint::Bind(const char* name, CMemberCallback<CHint>& callback, bool add) {
    if (!m_window || !m_window->FindChild(name)) return;
    CWindowButton* button = m_window->GetButton(name);
    if (!button) return;
    if (add) {
        button->AddCallback(&callback);
    } else {
        button->RemoveCallback(&callback);
    }
}

void CHint::DestroyWindow() {
    if (!m_window) return;
    // The GUI may have gone (or deleted the window) before the hint.
    if (m_gui && m_gui->IsLive(m_window)) {
        // The buttons were given the addresses of this hint's callback members, so these are taken
        // off while the window is still there.
        Bind("button_close", m_closeCallback, false);
        Bind("disable_hints", m_disableAllCallback, false);
        Bind("disable_this", m_disableThisCallback, false);
        m_window->Hide();
        m_window->Close();
    }
    // Cleared in both cases, so a second call, such as the destructor's after DestroyWindows,
    // returns at once.
    m_window = nullptr;
}

void CHint::BuildWindow(CGui* gui) {
    // The old window goes first, while m_gui still names the GUI that made it. An unknown type
    // therefore leaves the hint with no window rather than with the old one.
    DestroyWindow();
    if (m_windowType.empty() || !gui || !gui->GetType(m_windowType)) return;
    m_gui = gui;
    m_window = gui->CreateTopWindow(m_windowType);
    if (!m_window) return;
    m_window->Hide();
    m_window->SetViewName(SCOPE);
    // Taken from the fresh window, before Show moves it: once anchored, its position includes the
    // target's x and no longer gives the type's own offset.
    m_offsetX = GuiPointX(m_window->GetPosition());
    Bind("button_close", m_closeCallback, true);
    Bind("disable_hints", m_disableAllCallback, true);
    Bind("disable_this", m_disableThisCallback, true);
    if (!m_title.empty()) ShowText(*m_window, "Title", m_title);
    for (size_t i = 0; i < m_texts.size(); ++i) ShowText(*m_window, "Text_" + std::to_string(i), m_texts[i]);
}

bool CHint::IsVisible() const { return m_window && m_window->IsShown(); }

void CHint::Show() {
    if (!m_window || m_disabled || !m_manager.AreHintsOn()) return;
    m_window->Show();
    if (m_target && m_anchor) {
        // A window reports where it stands; another element where its visual is drawn.
        const uint32_t at = m_target->IsWindow() ? m_target->GetPosition() : m_target->GetVisualPosition();
        // Only x gets the offset. With an offset of 20 and a target at 300, 150 the window goes to
        // 320, 150.
        m_window->SetScreenPosition(GuiPointX(at) + m_offsetX, GuiPointY(at));
    }
    m_window->BringToFront();
}

void CHint::Hide() {
    if (m_window) m_window->Hide();
}

CTooltip CHint::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const std::string name = element->GetName();
    if (name == "button_close") {
        tooltip.GetTitle() = LocalizeKey("HINT_CLOSE");
    } else if (name == "disable_hints") {
        tooltip.GetTitle() = LocalizeKey("HINT_DISABLE");
    } else if (name == "disable_this") {
        tooltip.GetTitle() = LocalizeKey("HINT_THIS");
    }
    return tooltip;
}

void CHint::OnDisableThis() {
    Hide();
    // Set before the settings are written, because the manager answers IsHintDisabled from this
    // flag.
    m_disabled = true;
    m_manager.WriteSettings();
}

void CHint::OnDisableAll() {
    if (CGameIdler* screen = m_manager.GetScreen())
        screen->AddPopup(new CHintDisableDialog(*screen, m_manager));
    m_manager.SetHintsEnabled(false);
}

// ---------------------------------------------------------------------------------------------------------
// CHintManager

CHintManager::CHintManager()
    : CReloadableGui("hintmgr"), m_hintsOff(!CGameSettings::GetInstance()->GetHintsFlag()) {}

CHintManager::~CHintManager() {
    // Only its own registration is withdrawn: another manager may have installed itself in Read
    // since, and keeps the hook.
    if (CGameSettings::GetHintSettingsHook() == this) CGameSettings::SetHintSettingsHook(nullptr);
    // The screen may outlive the game state that holds the hints (a test, or a state deleted before
    // its screen): it forgets them rather than reach into a deleted manager.
    if (m_screen && m_screen->GetHintManager() == this) m_screen->SetHintManager(nullptr);
}

void CHintManager::Read(CParser& parser) {
    // The manager that holds the file's hints answers for them when the settings are written (a
    // loaded game's fresh state takes this one over).
    CGameSettings::SetHintSettingsHook(this);
    // The map holds plain pointers into m_hints, so it is emptied before the hints are destroyed.
    m_byName.clear();
    m_hints.clear();
    while (parser.NextTopLevelStatement()) {
        const std::string name = parser.GetKeyText();
        const int32_t line = parser.GetLineNumber();
        if (!parser.IsBlockStatement()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Failed to read hint window " << name << " (" << parser.GetFileName() << ", line " << line
                << ")" << std::endl;
            parser.SkipValue();
            continue;
        }
        auto hint = std::make_unique<CHint>(*this, name);
        hint->Read(parser);
        // A bad block is skipped whole (its parse errors are logged by the reader); the hints after it
        // still load, so one mistake does not take every later hint with it.
        if (!hint->WasReadCleanly() || hint->GetWindowType().empty() || m_byName.count(name)) {
            // A repeated name ends here as well, so the first block with it wins. A skipped hint
            // takes no place in m_hints, and the later ones move up one index.
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Failed to read hint window " << name << " (" << parser.GetFileName() << ", line " << line
                << ")" << std::endl;
            continue;
        }
        // The pointer stays good when the vector grows: the unique_ptr moves, the CHint it owns
        // does not.
        m_byName[name] = hint.get();
        m_hints.push_back(std::move(hint));
    }
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    // The disabled list belongs to this file only when it has one entry per hint.
    const std::vector<uint8_t>& disabled = CGameSettings::GetInstance()->GetDisabledHints();
    // Entries are matched by position, so 5 stored values against 4 hints are ignored. With 3
    // hints and the values 0, 1, 0 only the second is disabled.
    if (!m_hints.empty() && disabled.size() == m_hints.size()) {
        for (size_t i = 0; i < m_hints.size(); ++i)
            if (disabled[i] != 0) m_hints[i]->SetDisabled(true);
    }
}

CHint* CHintManager::FindHint(const std::string& name) const {
    auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

bool CHintManager::IsGameStarted() const {
    // A query that was set decides alone; the world context is asked only without one, and no
    // context counts as not started.
    if (m_gameStarted) return m_gameStarted();
    const CWorldContext* world = GetWorldContext();
    return world && world->IsGameStarted();
}

void CHintManager::ShowHint(const std::string& name, CGuiElement* target) {
    if (m_hintsOff || !IsGameStarted()) return;
    CHint* hint = FindHint(name);
    if (!hint) return;
    // Stored even for a disabled hint. It is a plain pointer that Update and later Shows use
    // again, so the element has to outlive that use.
    if (target) hint->SetTarget(target);
    if (!hint->IsDisabled()) hint->Show();
    for (const auto& other : m_hints)
        if (other.get() != hint) other->Hide();
}

void CHintManager::Update() {
    for (const auto& hint : m_hints) {
        if (!hint->IsVisible()) continue;
        const CGuiElement* target = hint->GetTarget();
        // A hint without a target stays open. One hidden here does not return with its target;
        // that takes another ShowHint.
        if (target && !target->IsShown()) hint->Hide();
    }
}

void CHintManager::DestroyWindows() {
    for (const auto& hint : m_hints) hint->DestroyWindow();
}

bool CHintManager::OnGuiReload() {
    // Read again first, because Show asks AreHintsOn: with the flag off, a hint that was visible
    // is rebuilt but stays hidden.
    m_hintsOff = !CGameSettings::GetInstance()->GetHintsFlag();
    for (const auto& hint : m_hints) {
        // Noted before BuildWindow, which destroys the window this answer depends on.
        const bool visible = hint->IsVisible();
        hint->BuildWindow(GetGui());
        if (visible) hint->Show();
    }
    return true;
}

CTooltip CHintManager::GetTooltip(const CGuiElement* element) const {
    for (const auto& hint : m_hints)
        if (hint->IsVisible() && hint->GetWindow()->Contains(element)) return hint->GetTooltip(element);
    return CTooltip();
}

bool CHintManager::IsHintDisabled(int index) const {
    // The bounds are tested first, so an index outside the list answers false and never reaches
    // the vector.
    return index >= 0 && index < GetHintCount() && m_hints[static_cast<size_t>(index)]->IsDisabled();
}

void CHintManager::SetHintsEnabled(bool on) {
    m_hintsOff = !on;
    CGameSettings* settings = CGameSettings::GetInstance();
    settings->SetHintsFlag(on);
    if (!on) {
        // Switching off leaves each hint's own m_disabled as it is; only switching on clears it.
        for (const auto& hint : m_hints) hint->Hide();
    } else {
        // Switching hints on again gives every hint back, the single ones switched off too.
        for (const auto& hint : m_hints) hint->SetDisabled(false);
        // Zeroed along with the hints' flags, or a later Read could disable them again from the
        // old values. A list of another length is left alone, as Read ignores it too.
        std::vector<uint8_t>& disabled = settings->GetDisabledHints();
        if (disabled.size() == m_hints.size())
            for (uint8_t& value : disabled) value = 0;
    }
    WriteSettings();
}

void CHintManager::SetScreen(CGameIdler* screen) { m_screen = screen; }

CGui* CHintManager::GetGui() const {
    if (m_screen && m_screen->GetGui()) return m_screen->GetGui();
    return m_gui;
}

// SetHintsEnabled and OnDisableThis call this last, after their flags have changed, so that the
// new state is what gets written.
void CHintManager::WriteSettings() const {
    if (m_writeSettings) {
        m_writeSettings();
    } else {
        CGameSettings::GetInstance()->Save();
    }
}

// ---------------------------------------------------------------------------------------------------------
// CHintDisableDialog

CHintDisableDialog::CHintDisableDialog(CGameIdler& idler, CHintManager& manager)
    : CDialog(idler, "DefaultConfirm"), m_manager(manager) {
    SetTitle(LocalizeKey("HINT_CONFIRM_DISABLE_TITLE"));
    SetDescription(LocalizeKey("HINT_CONFIRM_DISABALE_DESC"));
}

void CHintDisableDialog::OnAgree() {
    // Hides the windows and writes the settings even when hints are off already; repeating it
    // changes no switch.
    m_manager.SetHintsEnabled(false);
    SetDone();
}
