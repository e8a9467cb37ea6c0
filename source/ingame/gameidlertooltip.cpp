// CGameIdler's tooltips: the element under the pointer or the map, by the fixed tables of element names.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guitooltipbox.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/textscopecontext.h"
#include "source/ingame/combatview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/ledger.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/minimap.h"
#include "source/ingame/siegeview.h"
#include "source/ingame/view.h"
#include "source/map/province.h"
#include "source/map/selectable.h"
#include "source/titles/landedtitle.h"

namespace {

// Replaces the whole title; a tooltip's text is a separate string and stays as it was, which is
// why a row without a text key can keep a text set earlier.
void Title(CTooltip& tooltip, const char* key) { tooltip.GetTitle() = LocalizeKey(key); }
void Text(CTooltip& tooltip, const char* key) { tooltip.GetText() = LocalizeKey(key); }

// A text shorter than the prefix doesn't match: compare clamps its range to the text's length, so
// "settle" against "settlement" gives non-zero. An empty text is fine too, since position 0 is a
// legal start.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Whole-string, case-sensitive match against a short list written at the call; an empty list gives
// false.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (name == candidate) return true;
    }
    return false;
}

// The format must consume exactly one double, as "%.1f" does: 12.34 becomes "12.3". snprintf cuts
// the result at 63 characters plus the terminator, so a huge value is shortened instead of
// overrunning the buffer.
std::string Decimals(double value, const char* format) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A row of titles and texts keyed by a type name.
struct SKeyRow {
    // Compared with an element's name or its owner tag, depending on which value the caller passes
    // to ApplyKeyRow. Must not be null, because it is compared with a std::string.
    const char* name;
    // Localization key; null leaves the tooltip's current title alone.
    const char* title;
    // Localization key; null leaves the current text alone, so a row can change only the title of
    // an answer that is already filled.
    const char* text;
};

// The rows of phase 2 that are only keys.
const SKeyRow PHASE2_ROWS[] = {
    {"mergebutton", "MERGE_UNITS", "MERGE_UNITS_DRO"},
    {"reinforcebutton", "REINFORCE_UNITS", "REINFORCE_UNITS_DRO"},
    {"closebutton", "CLOSE", nullptr},
    {"dice", "COMBAT_DICE", nullptr},
    {"shock", "COMBAT_SHOCK", nullptr},
    {"fire", "COMBAT_FIRE", nullptr},
    {"terrain", "COMBAT_TERRAIN", nullptr},
    {"crossing", "COMBAT_CROSSING", nullptr},
    {"mapmode_1", "MAPMODE_TERRAIN", "MAPMODE_TERRAIN_TOOLTIP"},
    {"mapmode_2", "MAPMODE_CLANS", "MAPMODE_CLANS_TOOLTIP"},
    {"mapmode_3", "MAPMODE_DEMESNE", "MAPMODE_DEMESNE_TOOLTIP"},
    {"mapmode_4", "MAPMODE_KUNI", "MAPMODE_KUNI_TOOLTIP"},
    {"mapmode_5", "MAPMODE_DIPLOMATIC", "MAPMODE_DIPLOMATIC_TOOLTIP"},
    {"mapmode_6", "MAPMODE_RELATIONSHIPS", "MAPMODE_RELATIONSHIP_TOOLTIP"},
    {"mapmode_7", "MAPMODE_RELIGION", "MAPMODE_FACTIONS_TOOLTIP"},
    {"mapmode_8", "MAPMODE_REVOLTRISK", "MAPMODE_REVOLTRISK_TOOLTIP"},
    {"mapmode_9", "MAPMODE_PLAYERS", "MAPMODE_PLAYERS_TOOLTIP"},
    {"minimap_zoomin", "ZOOM_IN", nullptr},
    {"minimap_zoomout", "ZOOM_OUT", nullptr},
    {"ledger_national_stastistics", "LEDGER_COUNTRY_OVERVIEW", nullptr},
    {"ledger_national_comparison", "LEDGER_NATIONAL_COMPARISON", nullptr},
    {"ledger_economics", "LEDGER_ECONOMY_OVERVIEW", nullptr},
    {"button_home", "M_HOME_BUTTON", nullptr},
    {"button_goto", "M_GOTO_BUTTON", nullptr},
    {"ledger_button", "M_LEDGER_BUTTON", nullptr},
    {"menu_button", "M_MENU_BUTTON", nullptr},
};

