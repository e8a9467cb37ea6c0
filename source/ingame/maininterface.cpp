// CMainInterface: the binding of the windows "main" and "menu" to the in-game screen, the top bar's
// refresh and the end-game progress; UpdatePortrait.
#include "source/ingame/maininterface.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/actioncallback.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/characterinteractionwindow.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/minimap.h"
#include "source/ingame/view.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/portraitobject.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "maininterface";
const char* const MAIN_WINDOW = "main";
const char* const MENU_WINDOW = "menu";

// The file a window type was read from (the reload registry's key).
std::string ReloadFileOf(const CGameIdler& screen) {
    // The key is worked out from the screen argument rather than from m_screen, because the
    // constructor needs it for the base class before its own members are set. With no GUI, no type
    // "main" or an empty source path, the key is "main.gui".
    const CGui* gui = screen.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(MAIN_WINDOW) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : std::string("main.gui");
}

// Shows frame `frame` (1 the first) of an icon's sprite.
void SetIconFrame(CGuiElement* element, int32_t frame) {
    // The cast gives null for a null element and for one that is no icon, so a lookup result can
    // be passed in unchecked.
    if (auto* icon = dynamic_cast<CIcon*>(element)) {
        // The icon counts frames from 0, the callers from 1: frame 2 is stored as value 1. The
        // value is compared first, so a refresh that changes nothing does not touch the icon.
        if (icon->GetFrameValue() != frame - 1) icon->SetFrameValue(frame - 1);
    }
}

int32_t SpriteWidth(const CIcon& icon) {
    const CSceneObject2D* sprite = icon.GetSprite();
    // A width of 0 stands for "no sprite"; UpdatePortrait then leaves the scale as it is.
    if (!sprite) return 0;
    SPixelSize size;
    sprite->GetSize(size);
    return size.width;
}

}  // namespace

// ---- Portraits ----

int32_t UpdatePortrait(CGraphics* graphics, CGuiElement* element, const CCharacter* character, bool force) {
    auto* icon = dynamic_cast<CIcon*>(element);
    if (!icon) return 0;
    // Id 0 stands for "no valid character", both here and in the icon's tag.
    const int32_t id = IsValidCharacter(character) ? static_cast<int32_t>(character->GetId().GetId()) : 0;
    // The tag holds an id and nothing about age, so a caller that wants a new age group drawn for
    // the same character must pass force. Id 0 does not take this shortcut: without a valid
    // character the unknown portrait is set again at each call.
    if (!force && icon->GetTagB() == id && id != 0) return 0;
    const auto exists = [graphics](const std::string& name) {
        return graphics && graphics->FindSpriteType(name) != nullptr;
    };
    // The sprite type changes; the drawn width stays. The new sprite is made at the icon's scale (a list
    // row's portrait is drawn smaller): the widths' ratio corrects that scale.
    const auto change = [icon](const std::string& name) {
        // The old width has to be read before ChangeSpriteType, since afterwards the icon gives
        // the new sprite's size.
        const int32_t oldWidth = SpriteWidth(*icon);
        if (!icon->ChangeSpriteType(name)) return 0.0f;
        const int32_t newWidth = SpriteWidth(*icon);
        const float current = icon->GetSprite() ? icon->GetSprite()->GetScale() : 1.0f;
        // If the old sprite measured 60, the new one measures 80 and the scale is 1.0, the result
        // is 0.75. When either width is 0 there is no usable ratio, and the division by zero is
        // avoided by keeping the current scale.
        const float scale =
            oldWidth > 0 && newWidth > 0 ? current * static_cast<float>(oldWidth) / newWidth : current;
        icon->SetScale(scale);
        return scale;
    };
    if (!IsValidCharacter(character)) {
        change("GFX_unknown_character");
        // Clearing the tag makes the next valid character differ from it, so that one is drawn
        // without force.
        icon->SetTagB(0);
        return 1;
    }
    const bool female = character->IsFemale();
    const bool adult = character->GetAge() >= CCharacter::GetAdultAge();
    const std::string base = female ? "PORTRAIT_japanesegfx_female" : "PORTRAIT_japanesegfx_male";
    std::string name = adult ? base : std::string("PORTRAIT_") + (female ? "child_female" : "child_male");
    // A child whose sprite type does not exist gets the adult base name. Without graphics nothing
    // counts as existing, so children and adults alike end on the base name and no age variant is
    // added.
    if (!exists(name)) name = base;
    if (adult) {
        // An age variant is taken where it exists; a missing "2" does not fall back to "1".
        if (character->GetAge() >= 50) {
            // The ages are tested from the top down: 50 looks for "2", while 49 falls to the next
            // branch and looks for "1".
            if (exists(name + "2")) name += "2";
        } else if (character->GetAge() >= 30 && exists(name + "1")) {
            name += "1";
        }
    }
    change(name);
    if (adult) {
        // The sprite is fetched after the change, because the codes belong on the new sprite.
        // Children skip this step and keep the plain sprite.
        auto* portrait = dynamic_cast<CPortraitObject*>(icon->GetSprite());
        if (!portrait) {
            Log("vx3gui", 172, LOGCAT_ERROR)
                << "atempted to set portrait to non portrait button " << icon->GetName() << std::endl;
            // This return comes before the tag is written, so the character is not remembered as
            // shown.
            return 1;
        }
        portrait->ApplyCodes(character->GetDnaCode(), character->GetPropertiesCode());
    }
    // From here on an unforced call for the same character returns 0 at the top.
    icon->SetTagB(id);
    return 1;
}

