// CDynasticView: the character information panel ("character_info") and its tooltips; the family
// portraits and the vassal rows.
#include <algorithm>
#include <array>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/characters/objective.h"
#include "source/ingame/characterbrowserview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/traitentry.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"

namespace {

// Null when the screen has no GUI. The portrait code below passes the result on without a test of
// its own.
CGraphics* GraphicsOf(const CGameIdler& screen) {
    return screen.GetGui() ? screen.GetGui()->GetGraphics() : nullptr;
}

// The base value of an attribute kind: the base plus the whole points of his own modifier, at least 0.
int32_t BaseValue(const CCharacter& character, int32_t kind) {
    // Raw modifier values count thousandths and the division drops the fraction towards zero: a
    // base of 5 with a raw 2700 gives 7, with a raw -2700 it gives 3. A base of 1 with a raw -4000
    // would be -3 and is raised to 0.
    return std::max(0, character.GetAttributes().GetBase(kind) +
                           character.GetModifierTotal().GetValue(AttributeKindToIndex(kind)).GetRaw() / 1000);
}

// The hex escape ends at the first character that is no hex digit, so Y and W stay separate
// letters. A mark starting with A to F or a digit would be swallowed by the escape and needs a
// split string literal.
std::string DateLine(const char* key, CDate date) {
    return LocalizeKey(key) + ": \xA7Y" + date.ToDisplayString(false, GetLocalizationContext()) + "\xA7W";
}

std::string BornOrDied(const CCharacter& character) {
    return IsDeadForView(&character) ? DateLine("CH_DIED", character.GetDeathDate())
                                     : DateLine("CH_BORN", character.GetBirthDate());
}

// Ties the elements of one attribute to its kind. The first three fields are child names in the
// panel; stat is a localisation key, which with "_DESC" added also gives the long text.
// UpdateCharacterStats fills the texts from these rows and GetCharacterInfoTooltip explains them,
// so a row added to the table is served by both.
struct SAttributeNames {
    const char* base;
    const char* effective;
    const char* icon;
    const char* stat;
    int32_t kind;
};
const SAttributeNames kAttributes[] = {
    {"martial", "martial2", "icon_martial", "STAT_MARTIAL", CAttributes::MARTIAL},
    {"diplomacy", "diplomacy2", "icon_diplomacy", "STAT_DIPLOMACY", CAttributes::DIPLOMACY},
    {"intrigue", "intrigue2", "icon_intrigue", "STAT_INTRIGUE", CAttributes::INTRIGUE},
};

// Sets the click handler alone; the other handlers keep what the Handlers type starts them with.
void ClickHandlers(CMemberCallback<CDynasticPortraitEntry>::Handlers& handlers,
                   CMemberCallback<CDynasticPortraitEntry>::WithElement handler) {
    handlers.onClick = handler;
}

}  // namespace

// ---- The panel ----

