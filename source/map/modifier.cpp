// CModifier: reading, summing, scaling and describing modifier sets.
#include "source/map/modifier.h"

#include <cstring>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"

namespace {

// The text colour codes; "\xA7" is the colour marker byte of the game's Windows-1252 texts.
const char* const COLOUR_GOOD =
    "\xA7"
    "G";
const char* const COLOUR_BAD =
    "\xA7"
    "R";
const char* const COLOUR_ZERO =
    "\xA7"
    "Y";
const char* const DEFAULT_SUFFIX =
    "\xA7"
    "W";
const char* const DEFAULT_SEPARATOR = "\n";

bool IsValidIndex(int index) { return index >= 0 && index < MODIFIER_TYPE_COUNT; }

// to[i] += from[i] for every type, the two arrays apart. The bulk runs in whole groups of four, which the
// compiler turns into vector additions at the project's optimisation level (it leaves a loop with an odd
// remainder scalar): the province sums add several sets for every province every day.
void AddValues(CFixedPoint* __restrict to, const CFixedPoint* __restrict from) {
    // The count rounded down to a multiple of four: 103 types would give 100, leaving three for
    // the second loop.
    constexpr int BULK = MODIFIER_TYPE_COUNT / 4 * 4;
    for (int i = 0; i < BULK; ++i) to[i] += from[i];
    for (int i = BULK; i < MODIFIER_TYPE_COUNT; ++i) to[i] += from[i];
}

// The text without its leading and trailing spaces, tabs and newlines.
std::string Trim(const std::string& text) {
    const char* const blanks = " \t\n";
    const size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to keep, and npos must not reach substr.
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

// m_unset stays true until a value is read or a set is added, and Add passes over a set that still
// has it.
CModifier::CModifier() : m_icon(0), m_unset(true) { SetTypeToken(TOKEN_NONE); }

// The source pointers are copied, not the sets behind them, so both copies refer to the same
// sources.
CModifier::CModifier(const CModifier& other)
    : CPersistent(other), m_sources(other.m_sources), m_icon(other.m_icon), m_unset(other.m_unset) {
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        m_values[i] = other.m_values[i];
    }
}

CModifier& CModifier::operator=(const CModifier& other) {
    if (this != &other) {
        CPersistent::operator=(other);
        m_sources = other.m_sources;
        for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
            m_values[i] = other.m_values[i];
        }
        m_icon = other.m_icon;
        m_unset = other.m_unset;
    }
    return *this;
}

CModifier::~CModifier() = default;

// Writes a block of script keys that ReadField can read back. Zero values are left out, so a value
// that was read as 0 does not appear again.
void CModifier::WriteValues(CWriter& writer, int keyId) const {
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (int index = 0; index < MODIFIER_TYPE_COUNT; ++index) {
        const CModifierType* type = CModifierType::Get(index);
        if (type && m_values[index] != FIXED_0) writer.WriteFixedPoint(type->GetScriptKey(), m_values[index]);
    }
    writer.EndBlock();
}