// ---- The binding ----

CMainInterface::CMainInterface(CGameIdler& screen, CGameIdlerHost& host)
    : CReloadableGui(ReloadFileOf(screen)), m_screen(screen), m_host(host) {}

CMainInterface::~CMainInterface() {
    const CGui* gui = m_screen.GetGui();
    // The minimap pointer is not owned, and the GUI may already have destroyed the element, so the
    // GUI is asked whether it is still live before it is used. The callbacks are members and
    // outlast this body, so they still exist while the windows close.
    if (m_minimap && gui && gui->IsLive(m_minimap)) m_minimap->Close();
    if (m_main) m_main->Close();
    if (m_menu) m_menu->Close();
}

CGuiElement* CMainInterface::FindIn(CFixedWindow* root, const std::vector<std::string>& path,
                                    const std::string& name) {
    // A missing root is not recorded as a missing element: a lookup made before the window exists
    // does not block one made after it.
    if (!root) return nullptr;
    // The key spells the whole path, for example "main/minimap/mapmode_1". The root's name in
    // front keeps equal names in the two windows apart.
    std::string key = root == m_menu ? MENU_WINDOW : MAIN_WINDOW;
    for (const std::string& step : path) key += "/" + step;
    key += "/" + name;
    // What this binding found missing is not looked for again (the GUI's lookup reports each miss).
    if (m_missing.count(key) != 0) return nullptr;
    CFixedWindow* window = root;
    for (const std::string& step : path) {
        // Once a step fails, window stays null through the remaining steps, and the miss is
        // recorded under the full path.
        window = window ? dynamic_cast<CFixedWindow*>(window->FindSubWindow(step)) : nullptr;
    }
    CGuiElement* element = window ? window->FindChild(name) : nullptr;
    if (!element) {
        // The two sets live for different times. Bind clears m_missing, so a reloaded file can
        // supply the element; m_reported is kept for the life of this object, so the log line is
        // not repeated.
        m_missing.insert(key);
        // Each missing element is reported once, not every frame nor at every reload.
        if (m_reported.insert(key).second) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "The interface lacks the element " << key << "; it is skipped." << std::endl;
        }
    }
    return element;
}

CGuiElement* CMainInterface::Find(const std::vector<std::string>& path, const std::string& name) {
    return FindIn(m_main, path, name);
}

void CMainInterface::BindButton(CGuiElement* element, std::function<void()> onClick,
                                std::function<void()> onRightClick) {
    // A null element or one of another type is passed over, which lets the callers hand over a
    // lookup result directly.
    auto* clickable = dynamic_cast<CGuiIconElement*>(element);
    if (!clickable) return;
    // The element receives a bare pointer while m_callbacks owns the object. Each callback is
    // allocated on its own, so its address holds when the vector grows.
    m_callbacks.push_back(std::make_unique<CActionCallback>(std::move(onClick), std::move(onRightClick)));
    clickable->AddCallback(m_callbacks.back().get());
}

