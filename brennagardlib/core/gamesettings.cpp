// CGameSettings: the game's keys of "settings.txt" and the settings singleton.
#include "brennagardlib/core/gamesettings.h"

#include <memory>

#include "brennagardlib/core/hintsettingshook.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const DIFFICULTY_TEXTS[5] = {"VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD"};
const char* const AUTOSAVE_TEXTS[5] = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};
// The standard name by which a machine calls itself; a lobby address of that name is not taken.
const char* const LOOPBACK_HOST_NAME = "localhost";

std::unique_ptr<CGameSettings> g_instance;
CHintSettingsHook* g_hintSettingsHook = nullptr;

int32_t IndexOfText(const char* const (&texts)[5], const std::string& text) {
    for (int32_t i = 0; i < 5; ++i) {
        if (text == texts[i]) return i;
    }
    return -1;
}

float ClampCamera(float x) {
    // Written so that a value that is no number ends at the lower limit too.
    if (!(x >= 5.0f)) return 5.0f;
    return x > 100.0f ? 100.0f : x;
}

}  // namespace

const char* const CGameSettings::DEFAULT_SERVER_ADDRESS = "lobby.brennagard.example";

std::string DifficultyToText(int32_t difficulty) {
    if (difficulty < 0 || difficulty > 4) return std::string();
    return DIFFICULTY_TEXTS[difficulty];
}

std::string AutosaveToText(int32_t autosave) {
    if (autosave < 0 || autosave > 4) return std::string();
    return AUTOSAVE_TEXTS[autosave];
}

int32_t DifficultyFromText(const std::string& text) { return IndexOfText(DIFFICULTY_TEXTS, text); }

int32_t AutosaveFromText(const std::string& text) { return IndexOfText(AUTOSAVE_TEXTS, text); }

CGameSettings::CGameSettings() : m_serverAddress(DEFAULT_SERVER_ADDRESS) { m_outlinerToggles.fill(true); }

CGameSettings::~CGameSettings() = default;

CGameSettings* CGameSettings::GetInstance() {
    if (!g_instance) g_instance.reset(new CGameSettings);
    return g_instance.get();
}

void CGameSettings::SetHintSettingsHook(CHintSettingsHook* hook) { g_hintSettingsHook = hook; }

CHintSettingsHook* CGameSettings::GetHintSettingsHook() { return g_hintSettingsHook; }

void CGameSettings::SetHintsEnabled(bool on) {
    m_hints = on;
    if (g_hintSettingsHook) g_hintSettingsHook->SetHintsEnabled(on);
}

void CGameSettings::SetCameraSpeed(float x) { m_cameraSpeed = ClampCamera(x); }

void CGameSettings::SetCameraTilt(float x) { m_cameraTilt = ClampCamera(x); }

void CGameSettings::WriteFields(CWriter& writer) const {
    CSystemSettings::WriteFields(writer);
    writer.WriteObject(TOKEN_MAP_RENDERING_OPTIONS, m_mapRenderingOptions);
    writer.WriteString(TOKEN_LASTPLAYER, m_lastPlayer);
    writer.WriteString(TOKEN_LASTHOST, m_lastHost);
    writer.WriteString(TOKEN_SERVERADRESS, m_serverAddress);
    writer.WriteString(TOKEN_AUTOSAVE, AutosaveToText(m_autosave));
    writer.WriteString(TOKEN_DIFFICULTY, DifficultyToText(m_difficulty));
    writer.WriteBoolArray(TOKEN_OUTLINER, m_outlinerToggles);
    if (m_outlinerOpen) writer.WriteBool(TOKEN_OUTLINER_OPEN, true);
    if (m_arrangedMarriages) writer.WriteBool(TOKEN_ARRANGED_MARRIAGES, true);
    writer.WriteFloat(TOKEN_WINDOWMOVETIME, m_windowMoveTime);
    if (g_hintSettingsHook) {
        // The hint manager's state is the current one: the stored flag and list may be older.
        writer.WriteBool(TOKEN_HINTS, g_hintSettingsHook->AreHintsOn());
        std::vector<uint8_t> disabled;
        const int count = g_hintSettingsHook->GetHintCount();
        for (int i = 0; i < count; ++i) disabled.push_back(g_hintSettingsHook->IsHintDisabled(i) ? 1 : 0);
        writer.WriteByteList(TOKEN_DISABLED_HINTS, disabled);
    } else {
        // Without a hint manager (no game running) the stored state is written back, so that a save
        // from the front end does not lose the player's hint choices.
        writer.WriteBool(TOKEN_HINTS, m_hints);
        std::vector<uint8_t> disabled;
        for (uint8_t value : m_disabledHints) disabled.push_back(value != 0 ? 1 : 0);
        writer.WriteByteList(TOKEN_DISABLED_HINTS, disabled);
    }
    writer.WriteFloat(TOKEN_CAMERA_SPEED, m_cameraSpeed);
    writer.WriteFloat(TOKEN_CAMERA_TILT, m_cameraTilt);
    writer.WriteBool(TOKEN_CENTERED_ZOOM_IN, m_centeredZoomIn);
}

