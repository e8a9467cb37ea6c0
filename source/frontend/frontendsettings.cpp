// CFrontEndSettings: the options dialog and its two variants.
#include "source/frontend/frontendsettings.h"

#include <algorithm>
#include <exception>
#include <ostream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/hintsettingshook.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendview.h"

namespace {

const char* const SOURCE = "frontendsettings";

// Both key tables are indexed directly by m_difficulty and m_autosave, so those values must stay
// within 0..4. ReadGameTab clamps to that range and the button steps wrap with a count of 5; a
// longer table needs both changed.
const char* const DIFFICULTY_KEYS[5] = {"VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD"};
const char* const AUTOSAVE_KEYS[5] = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};
// The volume sliders in the order master, effects, music, ambient.
const char* const VOLUME_SLIDERS[4] = {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider",
                                       "ambient_slider"};
// Where the dialog's notices send their agree button.
const char* const RESTART_AGREE = "/restart_notice_agree";
const char* const ALERT_AGREE = "/alert_notice_agree";

// These number the entries of TAB_NAMES from zero, while the tab buttons count from one:
// "settings_tab_1" opens TAB_GAME.
constexpr int32_t TAB_GAME = 0;
constexpr int32_t TAB_VIDEO = 1;
constexpr int32_t TAB_AUDIO = 2;
constexpr int32_t TAB_CONTROLS = 3;

// The index follows the order of VOLUME_SLIDERS, and SetVolume uses the same order, so the three
// must be changed together. An index outside 0..2 means the ambient volume.
float VolumeOf(const CGameSettings& settings, int32_t index) {
    switch (index) {
        case 0:
            return settings.GetMasterVolume();
        case 1:
            return settings.GetSoundFxVolume();
        case 2:
            return settings.GetMusicVolume();
        default:
            return settings.GetAmbientVolume();
    }
}

void SetVolume(CGameSettings& settings, int32_t index, float volume) {
    switch (index) {
        case 0:
            settings.SetMasterVolume(volume);
            break;
        case 1:
            settings.SetSoundFxVolume(volume);
            break;
        case 2:
            settings.SetMusicVolume(volume);
            break;
        default:
            settings.SetAmbientVolume(volume);
            break;
    }
}

// Rounds halves away from zero, since the cast alone cuts off the fraction: 49.5 becomes 50.0 and
// gives 50, while -0.4 becomes -0.9 and gives 0.
int32_t ToSlider(float value) { return static_cast<int32_t>(value + (value < 0.0f ? -0.5f : 0.5f)); }

}  // namespace

// The order must match the TAB_ constants, because Path builds the tab window's name from this
// table.
const char* const CFrontEndSettings::TAB_NAMES[4] = {"GAME", "VIDEO", "AUDIO", "CONTROLS"};
// The restart notice and the failure notice share this window type, so destroying the window by
// type removes whichever of them stands.
const char* const CFrontEndSettings::NOTICE_TYPE = "DefaultInfoDialog";

CSettingsHost::~CSettingsHost() = default;

// The instance is dereferenced unchecked, so with this default host the settings must exist before
// a dialog is constructed; the constructor already reads them.
CGameSettings& CSettingsHost::GetSettings() { return *CGameSettings::GetInstance(); }

void CSettingsHost::GetCurrentResolution(int32_t& width, int32_t& height) {
    GetSettings().GetGraphicsSettings().GetResolution(width, height);
}

bool CSettingsHost::SaveSettings() { return GetSettings().Save(); }

// ---- Steppings ----

int32_t CFrontEndSettings::Cycle(int32_t value, int32_t step, int32_t count) {
    // The remainder keeps the sign of its left side, so count is added and the remainder taken
    // again. Stepping down from 0 with a count of 5 gives -1, then 4. The count must be above
    // zero, which the callers check for the lists that can be empty.
    return ((value + step) % count + count) % count;
}