void CModifier::ReadField(CParser& parser, int keyId) {
    // The value keys are those of the modifier types created at start-up, looked up when read.
    static const CKeyTable<CModifier> KEYS(
        {{TOKEN_ICON, KEY_VALUE,
          [](CModifier& modifier, CParser& p) {
              // Read into a local, so that a failed read leaves the icon as it was.
              int32_t icon = modifier.m_icon;
              if (p.ReadInt(icon)) modifier.m_icon = icon;
          }}},
        {KEY_ANY, [](CModifier& modifier, CParser& p) {
             // Any key other than the icon must be the script key of a modifier type. An unknown
             // one is logged and its value skipped, so that reading goes on with the next key.
             const int index = CModifierType::FindIndexByScriptKey(p.GetKeyId());
             if (index < 0) {
                 Log("modifier.cpp", __LINE__, LOGCAT_ERROR)
                     << "unknown modifier '" << p.GetKeyToken().GetText() << "' in file " << p.GetFileName()
                     << " : " << p.GetLineNumber() << std::endl;
                 p.SkipValue();
                 return;
             }
             // A block where a number belongs is skipped whole, so the enclosing block stays balanced.
             CFixedPoint value;
             if (!p.ExpectScalarValue() || !p.ReadFixedPoint(value)) return;
             // Assigned, not added: when a key comes twice in a block, the last value stands.
             modifier.m_values[index] = value;
             modifier.m_unset = false;
         }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CModifier::PostRead() {}

std::string CModifier::GetName() const { return std::string(); }

// Lists the values that are not zero, one entry per type in index order. A null suffix or
// separator stands for the default; an empty string is used as given.
std::string CModifier::GetTooltip(int decimals, const char* suffix, const char* separator) const {
    if (!suffix) {
        suffix = DEFAULT_SUFFIX;
    }
    if (!separator) {
        separator = DEFAULT_SEPARATOR;
    }
    std::string text;
    size_t lineStart = 0;
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        const CModifierType* type = CModifierType::Get(i);
        if (m_values[i] == FIXED_0 || !type) {
            continue;
        }
        // True once an entry has been written, so the separator stands between entries and not
        // before the first.
        if (text.size() > lineStart) {
            text += separator;
            lineStart = text.size();
        }
        text += type->GetLocalizedName();
        text += ": ";
        text += FormatValue(*type, m_values[i], decimals, suffix);
    }
    return text;
}

// Shows one value times the factor. The label and its colon are left out when GetName returns an
// empty text, as the one in this class does.
std::string CModifier::FormatValueLine(int index, CFixedPoint factor, int decimals,
                                       const char* suffix) const {
    const CModifierType* type = CModifierType::Get(index);
    if (!type) {
        return std::string();
    }
    const CFixedPoint value = m_values[index] * factor;
    std::string text = GetName();
    if (!text.empty()) {
        text += ": ";
    }
    text += FormatValue(*type, value, decimals, suffix ? suffix : DEFAULT_SUFFIX);
    return text;
}

bool CModifier::ShowsOwnerName() const { return false; }

// Gathers what ComputeAIValue needs to know of the province; without one, the values are weighed
// on their own.
CFixedPoint CModifier::GetAIValue(const CProvince* province) const {
    if (!province) {
        return ComputeAIValue(false, FIXED_0, false);
    }
    // The province's current (effective) revolt risk, and whether it heads its owner's demesne.
    const std::vector<CProvince*>& owned = province->GetOwner()->GetDemesne().GetProvinces();
    const bool first = province->HasValidOwner() && !owned.empty() && owned.front() == province;
    return ComputeAIValue(true, province->GetRevoltRisk(), first);
}

CFixedPoint CModifier::GetExtraValue() const { return FIXED_0; }

std::string CModifier::GetOwnerName() const { return std::string(); }

// Empties the values and the sources, and leaves m_unset and the icon as they are.
void CModifier::Clear() {
    // Copied from a zero array rather than filled: the compiler turns a fill of this size into a string
    // store instruction that is slow to start, and every character and province total is cleared often.
    static const CFixedPoint ZEROS[MODIFIER_TYPE_COUNT] = {};
    std::memcpy(static_cast<void*>(m_values), ZEROS, sizeof(m_values));
    m_sources.clear();
}

void CModifier::Add(const CModifier& other) {
    // Set before other is looked at, so this set counts as set even when other has nothing to add.
    m_unset = false;
    if (other.m_unset) {
        return;
    }
    // AddValues promises the compiler that its arrays do not overlap, so adding a set to itself
    // needs its own loop.
    if (&other == this) {
        // Adding a set to itself doubles it.
        for (CFixedPoint& value : m_values) value += value;
    } else {
        AddValues(m_values, other.m_values);
    }
    // Only the pointer is kept, and GetValueBreakdown follows it later: other must stay alive
    // until this list is cleared or replaced.
    m_sources.push_back(&other);
}

// Takes the values and the unset flag; this set's own sources and icon stay.
void CModifier::CopyValues(const CModifier& other) {
    m_unset = other.m_unset;
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        m_values[i] = other.m_values[i];
    }
}

// Takes over the values, flag and sources of a set built elsewhere, writing only the parts that
// differ. The result speaks of the values alone: a change in the sources does not make it true.
bool CModifier::TakeSum(const CModifier& built) {
    const bool changed = std::memcmp(m_values, built.m_values, sizeof(m_values)) != 0;
    if (changed) std::memcpy(static_cast<void*>(m_values), built.m_values, sizeof(m_values));
    if (m_unset != built.m_unset) m_unset = built.m_unset;
    if (m_sources != built.m_sources) m_sources = built.m_sources;
    return changed;
}

// The sources keep their own values, so a breakdown of a scaled set matches its sum only when the
// caller passes the same factor to GetValueBreakdown.
void CModifier::Scale(CFixedPoint factor) {
    // A set holds few values: the zeros, which stay zero, are passed over without the 64-bit product
    // (the province scales its revolt-risk set every day).
    for (CFixedPoint& value : m_values) {
        if (value != FIXED_0) value = value * factor;
    }
}

// Explains a value by the sets it was summed from, going one level deeper per call. Depth 0 gives
// this set's own line. A negative depth never reaches 0, so it goes down to the sets without
// sources.
std::string CModifier::GetValueBreakdown(int index, CFixedPoint factor, int decimals, int depth) const {
    std::string text;
    if (!IsValidIndex(index)) {
        return text;
    }
    // A set without sources ends the descent at any depth: its own line is the whole text, since
    // the loop below has nothing to visit.
    if (m_sources.empty() || depth == 0) {
        if (m_values[index] != FIXED_0) {
            text = FormatValueLine(index, factor, decimals, nullptr);
        }
        if (depth == 0) {
            return text;
        }
    }
    size_t lineStart = 0;
    for (const CModifier* source : m_sources) {
        if (!source) {
            continue;
        }
        // A newline is added only if the source before wrote something, so sources that lack this
        // value leave no empty lines.
        if (text.size() > lineStart) {
            text += "\n";
        }
        lineStart = text.size();
        const std::string part = source->GetValueBreakdown(index, factor, decimals, depth - 1);
        if (source->ShowsOwnerName() && !part.empty()) {
            text += source->GetOwnerName();
            text += ": ";
        }
        // A nested breakdown can end in a newline when its last sources wrote nothing; Trim takes
        // it off.
        text += Trim(part);
    }
    return text;
}

CFixedPoint CModifier::GetValue(int index) const { return IsValidIndex(index) ? m_values[index] : FIXED_0; }

// An index out of range is ignored. m_unset is not touched, and Add goes by that flag rather than
// by the values.
void CModifier::SetValue(int index, CFixedPoint value) {
    if (IsValidIndex(index)) {
        m_values[index] = value;
    }
}

// Sums all values, each with a weight by type; types not named in the switch count once.
CFixedPoint CModifier::ComputeAIValue(bool hasProvince, CFixedPoint revoltRisk, bool firstOfDemesne) const {
    const CFixedPoint two = CFixedPoint(2);
    const CFixedPoint three = CFixedPoint(3);
    const CFixedPoint five = CFixedPoint(5);
    const CFixedPoint ten = CFixedPoint(10);
    CFixedPoint sum = FIXED_0;
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        const CFixedPoint v = m_values[i];
        CFixedPoint weighted = v;
        switch (i) {
            case MODIFIER_LOCAL_REVOLT_RISK:
                if (!hasProvince) {
                    weighted = -v;
                } else if (revoltRisk > FIXED_0) {
                    // Revolt risk counts against the set, and more so the higher the province's
                    // risk already is: a value of 2 at risk 3 gives -2 * (1 + 9) = -20.
                    weighted = -v * (FIXED_1 + revoltRisk * revoltRisk);
                } else {
                    // With no risk to begin with, only the part that lifts the total above zero
                    // counts. At risk -3 a value of 5 gives -2, and a value of 2 gives 0.
                    const CFixedPoint total = revoltRisk + v;
                    weighted = -(total > FIXED_0 ? total : FIXED_0);
                }
                break;
            case MODIFIER_LOCAL_TAX_MODIFIER:
                weighted = v * five;
                break;
            case MODIFIER_LAND_FORCELIMIT_MODIFIER:
            case MODIFIER_INFANTRY_FIRE:
            case MODIFIER_INFANTRY_SHOCK:
            case MODIFIER_CAVALRY_MORALE:
            case MODIFIER_CAVALRY_SHOCK:
                weighted = v * ten;
                break;
            case MODIFIER_FORT_LEVEL:
            case MODIFIER_LOCAL_DEFENSIVE:
                // Counts double in the province that heads its owner's demesne.
                weighted = v * (hasProvince && firstOfDemesne ? two : FIXED_1);
                break;
            case MODIFIER_LOCAL_REGIMENT_RECRUIT_SPEED:
                // The sign is turned, so a lower value raises the sum.
                weighted = -v * FIXED_1_5;
                break;
            case MODIFIER_INFANTRY_LEVY:
            case MODIFIER_MUSKET_VALUE:
                weighted = v * two;
                break;
            case MODIFIER_CAVALRY_LEVY:
            case MODIFIER_FORCE_LIMIT:
                weighted = v * three;
                break;
            case MODIFIER_NINJA_RECRUITMENT_CHANCE:
            case MODIFIER_MERCENARY_CHANCE:
                // Comes to a tenth of the value: 2 counts as 0.2.
                weighted = v * CFixedPoint(1000) / CFixedPoint(10000);
                break;
            default:
                break;
        }
        sum += weighted;
    }
    return sum;
}

