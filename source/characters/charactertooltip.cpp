// CCharacter: the texts the interface shows of a character: his tooltip, his status line, the
// explanation of an attribute, his titled names, his voluntary seppuku and the name a new title gives.
#include <algorithm>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/characters/objective.h"
#include "source/map/modifier.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldplayers.h"

namespace {

// The draw site of a name taken from a title.
constexpr int32_t DRAW_NAME_FROM_TITLE = 38;
// Compared with GetTier in HeirTitleToShow, so it must match the king tier of CLandedTitle.
constexpr int32_t TIER_KING = 4;

// Shared by all tooltips: SetTooltipIdsShown sets it and GetTooltip reads it when adding the ID
// line.
bool g_tooltipIds = false;

// Indexed by attribute number in GetTooltip, so the order of the keys must follow the numbering of
// CAttributes.
const char* const ATTRIBUTE_KEYS[CAttributes::COUNT] = {"DIPLOMACY_MOD", "MARTIAL_MOD", "INTRIGUE_MOD"};

// Whole points of a modifier value, truncated toward zero.
int32_t Whole(const CModifier& modifier, int32_t type) { return modifier.GetValue(type).GetRaw() / 1000; }

// His own value of the attribute: the modifier total's whole points and the base.
int32_t OwnPoints(const CCharacter* character, int32_t attribute) {
    // The modifier is looked up by its converted type, the base by the attribute number itself.
    // Truncation comes before the addition: a modifier of raw 2900 with base 5 gives 2 + 5 = 7.
    return Whole(character->GetModifierTotal(), AttributeKindToIndex(attribute)) +
           character->GetAttributes().GetBase(attribute);
}

void AppendLine(std::string& out, const std::string& line) {
    out += line;
    out += "\n";
}

// "TITLE_OF_EMPLOYER" of the title: its titled name and its name.
std::string TitleOfEmployer(const CLandedTitle* title) {
    return LocalizeKeyWithArgs("TITLE_OF_EMPLOYER", "TITLE", title->GetTitledName(), "EMPLOYER",
                               title->GetName());
}

// The name of the primary title of the character's host.
std::string HostRealmName(const CCharacter* character) {
    const CCharacter* host = character->GetHost();
    return IsValidCharacter(host) ? host->GetDemesne().GetPrimaryTitle()->GetName() : std::string();
}

// The title of highest tier (the first of equals) among the valid titles whose line of succession he
// heads, leaving out a king title held by his clan holder's dynasty unless he is the heir of his clan.
const CLandedTitle* HeirTitleToShow(const CCharacter* character) {
    const CLandedTitle* clan = character->GetClan();
    const CCharacter* clanHolder = clan->GetHolder();
    // Being heir of the clan lifts the exclusion of king titles in the loop below.
    const bool clanHeir = clan->IsValid() && clan->GetHeir() == character;
    const CLandedTitle* chosen = nullptr;
    // Walks every landed title of the database on each call, since the search goes from title to
    // heir and not the other way.
    for (const CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
        if (!title->IsValid() || title->GetHeir() != character) continue;
        const CCharacter* holder = title->GetHolder();
        if (title->GetTier() == TIER_KING && !clanHeir && IsValidCharacter(holder) &&
            IsValidCharacter(clanHolder) && holder->GetDynasty() == clanHolder->GetDynasty())
            continue;
        // The strict comparison keeps the first title found among equals; with no match the result
        // stays null, which GetTooltip tests.
        if (!chosen || title->GetTier() > chosen->GetTier()) chosen = title;
    }
    return chosen;
}

}  // namespace

void SetTooltipIdsShown(bool shown) { g_tooltipIds = shown; }