int32_t CFrontEndSettings::StepMultisample(int32_t level, int32_t step,
                                           const std::array<bool, 15>& supported) {
    // Turns the level into a table index: level 8 becomes 6. Every level outside 2..16, with 0
    // among them, starts from the off entry.
    int32_t index = level >= 2 && level <= 16 ? level - 2 : MULTISAMPLE_OFF;
    // At most once round the table and its off entry.
    for (int32_t tries = 0; tries <= MULTISAMPLE_OFF; ++tries) {
        // Going down from off enters the table at its top, and passing its bottom gives off. With
        // only levels 2, 4 and 8 usable, a step down from 0 walks from index 14 to index 6 and
        // returns 8; a step down from 2 returns 0.
        if (step < 0) {
            --index;
            if (index < 0) return 0;
        } else {
            // Going up is the mirror case: off leads to index 0, and passing index 14 leads to
            // off. With 8 as the highest usable level, a step up from it runs through indexes 7 to
            // 14 and returns 0.
            index = index == MULTISAMPLE_OFF ? 0 : index + 1;
            if (index == MULTISAMPLE_OFF) return 0;
        }
        if (supported[static_cast<size_t>(index)]) return index + 2;
    }
    return 0;
}

int32_t CFrontEndSettings::StepLanguage(int32_t pos, int32_t step,
                                        const std::array<bool, LANGUAGES>& supported) {
    // Bounded: with no language supported the stepping would never stop; the choice then stays.
    int32_t next = pos;
    for (int32_t tries = 0; tries < LANGUAGES; ++tries) {
        // Each try goes on from the last candidate, so unsupported languages are passed over. The
        // double remainder wraps downwards too: from 0 a step of -1 gives 13. With steps of one,
        // the fourteenth try comes back to pos itself.
        next = ((next + step) % LANGUAGES + LANGUAGES) % LANGUAGES;
        if (supported[static_cast<size_t>(next)]) return next;
    }
    return pos;
}

// ---- The dialog ----

CFrontEndSettings::CFrontEndSettings(CFrontEndView& view, CSettingsHost& host, std::string window)
    : m_view(view), m_host(host), m_window(std::move(window)) {
    // A language counts as supported when its "_SUPPORTED" key has a text. LocalizeKey giving back
    // the key unchanged is taken as the sign that there is none.
    for (int32_t language = 0; language < LANGUAGES; ++language) {
        const std::string key = GetLanguageName(language) + "_SUPPORTED";
        m_languageSupported[static_cast<size_t>(language)] = LocalizeKey(key) != key;
    }
    // A missing window is only logged and construction goes on, because the view ignores elements
    // that the interface lacks.
    if (!m_view.CreateWindow(m_window))
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The interface has no window " << m_window << "." << std::endl;
    // Only bound elements report their clicks. A new button needs its path bound here and its
    // element name handled in HandleClick.
    for (const char* button : {"settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4",
                               "ApplyButton", "BackButton"})
        m_view.BindClick(Path(-1, button));
    for (const char* button : {"decrease_difficulty_button", "increase_difficulty_button",
                               "decrease_autosave_button", "increase_autosave_button",
                               "decrease_language_button", "increase_language_button", "hints_checkbox"})
        m_view.BindClick(Path(TAB_GAME, button));
    for (const char* button :
         {"decrease_resolution_button", "increase_resolution_button", "decrease_refreshrate_button",
          "increase_refreshrate_button", "decrease_multisample_button", "increase_multisample_button",
          "trees_checkbox"})
        m_view.BindClick(Path(TAB_VIDEO, button));
    m_view.BindClick(Path(TAB_CONTROLS, "centered_zoomin_checkbox"));
    m_view.SetShown(m_window, true);
    m_view.BringToFront(m_window);
    for (int32_t tab = 0; tab < 4; ++tab) m_view.SetShown(Path(tab, nullptr), tab == TAB_VIDEO);
    m_currentTab = TAB_VIDEO;
    m_open = true;
    // Difficulty, autosave and language are read separately because Refresh does not touch them;
    // the remaining controls are filled by Refresh.
    ReadGameTab();
    Refresh();
}

