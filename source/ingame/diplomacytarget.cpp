// CDiplomacyView: the target panel: portrait, figures, opinions, whereabouts, the relations list and the
// tooltips of these elements.
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/ingame/diplomacyview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/panelchildren.h"
#include "source/ingame/relationlines.h"
#include "source/map/modifier.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

using namespace panelchildren;

// Fills the target's half of the panel and answers for its clicks and tooltips. Each method that
// reads the target gets it from ResolveTarget and treats an invalid character as nothing to show.
// Refresh calls UpdateTargetPortrait first, then UpdateRelations and UpdateTargetInfo; texts go
// out through SetShownText, which also records them. A relation line carries its title index in
// the button's m_userWord, which HandleClick hands to OnRelationClicked to open the diplomacy view
// on that title's holder. FillPanelTooltip is given the hovered element's name by GetTooltip.
void CDiplomacyView::UpdateTargetPortrait() {
    CCharacter* target = ResolveTarget();
    const bool child = IsValidCharacter(target) && target->GetAge() < CCharacter::GetAdultAge();
    // True when the target goes from adult to child or back since the last call, be it through a
    // new target or the same one growing up. It is passed on as the last argument of
    // UpdatePortrait.
    const bool force = child != m_targetWasChild;
    m_targetWasChild = child;
    CFixedWindow* window = GetWindow();
    if (!window) return;
    UpdatePortrait(GetScreen().GetGraphics(), window->FindChild("target"), target, force);
    // Frames count from 1 here: tier 3 gives frame 4, which a button takes as it is and an icon as
    // 3. An invalid target gets frame 1, so 0 for an icon.
    const int32_t frame = IsValidCharacter(target) ? target->GetHighestTier() + 1 : 1;
    if (CIcon* icon = Icon(window, "target_frame")) icon->SetFrameValue(frame - 1);
    if (CWindowButton* button = Button(window, "target_frame")) button->SetRestFrame(frame);
}

void CDiplomacyView::UpdateTargetInfo() {
    CCharacter* target = ResolveTarget();
    // Returning here leaves the texts of the last valid target in place.
    if (!IsValidCharacter(target)) return;
    CCharacter* player = GetScreen().GetPlayerCharacter();
    std::string name;
    SetShownText("name", GetCharacterFullName(target, name));
    SetShownText("born", std::to_string(target->GetAge()));
    SetShownText("wealth", FixedToStringDecimals(target->GetWealth(), 0));
    SetShownText("honor", FixedToStringDecimals(target->GetHonor(), 0));
    SetShownText("diplomacy", std::to_string(target->GetOwnAttribute(CAttributes::DIPLOMACY)));
    SetShownText("martial", std::to_string(target->GetOwnAttribute(CAttributes::MARTIAL)));
    SetShownText("intrigue", std::to_string(target->GetOwnAttribute(CAttributes::INTRIGUE)));
    // Also covers an invalid player, so the two opinions below are only computed between two
    // different valid characters; otherwise both show a dash.
    const bool self = !IsValidCharacter(player) || player == target;
    // The two directions differ: opinion01 is what the target thinks of the player, opinion02 what
    // the player thinks of the target. FillPanelTooltip has to keep the same order.
    SetShownText("opinion01", self ? std::string("-") : std::to_string(target->CalcOpinionOf(player)));
    SetShownText("opinion02", self ? std::string("-") : std::to_string(player->CalcOpinionOf(target)));
    SetShownText("dynasty", target->GetDynasty()->GetName());
    std::string activity;
    // The first case that fits wins, so a dead ronin is shown as dead. A living character who is
    // no ronin shows his location, or a dash if he has none or its id is 0.
    if (IsDeadForView(target)) {
        activity = LocalizeKey("DEAD");
    } else if (target->IsRonin()) {
        activity = LocalizeKey("alert_ronin_instant");
    } else {
        CProvince* location = target->GetLocation();
        activity = location && location->GetId() != 0 ? location->GetName() : std::string("-");
    }
    SetShownText("activity", activity);
}

