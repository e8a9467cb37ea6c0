// CCharacter: the treasury's yearly figures (tax income from counties and vassals, upkeep of regiments),
// the monthly settlement of a twelfth of each, the personal retinue's size and the texts that explain them.
#include <cstdint>
#include <ostream>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/militarytypes.h"
#include "source/military/regimentcost.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

// Works out what a character earns and pays in a year and books a twelfth of each on every monthly
// update. Income is recursive: a liege's figure asks for each vassal's income, which asks for that
// of the vassal's own vassals. Upkeep sorts regiments into retinue, ronin and levy, counts each
// group by category and prices it with a factor of its own. The tooltip and the retinue size read
// the same lists and change nothing on the character.
const char* const SOURCE = "characterfinances";

// Regiments counted by category (infantry, cavalry, arquebusiers).
struct SRegimentCounts {
    int32_t m_count[REGIMENT_CATEGORY_COUNT] = {0, 0, 0};

    void Add(const CSubUnit* regiment) {
        const int32_t category = regiment->GetType()->GetCategory();
        // A category outside the array counts as infantry, which keeps the index in range.
        ++m_count[category >= 0 && category < REGIMENT_CATEGORY_COUNT ? category : REGIMENT_INFANTRY];
    }
    // The yearly cost of the regiments at the cost of their category.
    CFixedPoint Cost() const {
        return RegimentsCost(m_count[REGIMENT_INFANTRY], m_count[REGIMENT_CAVALRY],
                             m_count[REGIMENT_ARQUEBUSIERS]);
    }
};

// value x (1 + modifier) in thousandths.
CFixedPoint WithModifier(CFixedPoint value, CFixedPoint modifier) {
    // The modifier is a fraction, not a percentage: 80 with a modifier of 0.25 gives 100.
    return value * (CFixedPoint(1) + modifier);
}

// The text of a key with one decimal number argument.
std::string KeyWithNumber(const char* key, const char* tag, CFixedPoint value, int decimals) {
    return MakeFromKeyWith1(key, tag, FixedToStringDecimals(value, decimals));
}

// The county provinces of his held titles, in held-title order.
template <class Visit>
void ForEachCountyProvince(const CCharacter& character, Visit visit) {
    for (CLandedTitle* title : character.GetDemesne().GetTitles()) {
        if (title->GetTier() != CLandedTitle::TIER_COUNT) continue;
        // A county whose province is not found is passed over, so the visitor gets existing
        // provinces only.
        if (CProvince* province = FindWorldProvince(title->GetProvince())) visit(*province);
    }
}

}  // namespace

CFixedPoint MonthlyShare(CFixedPoint yearly) {
    // The product is taken in 64 bits because a raw value above about 2.1 million would overflow
    // 32 bits when multiplied by 1000. The division drops the remainder: a yearly 100.000 (raw
    // 100000) gives 8.333 a month, so twelve shares make 99.996.
    return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(yearly.GetRaw()) * 1000 / 12000));
}

CFixedPoint CCharacter::CalcVassalTax() const {
    CFixedPoint taxable;
    for (const CCharacter* vassal : m_demesne.GetVassals()) {
        // This calls back into CalcTaxIncome, so the chain of vassals must not lead back to a
        // character already in it, or the recursion would not end.
        const CFixedPoint share = vassal->CalcTaxIncome() - NDefines::NCharacter::VASSAL_FREE_TAX;
        // Each vassal is measured against the free amount alone, and one below it does not reduce
        // what the others owe. With a free amount of 2, incomes of 5 and 1 make 3 taxable, not 2.
        if (share > CFixedPoint()) taxable = taxable + share;
    }
    return taxable * NDefines::NCharacter::VASSAL_TAX;
}

// Decides whether a share of the income is taken off for a liege: the holder of the clan keeps it
// whole.
bool CCharacter::HoldsOwnClan() const { return GetClan()->GetHolder() == this; }

CFixedPoint CCharacter::CalcTaxIncome() const {
    // A character without titles or in revolt earns nothing, and his vassals are then not asked at
    // all.
    if (!HoldsTitles() || m_rebel) return CFixedPoint();
    CFixedPoint total;
    ForEachCountyProvince(
        *this, [&](const CProvince& province) { total = total + province.GetModifiedTaxIncome(); });
    // Added before the liege's share is taken, so what comes in from vassals is itself taxed
    // further up.
    total = total + CalcVassalTax();
    const CFixedPoint modifier = GetModifierTotal().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER);
    const CFixedPoint freeTax = NDefines::NCharacter::VASSAL_FREE_TAX;
    // Only the part above the free amount is cut. With a free amount of 2 and a rate of 0.25, a
    // total of 10 becomes 2 + 8 x 0.75 = 8. The character's own tax modifier is applied after
    // this, to what is left.
    if (!HoldsOwnClan() && total > freeTax)
        total = freeTax + (total - freeTax) * (CFixedPoint(1) - NDefines::NCharacter::VASSAL_TAX);
    return WithModifier(total, modifier);
}