CFrontEndSettings::~CFrontEndSettings() {
    // The notice is a window of its own and not a child of the dialog, so destroying the dialog's
    // window would leave it standing.
    CloseRestartNotice();
    m_view.DestroyWindow(m_window);
}

std::string CFrontEndSettings::Path(int32_t tab, const char* element) const {
    std::string path = m_window;
    // For the window "menu_settings", TAB_AUDIO and "ambient_slider" give
    // "menu_settings/menu_settings_AUDIO/ambient_slider". A null element names the tab window
    // itself, and a tab outside 0..3 leaves out the tab part.
    if (tab >= 0 && tab < 4) path += "/" + m_window + "_" + TAB_NAMES[tab];
    if (element) path += std::string("/") + element;
    return path;
}

bool CFrontEndSettings::IsLanguageSupported(int32_t language) const {
    return language >= 0 && language < LANGUAGES && m_languageSupported[static_cast<size_t>(language)];
}

void CFrontEndSettings::ShowTab(int32_t tab) {
    if (tab < 0 || tab >= 4) return;
    // The old tab has to be hidden before m_currentTab changes, as its path is built from that
    // field.
    m_view.SetShown(Path(m_currentTab, nullptr), false);
    m_currentTab = tab;
    m_view.SetShown(Path(m_currentTab, nullptr), true);
}

void CFrontEndSettings::ReadGameTab() {
    const CGameSettings& settings = m_host.GetSettings();
    // The clamps keep values from the settings inside the key tables and the language range, since
    // ShowGameValues uses them as indexes without a check.
    m_autosave = std::clamp(settings.GetAutosave(), 0, 4);
    m_difficulty = std::clamp(settings.GetDifficulty(), 0, 4);
    m_language = std::clamp(settings.GetGuiSettings().GetLanguage(), 0, LANGUAGES - 1);
    ShowGameValues();
}

void CFrontEndSettings::ShowGameValues() {
    m_view.SetText(Path(TAB_GAME, "difficulty_value"), LocalizeKey(DIFFICULTY_KEYS[m_difficulty]));
    m_view.SetText(Path(TAB_GAME, "autosave_value"), LocalizeKey(AUTOSAVE_KEYS[m_autosave]));
    m_view.SetText(Path(TAB_GAME, "language_value"), LocalizeKey(GetLanguageName(m_language)));
}

std::array<bool, 15> CFrontEndSettings::SupportedMultisamples() const {
    std::array<bool, 15> supported{};
    const CGraphicsSettings& graphics = m_host.GetSettings().GetGraphicsSettings();
    // Entry i describes level i + 2, the same layout that StepMultisample expects.
    for (int32_t i = 0; i < 15; ++i)
        supported[static_cast<size_t>(i)] = graphics.GetMultisampleEntry(i).usable;
    return supported;
}

// The size comes from the host and the rate from the settings. The first mode of that size
// decides, even if its rates lack the current one; then resolution is set and refresh stays -1.
void CFrontEndSettings::FindCurrentMode(int32_t& resolution, int32_t& refresh) {
    resolution = -1;
    refresh = -1;
    const CGraphicsSettings& graphics = m_host.GetSettings().GetGraphicsSettings();
    int32_t width = 0;
    int32_t height = 0;
    m_host.GetCurrentResolution(width, height);
    const auto& modes = graphics.GetDisplayModes();
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].width != width || modes[i].height != height) continue;
        resolution = static_cast<int32_t>(i);
        const auto& rates = modes[i].refreshRates;
        const auto rate = std::find(rates.begin(), rates.end(), graphics.GetRefreshRate());
        if (rate != rates.end()) refresh = static_cast<int32_t>(rate - rates.begin());
        break;
    }
}