void CDynasticView::UpdateCharacterInfo() {
    // Without the window or a valid character the method leaves before touching anything, so the
    // elements keep their former content. The opinions, the marks of death and the row of wives
    // are not filled here but in ShowTimeElements; a complete panel needs both calls.
    CFixedWindow* info = Info();
    if (!info || !IsValidCharacter(m_character)) return;
    CGameIdler& screen = GetScreen();
    const CCharacter* player = screen.GetPlayerCharacter();
    UpdatePortrait(GraphicsOf(screen), viewelements::Find(info, "portrait"), m_character, true);
    // The player's own heir by the succession; another's, the first in line of his title.
    const CCharacter* heir =
        m_character == player ? m_character->GetHeir() : m_character->GetPrimaryOrEmployerTitle()->GetHeir();
    // A character who stands first in line for his own title counts as having no heir, or the
    // panel would show him twice.
    const bool hasHeir = IsValidCharacter(heir) && heir != m_character;
    CGuiElement* heirPortrait = viewelements::Find(info, "portrait_heir");
    CGuiElement* heirFrame = viewelements::Find(info, "heir_frame");
    if (hasHeir) {
        UpdatePortrait(GraphicsOf(screen), heirPortrait, heir, true);
        // Frames start at 1 and tiers at 0, hence the added one: tier 3 picks frame 4. The same
        // rule serves the other portrait frames below.
        viewelements::SetFrame(heirFrame, heir->GetHighestTier() + 1);
    }
    // Hiding both elements is what clears a former heir: without a new one the portrait is not
    // redrawn and still holds the old picture.
    viewelements::SetShown(heirPortrait, hasHeir);
    viewelements::SetShown(heirFrame, hasHeir);
    viewelements::SetFrame(info, "charframe_150", m_character->GetHighestTier() + 1);
    viewelements::SetText(info, "name", m_character->GetFullName());
    viewelements::SetText(info, "dynasty", m_character->GetDynasty()->GetNameText());
    viewelements::SetText(info, "main_title", m_character->GetStatusText());
    std::string activity;
    // The order decides: death comes before the state of a ronin, and the location is read for
    // neither of them.
    if (IsDeadForView(m_character)) {
        activity = LocalizeKey("DEAD");
    } else if (m_character->IsRonin()) {
        activity = LocalizeKey("alert_ronin_instant");
    } else {
        const CProvince* location = m_character->GetLocation();
        // A province with an id of 0 or less counts as no place, just as a missing one does, and
        // shows "-".
        activity = !location || location->GetId() <= 0 ? std::string("-") : location->GetName();
    }
    viewelements::SetText(info, "activity", activity);
    FillTraits();
    UpdateTitleCounts();
    UpdateCharacterStats();
    // The clan's shield: the arms of the clan head's dynasty (titles keep no arms of their own).
    CGuiElement* shield = viewelements::Find(info, "shield");
    // The title only decides whether a shield appears; the arms come from the clan head. The tests
    // run from left to right, so the arms are drawn after both have passed, and a failure to draw
    // them hides the shield too.
    const CLandedTitle* title = ShieldTitle();
    const CCharacter* clanHead = m_character->GetClan()->GetHolder();
    if (title && title->IsValid() && IsValidCharacter(clanHead) &&
        viewelements::ShowCoatOfArms(shield, clanHead->GetDynasty())) {
        viewelements::ReleaseAndShow(shield);
    } else {
        viewelements::HideAndKeep(shield);
    }
    CGuiElement* plot = viewelements::Find(info, "character_plot");
    // The frame is enough here, so no address for the tooltip key is passed;
    // GetCharacterInfoTooltip calls the same function with one. A result of 0 or less means no
    // mark, and the element is hidden with its old frame left in place.
    const int32_t frame = PlotMarkFrame(*m_character, player, nullptr);
    if (frame > 0) viewelements::SetFrame(plot, frame);
    viewelements::SetShown(plot, frame > 0);
    info->SetViewName(INFO_TAG);
}

// The title that stands for the character's allegiance: the primary title of his employer's
// demesne, or the first old holding when the employer is dead. The result can be null or invalid,
// and both callers test for that.
CLandedTitle* CDynasticView::ShieldTitle() const {
    const CCharacter* employer = m_character->GetEmployer();
    // The employer is kept if either test accepts him. When he is missing or fails both, the
    // character takes his place, so the pointer can be used without a null test afterwards.
    if (!IsValidCharacter(employer) && !(employer && employer->IsValid())) employer = m_character;
    return IsDeadForView(employer) ? employer->GetDemesne().GetFirstOldHolding()
                                   : m_character->GetEmployerDemesne().GetPrimaryTitle();
}

// Empties the box and makes one entry for each trait, so repeated calls do not pile up entries.
// The box receives the entries and no pointer to them is kept here; the tooltip code finds them
// again through the box's items. Arrange runs once, after the last entry.
void CDynasticView::FillTraits() {
    CFixedWindow* info = Info();
    auto* box = info ? info->GetOverlappingElementsBox("traits") : nullptr;
    if (!box) return;
    box->DeleteAll();
    for (const CTrait* trait : m_character->GetTraits())
        box->AddItem(new CTraitEntry(trait, GetScreen().GetGui()), false);
    box->Arrange();
}

