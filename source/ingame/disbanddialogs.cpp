// The disband questions: the forecast of returning levy men and the commands agreeing posts.
#include "source/ingame/disbanddialogs.h"

#include <algorithm>
#include <set>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/titles/landedtitle.h"

namespace {

// Men in thousandths of a regiment: REGIMENT_SIZE times the value, without decimals.
std::string Men(CFixedPoint regiments) {
    // The product is formed in 64 bits, because REGIMENT_SIZE times a raw value can pass the
    // 32-bit range that raw values are stored in; the result must fit that range again when it is
    // narrowed. With a REGIMENT_SIZE of 1000, a quarter regiment (raw 250) becomes raw 250000 and
    // prints as 250.
    const int64_t raw = static_cast<int64_t>(NDefines::NMilitary::REGIMENT_SIZE) * regiments.GetRaw();
    return FixedToStringDecimals(CFixedPoint::FromRaw(static_cast<int32_t>(raw)), 0);
}

}  // namespace

SDisbandForecast ForecastDisband(const CUnit& army, const CCharacter* player, bool levyOnly) {
    SDisbandForecast forecast;
    const CProvince* location = army.GetLocation();
    const CCharacter* owner = army.GetOwner();
    const CCharacter* landlord = location ? location->GetOwner() : nullptr;
    // Two characters who both lack a valid clan do not count as clansmen, hence the validity test
    // after the comparison.
    const bool sameClan = IsValidCharacter(owner) && IsValidCharacter(landlord) &&
                          landlord->GetClan() == owner->GetClan() && landlord->GetClan()->IsValid();
    // Hostility is asked only when the clans differ, so a shared clan wins over it. Without a
    // location or a valid landlord both flags stay false and the ground counts as neutral.
    const bool hostile =
        !sameClan && IsValidCharacter(owner) && IsValidCharacter(landlord) && landlord->IsHostileTo(owner);
    forecast.territoryKey = sameClan  ? "FRIENDLY_TERRITORY"
                            : hostile ? "HOSTILE_TERRITORY"
                                      : "NEUTRAL_TERRITORY";
    const CFixedPoint fraction = CSettlementLevy::GetRetention(sameClan, hostile);
    // The strengths below belong to the home province's whole levy, not to the one regiment. A
    // province with three regiments in the army would otherwise be added three times.
    std::set<const CProvince*> counted;
    for (const CSubUnit* regiment : army.GetRegiments()) {
        if (!regiment) continue;
        if (const CProvince* home = regiment->GetHome()) {
            if (counted.insert(home).second) {
                const CSettlementLevy& levy = home->GetCastle().GetLevy();
                const CFixedPoint raised = levy.GetLevyStrength();
                const CFixedPoint room = levy.GetTotalMaximum() - levy.GetTotal();
                // Men return up to the free room in the levy, and never a negative number when the
                // levy is already above its maximum. With 0.8 raised, a fraction of 0.5 and room
                // for 0.3, 0.3 return; with room for 1.0, 0.4 do.
                forecast.returned += std::max(CFixedPoint(), std::min(room, raised * fraction));
                forecast.raised += raised;
            }
            forecast.provinces.push_back(home);
        } else if (!levyOnly && player && regiment->GetHolder() == player) {
            forecast.ownRetinue += regiment->GetStrength();
        }
    }
    return forecast;
}

CDisbandUnitDialog::CDisbandUnitDialog(CGameIdler& screen, CUnit* army, bool levyOnly)
    : CDialog(screen, "DefaultConfirm"),
      m_screen(screen),
      m_army(army ? army->GetId() : CId()),
      m_levyOnly(levyOnly) {
    // A null army leaves the texts empty and the id null, which makes IsValid answer false.
    if (!army) return;
    m_forecast = ForecastDisband(*army, screen.GetPlayerCharacter(), levyOnly);
    const char* colour = m_forecast.returned < m_forecast.raised ? "\xA7R" : "\xA7G";
    CInternationalizedText forecast("DISBANDDESC");
    forecast.AddString("LEVYNUM", Men(m_forecast.raised));
    forecast.AddString("NUM", colour + Men(m_forecast.returned) + "\xA7!");
    forecast.AddString("TYPE", LocalizeKey(m_forecast.territoryKey));
    // The finished forecast is itself an argument of the question's text, so it must be resolved
    // before either description is built.
    const std::string text = forecast.GetString(GetLocalizationContext());
    if (levyOnly) {
        m_title = LocalizeKey("CONFIRM_DISBAND_LEVY_TITLE");
        m_description = LocalizeKeyWithArgs("CONFIRM_DISBAND_LEVY_DESC", "DISBANDDESC", text, "", "");
    } else {
        m_title = LocalizeKey("CONFIRM_DISBAND_TITLE");
        m_description =
            LocalizeKeyWithArgs("CONFIRM_DISBAND_DESC", "ORIGNUM",
                                Men(m_forecast.ownRetinue + m_forecast.raised), "DISBANDDESC", text);
    }
    SetTitle(m_title);
    SetDescription(m_description);
}

bool CDisbandUnitDialog::IsValid() { return !m_army.IsNull() && dynamic_cast<CUnit*>(FindById(m_army)); }

// The army is looked up again by id, since it may be gone by the time the player agrees; then
// nothing is posted, but the dialog still closes. The levy-only command uses the provinces
// recorded when the question was opened.
void CDisbandUnitDialog::OnAgree() {
    auto* army = dynamic_cast<CUnit*>(FindById(m_army));
    if (army) {
        if (m_levyOnly)
            m_screen.PostCommand(new CDisbandLevyCommand(m_forecast.provinces));
        else
            m_screen.PostCommand(new CDisbandUnitCommand(army, m_screen.GetPlayerCharacter()));
    }
    SetDone();
    m_screen.RequestViewRefresh();
}

CDisbandSelectedLeviesDialog::CDisbandSelectedLeviesDialog(CGameIdler& screen,
                                                           const std::vector<CUnit*>& armies)
    : CDialog(screen, "DefaultConfirm"), m_screen(screen) {
    SetTitle(LocalizeKey("CONFIRM_DISBAND_LEVY_TITLE"));
    SetDescription(LocalizeKey("CONFIRM_DISBAND_LEVY_SELECTED"));
    for (const CUnit* army : armies) {
        if (!army) continue;
        for (const CSubUnit* regiment : army->GetRegiments()) {
            // A regiment without a home province is no levy and is left out; a province is
            // repeated for each of its regiments.
            if (regiment && regiment->GetHome()) m_provinces.push_back(regiment->GetHome());
        }
    }
}

void CDisbandSelectedLeviesDialog::OnAgree() {
    m_screen.PostCommand(new CDisbandLevyCommand(m_provinces));
    SetDone();
    m_screen.RequestViewRefresh();
}