// Serves the first binding as well as each reload through Rebuild. It drops what an earlier run
// made, resets what the refresh remembers, creates "main" and binds its elements, then does the
// same for the menu. On a first run the old pointers are null and the clean-up does nothing.
void CMainInterface::Bind() {
    CGui* gui = m_screen.GetGui();
    if (m_main) {
        // The old main window is closed before m_callbacks is cleared, since its elements point at
        // callbacks owned there.
        m_main->Hide();
        m_main->Close();
        m_main = nullptr;
    }
    m_callbacks.clear();
    m_interactionWindow.reset();
    m_missing.clear();
    // Closing the main window may have taken the minimap with it, hence the question to the GUI
    // before a second Close.
    if (m_minimap && gui && gui->IsLive(m_minimap)) m_minimap->Close();
    m_minimap = nullptr;
    // The new window has not been given a date yet. Resetting this flag makes the next refresh
    // write it even if the day is the same.
    m_dateShown = false;
    // A null here differs from any valid player, so the next refresh sets the portrait, the emblem
    // and the ruler's frame on the new elements.
    m_shownCharacter = nullptr;
    if (!gui) return;
    m_interactionWindow = std::make_unique<CCharacterInteractionWindow>(m_screen);
    // A missing main window does not end the binding: m_main stays null, the main-window methods
    // return early on that, and the menu is still bound below.
    if (!gui->GetType(MAIN_WINDOW)) {
        if (m_reported.insert(MAIN_WINDOW).second) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "No window type \"main\"; the in-game screen has no top bar." << std::endl;
        }
    } else {
        m_main = gui->CreateTopWindow(MAIN_WINDOW);
    }
    if (m_main) {
        m_main->Show();
        // The callbacks capture this reference by reference, which binds them to the screen object
        // and not to the local name, so they stay valid after Bind returns. The same holds for
        // host further down.
        CGameIdler& screen = m_screen;
        // The realm buttons open the tab views.
        static const struct {
            const char* name;
            int32_t view;
        } VIEWS[] = {{"icon_topbar_court", CGameIdler::VIEW_GOVERNMENT},
                     {"icon_topbar_military", CGameIdler::VIEW_MILITARY},
                     {"icon_topbar_plots", CGameIdler::VIEW_PLOTS},
                     {"icon_topbar_diplomacy", CGameIdler::VIEW_DIPLOMACY},
                     {"icon_topbar_characters", CGameIdler::VIEW_CHARACTERS},
                     {"icon_topbar_religion", CGameIdler::VIEW_RELIGION},
                     {"icon_topbar_ninja", CGameIdler::VIEW_NINJA}};
        for (const auto& entry : VIEWS) {
            // A copy by value gives each callback its own view number.
            const int32_t view = entry.view;
            BindButton(Find({}, entry.name), [&screen, view] { screen.OpenView(view); });
        }
        BindButton(Find({}, "icon_topbar_technology"), [&screen] { screen.OpenClanView(); });
        // These elements get no click action. They are looked up here so that a missing one is
        // logged at binding time; the results are not needed.
        for (const char* name :
             {"icon_topbar_gold", "icon_topbar_demesne", "icon_topbar_honor", "gold", "demesne", "top_honor",
              "strip_gamespeed", "topbar_country_name", "topbar_date"})
            Find({}, name);
        BindButton(Find({}, "icon_topbar_pause"), [&screen] { screen.TogglePauseRequest(); });
        CGuiElement* up = Find({}, "icon_topbar_speedup");
        CGuiElement* down = Find({}, "icon_topbar_speeddown");
        // The two speed buttons are looked up in every case, because they are hidden further down
        // when this machine is not the host.
        if (m_host.IsHost()) {
            BindButton(up, [&screen] { screen.OnSpeedUpButton(); });
            BindButton(down, [&screen] { screen.OnSpeedDownButton(); });
        }
        BindButton(Find({}, "topbar_realm"), [&screen] { screen.OpenClanView(); });
        CGuiElement* ruler = Find({}, "topbar_ruler_portrait");
        CFixedWindow* main = m_main;
        BindButton(
            ruler, [&screen] { screen.OpenRulerCharacter(); },
            [&screen, &host = m_host, ruler, main] {
                // Position and width are read at the click, not at binding. If the element is
                // missing or no icon, both count as 0 and the window's own origin is used.
                auto* icon = dynamic_cast<CIcon*>(ruler);
                const uint32_t at = icon ? icon->GetPosition() : 0;
                // The two positions are added axis by axis: a window at (10, 5) and a portrait at
                // (20, 30) give (30, 35). The captured window pointer is good for as long as this
                // callback, since Bind replaces both together.
                const uint32_t origin = main->GetPosition();
                screen.ToggleInteractionWindow(
                    host.GetPlayerCharacter(), icon ? SpriteWidth(*icon) : 0,
                    PackGuiPoint(GuiPointX(origin) + GuiPointX(at), GuiPointY(origin) + GuiPointY(at)));
            });
        BindButton(Find({}, "ruler_frame"), [&screen] { screen.OpenRulerCharacter(); });
        BindButton(
            Find({}, "icon_topbar_outliner"), [&screen] { screen.OnOutlinerButton(false); },
            [&screen] { screen.OnOutlinerButton(true); });

        // The toolpane: the message log and chat are bound by their own windows; the chat list's home
        // is recorded here, y from the lower edge of the screen.
        if (auto* chat = dynamic_cast<CGuiWindow*>(Find({"toolpane"}, "chat_list"))) {
            // The position packs two signed 16-bit numbers, x in the low half and y in the high
            // half.
            const uint32_t position = chat->GetPosition();
            int32_t width = 0, height = 0;
            if (CGraphics* graphics = CGraphics::GetInstance()) graphics->GetResolution(width, height);
            const auto x = static_cast<int16_t>(position & 0xFFFF);
            // The inner cast restores the sign of y before the height is taken off. With y 900 on
            // a screen 1080 high, -180 is recorded. Without graphics the height stays 0 and y is
            // passed on as it is.
            const auto y = static_cast<int16_t>(static_cast<int16_t>(position >> 16) - height);
            screen.SetChatList(chat, x, y);
        }
        Find({"toolpane"}, "messagelog_window");
        Find({"toolpane_right"}, "icon_toolpane_minimize");

        // The minimap: the nine map modes and its buttons.
        for (int32_t button = 1; button <= CGameIdler::MAP_MODE_BUTTONS; ++button) {
            // The button number must be captured by value: the loop variable changes with each
            // pass and is gone when the click comes.
            BindButton(Find({"minimap"}, "mapmode_" + std::to_string(button)),
                       [&screen, button] { screen.PressMapModeButton(button); });
        }
        CGameIdlerHost& host = m_host;
        BindButton(Find({"minimap"}, "minimap_gotohome"), [&screen, &host] {
            // The player is asked for at the click, so a change of player character since binding
            // is taken into account.
            CCharacter* player = host.GetPlayerCharacter();
            const CLandedTitle* capital =
                IsValidCharacter(player) ? player->GetDemesne().GetCapital() : nullptr;
            const int32_t province = capital ? capital->GetCapital() : 0;
            // Without a valid player, a capital title or a positive province number, neither the
            // camera nor the selection changes.
            if (province <= 0) return;
            host.CenterMapOnProvince(province);
            screen.ClearSelection();
        });
        BindButton(Find({"minimap"}, "minimap_findprov"), [&screen] { screen.ToggleGotoProvinceBox(); });
        BindButton(Find({"minimap"}, "minimap_menu"), [&screen] { screen.ToggleMenu(); });
        BindButton(Find({"minimap"}, "minimap_ledger"), [&screen] { screen.ToggleLedger(); });
        // The chart with the camera's outline, made anew with the window.
        if (auto* minimapWindow = dynamic_cast<CFixedWindow*>(m_main->FindSubWindow("minimap")))
            m_minimap = m_host.CreateMinimap(minimapWindow);
        const auto zoom = [&host](bool in) {
            // The click sounds even when there is no map view to zoom. Both zoom buttons hold
            // their own copy of this function.
            host.PlayInterfaceSound("click");
            if (CMapViewState* view = host.GetMapView()) {
                if (in) {
                    view->GetCameraControl().ZoomIn();
                } else {
                    view->GetCameraControl().ZoomOut();
                }
            }
        };
        BindButton(Find({"minimap"}, "minimap_zoomin"), [zoom] { zoom(true); });
        BindButton(Find({"minimap"}, "minimap_zoomout"), [zoom] { zoom(false); });
        // Showing a window shows all its elements: what stays hidden is hidden after.
        m_main->Show();
        // up and down may be null here if the file lacks them.
        if (!m_host.IsHost()) {
            // A multiplayer client changes no speed.
            if (up) up->Hide();
            if (down) down->Hide();
        }
    }
    // This runs with or without a main window, as the menu does not depend on it.
    BindMenu();
    // A reload keeps the map mode: its button shows it again.
    if (m_screen.GetMapModeButton() > 0)
        SelectMapModeButton("mapmode_" + std::to_string(m_screen.GetMapModeButton()));
}