// Counts the titles by tier and shows three of the six counts. Holdings of tiers 2, 2 and 3 give
// "2" in hatamoto_titles, "1" in daimyo_titles and no clan_leader mark, which needs at least one
// title of tier 4. For a dead character the old holdings are counted instead of the present
// titles.
void CDynasticView::UpdateTitleCounts() {
    CFixedWindow* info = Info();
    std::array<int32_t, 6> tiers{};
    const CDemesne& demesne = m_character->GetDemesne();
    const CList<CLandedTitle*>& titles =
        IsDeadForView(m_character) ? demesne.GetOldHoldings() : demesne.GetTitles();
    for (auto* node = titles.GetHead(); node; node = node->GetNext()) {
        const int32_t tier = node->GetValue()->GetTier();
        // The tier is used as an index, so one below 0 or above 5 is skipped rather than written
        // outside the array.
        if (tier >= 0 && tier < static_cast<int32_t>(tiers.size())) ++tiers[static_cast<size_t>(tier)];
    }
    CGuiElement* leader = viewelements::Find(info, "clan_leader");
    if (tiers[4] > 0) {
        viewelements::ReleaseAndShow(leader);
    } else {
        viewelements::HideAndKeep(leader);
    }
    viewelements::SetText(info, "daimyo_titles", std::to_string(tiers[3]));
    viewelements::SetText(info, "hatamoto_titles", std::to_string(tiers[2]));
}

void CDynasticView::UpdateCharacterStats() {
    CFixedWindow* info = Info();
    // Despite its name the element "born" shows the age in years; the date of birth or death is in
    // its tooltip.
    viewelements::SetText(info, "born", std::to_string(m_character->GetAge()));
    viewelements::SetText(info, "wealth", FixedToStringDecimals(m_character->GetWealth(), 1));
    viewelements::SetText(info, "honor", FixedToStringDecimals(m_character->GetHonor(), 1));
    // The base value stands plain and the effective one in brackets, for example "7" and "(9)".
    for (const SAttributeNames& attribute : kAttributes) {
        viewelements::SetText(info, attribute.base, std::to_string(BaseValue(*m_character, attribute.kind)));
        viewelements::SetText(info, attribute.effective,
                              "(" + std::to_string(m_character->GetEffectiveAttribute(attribute.kind)) + ")");
    }
}

// Fills the parts that UpdateCharacterInfo leaves alone: the mark of death, both opinions, the
// mark for dead spouses and the row of wives.
void CDynasticView::ShowTimeElements() {
    CFixedWindow* info = Info();
    const CCharacter* player = GetScreen().GetPlayerCharacter();
    const bool dead = IsDeadForView(m_character);
    viewelements::SetShown(info, "character_dead", dead);
    // The placeholder stays for the player himself, for a dead character and when there is no
    // valid player.
    std::string opinion = "- / -";
    if (m_character != player && !dead && IsValidCharacter(player)) {
        // The placeholder is removed before the string is handed over to be filled, so it cannot
        // end up beside the value.
        opinion.clear();
        FormatOpinionValue(m_character, player, opinion);
    }
    viewelements::SetText(info, "opinion_text", opinion);
    const CCharacter* liege = LiegeOf(m_character);
    std::string liegeOpinion = "- / -";
    if (IsValidCharacter(liege) && !IsDeadForView(liege) && !dead) {
        liegeOpinion.clear();
        FormatOpinionValue(m_character, liege, liegeOpinion);
    }
    viewelements::SetText(info, "liege_opinion", liegeOpinion);
    // The mark of a widow or widower: only when a spouse has died (its tooltip lists them).
    bool widowed = false;
    for (auto* node = m_character->GetSpouses().GetHead(); node; node = node->GetNext())
        widowed = widowed || IsDeadForView(node->GetValue());
    viewelements::SetShown(info, "spouse_dead", widowed);
    FillOtherWives();
}

// Rebuilds the row from nothing on each call. The old entries go first; an entry takes its
// callback off its window in its destructor, so entries can be replaced while the panel stays
// open.
void CDynasticView::FillOtherWives() {
    CFixedWindow* info = Info();
    auto* box = info ? info->GetOverlappingElementsBox("other_wives") : nullptr;
    if (!box) return;
    box->DeleteAll();
    // Newest first, the dead among them; the betrothed last.
    for (auto* node = m_character->GetSpouses().GetTail(); node; node = node->GetPrevious()) {
        CCharacter* spouse = node->GetValue();
        if (spouse && spouse->IsValid())
            box->AddItem(new CDynasticPortraitEntry(*this, GetScreen(), spouse), false);
    }
    if (CCharacter* betrothed = m_character->GetBetrothed(); IsValidCharacter(betrothed))
        box->AddItem(new CDynasticPortraitEntry(*this, GetScreen(), betrothed), false);
    box->Show();
    box->Arrange();
    box->SetViewName(OWNER_TAG);
}