void CGameSettings::ReadField(CParser& parser, int keyId) {
    typedef CGameSettings G;
    static const CKeyTable<G> KEYS(
        {{TOKEN_MAP_RENDERING_OPTIONS, KEY_BLOCK, [](G& g, CParser& p) { g.m_mapRenderingOptions.Read(p); }},
         {TOKEN_LASTPLAYER, KEY_VALUE, [](G& g, CParser& p) { p.ReadString(g.m_lastPlayer); }},
         {TOKEN_LASTHOST, KEY_VALUE, [](G& g, CParser& p) { p.ReadString(g.m_lastHost); }},
         {TOKEN_SERVERADRESS, KEY_VALUE,
          [](G& g, CParser& p) {
              std::string address = g.m_serverAddress;
              p.ReadString(address);
              if (address != LOOPBACK_HOST_NAME) g.m_serverAddress = address;
          }},
         {TOKEN_OUTLINER, KEY_BLOCK, [](G& g, CParser& p) { p.ReadBoolArray(g.m_outlinerToggles); }},
         {TOKEN_OUTLINER_OPEN, KEY_VALUE, [](G& g, CParser& p) { p.ReadBool(g.m_outlinerOpen); }},
         {TOKEN_HINTS, KEY_VALUE, [](G& g, CParser& p) { p.ReadBool(g.m_hints); }},
         {TOKEN_ARRANGED_MARRIAGES, KEY_VALUE, [](G& g, CParser& p) { p.ReadBool(g.m_arrangedMarriages); }},
         {TOKEN_CENTERED_ZOOM_IN, KEY_VALUE, [](G& g, CParser& p) { p.ReadBool(g.m_centeredZoomIn); }},
         {TOKEN_WINDOWMOVETIME, KEY_VALUE, [](G& g, CParser& p) { p.ReadFloat(g.m_windowMoveTime); }},
         {TOKEN_DIFFICULTY, KEY_VALUE, &G::ReadLevel},
         {TOKEN_AUTOSAVE, KEY_VALUE, &G::ReadLevel},
         {TOKEN_DISABLED_HINTS, KEY_BLOCK, [](G& g, CParser& p) { p.ReadDigitList(g.m_disabledHints); }},
         {TOKEN_CAMERA_SPEED, KEY_VALUE,
          [](G& g, CParser& p) {
              float value = g.m_cameraSpeed;
              if (p.ReadFloat(value)) g.SetCameraSpeed(value);
          }},
         {TOKEN_CAMERA_TILT, KEY_VALUE,
          [](G& g, CParser& p) {
              float value = g.m_cameraTilt;
              if (p.ReadFloat(value)) g.SetCameraTilt(value);
          }}},
        // The engine's keys, and those of no one.
        {KEY_ANY, [](G& g, CParser& p) { g.CSystemSettings::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGameSettings::ReadLevel(CParser& parser) {
    std::string text;
    parser.ReadString(text);
    if (text.empty()) return;
    const bool difficulty = parser.GetKeyId() == TOKEN_DIFFICULTY;
    const int32_t index = difficulty ? DifficultyFromText(text) : AutosaveFromText(text);
    if (index < 0) {
        // Every user of the two values expects 0..4: a text of no level keeps the old one.
        parser.AddError("Malformed", text);
    } else if (difficulty) {
        m_difficulty = index;
    } else {
        m_autosave = index;
    }
}
