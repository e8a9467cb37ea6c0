// CCharacterSelectEntry: filling a selection row from its character, its badges, traits and tooltips.
#include "source/ingame/characterselectentry.h"

#include <array>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/traitentry.h"
#include "source/ingame/viewelements.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/trait.h"

namespace {

// The title badges: the icons and the texts that count the titles of one tier.
const char* const kBadges[] = {"clan_leader", "daimyo", "daimyo_titles", "kokujin", "kokujin_titles"};

// Shows frame `frame` (1 the first) of an icon's sprite.
void SetIconFrame(CGuiElement* element, int32_t frame) {
    // Anything but an icon, null included, is ignored. The sprite's own value counts from 0, so
    // frame 1 is stored as 0; an unchanged value is not set again.
    if (auto* icon = dynamic_cast<CIcon*>(element)) {
        if (icon->GetFrameValue() != frame - 1) icon->SetFrameValue(frame - 1);
    }
}

// A badge kept hidden, or shown.
void ShowBadge(CGuiElement* element, bool shown) {
    if (!element) return;
    // Hidden for good: a badge stays hidden when its row's window is shown again.
    if (shown) {
        // The lasting hide has to be lifted before Show, as it outlasts a plain show.
        element->ClearHideForever();
        element->Show();
    } else {
        element->HideForever();
    }
}

}  // namespace

// A new row holds the null character, so m_character can be used without a null test from the
// start. Its elements stay as the window type made them until SetCharacter gets another character
// or OnShow runs.
CCharacterSelectEntry::CCharacterSelectEntry(CCharacterSelectionView& list, CGameIdler& owner,
                                             const std::string& tag)
    : CGuiEntry(owner.GetGui(), WINDOW_TYPE),
      m_list(list),
      m_owner(owner),
      m_tag(tag),
      m_character(GetNullCharacter()),
      m_portraitCallback(this, [] {
          CMemberCallback<CCharacterSelectEntry>::Handlers handlers;
          handlers.onClick = &CCharacterSelectEntry::OnPortraitClick;
          return handlers;
      }()) {
    if (auto* portrait = dynamic_cast<CGuiIconElement*>(Find("portrait_button")))
        portrait->AddCallback(&m_portraitCallback);
    if (CFixedWindow* window = GetWindow()) window->SetViewName(m_tag);
}

CCharacterSelectEntry::~CCharacterSelectEntry() {
    // A GUI that went first took the row's window with it.
    CGui* gui = m_owner.GetGui();
    // The window counts as alive only if the owner still has a GUI, that GUI is the global one and
    // it still knows the window. If one of these fails, the row gives up its pointer before the
    // base class is destroyed.
    if (GetWindow() && !(gui && CGui::GetGlobal() == gui && gui->IsLive(GetWindow()))) ForgetWindow();
}

// The first lookup that succeeds wins: children, then icons, list boxes and text boxes. The kind
// of element therefore varies, and callers cast it; null means no window or no such name.
CGuiElement* CCharacterSelectEntry::Find(const std::string& name) const {
    CFixedWindow* window = GetWindow();
    if (!window) return nullptr;
    if (CGuiElement* child = window->FindChild(name)) return child;
    if (CIcon* icon = window->GetIcon(name)) return icon;
    if (CListBoxElement* list = window->GetListBox(name)) return list;
    return window->GetInstantTextBox(name);
}

// Works on text boxes and window buttons and passes over other elements or a missing one.
// Comparing first spares setting a text that is already shown.
void CCharacterSelectEntry::SetText(const std::string& name, const std::string& text) const {
    CGuiElement* element = Find(name);
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        if (box->GetCurrentText() != text) box->SetText(text);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        if (button->GetButtonText() != text) button->SetText(text);
    }
}

// Null becomes the null character here, which keeps m_character free of null for Refresh,
// ShowTraits and GetTooltip.
void CCharacterSelectEntry::SetCharacter(CCharacter* character, int32_t acceptance) {
    if (!character) character = GetNullCharacter();
    if (character == m_character) return;
    m_character = character;
    SetIconFrame(Find("ai_accept_icon"), acceptance);
    Refresh();
}