// Finds the text by comparing the element with the named children of the panel; the first branch
// that matches returns. An element that matches nothing gets an empty tooltip.
CTooltip CDynasticView::GetCharacterInfoTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    CFixedWindow* info = Info();
    if (!info || !element) return tooltip;
    const CCharacter* player = GetScreen().GetPlayerCharacter();
    const CCharacter& shown = *m_character;
    // A name the window does not have gives null, which cannot match because a null element has
    // already been turned away.
    const auto is = [info, element](const char* name) { return element == info->FindChild(name); };
    // A tooltip the window type gives the element itself.
    if (viewelements::GetElementTooltipText(tooltip, element)) return tooltip;
    // The title comes from the key that PlotMarkFrame sets and the text from the ambition. The two
    // are decided separately, so either can be empty.
    if (is("character_plot")) {
        const char* key = nullptr;
        PlotMarkFrame(shown, player, &key);
        if (key) tooltip.GetTitle() = LocalizeKey(key);
        if (CCharacterBrowserView::IsAmbitionShown(shown, player, GetScreen().GetHost().IsShowingAllPlots()))
            tooltip.GetText() = shown.GetAmbition()->GetDescription();
        return tooltip;
    }
    // The heir is found by the character id in the portrait's second tag, not worked out anew, so
    // the tooltip speaks of the person in the picture. An id that leads to no character makes the
    // cast give null and ends in the text for a missing heir.
    if (is("portrait_heir")) {
        const CCharacter* heir = nullptr;
        if (CGuiElement* portrait = info->FindChild("portrait_heir"))
            heir = dynamic_cast<const CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, portrait->GetTagB())));
        if (IsValidCharacter(heir)) {
            heir->GetTooltip(tooltip);
            if (!IsDeadForView(heir)) tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
        } else {
            tooltip.GetTitle() = LocalizeKey("NO_VALID_HEIR");
        }
        // An addition for the player's own panel: the explanation goes below whatever title was
        // set above.
        if (!IsValidCharacter(shown.GetHeir()) && &shown == player)
            tooltip.GetTitle() += "\n" + LocalizeKey("NO_VALID_HEIR_DESC");
        return tooltip;
    }
    if (is("portrait") || is("charframe_150")) {
        shown.GetTooltip(tooltip);
        if (&shown != player) tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
        return tooltip;
    }
    if (is("opinion_text")) {
        if (&shown != player && IsValidCharacter(player)) GetOpinionTooltip(&shown, player, tooltip);
        return tooltip;
    }
    if (is("liege_opinion")) {
        const CCharacter* liege = shown.GetLiege();
        if (IsValidCharacter(liege) && !IsDeadForView(liege)) GetOpinionTooltip(&shown, liege, tooltip);
        return tooltip;
    }
    if (is("spouse_dead")) {
        // One line for each dead spouse, matching the test that shows this mark in
        // ShowTimeElements.
        for (auto* node = shown.GetSpouses().GetHead(); node; node = node->GetNext())
            if (IsDeadForView(node->GetValue())) tooltip.GetTitle() += DiedLine(node->GetValue()) + "\n";
        return tooltip;
    }
    if (is("shield")) {
        if (const CLandedTitle* title = ShieldTitle(); title && title->IsValid())
            // The clan whose arms the shield shows: his own.
            tooltip.GetTitle() = shown.GetClan()->GetName();
        return tooltip;
    }
    if (is("character_dead")) {
        tooltip.GetTitle() = DiedLine(&shown);
        return tooltip;
    }
    if (is("dynastic_shield")) {
        tooltip.GetTitle() = shown.GetDynasty()->GetNameText();
        return tooltip;
    }
    if (is("name")) {
        tooltip.GetTitle() = shown.GetTitledName();
        return tooltip;
    }
    if (is("icon_age")) {
        tooltip.GetTitle() = LocalizeKey("LEDGER_AGE");
        tooltip.GetText() = BornOrDied(shown);
        return tooltip;
    }
    if (is("born")) {
        tooltip.GetTitle() = BornOrDied(shown);
        return tooltip;
    }
    if (is("icon_wealth") || is("icon_honor")) {
        // The key serves twice: "STAT_HONOR" is the title and "STAT_HONOR_DESC" the text.
        const char* key = is("icon_wealth") ? "STAT_WEALTH" : "STAT_HONOR";
        tooltip.GetTitle() = LocalizeKey(key);
        tooltip.GetText() = LocalizeKey(std::string(key) + "_DESC");
        return tooltip;
    }
    if (is("wealth")) {
        tooltip.GetTitle() = LocalizeKey("MONTHLY") + ": \xA7Y" +
                             FixedToStringDecimals(shown.GetEstimatedMonthlyIncome(), 2) + "\xA7W";
        return tooltip;
    }
    if (is("honor")) {
        tooltip.GetTitle() =
            MakeFromKeyWith1("HONOR_TOPBAR", "HONOR", FixedToStringDecimals(shown.GetHonor(), 2));
        // A raw 1000 is one whole, as raw values count thousandths.
        tooltip.GetText() = shown.GetModifierTotal().GetValueBreakdown(18, CFixedPoint::FromRaw(1000), 2, -1);
        return tooltip;
    }
    for (const SAttributeNames& attribute : kAttributes) {
        if (is(attribute.icon)) {
            tooltip.GetTitle() = LocalizeKey(attribute.stat);
            tooltip.GetText() = LocalizeKey(std::string(attribute.stat) + "_DESC");
            return tooltip;
        }
        if (is(attribute.base)) {
            // The title shows the sum after the limit at 0, while the text lists the unlimited
            // parts. With a base of 2 and a modifier of -5 the title says 0, although the parts
            // below add up to -3.
            tooltip.GetTitle() = GetAttributeModifierName(attribute.kind) + ": \xA7Y" +
                                 std::to_string(BaseValue(shown, attribute.kind)) + "\xA7W";
            tooltip.GetText() = LocalizeKey("BASE") + ": \xA7Y" +
                                std::to_string(shown.GetAttributes().GetBase(attribute.kind)) + "\xA7W\n" +
                                shown.GetModifierTotal().GetValueBreakdown(
                                    AttributeKindToIndex(attribute.kind), CFixedPoint::FromRaw(1000), 0, -1);
            return tooltip;
        }
        if (is(attribute.effective)) {
            tooltip.GetTitle() = LocalizeKey("EFFECTIVE") + " " + GetAttributeModifierName(attribute.kind) +
                                 ": \xA7Y" + std::to_string(shown.GetEffectiveAttribute(attribute.kind)) +
                                 "\xA7W";
            tooltip.GetText() = shown.GetAttributeBreakdown(attribute.kind);
            return tooltip;
        }
    }
    if (is("main_title") || is("job")) {
        tooltip.GetTitle() = shown.GetStatusText();
        return tooltip;
    }
    // Traits come last because they have no fixed names: the entry that contains the element
    // answers for it.
    if (auto* traits = info->GetOverlappingElementsBox("traits")) {
        for (CGuiEntry* item : traits->GetItems()) {
            if (item->Contains(element))
                if (auto* trait = dynamic_cast<CTraitEntry*>(item)) return trait->GetTooltip(element);
        }
    }
    return tooltip;
}

