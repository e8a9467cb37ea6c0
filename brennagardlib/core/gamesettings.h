// CGameSettings: the program's one settings object, with the game's keys of "settings.txt".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/systemsettings.h"
#include "brennagardlib/core/textcontext.h"

class CHintSettingsHook;

// The settings singleton: the engine keys of CSystemSettings plus the map rendering options, the last
// player name and host, the lobby server address, difficulty and autosave interval, the outliner's
// section toggles, hints and disabled hints, window animation time, camera speed and tilt and a few
// flags. Every subsystem reaches it through GetInstance.
class CGameSettings : public CSystemSettings {
public:
    // Number of outliner sections.
    static constexpr int OUTLINER_TOGGLE_COUNT = 11;
    // Difficulty levels and autosave intervals: indexes 0..4.
    enum EDifficulty { VERY_EASY, EASY, NORMAL, HARD, VERY_HARD };
    enum EAutosave {
        AUTOSAVE_NEVER,
        AUTOSAVE_MONTHLY,
        AUTOSAVE_HALFYEAR,
        AUTOSAVE_YEARLY,
        AUTOSAVE_FIVE_YEAR
    };
    // The lobby server the multiplayer screens connect to unless the file names another.
    static const char* const DEFAULT_SERVER_ADDRESS;

    // The engine defaults, then the game's: difficulty NORMAL, autosave YEARLY, every outliner
    // section shown, window move time 0.2, hints on, camera speed and tilt 50, centered zoom in.
    CGameSettings();
    ~CGameSettings() override;
    CGameSettings(const CGameSettings&) = default;
    CGameSettings& operator=(const CGameSettings&) = default;

    // The singleton, created on the first call and deleted at process exit (without saving).
    static CGameSettings* GetInstance();

    // The fields of the settings in their written order (after the base class's).
    static SRecordTable Table();
    // The engine keys, then the game's keys.
    void WriteFields(CWriter& writer) const override;
    // One statement of the game's keys; any other key goes to CSystemSettings::ReadField.
    void ReadField(CParser& parser, int keyId) override;

    // A copy of the interface's text context (the language; the grammar selectors are 0).
    CTextContext GetTextContext() const { return GetGuiSettings().GetTextContext(); }

    CMapRenderingOptions& GetMapRenderingOptions() { return m_mapRenderingOptions; }
    const CMapRenderingOptions& GetMapRenderingOptions() const { return m_mapRenderingOptions; }

    const std::string& GetLastPlayer() const { return m_lastPlayer; }
    void SetLastPlayer(const std::string& name) { m_lastPlayer = name; }
    const std::string& GetLastHost() const { return m_lastHost; }
    void SetLastHost(const std::string& host) { m_lastHost = host; }
    // The lobby server address.
    const std::string& GetServerAddress() const { return m_serverAddress; }
    void SetServerAddress(const std::string& address) { m_serverAddress = address; }

    // The difficulty, 0 (very easy) to 4 (very hard).
    int32_t GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }
    // The autosave interval, 0 (never) to 4 (every fifth year).
    int32_t GetAutosave() const { return m_autosave; }
    void SetAutosave(int32_t autosave) { m_autosave = autosave; }

    // The outliner's section toggles, one per section.
    std::array<bool, OUTLINER_TOGGLE_COUNT>& GetOutlinerToggles() { return m_outlinerToggles; }
    const std::array<bool, OUTLINER_TOGGLE_COUNT>& GetOutlinerToggles() const { return m_outlinerToggles; }
    bool IsOutlinerOpen() const { return m_outlinerOpen; }
    void SetOutlinerOpen(bool open) { m_outlinerOpen = open; }

    bool GetArrangedMarriages() const { return m_arrangedMarriages; }
    void SetArrangedMarriages(bool on) { m_arrangedMarriages = on; }
    // Seconds a sliding window takes to move.
    float GetWindowMoveTime() const { return m_windowMoveTime; }
    void SetWindowMoveTime(float seconds) { m_windowMoveTime = seconds; }
    // Seconds within which a second selection of the same object counts as a repeat.
    float GetSelectionRepeatTime() const { return m_selectionRepeatTime; }
    // Seconds a window opened at a character stays open without the pointer on it; not in "settings.txt".
    float GetWindowDisplayTime() const { return m_windowDisplayTime; }

    // The stored hints flag.
    bool GetHintsFlag() const { return m_hints; }
    // Stores the hints flag only (the hint manager's own setter calls this).
    void SetHintsFlag(bool on) { m_hints = on; }
    // Stores the flag, then passes it to the hint manager, which updates its hints and saves.
    void SetHintsEnabled(bool on);
    // One byte per hint, 1 for a disabled hint, as read from the file.
    std::vector<uint8_t>& GetDisabledHints() { return m_disabledHints; }
    const std::vector<uint8_t>& GetDisabledHints() const { return m_disabledHints; }
    // Installs the hint manager (not owned; null removes it). While one is installed, saving takes
    // "hints" and "disabled_hints" from it.
    static void SetHintSettingsHook(CHintSettingsHook* hook);
    static CHintSettingsHook* GetHintSettingsHook();

    float GetCameraSpeed() const { return m_cameraSpeed; }
    // Stores x clamped to 5..100.
    void SetCameraSpeed(float x);
    float GetCameraTilt() const { return m_cameraTilt; }
    // Stores x clamped to 5..100.
    void SetCameraTilt(float x);
    bool GetCenteredZoomIn() const { return m_centeredZoomIn; }
    void SetCenteredZoomIn(bool on) { m_centeredZoomIn = on; }
    // The factor of the daily update's refresh interval.
    float GetRefreshIntervalFactor() const { return m_refreshIntervalFactor; }
    void SetRefreshIntervalFactor(float factor) { m_refreshIntervalFactor = factor; }

private:
    // Reads `difficulty` (difficulty true) or `autosave` by its level text.
    void ReadLevel(CParser& parser, bool difficulty);

    CMapRenderingOptions m_mapRenderingOptions;
    std::string m_lastPlayer;
    std::string m_lastHost;
    std::string m_serverAddress;
    int32_t m_difficulty = NORMAL;
    int32_t m_autosave = AUTOSAVE_YEARLY;
    bool m_outlinerOpen = false;
    std::array<bool, OUTLINER_TOGGLE_COUNT> m_outlinerToggles;
    bool m_arrangedMarriages = false;
    float m_windowMoveTime = 0.2f;
    float m_selectionRepeatTime = 3.0f;
    float m_windowDisplayTime = 3.0f;
    bool m_hints = true;
    std::vector<uint8_t> m_disabledHints;
    float m_cameraSpeed = 50.0f;
    float m_cameraTilt = 50.0f;
    bool m_centeredZoomIn = true;
    float m_refreshIntervalFactor = 1.0f;
};

// The text of the difficulty (0..4) as the file stores it; an empty text for any other index.
std::string DifficultyToText(int32_t difficulty);
// The text of the autosave interval (0..4) as the file stores it; an empty text for any other index.
std::string AutosaveToText(int32_t autosave);
// The index whose text equals the given one exactly (case-sensitive), or -1 when none does.
int32_t DifficultyFromText(const std::string& text);
// The index whose text equals the given one exactly (case-sensitive), or -1 when none does.
int32_t AutosaveFromText(const std::string& text);