// The ledger's scopes of phase 2.
const SKeyRow LEDGER_SCOPES[] = {
    {"LEDGER_NATION_COMPARISON_SHIELDS", "LEDGER_NATION_STATISTICS_SHIELDS_S",
     "LEDGER_NATION_STATISTICS_SHIELDS_L"},
    {"HOSTILE_RELATIONLEDGER_CB_LEFT", "HOSTILE_RELATIONLEDGER_CB_LEFT_S",
     "HOSTILE_RELATIONLEDGER_CB_LEFT_L"},
    {"HOSTILE_RELATIONLEDGER_CB_RIGHT", "HOSTILE_RELATIONLEDGER_CB_RIGHT_S",
     "HOSTILE_RELATIONLEDGER_CB_RIGHT_L"},
    {"HOSTILE_RELATIONLEDGER_TRUCE", "LEDGER_TRUCE_S", "LEDGER_TRUCE_L"},
    {"HOSTILE_RELATIONLEDGER_WAR", "war", "LEDGER_WAR_L"},
    {"LEDGER_FINESSE", "STAT_FINESSE", "STAT_FINESSE_DESC"},
    {"LEDGER_CHARISMA", "STAT_CHARISMA", "STAT_CHARISMA_DESC"},
    {"LEDGER_MARTIAL", "STAT_MARTIAL", "STAT_MARTIAL_DESC"},
    {"LEDGER_WEALTH", "STAT_WEALTH", "STAT_WEALTH_DESC"},
};

// The top bar's and toolpane's rows of the last table that are only keys.
const SKeyRow TOP_BAR_ROWS[] = {
    {"hre_button", "M_HRE_BUTTON", nullptr},
    {"icon_topbar_diplomacy", "DIPLOMACY_MENU", nullptr},
    {"icon_topbar_military", "MILITARY_MENU", nullptr},
    {"icon_topbar_technology", "CLAN_MENU", nullptr},
    {"icon_topbar_court", "COURT_MENU", nullptr},
    {"icon_topbar_laws", "LAW_MENU", nullptr},
    {"icon_topbar_plots", "PLOTS_MENU", nullptr},
    {"icon_topbar_characters", "CHARACTERS_MENU", nullptr},
    {"icon_topbar_religion", "RELIGION_MENU", nullptr},
    {"icon_topbar_ninja", "NINJA_MENU", nullptr},
    {"icon_topbar_gold", "STAT_WEALTH", "STAT_WEALTH_DESC"},
    {"icon_topbar_demesne", "DEMESNE_SIZE_INSTANT", "DEMSENE_SIZE_DELAYED"},
    {"icon_topbar_honor", "HONOR", "HONOR_DESC"},
    {"icon_score", "STAT_SCORE", "STAT_SCORE_DESC"},
    {"icon_topbar_speedup", "TIME_SPEED_UP", nullptr},
    {"icon_topbar_speeddown", "TIME_SPEED_DOWN", nullptr},
    {"icon_topbar_outliner", "OUTLINER", "OUTLINER_DELAYED"},
    {"icon_toolpane_diplomaticaction", "DIPLOMATIC_ACTION", nullptr},
    {"icon_toolpane_dynastic", "DYNASTIC", nullptr},
    {"minimap_gotohome", "HOME", nullptr},
    {"minimap_findprov", "FIND_PROVINCE", nullptr},
    {"minimap_ledger", "LEDGER_MENU", nullptr},
    {"minimap_menu", "MAIN_MENU", nullptr},
};

// Applies the first row of the table whose name equals the value; false when none does.
template <size_t N>
bool ApplyKeyRow(const SKeyRow (&rows)[N], const std::string& value, CTooltip& tooltip) {
    // Rows are tried in table order, so with a duplicate name the later row would never be
    // reached.
    for (const SKeyRow& row : rows) {
        if (value != row.name) continue;
        if (row.title) Title(tooltip, row.title);
        if (row.text) Text(tooltip, row.text);
        // True means a row matched, even if it had no keys to apply. The callers use it to decide
        // whether to try a further table or give up.
        return true;
    }
    return false;
}