// ---- The family portraits ----

CDynasticPortraitEntry::CDynasticPortraitEntry(CDynasticView& view, CGameIdler& screen, CCharacter* character)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_screen(screen),
      m_character(character ? character : GetNullCharacter()),
      m_portraitCallback(this, [] {
          CMemberCallback<CDynasticPortraitEntry>::Handlers handlers;
          ClickHandlers(handlers, &CDynasticPortraitEntry::OnPortraitClicked);
          return handlers;
      }()) {
    // A null character was replaced by the null character object above, so the methods of this
    // class use m_character without a null test.
    CFixedWindow* window = GetWindow();
    if (!window) return;
    // Clicks are registered for a valid character alone. The elements hold the address of a member
    // of this entry, which is why the destructor has to take it back.
    if (m_character->IsValid()) {
        for (const char* name : {"portrait", "charframe_50"})
            if (auto* element = dynamic_cast<CGuiIconElement*>(window->FindChild(name)))
                element->AddCallback(&m_portraitCallback);
    }
    UpdatePortrait(GraphicsOf(screen), viewelements::Find(window, "portrait"), m_character, false);
    viewelements::SetFrame(window, "charframe_50", m_character->GetHighestTier() + 1);
    viewelements::SetShown(window, "character_dead", m_character->IsValid() && IsDeadForView(m_character));
}