const char* CModifier::GetValueColour(const CModifierType& type, CFixedPoint value) {
    if (value == FIXED_0) {
        return COLOUR_ZERO;
    }
    const bool positive = value > FIXED_0;
    // Good when the sign agrees with the type: a negative value of a type whose positive values
    // are bad gets the good colour as well.
    return positive == type.IsPositiveGood() ? COLOUR_GOOD : COLOUR_BAD;
}

// Builds colour, sign, number, suffix and monthly note in that order. A null suffix means none
// here, since the callers above have already put in the default.
std::string CModifier::FormatValue(const CModifierType& type, CFixedPoint value, int decimals,
                                   const char* suffix) {
    std::string text = GetValueColour(type, value);
    if (value > FIXED_0) {
        text += "+";
    }
    if (type.IsPercent()) {
        // Percent types hold fractions, so 0.25 is shown as 25. They use one decimal whatever the
        // caller asked for.
        text += FixedToStringDecimals(value * CFixedPoint(100), 1);
        text += "%";
    } else {
        text += FixedToStringDecimals(value, decimals);
    }
    if (suffix) {
        text += suffix;
    }
    // Follows the suffix, so with the default one the note is no longer in the value's colour.
    if (type.IsMonthly()) {
        text += " (";
        text += LocalizeKey("MOD_MONTHLY");
        text += ")";
    }
    return text;
}