// Refresh does not touch the traits, so their list is filled separately.
void CCharacterSelectEntry::OnShow() {
    Show();
    Refresh();
    ShowTraits();
}

void CCharacterSelectEntry::Refresh() {
    if (!GetWindow()) return;
    CCharacter* character = m_character;
    const CCharacter* player = m_owner.GetPlayerCharacter();
    UpdatePortrait(m_owner.GetGui() ? m_owner.GetGui()->GetGraphics() : nullptr, Find("portrait_button"),
                   character, true);
    // Tier 0 asks for frame 1 and SetIconFrame takes the one off again, so the stored value equals
    // the tier.
    SetIconFrame(Find("liege_charframe_50"), character->GetHighestTier() + 1);
    SetText("character_name",
            character->GetName().empty() ? character->GetBirthName() : character->GetName());
    SetText("character_military",
            "\xA7K" + std::to_string(GetCharacterSkill(*character, CAttributes::MARTIAL)));
    // The literal is split because C is a hexadecimal digit: written together, the escape would
    // read on as \xA7C. The same holds for F below, while the K above is no such digit and can
    // follow directly.
    SetText("character_diplomacy",
            "\xA7"
            "C" +
                std::to_string(GetCharacterSkill(*character, CAttributes::DIPLOMACY)));
    SetText("character_intrigue",
            "\xA7"
            "F" +
                std::to_string(GetCharacterSkill(*character, CAttributes::INTRIGUE)));
    SetText("character_age", std::to_string(character->GetAge()));
    // The dash remains when there is no player character to hold an opinion of.
    std::string opinion = "-";
    if (player) FormatOpinionValue(character, player, opinion);
    SetText("character_opinion", opinion);
    SetText("character_honor", FixedToStringDecimals(character->GetHonor(), 0));
    const CDynasty* dynasty = character->GetDynasty();
    CGuiElement* line = Find("character_dynasty");
    CGuiElement* shield = Find("dynasty_shield");
    // GetCharacterLabel uses the dynasty without testing it, so it is called only inside this
    // branch. Otherwise the line and the shield are hidden, and the old text stays behind unseen.
    if (dynasty && dynasty->IsValid()) {
        SetText("character_dynasty", GetCharacterLabel(character, player));
        if (line) line->Show();
        if (shield) shield->Show();
    } else {
        if (line) line->Hide();
        if (shield) shield->Hide();
    }
    RefreshBadges();
}

void CCharacterSelectEntry::RefreshBadges() {
    // Titles are counted by tier. Two titles of tier 3 and one of tier 2 give {0, 0, 1, 2, 0}: the
    // daimyo badge with "2", the kokujin badge with "1" and no clan_leader badge. Without titles,
    // or for an invalid character, all counts stay 0 and every badge is hidden.
    std::array<int32_t, 5> tiers{};
    const bool landed = IsValidCharacter(m_character) && m_character->GetDemesne().GetTitles().GetCount() > 0;
    if (landed) {
        for (auto* node = m_character->GetDemesne().GetTitles().GetHead(); node; node = node->GetNext()) {
            const int32_t tier = node->GetValue()->GetTier();
            // The range test keeps a tier outside 0 to 4 from writing beyond the array; such a
            // title is not counted.
            if (tier >= 0 && tier < static_cast<int32_t>(tiers.size())) ++tiers[static_cast<size_t>(tier)];
        }
    }
    ShowBadge(Find("clan_leader"), tiers[4] > 0);
    ShowBadge(Find("daimyo"), tiers[3] > 0);
    ShowBadge(Find("daimyo_titles"), tiers[3] > 0);
    ShowBadge(Find("kokujin"), tiers[2] > 0);
    ShowBadge(Find("kokujin_titles"), tiers[2] > 0);
    // A count is written only while its badge is shown; a hidden one keeps its last text.
    if (tiers[3] > 0) SetText("daimyo_titles", std::to_string(tiers[3]));
    if (tiers[2] > 0) SetText("kokujin_titles", std::to_string(tiers[2]));
}