void CCharacter::GetTooltip(CTooltip& out) const {
    out.Reset();
    // A reference into the tooltip, so each append below writes straight to the result; the Reset
    // before it clears what an earlier call left.
    std::string& body = out.GetText();
    AppendLine(body, MakeFromKeyWithInt("CHAR_TOOLTIP_AGE", "AGE", GetAge()));
    const CCharacter* player = FindLocalPlayerCharacter();
    if (IsValidCharacter(player) && player != this && IsLiving())
        AppendLine(body, MakeFromKeyWithInt("CHAR_TOOLTIP_OPINION_OF_US", "OPINION", CalcOpinionOf(player)));
    // A missing employer or host is read as the character himself, which lets the comparisons
    // below treat null and self alike.
    const CCharacter* employer = m_employer ? m_employer : this;
    const CCharacter* host = m_host ? m_host : this;
    // Either difference brings the employer line, so a character who only stays at another's court
    // gets it too, with the host line after it.
    if (employer != this || host != this)
        AppendLine(body, MakeFromKeyWith1("CHAR_TOOLTIP_EMPLOYER", "EMPLOYER", employer->GetFullName()));
    if (host != this) AppendLine(body, MakeFromKeyWith1("CHAR_TOOLTIP_HOST", "HOST", host->GetFullName()));
    const CCharacter* liege = GetLiege();
    if (IsValidCharacter(liege) && liege != this)
        AppendLine(body, MakeFromKeyWith1("CHAR_TOOLTIP_LIEGE", "LIEGE", liege->GetFullName()));

    std::string& title = out.GetTitle();
    title = "\xA7Y" + GetFullName() + "\xA7W";
    std::vector<CTitle*> best;
    // Asks for the single title of greatest worth. A landed title weighs its tier, an office its
    // dignity times the tier of the host's primary title: dignity 2 under a tier 3 host weighs 6
    // and beats a landed title of tier 5. Landed titles are offered first, so they win ties. The
    // list stays empty when he has nothing to show.
    CollectTitlesForDisplay(best, 1);
    if (!best.empty()) {
        const CTitle* shown = best.front();
        title += "\n";
        if (shown->IsLandedTitle()) {
            title += TitleOfEmployer(static_cast<const CLandedTitle*>(shown));
        } else if (shown->IsJobTitle()) {
            title += LocalizeKeyWithArgs("TITLE_OF_EMPLOYER", "TITLE", shown->GetLocalizedName(), "EMPLOYER",
                                         HostRealmName(this));
        } else {
            // CollectTitlesForDisplay adds only landed, job and minor titles, so the cast holds
            // once the first two are ruled out. A new kind of title there needs its own branch
            // here.
            title += static_cast<const CMinorTitle*>(shown)->GetTitleText(this);
        }
    }
    if (const CLandedTitle* heirTo = HeirTitleToShow(this))
        title += "\n" + MakeFromKeyWith1("HEIR_TO_TITLE", "TITLE", heirTo->GetName());

    const CObjective* objective = GetAmbition();
    if (objective && objective->IsValid() && objective->IsExposed()) {
        // The lines above end in a newline, so this one leaves a blank line before the objective.
        if (!body.empty()) body += "\n";
        body += LocalizeKey("OBJECTIVE") + ": \xA7Y" + objective->GetDescription() + "\xA7W";
    }
    // Each entry starts with its newline instead of ending with one. That puts the first attribute
    // right under the objective, or after a blank line when no objective is shown.
    for (int32_t attribute = 0; attribute < CAttributes::COUNT; ++attribute)
        body += "\n" + LocalizeKey(ATTRIBUTE_KEYS[attribute]) + ": " +
                std::to_string(GetEffectiveAttribute(attribute));
    body += "\n" + LocalizeKey("HONOR") + ": " + FixedToString(GetHonor());
    if (g_tooltipIds) body += "\nID: " + std::to_string(GetId().GetId()) + "\n";
}

std::string CCharacter::GetStatusText() const {
    const CDemesne& demesne = GetDemesne();
    const CLandedTitle* title = nullptr;
    // The dead are described by the first of their old holdings; without any, title stays null and
    // the later cases decide.
    if (IsLiving())
        title = demesne.GetPrimaryTitle();
    else if (!demesne.GetOldHoldings().IsEmpty())
        title = demesne.GetOldHoldings().GetHead()->GetValue();
    // The order of the returns is the order of precedence: hostage, landed title, office, minor
    // title, wife, then prisoner or courtier. A hostage who holds land is thus still shown as a
    // hostage.
    if (IsHostage()) return MakeFromKeyWith1("HOSTAGE_FROM", "CLAN", GetClan()->GetName());
    if (title && title->IsValid()) return TitleOfEmployer(title);
    const CJobTitle* job = GetJobTitle();
    if (job->IsValid()) return job->GetLocalizedName();
    if (!m_minorTitles.empty()) {
        const CMinorTitle* best = m_minorTitles.front();
        for (const CMinorTitle* minor : m_minorTitles) {
            // Only a greater dignity replaces the choice, so the earliest minor title wins among
            // equals.
            if (minor->GetDignity() > best->GetDignity()) best = minor;
        }
        return best->GetTitleText(this);
    }
    const CCharacter* spouse = GetCurrentSpouse();
    if (IsFemale() && IsValidCharacter(spouse))
        return LocalizeKeyWithArgs("TITLE_OF_EMPLOYER", "TITLE", LocalizeKey("WIFE"), "EMPLOYER",
                                   spouse->GetFullName());
    // Someone at his own court with none of the ranks above has no status line.
    if (!m_host || m_host == this) return std::string();
    return LocalizeKeyWithArgs("TITLE_IN_EMPLOYER", "TITLE",
                               LocalizeKey(IsPrisoner() ? "PRISONER" : "COURTIER"), "EMPLOYER",
                               HostRealmName(this));
}