// The scopes of the tab views that phase 1 hands to the open views.
const char* const VIEW_SCOPES[] = {
    "court_view",
    "realm_view",
    "ninja_view",
    "military_view",
    "government_view",
    "character_view",
    "economy_view",
    "diplomacy_view",
    "dynastic_view",
    "dynastic_view_info",
    "dynastic_actions",
    "religion_view",
    "character_history",
    "overview_temp_mod_box",
    // The views' own owner tags, which the windows of this game's views carry.
    "domain_view",
    "plot_view",
    "characters_view",
    "character_selection",
};

}  // namespace

double CGameIdler::GetFrameClock() const { return m_clock.GetTime(); }

// Text without a scope comes back unchanged. Otherwise the substitution runs on a local copy of
// the scope, because the tooltip shares a const one that other holders may still read.
std::string CGameIdler::ExpandTooltipText(const CTooltip& tooltip, const std::string& text) const {
    const std::shared_ptr<const CTextScopeContext>& scope = tooltip.GetTextScope();
    if (!scope || text.empty()) return text;
    CTextScopeContext context(*scope);
    return context.Substitute(text);
}

// Entry point for both cases. An element is answered by GetTooltip, with FillTooltipFromType as
// fallback; without an element the map object under the pointer answers. An empty tooltip is a
// normal result.
CTooltip CGameIdler::BuildTooltip(float x, float y, CGuiElement* element) {
    CTooltip tooltip;
    // Stored before any early return, and also when null, so moving from an element onto the map
    // clears the remembered element.
    m_elementUnderMouse = element;
    if (element) {
        tooltip = GetTooltip(element);
        // The fallback fills the same tooltip object, which already carries the position
        // GetTooltip computed for the element.
        if (tooltip.IsEmpty()) FillTooltipFromType(*element, tooltip);
        return tooltip;
    }
    // The map: nothing while the camera glides or the ledger is open.
    if (m_inputHost->IsCameraMoving() || IsLedgerShown()) return tooltip;
    const auto px = static_cast<int32_t>(x);
    const auto py = static_cast<int32_t>(y);
    // The current selection is passed to the pick along with the pixel, whose fractions were cut
    // off by the casts.
    CSelectable* picked = m_inputHost->PickObjectAt(px, py, m_selection);
    if (!picked) return tooltip;
    STooltipContext context;
    context.mapMode = m_mapMode;
    context.allWestern = m_host.IsAllWestern();
    // The object's whole answer goes into the title; the text stays untouched on the map path.
    tooltip.GetTitle() = picked->GetTooltip(context);
    tooltip.SetFirstFlag(false);
    tooltip.SetSecondFlag(false);
    // The map's tooltip hangs at a fixed point by the minimap, wherever the pointer is.
    uint32_t minimap = 0;
    // Without a main interface or minimap the packed position stays 0, and the fixed offsets are
    // then applied to that.
    if (m_mainInterface) {
        if (CMinimap* pic = m_mainInterface->GetMinimap()) minimap = pic->GetVisualPosition();
    }
    // The tooltip's number carries a packed point. The sums are packed again after adding X and Y
    // separately, so that one coordinate can't spill into the other.
    tooltip.SetNumber(static_cast<int32_t>(
        PackGuiPoint(GuiPointX(minimap) + MAP_TOOLTIP_OFFSET_X, GuiPointY(minimap) + MAP_TOOLTIP_OFFSET_Y)));
    return tooltip;
}

