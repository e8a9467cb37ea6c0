// Modifier sets and types: the type table, reading blocks, summing, scaling, tooltips, breakdowns, AI
// weights.
#include "source/map/modifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/modifiertype.h"
#include "source/map/provincemodifier.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Checks modifier sets and their type table against exact values held in thousandths. The fixture
// installs the log sink, the type table and the text database, which are process-wide, before each
// of its tests and takes them down afterwards. Tests fill sets with SetValue or through the script
// parser, combine them with Add, and then compare the sums, the remembered source addresses or the
// formatted text. The formatted text depends on the labels in this table. The last test runs
// without the fixture, so it installs and removes the same global state itself.
const char* const TABLE =
    "#CODE;ENGLISH;x\n"
    "LEVY_SIZE;Levy;x\n"
    "LOCAL_REVOLT_RISK;Unrest;x\n"
    "TAX_INCOME;Taxes;x\n"
    "LOCAL_TAX_MODIFIER;Tax rate;x\n"
    "DEFENSIVE;Defence;x\n"
    "MAINTENANCE_COST;Upkeep;x\n"
    "MONTHLY_CHARACTER_HONOR;Honour;x\n"
    "MODIFIER_MUSKETVALUE;Guns;x\n"
    "MOD_MONTHLY;per month;x\n"
    "PROVINCE_MODIFIER;Province;x\n";

// Each colour code is the byte 0xA7 followed by a letter. A hex escape swallows every hex digit
// after it, so a code ending in A to F could not be written in this form. In the expected texts G
// marks a helpful value, R a harmful one, Y a zero product, and W is the default ending of a
// coloured number.
const std::string G = "\xA7G";
const std::string R = "\xA7R";
const std::string Y = "\xA7Y";
const std::string W = "\xA7W";

// Builds a value from thousandths, so Raw(1500) is 1.5 and Raw(1000) equals FIXED_1. Expected
// results stay exact integers, and truncation can be checked to the last digit.
CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }

// Installs the text as the global text database. It stays in place until
// CTextDatabase::SetInstance(nullptr), so a caller has to pair the two.
void LoadTable(const std::string& text) {
    CByteBuffer buffer;
    buffer.Append(text.data(), text.size());
    CreateTextDatabase(buffer, 1);
}

// A set with a display name, as the named data classes have.
class CNamedSet : public CModifier {
public:
    explicit CNamedSet(const std::string& name) : m_name(name) {}
    // FormatValueLine puts this name and a colon before the number, as in "Winter: ". A plain
    // CModifier has an empty name and gets no prefix.
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

// A province total whose province is known only by name.
class CNamedProvinceTotal : public CProvinceModifier {
public:
    explicit CNamedProvinceTotal(const std::string& provinceName) : m_provinceName(provinceName) {}
    // A CProvinceModifier without a province returns an empty owner name. Overriding it lets the
    // breakdown tests see the "Ostmark: " prefix without building a map or a province.
    std::string GetOwnerName() const override { return m_provinceName; }

private:
    std::string m_provinceName;
};

class ModifierTest : public ::testing::Test {
protected:
    // The sink goes in first, so that whatever the next two steps log lands in m_lines and not
    // elsewhere.
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
        LoadTable(TABLE);
        // Drops the lines logged during the set-up. Tests compare ErrorLines() with an exact list,
        // so a leftover line would make them fail.
        m_lines.clear();
    }
    // Runs before the fixture object is destroyed, so the sink, which was given the address of
    // m_lines, is detached while that vector still exists. DestroyAll has to accept an empty table
    // here, because the type table test has already called it.
    void TearDown() override {
        CModifierType::DestroyAll();
        CTextDatabase::SetInstance(nullptr);
        SetLogSink(nullptr);
    }
    // Reads the script text as one modifier block from a file named "plain".
    static void ReadBlock(CModifier& modifier, const std::string& text) {
        // The text is the bare body of a block, without a key or braces, so ReadObject can start
        // at once. A block nested in a file needs a parser.Next() first to step onto its key, as
        // the malformed value test does.
        CParser parser(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
        parser.ReadObject(modifier);
    }
    // Keeps only the error category, which is where unknown modifier keys are reported. The
    // parser's own report on malformed values does not show up here, so a test for it has to
    // search m_lines directly.
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == LOGCAT_ERROR) texts.push_back(line.m_text);
        }
        return texts;
    }
    // The sink writes into this vector through a pointer, so the vector must not go away while the
    // sink is installed.
    std::vector<SLogLine> m_lines;
};