// Shows the chosen values, not the ones in force. An index outside its list leaves the old text
// standing, which also covers an empty mode list or a mode without rates.
void CFrontEndSettings::ShowVideoValues() {
    m_view.SetText(Path(TAB_VIDEO, "multisample_value"), std::to_string(m_multisample));
    const auto& modes = m_host.GetSettings().GetGraphicsSettings().GetDisplayModes();
    if (m_resolutionIndex >= 0 && m_resolutionIndex < static_cast<int32_t>(modes.size())) {
        const auto& mode = modes[static_cast<size_t>(m_resolutionIndex)];
        m_view.SetText(Path(TAB_VIDEO, "resolution_value"),
                       std::to_string(mode.width) + "x" + std::to_string(mode.height));
        if (m_refreshIndex >= 0 && m_refreshIndex < static_cast<int32_t>(mode.refreshRates.size()))
            m_view.SetText(Path(TAB_VIDEO, "refreshrate_value"),
                           std::to_string(mode.refreshRates[static_cast<size_t>(m_refreshIndex)]) + " Hz");
    }
}

void CFrontEndSettings::Refresh() {
    CGameSettings& settings = m_host.GetSettings();
    const CGraphicsSettings& graphics = settings.GetGraphicsSettings();
    int32_t resolution = -1;
    int32_t refresh = -1;
    FindCurrentMode(resolution, refresh);
    // When the current mode or rate is not in the lists, the earlier choice stays, so the indexes
    // are not set to -1 here.
    if (resolution >= 0) m_resolutionIndex = resolution;
    if (refresh >= 0) m_refreshIndex = refresh;
    const std::array<bool, 15> supported = SupportedMultisamples();
    const int32_t level = graphics.GetMultiSamplingSetting();
    // The range test must come before the table lookup, which would otherwise run outside its 15
    // entries. A level of 1, one above 16 or an unsupported one is shown as 0, off.
    m_multisample = level > 1 && level <= 16 && supported[static_cast<size_t>(level - 2)] ? level : 0;
    const bool anySupported = std::find(supported.begin(), supported.end(), true) != supported.end();
    for (const char* button : {"decrease_multisample_button", "increase_multisample_button"})
        m_view.SetButtonState(Path(TAB_VIDEO, button), anySupported ? BUTTON_NORMAL : BUTTON_DISABLED);
    ShowVideoValues();

    // Remembering the value given to the slider lets ReadSliders tell a move by the player from
    // the value set here.
    m_lastGamma = std::clamp(ToSlider(graphics.GetGamma()), 0, 100);
    m_view.SetSliderValue(Path(TAB_VIDEO, "gamma_slider"), m_lastGamma);
    // The hook's state wins over the stored flag when a hook is present.
    const CHintSettingsHook* hints = CGameSettings::GetHintSettingsHook();
    m_view.SetChecked(Path(TAB_GAME, "hints_checkbox"),
                      hints ? hints->AreHintsOn() : settings.GetHintsFlag());
    m_view.SetChecked(Path(TAB_VIDEO, "trees_checkbox"),
                      settings.GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::DRAW_TREES));

    // A negative master volume stands for sound switched off; the small margin keeps a value just
    // below zero from counting as that. All four sliders are then disabled.
    const bool soundOff = settings.GetMasterVolume() < -0.01f;
    for (int32_t i = 0; i < 4; ++i) {
        // The exact value is kept beside the rounded one on the slider. A volume of 62.4 shows as
        // 62, and Update then writes 62 to the settings, but RestoreVolumes can still bring back
        // 62.4.
        m_committedVolumes[static_cast<size_t>(i)] = VolumeOf(settings, i);
        const std::string path = Path(TAB_AUDIO, VOLUME_SLIDERS[i]);
        m_view.SetSliderValue(path, ToSlider(VolumeOf(settings, i)));
        m_view.SetSliderEnabled(path, !soundOff);
    }

    // Scroll and zoom speed are not live: Apply alone reads these two sliders, so no last value is
    // kept for them.
    m_view.SetSliderValue(Path(TAB_CONTROLS, "scrollspeed_slider"), ToSlider(settings.GetScrollSpeed()));
    m_view.SetSliderValue(Path(TAB_CONTROLS, "zoomspeed_slider"), ToSlider(settings.GetZoomSpeed()));
    m_lastCameraSpeed = ToSlider(settings.GetCameraSpeed());
    m_lastCameraTilt = ToSlider(settings.GetCameraTilt());
    m_view.SetSliderValue(Path(TAB_CONTROLS, "cameraspeed_slider"), m_lastCameraSpeed);
    m_view.SetSliderValue(Path(TAB_CONTROLS, "cameratilt_slider"), m_lastCameraTilt);
    m_view.SetChecked(Path(TAB_CONTROLS, "centered_zoomin_checkbox"), settings.GetCenteredZoomIn());
}