void CCharacter::CalcUpkeep(CFixedPoint& upkeep, std::string* text) const {
    // Set before the first exit, so the caller gets 0 for a rebel; the text is left as it was in
    // that case.
    upkeep = CFixedPoint();
    if (m_rebel) return;
    SRegimentCounts own;
    SRegimentCounts ronin;
    for (const CSubUnit* regiment : GetHeldRegiments()) {
        // Holding and owning are separate: a regiment he leads for another owner is priced as
        // ronin.
        if (regiment->GetOwner() == this) {
            own.Add(regiment);
        } else {
            ronin.Add(regiment);
        }
    }
    // The maintenance modifier acts on his own regiments only; ronin and levies are priced without
    // it.
    const CFixedPoint retinueCost =
        WithModifier(own.Cost(), GetModifierTotal().GetValue(MODIFIER_MAINTENANCE_COST)) *
        NDefines::NCharacter::RETINUE_MAINTENANCE_FACTOR;
    const CFixedPoint roninCost = ronin.Cost() * NDefines::NCharacter::RONIN_MAINTENANCE_FACTOR;
    // A levy's arquebusiers are paid as infantry.
    SRegimentCounts levy;
    for (const CUnit* unit : m_demesne.GetUnits()) {
        for (const CSubUnit* regiment : unit->GetRegiments()) {
            if (regiment->HasNoHome()) continue;
            ++levy.m_count[regiment->GetType()->GetCategory() == REGIMENT_CAVALRY ? REGIMENT_CAVALRY
                                                                                  : REGIMENT_INFANTRY];
        }
    }
    const CFixedPoint levyCost = levy.Cost() * NDefines::NCharacter::LEVY_MAINTENANCE_FACTOR;
    upkeep = levyCost + retinueCost + roninCost;
    // The lines are appended, so anything already in the caller's text stays in front of them.
    if (!text) return;
    *text += KeyWithNumber("RETINUE_COST", "COST", retinueCost, 2) + "\n" +
             KeyWithNumber("LEVY_COST", "COST", levyCost, 2) + "\n" +
             KeyWithNumber("RONIN_COST", "COST", roninCost, 2);
}

void CCharacter::UpdateMonthlyFinances() {
    const CFixedPoint tax = CalcTaxIncome();
    CFixedPoint upkeep;
    CalcUpkeep(upkeep, nullptr);
    m_estimatedYearlyIncome = tax - upkeep;
    AddMoney(MonthlyShare(tax), false);
    SpendMoney(MonthlyShare(upkeep), false);
    // The clan heads' treasuries are followed in the game log; the others' would drown it.
    if (HoldsTitles() && HoldsOwnClan()) {
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "TREASURY: " << GetFullName() << " takes " << FixedToStringDecimals(MonthlyShare(tax), 2)
            << " in taxes, pays " << FixedToStringDecimals(MonthlyShare(upkeep), 2) << " in upkeep, holds "
            << FixedToStringDecimals(m_wealth, 2) << std::endl;
    }
    // Rounded from the net figure, while the treasury was booked with two shares rounded apart, so
    // the two can differ by a thousandth. Tax 10.000 and upkeep 5.000 book 0.833 - 0.416 = 0.417,
    // but the estimate is 0.416.
    m_estimatedMonthlyIncome = MonthlyShare(m_estimatedYearlyIncome);
    // Takes the higher of the two values and is not lowered here: after 3 a month, an estimate of
    // 2 leaves 3.
    if (m_averagedIncome < m_estimatedMonthlyIncome) m_averagedIncome = m_estimatedMonthlyIncome;
    m_currentIncome = CFixedPoint();
    // Only whole arquebuses are added: a modifier of 2.500 (raw 2500) adds 2.
    AddArquebuses(GetModifierTotal().GetValue(MODIFIER_MUSKET_VALUE).GetRaw() / 1000);
}

// Replaces the content of the caller's string and returns that same string. The lines show the
// parts that CalcTaxIncome combines, before the modifier and the liege's share, and give no final
// total.
std::string& CCharacter::GetTaxTooltip(std::string& text) const {
    text.clear();
    CFixedPoint base;
    CFixedPoint vassalTax;
    if (HoldsTitles()) {
        ForEachCountyProvince(*this, [&](const CProvince& province) {
            const CFixedPoint income = province.GetModifiedTaxIncome();
            base = base + income;
            text += province.GetName() + ": \xA7Y" + FixedToStringDecimals(income, 2) + "\xA7W\n";
        });
        vassalTax = CalcVassalTax();
    }
    text += "\n" + KeyWithNumber("TAX_BASE_VALUE", "VALUE", base, 1) + "\n";
    if (vassalTax != CFixedPoint()) text += "\n" + KeyWithNumber("VASSAL_TAX", "VALUE", vassalTax, 1) + "\n";
    if (GetModifierTotal().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER) != CFixedPoint())
        text += "\n" + GetModifierTotal().FormatValueLine(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(1), 2);
    if (!HoldsOwnClan()) {
        text += "\n" + KeyWithNumber("FREE_TAX_TO_LIEGE", "VALUE", NDefines::NCharacter::VASSAL_FREE_TAX, 1);
        // Turns the rate into thousandths of a percent, of which the next line shows the whole
        // percents: a raw rate of 255 gives 25500 and the text 25.
        const int64_t percent =
            static_cast<int64_t>(NDefines::NCharacter::VASSAL_TAX.GetRaw()) * 100000 / 1000;
        text += "\n" + MakeFromKeyWith1("TAX_TO_LIEGE", "VALUE", std::to_string(percent / 1000));
    }
    return text;
}

int32_t CCharacter::GetPersonalRetinueSize(std::string* text) const {
    const std::vector<CSubUnit*>& held = GetHeldRegiments();
    // Without any held regiment the text stays untouched. When all held regiments belong to
    // others, the total line is still written, with 0.
    if (held.empty()) return 0;
    int32_t own = 0;
    for (const CSubUnit* regiment : held) {
        if (regiment->GetOwner() == this) ++own;
    }
    if (text) {
        *text += MakeFromKeyWithInt("RETINUE_TOTAL", "SIZE", own);
        if (own > 0) *text += "\n" + MakeFromKeyWithInt("PERSONAL_RETINUE", "SIZE", own);
    }
    return own;
}