TEST_F(ModifierTest, TypeTableHoldsTheFiftyThreeTypesByIndex) {
    struct SRow {
        int index;
        int token;
        const char* key;
        bool percent;
        bool good;
        bool monthly;
    };
    const SRow rows[] = {
        {0, TOKEN_LEVY_SIZE, "LEVY_SIZE", false, true, false},
        {2, TOKEN_LOCAL_REVOLT_RISK, "LOCAL_REVOLT_RISK", false, false, false},
        {5, TOKEN_LOCAL_TAX_MODIFIER, "LOCAL_TAX_MODIFIER", true, true, false},
        {13, TOKEN_LOCAL_REGIMENT_RECRUIT_SPEED, "REGIMENT_RECRUIT_SPEED", true, false, false},
        {16, TOKEN_LOCAL_DEFENSIVE, "DEFENSIVE", true, true, false},
        {17, TOKEN_GLOBAL_DEFENSIVE, "DEFENSIVE", true, true, false},
        {18, TOKEN_MONTHLY_CHARACTER_HONOR, "MONTHLY_CHARACTER_HONOR", false, true, true},
        {19, TOKEN_MAINTENANCE_COST, "MAINTENANCE_COST", true, false, false},
        {37, TOKEN_LOCAL_MOVEMENT_SPEED, "MODIFIER_LOCAL_SPEED", false, true, false},
        {49, TOKEN_FORCE_LIMIT, "MODIFIER_FORCELIMIT_BASE", false, true, false},
        {51, TOKEN_MUSKET_VALUE, "MODIFIER_MUSKETVALUE", false, true, true},
        {52, TOKEN_MERCENARY_CHANCE, "MODIFIER_MERCENARY_CHANCE", true, true, false},
    };
    for (const SRow& row : rows) {
        const CModifierType* type = CModifierType::Get(row.index);
        // An ASSERT rather than an EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(type, nullptr) << row.index;
        EXPECT_EQ(type->GetIndex(), row.index);
        EXPECT_EQ(type->GetScriptKey(), row.token) << row.index;
        EXPECT_EQ(type->GetLocalisationKey(), row.key) << row.index;
        EXPECT_EQ(type->IsPercent(), row.percent) << row.index;
        EXPECT_EQ(type->IsPositiveGood(), row.good) << row.index;
        EXPECT_EQ(type->IsMonthly(), row.monthly) << row.index;
        EXPECT_EQ(CModifierType::FindIndexByScriptKey(row.token), row.index);
    }
    // Every type has its own script key; only the two defensive types share a label.
    std::set<int> tokens;
    std::set<std::string> keys;
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        ASSERT_NE(CModifierType::Get(i), nullptr) << i;
        EXPECT_EQ(CModifierType::Get(i)->GetIndex(), i);
        // The sets drop duplicates, so their final sizes show uniqueness: 53 tokens means no
        // script key is repeated, and 52 labels means exactly one repeat, the DEFENSIVE shared by
        // indices 16 and 17.
        tokens.insert(CModifierType::Get(i)->GetScriptKey());
        keys.insert(CModifierType::Get(i)->GetLocalisationKey());
        // Each type is found by its key, as the modifier blocks of data files and saves look it up.
        EXPECT_EQ(CModifierType::FindIndexByScriptKey(CModifierType::Get(i)->GetScriptKey()), i);
    }
    // Ids that no type has, below and past every key.
    const int others[] = {-1, 0, TOKEN_ICON, 1 << 20};
    // TOKEN_ICON is in the list because a modifier block accepts the icon key although it is no
    // modifier type. The lookup must answer -1 for it and not a neighbouring index.
    for (const int id : others) EXPECT_EQ(CModifierType::FindIndexByScriptKey(id), -1) << id;
    EXPECT_EQ(tokens.size(), 53u);
    EXPECT_EQ(keys.size(), 52u);
    EXPECT_NE(CModifierType::Get(MODIFIER_INFANTRY_MORALE)->GetLocalisationKey(),
              CModifierType::Get(MODIFIER_INFANTRY_SHOCK)->GetLocalisationKey());
    EXPECT_EQ(CModifierType::Get(-1), nullptr);
    EXPECT_EQ(CModifierType::Get(53), nullptr);
    EXPECT_EQ(CModifierType::Get(MODIFIER_LEVY_SIZE)->GetLocalizedName(), "Levy");

    // After the table is gone, lookups must answer null and -1 instead of reaching destroyed
    // types.
    CModifierType::DestroyAll();
    EXPECT_EQ(CModifierType::Get(0), nullptr);
    EXPECT_EQ(CModifierType::FindIndexByScriptKey(TOKEN_LEVY_SIZE), -1);
}