// Runs from Update with false and from Apply with true. The volumes reach the settings either way,
// but only a commit changes the values that RestoreVolumes returns to.
void CFrontEndSettings::ReadSliders(bool commitVolumes) {
    CGameSettings& settings = m_host.GetSettings();
    // A disabled sound (negative master volume) is not switched on by sliders that take no input.
    if (settings.GetMasterVolume() >= -0.01f) {
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t value = m_view.GetSliderValue(Path(TAB_AUDIO, VOLUME_SLIDERS[i]));
            // The view answers -1 for a slider it lacks; the setting then keeps its value. The
            // other sliders below are guarded in the same way.
            if (value < 0) continue;
            SetVolume(settings, i, static_cast<float>(value));
            if (commitVolumes) m_committedVolumes[static_cast<size_t>(i)] = static_cast<float>(value);
        }
    }
    const int32_t gamma = m_view.GetSliderValue(Path(TAB_VIDEO, "gamma_slider"));
    // A moved gamma slider changes the device alone; the settings receive it in Apply. Slider 50
    // gives the neutral factor 1, 75 gives 1.5 and 100 gives 2.
    if (gamma >= 0 && gamma != m_lastGamma) {
        m_lastGamma = gamma;
        m_host.SetDeviceGamma(static_cast<float>(std::clamp(gamma, 0, 100)) / 50.0f);
    }
    const int32_t speed = m_view.GetSliderValue(Path(TAB_CONTROLS, "cameraspeed_slider"));
    // Camera speed and tilt go straight into the settings when their slider moves and, unlike the
    // volumes, have no committed copy to return to.
    if (speed >= 0 && speed != m_lastCameraSpeed) {
        m_lastCameraSpeed = speed;
        settings.SetCameraSpeed(static_cast<float>(speed));
    }
    const int32_t tilt = m_view.GetSliderValue(Path(TAB_CONTROLS, "cameratilt_slider"));
    if (tilt >= 0 && tilt != m_lastCameraTilt) {
        m_lastCameraTilt = tilt;
        settings.SetCameraTilt(static_cast<float>(tilt));
    }
}

void CFrontEndSettings::Update() {
    // The check matters after leaving: the sliders still hold the dragged volumes, and reading
    // them from a closed dialog would overwrite the restored ones.
    if (m_open) ReadSliders(false);
}

void CFrontEndSettings::RestoreVolumes() {
    CGameSettings& settings = m_host.GetSettings();
    for (int32_t i = 0; i < 4; ++i) SetVolume(settings, i, m_committedVolumes[static_cast<size_t>(i)]);
}