// Runs in phases: the first picks one source for the element, the second may overwrite that
// answer's title or text from key tables, the third is asked only if nothing was filled. Placement
// comes last and reads the number the phases left. A null element or an answer from the ledger
// returns early and skips placement.
CTooltip CGameIdler::GetTooltip(CGuiElement* element) {
    CTooltip tooltip;
    if (!element) return tooltip;
    const std::string type = element->GetName();
    const std::string& scope = element->GetOwnerTag();
    CCharacter* player = GetPlayerCharacter();
    // The shown ledger's header texts and cells answer first.
    if (IsLedgerShown() && m_ledger->GetTooltip(element, tooltip)) return tooltip;

    // ---- Phase 1: owners and views ----
    if (type == "button_close") {
        // The close buttons are tested before the owner tags, so one inside a view shows the close
        // text and the view is not asked.
        Title(tooltip, "BUTTON_CLOSE");
    } else if (type == "closebutton" || type == "remove_unit_from_selection_button") {
        Title(tooltip, "CLOSE");
    } else if (std::find_if(std::begin(VIEW_SCOPES), std::end(VIEW_SCOPES),
                            [&](const char* name) { return scope == name; }) != std::end(VIEW_SCOPES)) {
        // If the open views leave this empty, phase 3 asks again for some of the same tags, such
        // as "court_view" and "plot_view", naming one particular view.
        tooltip = GetViewTooltip(element);
    } else if (type == "icon_gold") {
        // Without a player character the tooltip stays empty and the later phases get their turn.
        if (player) {
            CInternationalizedText title("STAT_WEALTH");
            title.AddString("CURRENT", Decimals(player->GetWealth().ToFloat(), "%.1f"));
            title.AddInt("MONTHLY", 0);
            tooltip.GetTitle() = title.GetString(GetLocalizationContext());
            Text(tooltip, "STAT_WEALTH_DESC");
        }
    } else if (IsOneOf(type, {"domesticpanel_slider_progress", "actual_slider", "ds_TrackButton",
                              "ds_SliderButton", "ds_downButton", "ds_upButton"})) {
        // Nothing.
    } else if (scope == "province_view" || StartsWith(scope, "settlement") ||
               scope == "character_select_province" || scope == "build_buildings_view" ||
               scope == "build_buildings_box") {
        tooltip = GetProvinceTooltip(element);
    } else if (type == "leader_maneuever" || type == "leader_siege" || type == "leader_fire" ||
               type == "leader_shock") {
        // Static, so the table is set up once. Its names repeat those in the condition above; a
        // name added to only one of the two places would have no effect here.
        static const SKeyRow LEADER[] = {{"leader_maneuever", "MANEUEVER", nullptr},
                                         {"leader_siege", "SIEGE", nullptr},
                                         {"leader_fire", "FIRE", nullptr},
                                         {"leader_shock", "SHOCK", nullptr}};
        ApplyKeyRow(LEADER, type, tooltip);
    } else if (StartsWith(type, "EventOptionButton") ||
               StartsWith(element->GetOwnName(), "EventOptionButton") ||
               IsOneOf(type, {"EventWindowMainCharPortrait", "EventWindowFromCharPortrait",
                              "FirstCharPortrait", "SecondCharPortrait"})) {
        // The prefix test lets numbered buttons such as "EventOptionButton2" through, and it is
        // made on both of the element's names.
        tooltip = GetEventTooltip(element);
    } else if (scope == CCombatView::OWNER_TAG || scope == "navy_option") {
        // With no combat view the tooltip stays empty, which sends the element on to phase 3.
        if (m_combatView) tooltip = m_combatView->GetTooltip(element);
    } else if (scope == CSiegeView::OWNER_TAG) {
        // The tag alone is not enough: the element must also belong to the siege view currently
        // held.
        if (m_siegeView && m_siegeView->Contains(element)) tooltip = m_siegeView->GetTooltip(element);
    } else if (scope == "CharacterInteractionWindow") {
        // Called for its effect on the window; no tooltip is set here, so the later phases may
        // still supply one.
        KeepInteractionWindowOpen(element);
    } else if (!scope.empty()) {
        // An owner this table does not name (the HUD's panels, the lobby): its own answer when it has one.
        tooltip = GetOwnerTooltip(element);
    }

    // ---- Phase 2: unit and combat controls, map modes, ledger ----
    if (type == "reorganizebutton") {
        // Two selected units give the normal title, three or more the refusing one. The text below
        // is the same in both cases.
        Title(tooltip, GetSelectionCount() >= 3 ? "NO_REORGANISE_UNITS" : "REORGANISE_UNITS");
        Text(tooltip, "REORGANISE_UNITS_DRO");
    } else if (type == "transferbutton") {
        Title(tooltip, "TRANSFER_SUB");
        // Either condition counts as disabled, so a button that is still enabled but shows sprite
        // value 3 also gets the siege text.
        const bool disabled = !element->IsEnabled() || element->GetSpriteValue() == 3;
        Text(tooltip, disabled ? "HAVE_UNITS_IN_SIEGE" : "TRANSFER_SUB_DRO");
    } else if (!ApplyKeyRow(PHASE2_ROWS, type, tooltip)) {
        // Looked up by owner tag, and only when the element's name has no row. These tables run
        // even after phase 1 has answered: "terrain" inside the combat view gets the title
        // COMBAT_TERRAIN but keeps the view's text, as its row has none.
        ApplyKeyRow(LEDGER_SCOPES, scope, tooltip);
    }

    // ---- Phase 3: the last resort ----
    if (tooltip.IsEmpty()) tooltip = GetMapAndTopBarTooltip(element);

    // ---- Placement: by the element, opening upwards in the lowest fifth of the screen ----
    const uint32_t at = element->GetVisualPosition();
    // Whatever number the answering source left is read as an offset from the element, so a source
    // that sets one must give a relative point, not a screen position.
    const uint32_t anchor = static_cast<uint32_t>(tooltip.GetNumber());
    int32_t x = GuiPointX(anchor) + GuiPointX(at);
    int32_t y = GuiPointY(anchor) + GuiPointY(at);
    int32_t screenWidth = 0, screenHeight = 0;
    m_host.GetScreenSize(screenWidth, screenHeight);
    // The offset is already included in y. On a screen 1000 high, y = 810 stays 810 and clears the
    // flag, while y = 800 is not above the limit and becomes 864. With a reported height of 0, any
    // positive y takes the upward branch.
    if (y > 0.8 * screenHeight) {
        tooltip.SetFirstFlag(false);
    } else {
        y += 64;
    }
    // Written even when the tooltip is still empty, so that a caller filling it later has a
    // position.
    tooltip.SetNumber(static_cast<int32_t>(PackGuiPoint(x, y)));
    return tooltip;
}