TEST_F(ModifierTest, ReadingStoresTypeValuesAndIconAndSkipsUnknownKeys) {
    CModifier modifier;
    EXPECT_TRUE(modifier.IsUnset());
    EXPECT_EQ(modifier.GetTypeToken(), TOKEN_NONE);
    // Covers a repeated key, a negative value, the icon, an unknown plain key and an unknown key
    // with a block. The second levy_size replaces the first, giving raw 250 and not the sum 1750.
    ReadBlock(modifier,
              "levy_size = 1.5\n"
              "tax_income = -2\n"
              "icon = 7\n"
              "levy_size = 0.25\n"
              "bogus_key = 4\n"
              "other_bogus = { levy_size = 9 }\n"
              "fort_level = 3\n");
    EXPECT_FALSE(modifier.IsUnset());
    EXPECT_EQ(modifier.GetValue(MODIFIER_LEVY_SIZE), Raw(250));  // the last value of a key wins
    EXPECT_EQ(modifier.GetValue(MODIFIER_TAX_INCOME), Raw(-2000));
    EXPECT_EQ(modifier.GetValue(MODIFIER_FORT_LEVEL), Raw(3000));  // reading goes on after unknown keys
    EXPECT_EQ(modifier.GetIcon(), 7);
    int nonZero = 0;
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) nonZero += modifier.GetValue(i) != FIXED_0;
    // Levy size, tax income and fort level are the three. The levy_size = 9 inside the unknown
    // block must be skipped with its block; otherwise levy size would read 9000 instead of 250.
    EXPECT_EQ(nonZero, 3);
    const std::vector<std::string> expected = {
        "unknown modifier 'bogus_key' in file plain : 5\n",
        "unknown modifier 'other_bogus' in file plain : 6\n",
    };
    // The list is compared whole, so it also proves that the inner key of other_bogus caused no
    // message of its own. The numbers at the ends are the script lines of the two unknown keys,
    // the fifth and the sixth.
    EXPECT_EQ(ErrorLines(), expected);
}

TEST_F(ModifierTest, ReadingOnlyAnIconLeavesTheSetUnset) {
    CModifier modifier;
    ReadBlock(modifier, "icon = 12 unknown_thing = 1");
    // Neither an icon nor an unknown key counts as a modifier value. This matters for sums,
    // because Add skips a set that is still unset.
    EXPECT_TRUE(modifier.IsUnset());
    EXPECT_EQ(modifier.GetIcon(), 12);
}

TEST_F(ModifierTest, MalformedValuesKeepTheOldValueAndTheBlockBalanced) {
    // The modifier block sits inside a file, so a malformed value that ate a brace would take the
    // file's next statement for the modifier's.
    CModifier modifier;
    CParser parser(new CTextLexer(new CPlainFile("set = { levy_size = 2 levy_size = abc tax_income = { 5 } "
                                                 "icon = x supply_limit = 4 } after = 1"),
                                  true),
                   "UNNAMED_SESSION", true);
    // Steps onto the key "set", so that ReadObject consumes the braces that follow it.
    ASSERT_TRUE(parser.Next());
    parser.ReadObject(modifier);
    // The bad "abc" leaves the earlier 2 in place, while tax income and the icon never had a good
    // value and stay 0. The supply limit after them is still read, so one bad value does not end
    // the block.
    EXPECT_EQ(modifier.GetValue(MODIFIER_LEVY_SIZE), Raw(2000));
    EXPECT_EQ(modifier.GetValue(MODIFIER_TAX_INCOME), FIXED_0);
    EXPECT_EQ(modifier.GetValue(MODIFIER_SUPPLY_LIMIT), Raw(4000));
    EXPECT_EQ(modifier.GetIcon(), 0);
    // Only works if reading stopped exactly at the block's closing brace. Had the value { 5 }
    // upset the brace count, the next key would not be "after".
    ASSERT_TRUE(parser.Next());
    EXPECT_STREQ(parser.GetKeyToken().GetText(), "after");
    // The faults were reported by the parser (one line for the block), not as unknown modifiers.
    EXPECT_TRUE(ErrorLines().empty());
    bool reported = false;
    for (const SLogLine& line : m_lines) reported |= line.m_text.find("Malformed") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(ModifierTest, AddSumsValuesAndRemembersSourcesInOrder) {
    CModifier a;
    a.SetValue(MODIFIER_LEVY_SIZE, Raw(1000));
    a.SetValue(MODIFIER_TAX_INCOME, Raw(2500));
    // SetValue does not clear the unset flag; only this call does. Without it Add would pass over
    // the set, as it does with unsetSet below.
    a.SetUnset(false);
    CModifier b;
    b.SetValue(MODIFIER_LEVY_SIZE, Raw(-300));
    b.SetUnset(false);
    CModifier unsetSet;
    unsetSet.SetValue(MODIFIER_LEVY_SIZE, Raw(77000));  // never read into: skipped whole

    CModifier total;
    total.Add(a);
    total.Add(unsetSet);
    total.Add(b);
    total.Add(a);
    EXPECT_FALSE(total.IsUnset());
    // 1000 - 300 + 1000 = 1700; the 77000 of the unset set is left out.
    EXPECT_EQ(total.GetValue(MODIFIER_LEVY_SIZE), Raw(1700));
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), Raw(5000));
    std::vector<const CModifier*> sources;
    for (const CModifier* source : total.GetSources()) sources.push_back(source);
    // Sources are kept as addresses, in the order of adding and with repeats, so a set added twice
    // is listed twice. An added set must therefore outlive the use of the total's source list.
    EXPECT_EQ(sources, (std::vector<const CModifier*>{&a, &b, &a}));

    // Adding only an unset set still marks the target as set, with nothing summed or listed.
    CModifier onlyUnset;
    onlyUnset.Add(unsetSet);
    EXPECT_FALSE(onlyUnset.IsUnset());
    EXPECT_TRUE(onlyUnset.GetSources().empty());
    EXPECT_EQ(onlyUnset.GetValue(MODIFIER_LEVY_SIZE), FIXED_0);

    // Sums are plain 32-bit additions of the thousandths, without saturation.
    CModifier big;
    big.SetValue(MODIFIER_HEALTH, Raw(INT32_MAX));
    big.SetUnset(false);
    CModifier one;
    one.SetValue(MODIFIER_HEALTH, Raw(1));
    one.SetUnset(false);
    big.Add(one);
    EXPECT_EQ(big.GetValue(MODIFIER_HEALTH), Raw(INT32_MIN));
}