void CFrontEndSettings::Open() {
    m_view.SetShown(m_window, true);
    m_view.BringToFront(m_window);
    // The tab that was last in use comes up again, whereas the constructor starts on the video
    // tab.
    for (int32_t tab = 0; tab < 4; ++tab) m_view.SetShown(Path(tab, nullptr), tab == m_currentTab);
    // Reading everything anew drops game choices that were stepped but not applied, and takes the
    // present volumes as the committed ones.
    ReadGameTab();
    Refresh();
    CloseRestartNotice();
    m_open = true;
}

void CFrontEndSettings::Close() {
    m_view.SetShown(m_window, false);
    m_open = false;
}

void CFrontEndSettings::CloseRestartNotice() {
    if (!m_restartNotice) return;
    m_view.DestroyWindow(NOTICE_TYPE);
    m_restartNotice = false;
}

std::string CFrontEndSettings::GetDifficultyTooltip() const {
    // The tooltip shares the difficulty's text key: difficulty 2 looks up "DIFFICULTY_TIP_NORMAL".
    // It follows the value shown, applied or not.
    return LocalizeKey(std::string("DIFFICULTY_TIP_") + DIFFICULTY_KEYS[m_difficulty]);
}

bool CFrontEndSettings::HandleClick(const std::string& path) {
    // The agree paths also begin with the window's name, so they are taken before the general
    // matching, which knows no element of that name and would return false.
    if (path == m_window + RESTART_AGREE || path == m_window + ALERT_AGREE) {
        m_view.DestroyWindow(NOTICE_TYPE);
        m_restartNotice = false;
        return true;
    }
    // The slash belongs to the prefix: without it "menu_settings" would also claim paths of
    // "menu_settings_ingame".
    const std::string prefix = m_window + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    // Only the last part of the path decides, so element names must be unique across the tabs.
    const std::string element = path.substr(path.rfind('/') + 1);
    for (int32_t tab = 0; tab < 4; ++tab) {
        if (element == "settings_tab_" + std::to_string(tab + 1)) {
            ShowTab(tab);
            return true;
        }
    }
    CGameSettings& settings = m_host.GetSettings();
    const auto& modes = settings.GetGraphicsSettings().GetDisplayModes();
    const int32_t modeCount = static_cast<int32_t>(modes.size());
    if (element == "ApplyButton") {
        Apply();
    } else if (element == "BackButton") {
        Back();
    } else if (element == "decrease_difficulty_button" || element == "increase_difficulty_button") {
        // The first letter tells the pair apart: 'd' for decrease steps down, 'i' for increase
        // steps up. The pairs below do the same, and their choices wait in members until Apply.
        m_difficulty = Cycle(m_difficulty, element[0] == 'd' ? -1 : 1, 5);
        ShowGameValues();
    } else if (element == "decrease_autosave_button" || element == "increase_autosave_button") {
        m_autosave = Cycle(m_autosave, element[0] == 'd' ? -1 : 1, 5);
        ShowGameValues();
    } else if (element == "decrease_language_button" || element == "increase_language_button") {
        m_language = StepLanguage(m_language, element[0] == 'd' ? -1 : 1, m_languageSupported);
        ShowGameValues();
    } else if (element == "decrease_resolution_button" || element == "increase_resolution_button") {
        if (modeCount > 0) {
            m_resolutionIndex = Cycle(m_resolutionIndex, element[0] == 'd' ? -1 : 1, modeCount);
            // Each mode has its own list of rates, so the old index could name another rate or
            // none; the choice starts again at the first.
            m_refreshIndex = 0;
            ShowVideoValues();
        }
    } else if (element == "decrease_refreshrate_button" || element == "increase_refreshrate_button") {
        if (m_resolutionIndex >= 0 && m_resolutionIndex < modeCount) {
            const auto count =
                static_cast<int32_t>(modes[static_cast<size_t>(m_resolutionIndex)].refreshRates.size());
            // The count guards Cycle against dividing by zero when a mode lists no rates.
            if (count > 0) m_refreshIndex = Cycle(m_refreshIndex, element[0] == 'd' ? -1 : 1, count);
            ShowVideoValues();
        }
    } else if (element == "decrease_multisample_button" || element == "increase_multisample_button") {
        m_multisample = StepMultisample(m_multisample, element[0] == 'd' ? -1 : 1, SupportedMultisamples());
        ShowVideoValues();
    } else if (element == "trees_checkbox") {
        // The trees and centred zoom options change the settings at once, without waiting for
        // Apply, which then writes them to the file with the rest.
        settings.GetMapRenderingOptions().ToggleOption(CMapRenderingOptions::DRAW_TREES);
    } else if (element == "centered_zoomin_checkbox") {
        settings.SetCenteredZoomIn(!settings.GetCenteredZoomIn());
    } else if (element == "hints_checkbox") {
        // Applied with the rest.
    } else {
        return false;
    }
    return true;
}

