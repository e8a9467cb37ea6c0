// CGameSettings: the game's keys of "settings.txt" and the settings singleton.
#include "brennagardlib/core/gamesettings.h"

#include <atomic>
#include <memory>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/hintsettingshook.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const DIFFICULTY_TEXTS[5] = {"VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD"};
const char* const AUTOSAVE_TEXTS[5] = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};
// The standard name by which a machine calls itself; a lobby address of that name is not taken.
const char* const LOOPBACK_HOST_NAME = "localhost";

// Made at the first use, once, whichever thread asks first (a parallel pass reads the settings).
std::atomic<CGameSettings*> g_instance{nullptr};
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
    return CreateOnce(g_instance, [] { return new CGameSettings; });
}

void CGameSettings::SetHintSettingsHook(CHintSettingsHook* hook) { g_hintSettingsHook = hook; }

CHintSettingsHook* CGameSettings::GetHintSettingsHook() { return g_hintSettingsHook; }

void CGameSettings::SetHintsEnabled(bool on) {
    m_hints = on;
    if (g_hintSettingsHook) g_hintSettingsHook->SetHintsEnabled(on);
}

void CGameSettings::SetCameraSpeed(float x) { m_cameraSpeed = ClampCamera(x); }

void CGameSettings::SetCameraTilt(float x) { m_cameraTilt = ClampCamera(x); }

namespace {

const CRecordRegistration GAME_SETTINGS_RECORD({"game settings", &CGameSettings::Table,
                                                &MakeRecord<CGameSettings>});

}  // namespace

SRecordTable CGameSettings::Table() {
    typedef CGameSettings G;
    struct SServeradressField {
        static void Read(CParser& p, CGameSettings& r) {
            std::string address = r.m_serverAddress;
            p.ReadString(address);
            if (address != LOOPBACK_HOST_NAME) r.m_serverAddress = address;
        }
        static void Write(CWriter& w, int key, const CGameSettings& r) {
            w.WriteString(key, r.m_serverAddress);
        }
        static void Fill(CGameSettings& r, const CId&) { r.m_serverAddress = "lobby.example"; }
    };
    struct SAutosaveField {
        static void Read(CParser& p, CGameSettings& r) { r.ReadLevel(p, false); }
        static void Write(CWriter& w, int key, const CGameSettings& r) {
            w.WriteString(key, AutosaveToText(r.m_autosave));
        }
        static void Fill(CGameSettings& r, const CId&) { r.m_autosave = AUTOSAVE_MONTHLY; }
    };
    struct SDifficultyField {
        static void Read(CParser& p, CGameSettings& r) { r.ReadLevel(p, true); }
        static void Write(CWriter& w, int key, const CGameSettings& r) {
            w.WriteString(key, DifficultyToText(r.m_difficulty));
        }
        static void Fill(CGameSettings& r, const CId&) { r.m_difficulty = VERY_HARD; }
    };
    struct SOutlinerField {
        static void Read(CParser& p, CGameSettings& r) { p.ReadBoolArray(r.m_outlinerToggles); }
        static void Write(CWriter& w, int key, const CGameSettings& r) {
            w.WriteBoolArray(key, r.m_outlinerToggles);
        }
        static void Fill(CGameSettings& r, const CId&) { r.m_outlinerToggles[3] = false; }
    };
    struct SHintsField {
        static void Read(CParser& p, CGameSettings& r) { p.ReadBool(r.m_hints); }
        static void Write(CWriter& w, int key, const CGameSettings& r) {
            w.WriteBool(key, g_hintSettingsHook ? g_hintSettingsHook->AreHintsOn() : r.m_hints);
        }
        static void Fill(CGameSettings& r, const CId&) { r.m_hints = false; }
    };
    struct SDisabledHintsField {
        static void Read(CParser& p, CGameSettings& r) { p.ReadDigitList(r.m_disabledHints); }
        static void Write(CWriter& w, int key, const CGameSettings& r) {
            std::vector<uint8_t> disabled;
            if (g_hintSettingsHook) {
                const int count = g_hintSettingsHook->GetHintCount();
                for (int i = 0; i < count; ++i)
                    disabled.push_back(g_hintSettingsHook->IsHintDisabled(i) ? 1 : 0);
            } else {
                for (uint8_t value : r.m_disabledHints) disabled.push_back(value != 0 ? 1 : 0);
            }
            w.WriteByteList(key, disabled);
        }
        static void Fill(CGameSettings& r, const CId&) { r.m_disabledHints = {0, 1, 1, 0}; }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordObject<&G::m_mapRenderingOptions>(TOKEN_MAP_RENDERING_OPTIONS),
        RecordField<&G::m_lastPlayer>(TOKEN_LASTPLAYER),
        RecordField<&G::m_lastHost>(TOKEN_LASTHOST),
        // The machine's own name is no lobby address: it keeps the address as it was.
        RecordCustom<SServeradressField>(TOKEN_SERVERADRESS, RECORD_FORM_VALUE),
        // The levels by their names.
        RecordCustom<SAutosaveField>(TOKEN_AUTOSAVE, RECORD_FORM_VALUE),
        RecordCustom<SDifficultyField>(TOKEN_DIFFICULTY, RECORD_FORM_VALUE),
        RecordCustom<SOutlinerField>(TOKEN_OUTLINER, RECORD_FORM_BLOCK),
        RecordField<&G::m_outlinerOpen>(TOKEN_OUTLINER_OPEN, &WhenSet<&G::m_outlinerOpen>),
        RecordField<&G::m_arrangedMarriages>(TOKEN_ARRANGED_MARRIAGES, &WhenSet<&G::m_arrangedMarriages>),
        RecordField<&G::m_windowMoveTime>(TOKEN_WINDOWMOVETIME),
        // With a hint manager (a game running) its state is the current one: the stored flag and list
        // may be older. Without one the stored state is written back, so that a save from the front end
        // does not lose the player's hint choices.
        RecordCustom<SHintsField>(TOKEN_HINTS, RECORD_FORM_VALUE),
        RecordCustom<SDisabledHintsField>(TOKEN_DISABLED_HINTS, RECORD_FORM_BLOCK),
        // Held to the limits of the setters.
        RecordField<&G::m_cameraSpeed>(TOKEN_CAMERA_SPEED).Within(5, 100),
        RecordField<&G::m_cameraTilt>(TOKEN_CAMERA_TILT).Within(5, 100),
        RecordField<&G::m_centeredZoomIn>(TOKEN_CENTERED_ZOOM_IN),
    };
    return RecordTable(FIELDS);
}

void CGameSettings::WriteFields(CWriter& writer) const {
    CSystemSettings::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CGameSettings::ReadField(CParser& parser, int keyId) {
    // The engine's keys, and those of no one, go to the system settings.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CGameSettings>()))
        CSystemSettings::ReadField(parser, keyId);
}

void CGameSettings::ReadLevel(CParser& parser, bool difficulty) {
    std::string text;
    parser.ReadString(text);
    if (text.empty()) return;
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