void CMainInterface::BindMenu() {
    CGui* gui = m_screen.GetGui();
    if (m_menu) {
        m_menu->Hide();
        m_menu->Close();
        m_menu = nullptr;
    }
    // The screen keeps its own pointer to the menu. It is cleared before the checks below, so that
    // an early return does not leave the screen with the closed window.
    m_screen.SetMenuWindow(nullptr);
    if (!gui || !gui->GetType(MENU_WINDOW)) {
        if (m_reported.insert(MENU_WINDOW).second) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "No window type \"menu\"; the game has no menu." << std::endl;
        }
        return;
    }
    m_menu = gui->CreateTopWindow(MENU_WINDOW);
    if (!m_menu) return;
    // The menu is made along with the screen but starts hidden, and the screen gets the pointer
    // after that.
    m_menu->Hide();
    m_screen.SetMenuWindow(m_menu);
    CGameIdler& screen = m_screen;
    // Each menu element lies one window below the root, so a miss is reported under a key such as
    // "menu/menu_panel/menu_quit_button".
    const auto find = [this](const char* window, const char* name) { return FindIn(m_menu, {window}, name); };
    BindButton(find("menu_panel", "menu_close_button"), [&screen] { screen.CloseMenu(); });
    BindButton(find("menu_panel", "menu_resign_button"), [&screen] { screen.OnResignButton(); });
    BindButton(find("menu_panel", "menu_quit_button"), [&screen] { screen.OnQuitButton(); });
    BindButton(find("menu_panel", "menu_save_button"), [&screen] { screen.OpenSavePanel(); });
    // The message settings and the options window have their own windows; these buttons show the menu's
    // sub-window where the file has one.
    BindButton(find("menu_panel", "menu_message_button"), [this] {
        // The callback reads m_menu at the click rather than holding a copy of the pointer.
        if (!m_menu) return;
        // All sub-windows are hidden first, so the settings do not appear on top of the panel they
        // were opened from.
        m_menu->HideSubWindows();
        if (CGuiWindow* settings = m_menu->FindSubWindow("menu_message_settings")) settings->Show();
    });
    BindButton(find("menu_panel", "menu_options_button"), [this, &screen] {
        // The menu's panels are put away before the screen opens its options.
        if (m_menu) m_menu->HideSubWindows();
        screen.OpenOptions();
    });
    BindButton(find("menu_save", "cancel"), [&screen] { screen.ToggleMenu(); });
    BindButton(find("menu_save", "save"), [&screen] { screen.OnSaveButton(); });
    BindButton(find("menu_message_settings", "close"), [&screen] { screen.ToggleMenu(); });
    find("menu_message_settings", "reset");
}