void CDiplomacyView::UpdateRelations() {
    // Cleared before the target is checked, so that an invalid target ends with an empty list
    // instead of the previous one's relations.
    m_relationLines.clear();
    CCharacter* target = ResolveTarget();
    CFixedWindow* window = GetWindow();
    CListBoxElement* list = window ? window->GetListBox("list_relations") : nullptr;
    if (list) list->Clear();
    if (!IsValidCharacter(target)) return;
    std::vector<std::string> lines;
    std::vector<int32_t> titles;
    CGui* gui = GetScreen().GetGui();
    CollectRelationLines(gui, "diplo_status_option", "status_text", target, lines, titles);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SRelationLine line;
        line.text = lines[i];
        // A line without a matching title gets -1, which OnRelationClicked ignores.
        line.title = i < titles.size() ? titles[i] : -1;
        m_relationLines.push_back(line);
        // The record in m_relationLines is kept even when there is no list or GUI to draw it in.
        if (!list || !gui) continue;
        auto* entry = new CGuiEntry(gui, "diplo_status_option");
        SetText(entry->GetWindow(), "status_text", line.text);
        if (CWindowButton* button = Button(entry->GetWindow(), "status_button")) {
            // The word is unsigned; -1 is stored as 0xFFFFFFFF and becomes -1 again when
            // HandleClick casts it back.
            button->m_userWord = static_cast<uint32_t>(line.title);
            button->AddCallback(&m_callback);
        }
        entry->SetViewName(OWNER_TAG);
        list->AddItem(entry, false);
    }
    if (list) list->Relayout();
}

// Moves the view to the holder of the clicked title. A negative index, an invalid title or a title
// without a valid holder leaves the view as it is.
void CDiplomacyView::OnRelationClicked(int32_t titleIndex) {
    CTitleDatabase* titles = GetTitleDatabase();
    CLandedTitle* title = titles && titleIndex >= 0 ? titles->GetLandedTitleByIndex(titleIndex) : nullptr;
    if (title && title->IsValid() && IsValidCharacter(title->GetHolder()))
        GetScreen().ShowDiplomacy(CNamedObjectRef(title->GetHolder()));
}

void CDiplomacyView::FillPanelTooltip(const std::string& name, CTooltip& tooltip) const {
    CCharacter* target = ResolveTarget();
    if (!IsValidCharacter(target)) return;
    CCharacter* player = GetScreen().GetPlayerCharacter();
    const bool self = !IsValidCharacter(player) || player == target;
    struct SStat {
        const char* element;
        const char* icon;
        const char* title;
        const char* body;
    };
    static const SStat STATS[] = {
        {"wealth", "icon_wealth", "STAT_WEALTH", "STAT_WEALTH_DESC"},
        {"", "icon_honor", "STAT_HONOR", "STAT_HONOR_DESC"},
        {"diplomacy", "icon_diplomacy", "STAT_DIPLOMACY", "STAT_DIPLOMACY_DESC"},
        {"martial", "icon_martial", "STAT_MARTIAL", "STAT_MARTIAL_DESC"},
        {"intrigue", "icon_intrigue", "STAT_INTRIGUE", "STAT_INTRIGUE_DESC"},
    };
    // The first match ends the search. The honor icon gets the general text here, while the
    // element "honor" falls through to the breakdown of the value further down.
    for (const SStat& stat : STATS) {
        if (name != stat.element && name != stat.icon) continue;
        tooltip.GetTitle() = LocalizeKey(stat.title);
        tooltip.GetText() = LocalizeKey(stat.body);
        return;
    }
    const CTextContext context = GetLocalizationContext();
    std::string full;
    if (name == "born" || name == "icon_age") {
        tooltip.GetTitle() = LocalizeKey("LEDGER_AGE");
        // The panel shows the age in years; the tooltip adds the date behind it, of death for a
        // dead target and of birth for a living one.
        const bool dead = IsDeadForView(target);
        tooltip.GetText() =
            LocalizeKey(dead ? "CH_DIED" : "CH_BORN") + ": \xA7Y" +
            (dead ? target->GetDeathDate() : target->GetBirthDate()).ToDisplayString(false, context) +
            "\xA7!";
    } else if (name == "honor") {
        tooltip.GetTitle() = LocalizeKey("HONOR");
        tooltip.GetText() =
            LocalizeKey("STAT_HONOR_DESC") + "\n" +
            target->GetModifierTotal().GetValueBreakdown(18, CFixedPoint::FromRaw(1000), 2, -1);
    } else if (name == "opinion01" && !self) {
        tooltip.GetTitle() = LocalizeKeyWithArgs(
            "OPINION_OF_CHAR", "CHAR", GetCharacterFullName(player, full), std::string(), std::string());
        // Called for the text it writes through the pointer; the returned number, already shown in
        // the panel, is dropped.
        target->CalcOpinionOf(player, &tooltip.GetText());
    } else if (name == "opinion02" && !self) {
        tooltip.GetTitle() = LocalizeKeyWithArgs(
            "PLAYERS_OPINION_OF", "CHAR", GetCharacterFullName(target, full), std::string(), std::string());
        player->CalcOpinionOf(target, &tooltip.GetText());
    } else if (name == "target") {
        target->GetTooltip(tooltip);
        // Appended after GetTooltip has filled the tooltip, so the click hint ends up below the
        // character's own text.
        tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
    }
}