// Moves the choices into the settings, saves them, and on success refreshes and leaves through the
// variant's Back. An exception on the way counts as a failed save; values set before it stay in
// the settings object.
void CFrontEndSettings::Apply() {
    bool restart = false;
    bool written = false;
    try {
        CGameSettings& settings = m_host.GetSettings();
        CGraphicsSettings& graphics = settings.GetGraphicsSettings();
        settings.SetDifficulty(m_difficulty);
        settings.SetAutosave(m_autosave);
        settings.SetHintsEnabled(m_view.IsChecked(Path(TAB_GAME, "hints_checkbox")));
        const int32_t gamma = m_view.GetSliderValue(Path(TAB_VIDEO, "gamma_slider"));
        if (gamma >= 0) {
            graphics.SetGamma(static_cast<float>(std::clamp(gamma, 0, 100)));
            // Stored before ReadSliders runs, so that a slider within 0..100 is not taken there
            // for a fresh move and sent to the device twice.
            m_lastGamma = std::clamp(gamma, 0, 100);
            m_host.SetDeviceGamma(graphics.GetGamma() / 50.0f);
        }
        // The volumes have to be committed before Back at the end, whose RestoreVolumes would
        // otherwise undo the ones just applied.
        ReadSliders(true);
        const int32_t scroll = m_view.GetSliderValue(Path(TAB_CONTROLS, "scrollspeed_slider"));
        if (scroll >= 0) settings.SetScrollSpeed(static_cast<float>(scroll));
        const int32_t zoom = m_view.GetSliderValue(Path(TAB_CONTROLS, "zoomspeed_slider"));
        if (zoom >= 0) settings.SetZoomSpeed(static_cast<float>(zoom));

        // Multisampling, language and display mode are each written only when they differ from the
        // current value, and each such change asks for the restart notice.
        if (m_multisample != graphics.GetMultisampling()) {
            graphics.SetMultiSamplingSetting(m_multisample);
            restart = true;
        }
        if (m_language != settings.GetGuiSettings().GetLanguage()) {
            settings.GetGuiSettings().SetLanguage(m_language);
            settings.GetGuiSettings().SetHasSetLanguage(true);
            restart = true;
        }
        int32_t resolution = -1;
        int32_t refresh = -1;
        FindCurrentMode(resolution, refresh);
        const auto& modes = graphics.GetDisplayModes();
        // A mode or rate that was not found counts as index 0, where the choices start. Otherwise
        // an unlisted resolution, found as -1 against an untouched choice of 0, would look like a
        // change at every Apply. The range test also keeps an empty mode list from being indexed.
        if ((m_resolutionIndex != std::max(resolution, 0) || m_refreshIndex != std::max(refresh, 0)) &&
            m_resolutionIndex >= 0 && m_resolutionIndex < static_cast<int32_t>(modes.size())) {
            const auto& mode = modes[static_cast<size_t>(m_resolutionIndex)];
            graphics.SetResolution(mode.width, mode.height);
            if (m_refreshIndex >= 0 && m_refreshIndex < static_cast<int32_t>(mode.refreshRates.size()))
                graphics.SetRefreshRate(mode.refreshRates[static_cast<size_t>(m_refreshIndex)]);
            restart = true;
        }
        written = m_host.SaveSettings();
    } catch (const std::exception& error) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The settings could not be saved: " << error.what() << std::endl;
        written = false;
    }
    // Both ways out below set the two buttons back to normal; a new early return has to do the
    // same.
    for (const char* button : {"BackButton", "ApplyButton"})
        m_view.SetButtonState(Path(-1, button), BUTTON_DISABLED);
    // After a failed save the dialog stays open with its choices, since neither Refresh nor Back
    // runs, and the player can apply again.
    if (!written) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The settings file could not be written." << std::endl;
        m_view.ShowNotice(NOTICE_TYPE, LocalizeKey("SM_ALERT"), LocalizeKey("SM_WP"), m_window + ALERT_AGREE);
        for (const char* button : {"BackButton", "ApplyButton"})
            m_view.SetButtonState(Path(-1, button), BUTTON_NORMAL);
        return;
    }
    if (restart) {
        // The flag takes the view's answer, so it stays false when the interface has no such
        // notice and there is nothing to close later.
        m_restartNotice = m_view.ShowNotice(NOTICE_TYPE, LocalizeKey("RESTART_REQ"),
                                            LocalizeKey("RESTART_REQ_DESC"), m_window + RESTART_AGREE);
    }
    for (const char* button : {"BackButton", "ApplyButton"})
        m_view.SetButtonState(Path(-1, button), BUTTON_NORMAL);
    Refresh();
    // Back comes last because in the in-game variant it may end the dialog's life; nothing after
    // it may touch a member.
    Back();
}