// ---- The top bar ----

void CMainInterface::SelectMapModeButton(const std::string& name) {
    if (!m_main) return;
    // Every button is set, not just the new one, so the formerly chosen button returns to frame 1
    // without being remembered. A name that matches no button leaves all of them on frame 1.
    for (int32_t button = 1; button <= CGameIdler::MAP_MODE_BUTTONS; ++button) {
        const std::string buttonName = "mapmode_" + std::to_string(button);
        if (auto* element = dynamic_cast<CWindowButton*>(Find({"minimap"}, buttonName)))
            element->SetRestFrame(buttonName == name ? 2 : 1);
    }
    if (auto* box = dynamic_cast<CInstantTextBox*>(Find({"minimap"}, "mapmode_text"))) {
        // The button's name doubles as the key of its text: "mapmode_3" selects the third button
        // and is also the key looked up for the label.
        const std::string text = LocalizeKey(name);
        if (box->GetText() != text) box->SetText(text);
    }
}

void CMainInterface::SetText(const char* name, const std::string& text) {
    if (auto* box = dynamic_cast<CInstantTextBox*>(Find({}, name))) {
        // The refresh calls this over and over with mostly equal values; the comparison spares the
        // box a new text when nothing changed.
        if (box->GetText() != text) box->SetText(text);
    }
}