// Takes the callback off the window's elements before the member it points to is gone.
CDynasticPortraitEntry::~CDynasticPortraitEntry() {
    CGui* gui = m_screen.GetGui();
    // The window may have gone before the entry. It counts as alive only if the screen's GUI is
    // still the global one and still knows the window; otherwise the pointer is dropped unused.
    // GetWindow is therefore asked again below instead of being kept from before.
    if (GetWindow() && !(gui && CGui::GetGlobal() == gui && gui->IsLive(GetWindow()))) ForgetWindow();
    if (CFixedWindow* window = GetWindow()) {
        for (const char* name : {"portrait", "charframe_50"})
            if (auto* element = dynamic_cast<CGuiIconElement*>(window->FindChild(name)))
                element->RemoveCallback(&m_portraitCallback);
    }
}

// The mark is set again after the base class has shown the entry, so it is right whatever that did
// to the children, and a death since the entry was made is noticed.
void CDynasticPortraitEntry::Show() {
    CGuiEntry::Show();
    viewelements::SetShown(GetWindow(), "character_dead",
                           m_character->IsValid() && IsDeadForView(m_character));
}

void CDynasticPortraitEntry::OnPortraitClicked(CGuiElement* /*element*/) {
    // The second half lets the dead through as well, so a late spouse's panel can be opened from
    // the row.
    if (IsValidCharacter(m_character) || (m_character->IsValid() && IsDeadForView(m_character)))
        m_screen.ShowCharacter(m_character);
}

CTooltip CDynasticPortraitEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    CFixedWindow* window = GetWindow();
    if (window && element && element == window->FindChild("character_dead")) {
        tooltip.GetTitle() = DiedLine(m_character);
        return tooltip;
    }
    // Any element other than the mark of death, even a null one, gets the character's own tooltip.
    // The hint about the right click is added for the living.
    m_character->GetTooltip(tooltip);
    if (m_character->IsValid() && !IsDeadForView(m_character))
        tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
    return tooltip;
}

// ---- The vassal rows ----

std::string CDynasticVassalEntry::StrengthText(int64_t troops, int64_t liegeTroops) {
    // A liege without troops gives no share: "0", not the "-0" that the ratio's marker -1 would print.
    if (liegeTroops <= 0) return "0";
    // His realm's troops against his liege's, in whole percent (64 bits: no overflow for large realms).
    return std::to_string(troops * 100 / liegeTroops);
}

// Builds the line with provinces, vassals and strength; it is empty for a character without
// provinces.
std::string CDynasticVassalEntry::SizeText(const CCharacter* character) {
    const int32_t provinces = character->GetDemesne().GetProvinceCount();
    if (provinces < 1) return std::string();
    const int32_t vassals = static_cast<int32_t>(character->GetDemesne().GetVassals().size());
    const CCharacter* liege = character->GetLiege();
    // Both troop numbers are raw values of the same scale, which cancels out in the ratio: 1500000
    // against a liege's 6000000 gives "25". Without a liege the 0 makes StrengthText return "0"
    // instead of dividing by it.
    const int64_t liegeTroops = liege ? liege->CalcRealmTroops().GetRaw() : 0;
    const std::string strength = StrengthText(character->CalcRealmTroops().GetRaw(), liegeTroops);
    return MakeFromKeyWith3("VASSAL_SIZE", "KORI", std::to_string(provinces), "VASSALS",
                            std::to_string(vassals), "STRENGTH", strength);
}