// Every type is summed, the last ones included, and a set added to itself doubles (also in its list).
TEST_F(ModifierTest, AddSumsEveryTypeAndASetAddedToItselfDoubles) {
    CModifier a;
    CModifier b;
    // The values differ per index, so a skipped or swapped type shows up. For index 52 the sum is
    // 1052 - 156 = 896, which is 1000 - 2 * 52, and adding the set to itself gives 1792.
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        a.SetValue(i, Raw(1000 + i));
        b.SetValue(i, Raw(-3 * i));
    }
    a.SetUnset(false);
    b.SetUnset(false);
    a.Add(b);
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) EXPECT_EQ(a.GetValue(i), Raw(1000 - 2 * i)) << i;
    a.Add(a);
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) EXPECT_EQ(a.GetValue(i), Raw(2000 - 4 * i)) << i;
    ASSERT_EQ(a.GetSources().size(), 2u);
    EXPECT_EQ(a.GetSources().back(), &a);
}

TEST_F(ModifierTest, ClearCopyAndCopyValuesKeepWhatTheyShould) {
    CModifier source;
    source.SetValue(MODIFIER_TAX_INCOME, Raw(1000));
    source.SetUnset(false);
    CModifier total;
    total.SetIcon(4);
    total.SetValue(MODIFIER_LEVY_SIZE, Raw(500));
    total.Add(source);

    // The copy takes over the list of source addresses too, so it points at the same source
    // objects as the original.
    CModifier copy(total);
    EXPECT_EQ(copy.GetIcon(), 4);
    EXPECT_FALSE(copy.IsUnset());
    EXPECT_EQ(copy.GetValue(MODIFIER_LEVY_SIZE), Raw(500));
    EXPECT_EQ(copy.GetValue(MODIFIER_TAX_INCOME), Raw(1000));
    ASSERT_EQ(copy.GetSources().size(), 1u);
    EXPECT_EQ(copy.GetSources().front(), &source);

    // Clear empties the values and the sources but leaves the icon and the unset flag alone. A
    // cleared total therefore still counts as set and would be taken by Add.
    total.Clear();
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) EXPECT_EQ(total.GetValue(i), FIXED_0) << i;
    EXPECT_TRUE(total.GetSources().empty());
    EXPECT_EQ(total.GetIcon(), 4);
    EXPECT_FALSE(total.IsUnset());

    CModifier target;
    target.SetIcon(9);
    target.Add(source);
    CModifier values;  // unset, one value
    values.SetValue(MODIFIER_HEALTH, Raw(3000));
    // Overwrites the values and the unset flag instead of adding: tax income falls from 1000 to 0.
    // The icon and the source list stay, so the list may name sets whose values are no longer in
    // the target.
    target.CopyValues(values);
    EXPECT_TRUE(target.IsUnset());
    EXPECT_EQ(target.GetValue(MODIFIER_HEALTH), Raw(3000));
    EXPECT_EQ(target.GetValue(MODIFIER_TAX_INCOME), FIXED_0);
    EXPECT_EQ(target.GetIcon(), 9);
    EXPECT_EQ(target.GetSources().size(), 1u);
}