void CMainInterface::ApplyClanEmblem(const CCharacter& /*player*/) {
    // The clans' colour records have no frames of their own yet: the emblem shows its first frame.
    if (CGuiElement* realm = Find({}, "topbar_realm")) {
        SetIconFrame(realm, 1);
        realm->Show();
    }
}

void CMainInterface::UpdateTopBar() {
    if (!m_main) return;
    // Counted after the check above, so a call without a main window does not raise the number.
    ++m_refreshes;
    // 1. The date, rewritten only when the day changes.
    CDate date;
    m_host.GetDate(date);
    // The flag is needed beside the day number, because before the first write m_shownDate holds
    // no date that was shown.
    if (!m_dateShown || date.GetDayNumber() != m_shownDate.GetDayNumber()) {
        const CGameSettings* settings = CGameSettings::GetInstance();
        const CTextContext context = settings ? settings->GetTextContext() : CTextContext();
        SetText("topbar_date", date.Format("d w mw , w y w", context));
        // Date and flag are stored together, which stops further writes until the day number
        // changes or Bind resets the flag.
        m_shownDate = date;
        m_dateShown = true;
    }
    // 8. The game speed strip: frame 1 while paused, else speed + 2.
    SetIconFrame(Find({}, "strip_gamespeed"), m_screen.IsPaused() ? 1 : m_host.GetGameSpeed() + 2);
    // 10. The ninth map mode button is for multiplayer games only.
    if (CGuiElement* ninth = Find({"minimap"}, "mapmode_9")) {
        // The button's own visibility serves as the memory of the current state, so the frames are
        // set when it flips and not at each refresh. Bind shows all elements, so in a
        // single-player game the first refresh after it takes the other branch.
        if (m_screen.IsMultiplayer() && !ninth->IsShown()) {
            ninth->Show();
            SetIconFrame(Find({"minimap"}, "minimap_bg"), 1);
            SetIconFrame(m_minimap, 1);
        } else if (!m_screen.IsMultiplayer() && ninth->IsShown()) {
            ninth->Hide();
            // The background and the minimap change frame together with the button: 1 with the
            // ninth button, 2 without it. A missing minimap is passed over by SetIconFrame.
            SetIconFrame(Find({"minimap"}, "minimap_bg"), 2);
            SetIconFrame(m_minimap, 2);
        }
    }
    CCharacter* player = m_host.GetPlayerCharacter();
    // Date, speed and map mode button need no character and are refreshed above this check; what
    // follows reads the player and keeps its old content without a valid one.
    if (!IsValidCharacter(player)) return;
    // 2. The realm's name.
    SetText("topbar_country_name", player->GetTitledName());
    // 3. and 4. The clan emblem and the ruler's portrait when the ruler, his age group or tier changed.
    const bool underAge = player->GetAge() < CCharacter::GetAdultAge();
    const int32_t tier = player->GetHighestTier();
    // The three remembered values are tested together, so a change in one redoes portrait, emblem
    // and frame alike. After Bind the null pointer is enough to make the test true.
    if (player != m_shownCharacter || underAge != m_shownUnderAge || tier != m_shownTier) {
        m_shownCharacter = player;
        m_shownUnderAge = underAge;
        m_shownTier = tier;
        CGui* gui = m_screen.GetGui();
        // Force is needed here: when a ruler comes of age, the id in the portrait's tag is still
        // the same, and an unforced call would keep the child's face.
        UpdatePortrait(gui ? gui->GetGraphics() : nullptr, Find({}, "topbar_ruler_portrait"), player, true);
        ApplyClanEmblem(*player);
        // Tiers are shifted by one to give frames: tier 0 takes frame 1, tier 3 takes frame 4.
        SetIconFrame(Find({}, "ruler_frame"), tier + 1);
    }
    // 5. to 7. Gold, demesne and honour, whole numbers cut toward zero.
    SetText("gold", std::to_string(player->GetWealth().ToInt()));
    // Four provinces under a limit of six read "4/6".
    SetText("demesne", std::to_string(player->GetDemesne().GetProvinceCount()) + "/" +
                           std::to_string(CDemesne::GetDemesneLimit()));
    SetText("top_honor", std::to_string(player->GetHonor().ToInt()));
}