CDynasticVassalEntry::CDynasticVassalEntry(CDynasticView& view, CGameIdler& screen, CCharacter* character)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_screen(screen),
      m_character(character ? character : GetNullCharacter()),
      m_portraitCallback(this,
                         [] {
                             CMemberCallback<CDynasticVassalEntry>::Handlers handlers;
                             handlers.onClick = &CDynasticVassalEntry::OnPortraitClicked;
                             return handlers;
                         }()),
      m_shieldCallback(this, [] {
          CMemberCallback<CDynasticVassalEntry>::Handlers handlers;
          handlers.onClick = &CDynasticVassalEntry::OnShieldClicked;
          return handlers;
      }()) {
    // Unlike the family portraits, these rows register their clicks for an invalid character too;
    // the click handlers do the test.
    CFixedWindow* window = GetWindow();
    if (!window) return;
    for (const char* name : {"portrait", "charframe_50"})
        if (auto* element = dynamic_cast<CGuiIconElement*>(window->FindChild(name)))
            element->AddCallback(&m_portraitCallback);
    if (auto* shield = dynamic_cast<CGuiIconElement*>(window->FindChild("shield")))
        shield->AddCallback(&m_shieldCallback);
    UpdatePortrait(GraphicsOf(screen), viewelements::Find(window, "portrait"), m_character, false);
    viewelements::SetFrame(window, "charframe_50", m_character->GetHighestTier() + 1);
    viewelements::SetShown(window, "character_dead", m_character->IsValid() && IsDeadForView(m_character));
    // The texts from here on are set once. Show renews the mark of death and the shield but not
    // these, so a changed size, title or opinion needs a new row.
    viewelements::SetText(window, "size", SizeText(m_character));
    std::string name;
    viewelements::SetText(window, "name", GetCharacterFullName(m_character, name));
    viewelements::SetText(window, "title", m_character->GetStatusText());
    std::string opinion;
    // The vassal's opinion of the character the panel shows. Without a valid one the string stays
    // empty and so does the element.
    if (IsValidCharacter(view.GetCharacter())) FormatOpinionValue(m_character, view.GetCharacter(), opinion);
    viewelements::SetText(window, "opinion", opinion);
}

CDynasticVassalEntry::~CDynasticVassalEntry() {
    CGui* gui = m_screen.GetGui();
    // The same test as for the family portraits: a window that is no longer alive is forgotten, so
    // neither callback is taken off a deleted element.
    if (GetWindow() && !(gui && CGui::GetGlobal() == gui && gui->IsLive(GetWindow()))) ForgetWindow();
    if (CFixedWindow* window = GetWindow()) {
        for (const char* name : {"portrait", "charframe_50"})
            if (auto* element = dynamic_cast<CGuiIconElement*>(window->FindChild(name)))
                element->RemoveCallback(&m_portraitCallback);
        if (auto* shield = dynamic_cast<CGuiIconElement*>(window->FindChild("shield")))
            shield->RemoveCallback(&m_shieldCallback);
    }
}

// The arms are drawn here and not in the constructor, so a row needs this call before its shield
// is right. A dynasty whose arms cannot be shown leaves the shield hidden.
void CDynasticVassalEntry::Show() {
    CGuiEntry::Show();
    CFixedWindow* window = GetWindow();
    viewelements::SetShown(window, "character_dead", m_character->IsValid() && IsDeadForView(m_character));
    if (CGuiElement* shield = window ? window->FindChild("shield") : nullptr)
        viewelements::SetShown(shield, viewelements::ShowCoatOfArms(shield, m_character->GetDynasty()));
}

void CDynasticVassalEntry::OnPortraitClicked(CGuiElement* /*element*/) {
    if (m_character->IsValid()) m_screen.ShowCharacter(m_character);
}

// Diplomacy opens for the living alone, whereas a click on the portrait opens the panel of a dead
// vassal too.
void CDynasticVassalEntry::OnShieldClicked(CGuiElement* /*shield*/) {
    if (m_character->IsValid() && !IsDeadForView(m_character))
        m_screen.ShowDiplomacy(CNamedObjectRef(m_character));
}

// In contrast to the family portraits, an element that is not named here gets an empty tooltip.
CTooltip CDynasticVassalEntry::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    CFixedWindow* window = GetWindow();
    if (!window || !element) return tooltip;
    if (element == window->FindChild("portrait") || element == window->FindChild("charframe_50")) {
        m_character->GetTooltip(tooltip);
        if (m_character->IsValid()) tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
    } else if (element == window->FindChild("character_dead")) {
        tooltip.GetTitle() = DiedLine(m_character);
    } else if (element == window->FindChild("opinion")) {
        // The same condition as in the constructor, so an empty opinion text has no explanation
        // either.
        if (IsValidCharacter(m_view.GetCharacter()))
            GetOpinionTooltip(m_character, m_view.GetCharacter(), tooltip);
    }
    return tooltip;
}