void CCharacterSelectEntry::ShowTraits() {
    CFixedWindow* window = GetWindow();
    CListBoxElement* traits = window ? window->GetListBox("traits") : nullptr;
    if (!traits) return;
    // Cleared first, since each showing of the row would otherwise add the same traits again. The
    // new entries are handed to the list box and the row keeps no pointer to them; FindTraitEntry
    // reads them back from the list.
    traits->Clear();
    for (const CTrait* trait : m_character->GetTraits())
        traits->AddItem(new CTraitEntry(trait, m_owner.GetGui()), false);
    traits->Relayout();
    traits->Show();
}

void CCharacterSelectEntry::OnPortraitClicked() {
    // A row with the null character ignores the click, so the list is told only of valid choices.
    // The choice is reported before the list is hidden.
    if (!IsValidCharacter(m_character)) return;
    m_list.OnChosen(m_character);
    m_list.Hide();
}

const CTraitEntry* CCharacterSelectEntry::FindTraitEntry(const CGuiElement* element) const {
    CFixedWindow* window = GetWindow();
    CListBoxElement* traits = window ? window->GetListBox("traits") : nullptr;
    if (!traits || !element) return nullptr;
    for (CGuiEntry* item : traits->GetItems()) {
        // The element may lie inside an entry, so containment is tested and not equality. The
        // first item that contains it decides; if that is no trait entry the result is null.
        if (item->Contains(element)) return dynamic_cast<const CTraitEntry*>(item);
    }
    return nullptr;
}

CTooltip CCharacterSelectEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    // This test also guards the comparisons below: Find gives null for a missing child, which
    // would equal a null element.
    if (!element) return tooltip;
    const CCharacter* player = m_owner.GetPlayerCharacter();
    if (element == Find("portrait_button") || element == Find("portrait_prison_overlay")) {
        m_character->GetTooltip(tooltip);
        return tooltip;
    }
    if (element == Find("character_opinion")) {
        // Without a player character the tooltip stays empty, matching the dash in the row.
        if (player) GetOpinionTooltip(m_character, player, tooltip);
        return tooltip;
    }
    if (element == Find("dynasty_shield")) {
        tooltip.GetTitle() = m_character->GetDynasty()->GetNameText();
        return tooltip;
    }
    // The row's own elements and the traits are tried before the general element text, which
    // serves whatever is left.
    if (const CTraitEntry* trait = FindTraitEntry(element)) return trait->GetTooltip(element);
    viewelements::GetElementTooltipText(tooltip, element);
    return tooltip;
}

// The character must have a dynasty, as its name opens the label; each further part is joined with
// " - ". The player's heir with a living, landed father reads as dynasty, heir, then son or
// daughter of the father.
std::string CCharacterSelectEntry::GetCharacterLabel(const CCharacter* character, const CCharacter* player) {
    std::string label = character->GetDynasty()->GetNameText();
    if (player && player->GetHeir() == character) label += " - " + LocalizeKey("LABEL_HEIR");
    const CCharacter* father = character->GetFather();
    // The father is named only while he lives and holds a title. In every other case a valid job
    // title takes that place, so the two never appear together.
    if (IsValidCharacter(father) && father->IsLiving() && father->GetDemesne().GetTitles().GetCount() > 0) {
        label += " - " + MakeFromKeyWith1(character->IsFemale() ? "DAUGHTER_OF" : "SON_OF", "PARENT",
                                          father->GetFullName());
    } else if (const CJobTitle* job = character->GetJobTitle()) {
        if (job->IsValid()) label += " - " + job->GetLocalizedName();
    }
    if (player) {
        // A missing database or an empty slot gives null, and that promise is passed over. The two
        // promises are tested separately, so both can end the same label.
        const COpinionModifierDatabase* modifiers = GetOpinionModifierDatabase();
        const COpinionModifier* kokujin =
            modifiers ? modifiers->GetSlot(OPINION_SLOT_PROMISED_KOKUJIN_TITLE) : nullptr;
        const COpinionModifier* daimyo =
            modifiers ? modifiers->GetSlot(OPINION_SLOT_PROMISED_DAIMYO_TITLE) : nullptr;
        if (kokujin && character->HasOpinionModifier(player, kokujin))
            label += " - " + LocalizeKey("promised_kokujin_title");
        if (daimyo && character->HasOpinionModifier(player, daimyo))
            label += " - " + LocalizeKey("promised_daimyo_title");
    }
    return label;
}