std::string CCharacter::GetAttributeBreakdown(int32_t attribute) const {
    const int32_t type = AttributeKindToIndex(attribute);
    // Cut to whole points, so a share below one point counts as 0 and gets no line.
    const int32_t spouseShare = Whole(GetSpouseModifier(), type);
    const CCharacter* spouse = GetCurrentSpouse();
    std::string out;
    const auto spouseLine = [&out, spouseShare] {
        out += LocalizeKey("SPOUSE") + ": \xA7G+" + std::to_string(spouseShare) + "\xA7W\n";
    };
    const CCharacter* regent = GetRegent();
    if (IsValidCharacter(regent)) {
        // A valid regent's points take the place of the character's own, which are then not
        // listed. The regent's line is dropped at zero or below, while the character's own line in
        // the other branch is kept and floored at 0.
        const int32_t value = OwnPoints(regent, attribute);
        if (value > 0)
            out += regent->GetDisplayName() + " (" + LocalizeKey("REGENT") + "): \xA7Y" +
                   std::to_string(value) + "\xA7W\n";
        if (regent == spouse && spouseShare > 0) spouseLine();
    } else {
        out += GetDisplayName() + ": \xA7Y" + std::to_string(std::max(0, OwnPoints(this, attribute))) +
               "\xA7W\n";
        // A spouse whose office uses this attribute gets no separate spouse line here.
        const bool spouseInOffice =
            IsValidCharacter(spouse) && spouse->GetJobTitle()->GetAttribute() == attribute;
        if (!spouseInOffice && spouseShare > 0) spouseLine();
    }
    const int32_t council = Whole(GetCouncillorsModifier(), type);
    if (council != 0) out += LocalizeKey("COUNCILLORS") + ": \xA7G+" + std::to_string(council) + "\xA7W\n";
    return out;
}

std::string CCharacter::GetTitledName(const CLandedTitle* title) const {
    // Null asks for the primary title. A title that is passed but invalid is not replaced, and
    // leads to the plain name with the dynasty at the end.
    if (!title) title = GetDemesne().GetPrimaryTitle();
    const bool valid = title && title->IsValid();
    const std::string titled = valid ? title->GetTitledName(this) : std::string();
    const std::string holding = valid ? title->GetName() : std::string();
    if (!holding.empty())
        return MakeFromKeyWith3("TITLED_NAME", "TITLE", titled, "NAME", GetDisplayName(), "HOLDING", holding);
    const CDynasty* dynasty = GetDynasty();
    return titled + " " + GetDisplayName() + " " + (dynasty ? dynasty->GetName() : std::string());
}

// Unlike GetTitledName, this keeps the TITLED_NAME text even without a valid title and passes
// empty TITLE and HOLDING.
std::string GetTitledNameText(const CCharacter* character) {
    const CLandedTitle* title = character->GetDemesne().GetPrimaryTitle();
    const bool valid = title && title->IsValid();
    return MakeFromKeyWith3("TITLED_NAME", "TITLE", valid ? title->GetTitledName(character) : std::string(),
                            "NAME", character->GetDisplayName(), "HOLDING",
                            valid ? title->GetName() : std::string());
}

bool CCharacter::CanCommitSeppuku(std::string* reason) const {
    // The heir is tested first, so a character lacking both conditions is told about the heir. The
    // reason is written only on refusal and may be null.
    if (!IsValidCharacter(GetHeir())) {
        if (reason) *reason = LocalizeKey("SEPPUKU_NO_HEIR");
        return false;
    }
    // The threshold itself still allows it: honor must be at or below the value.
    if (GetHonor() <= NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD) return true;
    if (reason)
        *reason = MakeFromKeyWith1("SEPPUKU_TO_MUCH_HONOR", "VAL",
                                   FixedToString(NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD));
    return false;
}

void CCharacter::TakeNameFromTitle(const CLandedTitle* title) {
    // An absent or invalid title falls back to the primary one; if that is not valid either, the
    // name stays as it is.
    if (!title || !title->IsValid()) title = GetDemesne().GetPrimaryTitle();
    if (!title || !title->IsValid()) return;
    const std::vector<std::string>& names = IsFemale() ? title->GetFemaleNames() : title->GetMaleNames();
    // Leaving here, before the draw, means a title without names for this sex uses no random
    // number and keeps the old name.
    if (names.empty()) return;
    const int32_t draw = GetGameRandom(DRAW_NAME_FROM_TITLE, 0);
    SetName(IsFemale() ? title->GetFemaleName(draw) : title->GetMaleName(draw));
}