TEST_F(ModifierTest, TakeSumTakesValuesUnsetFlagAndSourcesAndTellsWhetherAValueChanged) {
    CModifier a;
    a.SetValue(MODIFIER_TAX_INCOME, Raw(1000));
    a.SetUnset(false);
    CModifier b;
    b.SetValue(MODIFIER_LEVY_SIZE, Raw(-250));
    b.SetUnset(false);
    CModifier zero;  // set, all values 0: adds a source but no value
    zero.SetUnset(false);
    struct {
        const char* name;
        std::vector<const CModifier*> before;
        std::vector<const CModifier*> built;
        bool changed;
    } cases[] = {
        {"the same sum", {&a, &b}, {&a, &b}, false},
        {"a value more", {&a}, {&a, &b}, true},
        {"a value less", {&a, &b}, {&b}, true},
        {"a source adding no value", {&a}, {&a, &zero}, false},
        {"the same values from other sources in another order", {&a, &b}, {&b, &a}, false},
        {"nothing built over a sum", {&a}, {}, true},
    };
    for (const auto& c : cases) {
        CModifier total;
        total.SetIcon(7);
        for (const CModifier* source : c.before) total.Add(*source);
        CModifier built;
        // Starts the sum as unset, which the first Add reverses. In the case with nothing built it
        // stays unset, so the check below shows that TakeSum also carries that flag over.
        built.SetUnset(true);
        for (const CModifier* source : c.built) built.Add(*source);
        // The result speaks of values only. From {a} to {a, b} levy size goes from 0 to -250,
        // which is a change; swapping a and b leaves the sums equal, so the answer is false even
        // though the source list is still replaced.
        EXPECT_EQ(total.TakeSum(built), c.changed) << c.name;
        for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i)
            EXPECT_EQ(total.GetValue(i), built.GetValue(i)) << c.name;
        EXPECT_EQ(total.GetSources(), built.GetSources()) << c.name;
        EXPECT_EQ(total.IsUnset(), built.IsUnset()) << c.name;
        EXPECT_EQ(total.GetIcon(), 7) << c.name;
    }
}

TEST_F(ModifierTest, ScaleMultipliesEveryValueWithA64BitIntermediateTruncatingTowardZero) {
    struct SCase {
        int32_t value;
        int32_t factor;
        int32_t expected;
    };
    const SCase cases[] = {
        {1500, 3000, 4500},
        {333, 500, 166},
        {-333, 500, -166},           // toward zero, not down
        {1000000, 3000, 3000000},    // the product 3e9 needs 64 bits
        {-2000000, 1000, -2000000},  // factor 1 keeps the value
        {7, 0, 0},
        {1, 999, 0},
    };
    for (const SCase& c : cases) {
        CModifier modifier;
        modifier.SetValue(MODIFIER_LEVY_SIZE, Raw(c.value));
        modifier.SetValue(MODIFIER_MERCENARY_CHANCE, Raw(c.value));
        // The result is value * factor / 1000 on raw numbers: 333 * 500 = 166500 gives 166, and
        // -333 gives -166. The product 3,000,000,000 exceeds the 32-bit limit of 2,147,483,647
        // before the division brings it back to 3,000,000.
        modifier.Scale(Raw(c.factor));
        EXPECT_EQ(modifier.GetValue(MODIFIER_LEVY_SIZE).GetRaw(), c.expected) << c.value << " x " << c.factor;
        EXPECT_EQ(modifier.GetValue(MODIFIER_MERCENARY_CHANCE).GetRaw(), c.expected);
    }
}

TEST_F(ModifierTest, TooltipLinesShowLabelColourSignNumberAndSuffix) {
    struct SCase {
        int index;
        int32_t value;
        int decimals;
        std::string expected;
    };
    const SCase cases[] = {
        {MODIFIER_LOCAL_TAX_MODIFIER, 123, 0, "Tax rate: " + G + "+12.3%" + W},
        {MODIFIER_LOCAL_TAX_MODIFIER, 1, 0, "Tax rate: " + G + "+0.1%" + W},
        {MODIFIER_LOCAL_TAX_MODIFIER, -50, 2, "Tax rate: " + R + "-5.0%" + W},
        {MODIFIER_MAINTENANCE_COST, 100, 0, "Upkeep: " + R + "+10.0%" + W},
        {MODIFIER_MAINTENANCE_COST, -250, 0, "Upkeep: " + G + "-25.0%" + W},
        {MODIFIER_TAX_INCOME, 1999, 1, "Taxes: " + G + "+1.9" + W},
        {MODIFIER_TAX_INCOME, -500, 1, "Taxes: " + R + "-0.5" + W},
        {MODIFIER_TAX_INCOME, 1000, 0, "Taxes: " + G + "+1" + W},
        {MODIFIER_TAX_INCOME, 1234, 3, "Taxes: " + G + "+1.234" + W},
        {MODIFIER_LOCAL_REVOLT_RISK, 1000, 0, "Unrest: " + R + "+1" + W},
        {MODIFIER_LOCAL_REVOLT_RISK, -1000, 0, "Unrest: " + G + "-1" + W},
        {MODIFIER_GLOBAL_DEFENSIVE, 200, 0, "Defence: " + G + "+20.0%" + W},
        {MODIFIER_MONTHLY_CHARACTER_HONOR, 2000, 0, "Honour: " + G + "+2" + W + " (per month)"},
        {MODIFIER_MUSKET_VALUE, -1500, 1, "Guns: " + R + "-1.5" + W + " (per month)"},
    };
    for (const SCase& c : cases) {
        CModifier modifier;
        modifier.SetValue(c.index, Raw(c.value));
        // Percent types show raw 123 as 12.3% with one decimal, whatever decimals is; other types
        // cut to the requested digits, so 1999 becomes 1.9. The colour depends on the sign
        // together with IsPositiveGood, which is why rising upkeep is red and falling upkeep
        // green.
        EXPECT_EQ(modifier.GetTooltip(c.decimals), c.expected) << c.index << " " << c.value;
    }
}

