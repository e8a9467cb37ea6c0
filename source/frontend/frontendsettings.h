// CFrontEndSettings: the options dialog of four tabs (game, video, audio, controls) over the program's
// settings, in its two variants: the front end's settings panel and the in-game options dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "source/frontend/menupanel.h"

class CFrontEndView;
class CGameSettings;

// What the dialog asks of the program beside its windows: the settings object, the resolution the
// graphics object runs at, the device's gamma, the hint manager and the settings file.
class CSettingsHost {
public:
    virtual ~CSettingsHost();
    // The program's settings (the singleton by default).
    virtual CGameSettings& GetSettings();
    // The resolution the graphics object runs at (the settings' by default).
    virtual void GetCurrentResolution(int32_t& width, int32_t& height);
    // The device's gamma factor (1 is neutral); nothing without a device.
    virtual void SetDeviceGamma(float /*factor*/) {}
    // Writes "settings.txt"; false when it could not be written.
    virtual bool SaveSettings();
};

// The dialog's behaviour, shared by both variants. The window's elements are addressed by path through
// the view: the tab windows "<window>_GAME", "_VIDEO", "_AUDIO" and "_CONTROLS" hold the controls, the
// window itself the tab buttons, Apply and Back.
class CFrontEndSettings {
public:
    static constexpr int32_t LANGUAGES = 14;
    // The multisample table: levels 2..16 at indexes 0..14; index 15 stands for off.
    static constexpr int32_t MULTISAMPLE_OFF = 15;
    static const char* const TAB_NAMES[4];
    static const char* const NOTICE_TYPE;

    // Creates the window of the type, shows it in front, shows the VIDEO tab and reads the settings.
    CFrontEndSettings(CFrontEndView& view, CSettingsHost& host, std::string window);
    virtual ~CFrontEndSettings();
    CFrontEndSettings(const CFrontEndSettings&) = delete;
    CFrontEndSettings& operator=(const CFrontEndSettings&) = delete;

    // Shows the window in front with its tab, refreshes, closes a restart notice left open.
    virtual void Open();
    // Hides the window.
    virtual void Close();
    virtual bool IsOpen() const { return m_open; }
    // Every frame while open: the sliders of live settings (volumes, gamma, camera) take effect.
    virtual void Update();
    // Leaves the dialog; the volumes go back to those last committed.
    virtual void Back() = 0;

    // A click on an element of the window (or of a notice it opened); true when it was the dialog's.
    bool HandleClick(const std::string& path);
    // Commits the chosen settings, writes the file and tells of a restart or a failure.
    void Apply();
    // Reads every control from the settings.
    void Refresh();
    // The tooltip of the difficulty text (empty for other elements).
    std::string GetDifficultyTooltip() const;

    int32_t GetSelectedDifficulty() const { return m_difficulty; }
    int32_t GetSelectedAutosave() const { return m_autosave; }
    int32_t GetSelectedLanguage() const { return m_language; }
    int32_t GetSelectedMultisample() const { return m_multisample; }
    int32_t GetResolutionIndex() const { return m_resolutionIndex; }
    int32_t GetRefreshIndex() const { return m_refreshIndex; }
    int32_t GetCurrentTab() const { return m_currentTab; }
    bool IsLanguageSupported(int32_t language) const;
    bool HasRestartNotice() const { return m_restartNotice; }
    const std::string& GetWindowName() const { return m_window; }
    // The path of an element of the tab (0..3) or, with tab -1, of the window itself.
    std::string Path(int32_t tab, const char* element) const;

    // ---- The steppings, as the buttons run them ----
    // difficulty and autosave: 0..4 cycling.
    static int32_t Cycle(int32_t value, int32_t step, int32_t count);
    // The next supported multisample level up (step +1) or down (-1) from the level (0 = off); levels
    // whose entry is unsupported are passed over, and off lies between the highest and the lowest.
    static int32_t StepMultisample(int32_t level, int32_t step, const std::array<bool, 15>& supported);
    // The next supported language from pos by the step (modulo 14); pos itself when none is supported.
    static int32_t StepLanguage(int32_t pos, int32_t step, const std::array<bool, LANGUAGES>& supported);

protected:
    CFrontEndView& m_view;
    CSettingsHost& m_host;
    std::string m_window;
    bool m_open = false;

    // Sets the four volumes back to the committed ones.
    void RestoreVolumes();

private:
    void ShowTab(int32_t tab);
    void ReadGameTab();
    void ShowGameValues();
    void ShowVideoValues();
    std::array<bool, 15> SupportedMultisamples() const;
    // The index of the current resolution among the display modes and of the settings' rate in it; -1
    // when not found.
    void FindCurrentMode(int32_t& resolution, int32_t& refresh);
    void CloseRestartNotice();
    void ReadSliders(bool commitVolumes);

    int32_t m_currentTab = 1;
    int32_t m_resolutionIndex = 0;
    int32_t m_refreshIndex = 0;
    int32_t m_multisample = 0;
    int32_t m_difficulty = 2;
    int32_t m_autosave = 0;
    int32_t m_language = 1;
    std::array<bool, LANGUAGES> m_languageSupported{};
    std::array<float, 4> m_committedVolumes{};
    int32_t m_lastGamma = -1;
    int32_t m_lastCameraSpeed = -1;
    int32_t m_lastCameraTilt = -1;
    bool m_restartNotice = false;
};

// The front end's settings panel on "menu_settings": Back returns to the main menu.
class CFrontEndSettingsMenu : public CFrontEndSettings, public CMenuPanel {
public:
    static constexpr const char* WINDOW = "menu_settings";
    CFrontEndSettingsMenu(CFrontEnd& owner, CSettingsHost& host);
    ~CFrontEndSettingsMenu() override;
    void Back() override;
    // ---- CMenuPanel ----
    void Activate() override {}
    void Show() override { Open(); }
    void Hide() override { Close(); }
    void Update() override { CFrontEndSettings::Update(); }
    bool OnElementClicked(const std::string& path, int32_t userValue) override;
    CTooltip GetTooltip(const SFrontEndElement& element) const override;
};

// The in-game options dialog on "menu_settings_ingame": the difficulty stays as it is, and Back hands
// control back to the in-game state, which closes its options window and this dialog.
class CInGameSettings : public CFrontEndSettings {
public:
    static constexpr const char* WINDOW = "menu_settings_ingame";
    CInGameSettings(CFrontEndView& view, CSettingsHost& host, std::function<void()> onBack);
    ~CInGameSettings() override;
    void Open() override;
    void Back() override;

private:
    std::function<void()> m_onBack;
};