// ---- The front end's panel ----

CFrontEndSettingsMenu::CFrontEndSettingsMenu(CFrontEnd& owner, CSettingsHost& host)
    : CFrontEndSettings(owner.GetView(), host, WINDOW), CMenuPanel(owner) {}

CFrontEndSettingsMenu::~CFrontEndSettingsMenu() = default;

void CFrontEndSettingsMenu::Back() {
    // Closing leaves a restart notice standing over the main menu.
    Close();
    // Undoes volumes that were only tried out by dragging the sliders. After Apply the committed
    // values are the new ones, so this changes nothing then.
    RestoreVolumes();
    m_owner.SwitchPanel(PANEL_MAIN_MENU);
}

bool CFrontEndSettingsMenu::OnElementClicked(const std::string& path, int32_t /*userValue*/) {
    return HandleClick(path);
}

CTooltip CFrontEndSettingsMenu::GetTooltip(const SFrontEndElement& element) const {
    CTooltip tooltip;
    // Elements other than the difficulty text get the tooltip as constructed.
    if (element.name == "difficulty_value") tooltip.GetTitle() = GetDifficultyTooltip();
    return tooltip;
}

// ---- The in-game dialog ----

CInGameSettings::CInGameSettings(CFrontEndView& view, CSettingsHost& host, std::function<void()> onBack)
    : CFrontEndSettings(view, host, WINDOW), m_onBack(std::move(onBack)) {
    // The base constructor does not call Open, and a virtual call from there would not reach this
    // class's override. Called here, it runs the version below, which locks the difficulty.
    Open();
}

CInGameSettings::~CInGameSettings() = default;

// The buttons are disabled at each opening. The difficulty shown is thus the one read from the
// settings, and Apply writes that same value back.
void CInGameSettings::Open() {
    CFrontEndSettings::Open();
    for (const char* button : {"decrease_difficulty_button", "increase_difficulty_button"})
        m_view.SetButtonState(Path(0, button), BUTTON_DISABLED);
}

void CInGameSettings::Back() {
    RestoreVolumes();
    Close();
    // The callback may close and destroy this dialog, so the volumes are restored and the window
    // hidden first, and no member is used afterwards. An empty callback is skipped.
    if (m_onBack) m_onBack();
}