TEST_F(ModifierTest, TooltipJoinsNonZeroValuesInIndexOrder) {
    CModifier modifier;
    EXPECT_EQ(modifier.GetTooltip(1), "");
    modifier.SetValue(MODIFIER_TAX_INCOME, Raw(500));
    modifier.SetValue(MODIFIER_LEVY_SIZE, Raw(2000));
    modifier.SetValue(MODIFIER_LOCAL_REVOLT_RISK, FIXED_0);
    modifier.SetValue(MODIFIER_MUSKET_VALUE, Raw(1000));
    // The order follows the type index and not the order of the SetValue calls, and the revolt
    // risk set to zero produces no line.
    EXPECT_EQ(modifier.GetTooltip(1), "Levy: " + G + "+2.0" + W + "\nTaxes: " + G + "+0.5" + W +
                                          "\nGuns: " + G + "+1.0" + W + " (per month)");
    // The second argument replaces the closing colour code and the third the line break between
    // entries. Taxes of raw 500 still appear, as "+0", because the filter looks at the stored
    // value and not at the digits shown.
    EXPECT_EQ(modifier.GetTooltip(0, "", ", "),
              "Levy: " + G + "+2, Taxes: " + G + "+0, Guns: " + G + "+1 (per month)");
}

TEST_F(ModifierTest, FormatValueLineScalesAndNamesTheSet) {
    CModifier plain;
    plain.SetValue(MODIFIER_LEVY_SIZE, Raw(1500));
    EXPECT_EQ(plain.FormatValueLine(MODIFIER_LEVY_SIZE, Raw(2000), 1), G + "+3.0" + W);
    // 1.5 x -1 = -1.5, cut to "-1" at zero decimals. The last argument takes the place of the
    // closing colour code.
    EXPECT_EQ(plain.FormatValueLine(MODIFIER_LEVY_SIZE, Raw(-1000), 0, "!"), R + "-1!");
    // A product of zero shows in yellow without a sign.
    EXPECT_EQ(plain.FormatValueLine(MODIFIER_LEVY_SIZE, Raw(0), 1), Y + "0.0" + W);
    // The product is small but not zero, so it keeps its sign and its green colour although the
    // digits read 0.00. Yellow is decided by the raw product.
    EXPECT_EQ(plain.FormatValueLine(MODIFIER_LEVY_SIZE, Raw(1), 2), G + "+0.00" + W);  // 1.5 x 0.001 = raw 1
    // MODIFIER_TYPE_COUNT is one past the last index; the answer is an empty text.
    EXPECT_EQ(plain.FormatValueLine(MODIFIER_TYPE_COUNT, FIXED_1, 1), "");

    CNamedSet named("Winter");
    named.SetValue(MODIFIER_LOCAL_TAX_MODIFIER, Raw(-100));
    EXPECT_EQ(named.FormatValueLine(MODIFIER_LOCAL_TAX_MODIFIER, FIXED_1, 0), "Winter: " + R + "-10.0%" + W);
    named.SetValue(MODIFIER_MONTHLY_CHARACTER_HONOR, Raw(100));
    EXPECT_EQ(named.FormatValueLine(MODIFIER_MONTHLY_CHARACTER_HONOR, FIXED_1, 1),
              "Winter: " + G + "+0.1" + W + " (per month)");
}