// Reached from GetTooltip only when the earlier phases produced nothing. Owner tags are tested
// before names, so a tagged view's element never gets to the top bar rows, even if that view is
// absent.
CTooltip CGameIdler::GetMapAndTopBarTooltip(CGuiElement* element) {
    CTooltip tooltip;
    const std::string type = element->GetName();
    const std::string& scope = element->GetOwnerTag();
    CCharacter* player = GetPlayerCharacter();
    bool trim = true;

    if (scope == "unit_mapicon" || scope == "combat_mapicon") {
        tooltip = m_inputHost->GetMapIconTooltip(element);
    } else if (scope == "hints") {
        tooltip = m_inputHost->GetHintTooltip(element);
        // Hints keep their leading and trailing whitespace; the other answers that reach the end
        // are trimmed.
        trim = false;
    } else if (scope == "diplomatic_view") {
        if (CView* view = GetView(VIEW_DIPLOMACY)) tooltip = view->GetTooltip(element);
    } else if (scope == "domain_view") {
        if (CView* view = GetView(VIEW_DOMAIN)) tooltip = view->GetTooltip(element);
    } else if (scope == "court_view") {
        // Tag and view constant differ here, and again for "character_view" below, so the constant
        // can't be derived from the tag.
        if (CView* view = GetView(VIEW_GOVERNMENT)) tooltip = view->GetTooltip(element);
    } else if (scope == "plot_view") {
        if (CView* view = GetView(VIEW_PLOTS)) tooltip = view->GetTooltip(element);
    } else if (scope == "character_view") {
        if (CView* view = GetView(VIEW_CHARACTERS)) tooltip = view->GetTooltip(element);
    } else if (scope == "grant_title_view") {
        if (CView* view = GetView(VIEW_CHARACTER)) tooltip = view->GetTooltip(element);
        // The second view is asked when the first gave no title. Its answer replaces the whole
        // tooltip, including any text the first one had set.
        if (tooltip.GetTitle().empty()) {
            if (CView* view = GetView(VIEW_CHARACTERS)) tooltip = view->GetTooltip(element);
        }
    } else if (type == "button_speedup" || type == "button_speeddown") {
        // Only a multiplayer client gets an answer; for the host and in single player the tooltip
        // stays empty.
        if (m_multiplayer && !m_host.IsHost()) Title(tooltip, "ONLY_HOST_SPEED");
    } else if (type == "domestictext_taxes_modifier" || type == "score") {
        // Nothing.
    } else if (type == "topbar_realm") {
        Title(tooltip, "TITLE_OVERVIEW");
        if (player) tooltip.GetText() = player->GetDemesne().GetPrimaryTitle()->GetName();
    } else if (type == "topbar_ruler_portrait" || type == "ruler_frame") {
        Title(tooltip, "RULER_OVERVIEW");
        if (player) {
            // The character fills a scratch tooltip, and only its title is carried over, becoming
            // the text under this element's own title.
            CTooltip own;
            player->GetTooltip(own);
            tooltip.GetText() = own.GetTitle();
        }
    } else if (type == "gold") {
        if (player) {
            // The \xA7 byte and the letter after it form a markup code. A hex escape swallows
            // every hex digit that follows, so a code letter from A to F would need the literal
            // split; Y, W, R and G end it by themselves.
            tooltip.GetTitle() = LocalizeKey("MONTHLY") + ": \xA7Y" +
                                 FixedToStringDecimals(player->GetEstimatedMonthlyIncome(), 2) + "\xA7W";
        }
    } else if (type == "top_honor") {
        if (player) {
            CInternationalizedText title("HONOR_TOPBAR");
            title.AddString("HONOR", FixedToStringDecimals(player->GetHonor(), 2));
            const CFixedPoint change = player->GetMonthlyHonor();
            std::string line = title.GetString(GetLocalizationContext()) + " \xA7W(";
            // The sign picks the code: below zero R, above zero G with a plus added by hand,
            // exactly zero Y. A monthly change of 1.5 thus shows a plus before the number, while a
            // negative value brings its own minus.
            line += change < CFixedPoint() ? "\xA7R" : change > CFixedPoint() ? "\xA7G+" : "\xA7Y";
            line += FixedToStringDecimals(change, 2) + "\xA7W)";
            tooltip.GetTitle() = line;
        }
    } else if (type == "icon_topbar_pause") {
        Title(tooltip, "TIME_PAUSE");
        if (m_multiplayer) {
            std::string text;
            // Named only while paused and when the pauser is known. Otherwise the text starts with
            // the newline of the first date entry, and passes through the trim at the end.
            if (m_paused && !m_pauser.empty())
                text = LocalizeKeyWithArgs("PAUSED_BY", "PLAYER", m_pauser, "", "");
            for (const std::pair<std::string, std::string>& entry : m_host.GetPlayerDates())
                text += "\n\xA7Y" + entry.first + "\xA7W: " + entry.second;
            tooltip.GetText() = text;
        }
    } else if (type == "icon_toolpane_minimize") {
        // Stays false if any window on the way down is absent or of another type, as dynamic_cast
        // of null gives null; the title then offers to maximize.
        bool shown = false;
        CFixedWindow* main = m_mainInterface ? m_mainInterface->GetMainWindow() : nullptr;
        auto* toolpane = main ? dynamic_cast<CFixedWindow*>(main->FindSubWindow("toolpane")) : nullptr;
        auto* log =
            toolpane ? dynamic_cast<CFixedWindow*>(toolpane->FindSubWindow("messagelog_window")) : nullptr;
        shown = log && log->IsShown();
        Title(tooltip, shown ? "MINIMIZE_MESSAGELOG" : "MAXIMIZE_MESSAGELOG");
    } else if (!ApplyKeyRow(TOP_BAR_ROWS, type, tooltip)) {
        // A name in no table returns the empty tooltip, which lets BuildTooltip fall back on
        // FillTooltipFromType.
        return tooltip;
    }
    if (trim) {
        tooltip.GetTitle() = TrimWhitespace(tooltip.GetTitle());
        tooltip.GetText() = TrimWhitespace(tooltip.GetText());
    }
    return tooltip;
}

// Holds at most one function per owner tag: a new one replaces the old, and an empty one removes
// the entry, harmlessly if there was none. Anything the function captures must stay alive until
// then.
void CGameIdler::SetTooltipOwner(const std::string& scope,
                                 std::function<CTooltip(const CGuiElement*)> owner) {
    if (owner) {
        m_tooltipOwners[scope] = std::move(owner);
    } else {
        m_tooltipOwners.erase(scope);
    }
}

CTooltip CGameIdler::GetOwnerTooltip(const CGuiElement* element) const {
    // Uses find, not operator[], so a lookup adds no empty entry that would throw when called.
    // SetTooltipOwner doesn't store empty functions for the same reason.
    const auto found = m_tooltipOwners.find(element->GetOwnerTag());
    return found != m_tooltipOwners.end() ? found->second(element) : CTooltip();
}

// Both values are zeroed first, so without graphics the caller gets 0 by 0 and not leftover
// values.
void CGameIdlerHost::GetScreenSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetResolution(width, height);
}