void CMainInterface::ShowEndGameProgress() {
    if (!m_main) return;
    const CCharacter* player = m_host.GetPlayerCharacter();
    const CCharacter* rival = m_host.GetLeadingRival();
    // A missing or invalid player or rival counts as holding 0 percent.
    const int32_t you = IsValidCharacter(player) ? player->GetRealmSharePercent() : 0;
    const int32_t enemy = IsValidCharacter(rival) ? rival->GetRealmSharePercent() : 0;
    // The lower bound of 1 guards the division below against a threshold of zero. With a threshold
    // of 60, a share of 30 gives 50, and a share of 75 gives 125, cut to 100.
    const int32_t threshold = std::max<int32_t>(1, NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE);
    // A share above the threshold would name a frame the bar does not have: the bar stays full.
    const auto frame = [threshold](int32_t share) { return std::clamp(share * 100 / threshold, 0, 100); };
    SetIconFrame(Find({}, "progress_enemy"), frame(enemy));
    SetIconFrame(Find({}, "progress_you"), frame(you));
    // The button depends on the player's uncut share alone. A rival who reaches the threshold
    // fills his bar but does not bring up the button.
    const bool reached = you >= threshold;
    for (const char* name : {"topbar_endgame_button", "topbar_endgame_bg"}) {
        if (CGuiElement* element = Find({}, name)) {
            if (reached) {
                element->Show();
            } else {
                // Hiding is done at each call too, so the button goes away again if the share
                // drops below the threshold.
                element->Hide();
            }
        }
    }
}

// ---- The screen's operations ----

void CGameIdler::BindMainInterface() {
    // The object is made once and reused by later calls, which keeps its record of elements
    // already reported.
    if (!m_mainInterface) m_mainInterface = std::make_unique<CMainInterface>(*this, m_host);
    m_mainInterface->Bind();
    // The chat window opens by Tab only.
    CloseChatWindow();
}

void CGameIdler::UpdateTopBar() {
    if (m_mainInterface) m_mainInterface->UpdateTopBar();
    // This runs whether or not the main interface has been made.
    UpdateInteractionWindow();
}

void CGameIdler::OnSpeedUpButton() {
    // A multiplayer client is turned away before the request and the sound. A single-player game
    // passes whatever the host says.
    if (m_multiplayer && !m_host.IsHost()) return;
    m_host.PostIncreaseSpeed();
    m_host.PlayInterfaceSound("click");
}

void CGameIdler::OnSpeedDownButton() {
    // The same condition as for speeding up; the two must stay alike so that a client can change
    // the speed in neither direction.
    if (m_multiplayer && !m_host.IsHost()) return;
    m_host.PostDecreaseSpeed();
    m_host.PlayInterfaceSound("click");
}

void CGameIdler::ShowEndGameProgress() {
    // The views' daily hook comes first, for the current view whether shown or not.
    if (CView* current = GetView(m_currentView)) current->DailyUpdate();
    if (m_mainInterface) m_mainInterface->ShowEndGameProgress();
}