TEST_F(ModifierTest, BreakdownShowsTheLeavesOfATotalInOrder) {
    CNamedSet a("Market");
    a.SetValue(MODIFIER_TAX_INCOME, Raw(1000));
    a.SetUnset(false);
    CNamedSet zero("Shrine");
    // This set has a levy value only, so it is among the total's sources but must add no line to
    // the tax breakdowns below.
    zero.SetValue(MODIFIER_LEVY_SIZE, Raw(1000));
    zero.SetUnset(false);
    CNamedSet c("War");
    c.SetValue(MODIFIER_TAX_INCOME, Raw(-2500));
    c.SetUnset(false);
    CModifier total;
    total.Add(a);
    total.Add(zero);
    total.Add(c);

    EXPECT_EQ(total.GetValueBreakdown(MODIFIER_TAX_INCOME, FIXED_1, 1, 1),
              "Market: " + G + "+1.0" + W + "\nWar: " + R + "-2.5" + W);
    // Depth 0 shows the total's own line although it has sources.
    EXPECT_EQ(total.GetValueBreakdown(MODIFIER_TAX_INCOME, FIXED_1, 1, 0), R + "-1.5" + W);
    // The factor reaches the leaves.
    EXPECT_EQ(total.GetValueBreakdown(MODIFIER_TAX_INCOME, Raw(2000), 0, -1),
              "Market: " + G + "+2" + W + "\nWar: " + R + "-5" + W);
    EXPECT_EQ(total.GetValueBreakdown(MODIFIER_HEALTH, FIXED_1, 1, -1), "");
    // A set without sources is a leaf and shows its own line, even with depth left to descend.
    EXPECT_EQ(a.GetValueBreakdown(MODIFIER_TAX_INCOME, FIXED_1, 0, 3), "Market: " + G + "+1" + W);
}

TEST_F(ModifierTest, BreakdownThroughAProvinceTotalPrefixesTheProvinceName) {
    CNamedSet market("Market");
    market.SetValue(MODIFIER_TAX_INCOME, Raw(1000));
    market.SetUnset(false);
    CNamedSet empty("Shrine");
    empty.SetUnset(false);
    CNamedProvinceTotal province("Ostmark");
    province.Add(market);
    CNamedProvinceTotal other("Westmark");
    // Westmark's only source has no values, so its breakdown is empty and the name "Westmark" must
    // not appear at all.
    other.Add(empty);
    CNamedSet realm("Realm");
    realm.Add(province);
    realm.Add(other);
    // The same market is also added directly, so it shows twice: once under the province's name
    // and once without it.
    realm.Add(market);

    // The province's own lines come with its name; an empty breakdown gets no name and no line.
    EXPECT_EQ(realm.GetValueBreakdown(MODIFIER_TAX_INCOME, FIXED_1, 0, -1),
              "Ostmark: Market: " + G + "+1" + W + "\nMarket: " + G + "+1" + W);
    // Depth 1 stops at the province total, which then shows its own named line.
    EXPECT_EQ(realm.GetValueBreakdown(MODIFIER_TAX_INCOME, FIXED_1, 0, 1),
              "Ostmark: Province: " + G + "+1" + W + "\nMarket: " + G + "+1" + W);
}

TEST_F(ModifierTest, ProvinceTotalIsNamedAndShowsItsOwner) {
    CProvinceModifier total;
    // The name comes from the PROVINCE_MODIFIER entry of the text table, so it depends on the
    // database loaded in SetUp.
    EXPECT_EQ(total.GetName(), "Province");
    EXPECT_TRUE(total.ShowsOwnerName());
    EXPECT_EQ(total.GetOwnerName(), "");  // no province
    EXPECT_EQ(total.GetOwner(), nullptr);
    CModifier plain;
    EXPECT_FALSE(plain.ShowsOwnerName());
    EXPECT_EQ(plain.GetName(), "");
    EXPECT_EQ(plain.GetExtraValue(), FIXED_0);
}

TEST_F(ModifierTest, AIValueWeighsRevoltRiskByTheProvinceRisk) {
    CModifier modifier;
    modifier.SetValue(MODIFIER_LOCAL_REVOLT_RISK, Raw(500));
    EXPECT_EQ(modifier.GetAIValue(nullptr), Raw(-500));
    // With the first argument false there is no province, so the risk of 3.0 is ignored and the
    // result is the plain -0.5.
    EXPECT_EQ(modifier.ComputeAIValue(false, Raw(3000), true), Raw(-500));
    struct SCase {
        int32_t risk;
        int32_t expected;
    };
    const SCase cases[] = {
        {2000, -2500},  // -0.5 x (1 + 4)
        {500, -625},    // -0.5 x 1.25
        {0, -500},      // -max(0 + 0.5, 0)
        {-200, -300},   // -max(-0.2 + 0.5, 0)
        {-1000, 0},     // -max(-1 + 0.5, 0)
    };
    for (const SCase& c : cases) {
        // A positive province risk weighs the value by 1 + risk squared: for 2.0 that is -0.5 x 5
        // = -2.5. For a risk of zero or below the value is added to the risk and only what rises
        // above zero counts, so at -1.0 nothing is left.
        EXPECT_EQ(modifier.ComputeAIValue(true, Raw(c.risk), false), Raw(c.expected)) << c.risk;
    }
}

TEST_F(ModifierTest, AIValueWeightsPerType) {
    struct SCase {
        int index;
        int32_t plain;       // without a province
        int32_t firstOwned;  // for the first province of its owner's demesne
    };
    const SCase cases[] = {
        {MODIFIER_LEVY_SIZE, 1000, 1000},
        {MODIFIER_LOCAL_TAX_MODIFIER, 5000, 5000},
        {MODIFIER_LAND_FORCELIMIT_MODIFIER, 10000, 10000},
        {MODIFIER_INFANTRY_FIRE, 10000, 10000},
        {MODIFIER_INFANTRY_SHOCK, 10000, 10000},
        {MODIFIER_CAVALRY_MORALE, 10000, 10000},
        {MODIFIER_CAVALRY_SHOCK, 10000, 10000},
        {MODIFIER_CAVALRY_FIRE, 1000, 1000},
        {MODIFIER_FORT_LEVEL, 1000, 2000},
        {MODIFIER_LOCAL_DEFENSIVE, 1000, 2000},
        {MODIFIER_GLOBAL_DEFENSIVE, 1000, 1000},
        {MODIFIER_LOCAL_REGIMENT_RECRUIT_SPEED, -1500, -1500},
        {MODIFIER_INFANTRY_LEVY, 2000, 2000},
        {MODIFIER_MUSKET_VALUE, 2000, 2000},
        {MODIFIER_CAVALRY_LEVY, 3000, 3000},
        {MODIFIER_FORCE_LIMIT, 3000, 3000},
        {MODIFIER_NINJA_RECRUITMENT_CHANCE, 100, 100},
        {MODIFIER_MERCENARY_CHANCE, 100, 100},
        {MODIFIER_MAINTENANCE_COST, 1000, 1000},
    };
    for (const SCase& c : cases) {
        CModifier modifier;
        // With a value of 1.0 the result is the weight itself, so the table's columns can be read
        // directly as weights in thousandths.
        modifier.SetValue(c.index, FIXED_1);
        EXPECT_EQ(modifier.ComputeAIValue(false, FIXED_0, false), Raw(c.plain)) << c.index;
        // For the first province of the demesne only the fort level and the local defence differ
        // from the plain column, each at double weight.
        EXPECT_EQ(modifier.ComputeAIValue(true, FIXED_0, true), Raw(c.firstOwned)) << c.index;
    }
    // The weighted values are summed.
    CModifier mixed;
    mixed.SetValue(MODIFIER_TAX_INCOME, Raw(2000));
    mixed.SetValue(MODIFIER_LOCAL_TAX_MODIFIER, Raw(100));
    mixed.SetValue(MODIFIER_MERCENARY_CHANCE, Raw(-55));
    // Each product is cut toward zero before it is summed: -55 x 0.1 = -5.5 becomes -5, giving
    // 2495. Cutting only the final sum of 2494.5 would give 2494.
    EXPECT_EQ(mixed.GetAIValue(nullptr), Raw(2000 + 500 - 5));
}

// The sample world's localisation gives every modifier label, the monthly suffix and the province
// total's name a text of its own.
TEST(ModifierLocalisationTest, SampleWorldNamesEveryModifierType) {
    std::ifstream file(std::string(BRENNAGARD_SOURCE_DIR) + "/data/localisation/text.csv", std::ios::binary);
    // Stops before anything global is installed, so an early return leaves nothing to take down.
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    LoadTable(text);
    // Here the types are created after the text is loaded, while the fixture does it the other way
    // round; names must resolve in both orders.
    CModifierType::CreateAll();
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        const CModifierType* type = CModifierType::Get(i);
        // A name equal to its key is taken as a missing translation.
        EXPECT_NE(type->GetLocalizedName(), type->GetLocalisationKey()) << i;
        EXPECT_FALSE(type->GetLocalizedName().empty()) << i;
    }
    EXPECT_NE(CModifierType::Get(MODIFIER_INFANTRY_MORALE)->GetLocalizedName(),
              CModifierType::Get(MODIFIER_INFANTRY_SHOCK)->GetLocalizedName());
    EXPECT_EQ(LocalizeKey("MOD_MONTHLY"), "monthly");
    EXPECT_EQ(LocalizeKey("PROVINCE_MODIFIER"), "Province");
    // There is no TearDown here, so the types, the text database and the sink are removed by hand.
    // The sink has to go before the local vector it writes to leaves scope.
    CModifierType::DestroyAll();
    CTextDatabase::SetInstance(nullptr);
    SetLogSink(nullptr);
}

}  // namespace
