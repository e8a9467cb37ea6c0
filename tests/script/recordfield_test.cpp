// Tests of the record field table: a record declared once (TDeclaredRecord) writes its fields in the table's
// order under their conditions and reads them back in both forms; values past a field's range are logged with
// file and line and clamped; a block in place of a single value is skipped whole.
#include "brennagardlib/script/recordfield.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/declaredrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The nested record of the probe.
class CInner : public TDeclaredRecord<CInner> {
public:
    static SRecordTable Table() {
        static constexpr SRecordField FIELDS[] = {RecordField<&CInner::m_size>(TOKEN_SIZE)};
        return RecordTable(FIELDS);
    }
    int32_t m_size = 0;
};

class CProbe : public TDeclaredRecord<CProbe> {
public:
    static SRecordTable Table() {
        static constexpr SRecordField FIELDS[] = {
            RecordField<&CProbe::m_name>(TOKEN_NAME),
            RecordField<&CProbe::m_female>(TOKEN_FEMALE, &WhenSet<&CProbe::m_female>),
            RecordField<&CProbe::m_level>(TOKEN_LEVEL).Within(0, 5),
            RecordField<&CProbe::m_wealth>(TOKEN_WEALTH).Within(-2000, 100000),
            RecordField<&CProbe::m_date>(TOKEN_DATE),
            RecordField<&CProbe::m_provinces, RECORD_FIELD_INT_EACH>(TOKEN_PROVINCE).Within(1, 99),
            RecordField<&CProbe::m_inner>(TOKEN_ATTRIBUTES),
        };
        return RecordTable(FIELDS);
    }
    std::string m_name;
    bool m_female = false;
    int32_t m_level = 0;
    CFixedPoint m_wealth;
    CDate m_date;
    std::vector<int32_t> m_provinces;
    CInner m_inner;
};

// A record of decimal numbers, one of them held to a range.
class CFloats : public TDeclaredRecord<CFloats> {
public:
    static SRecordTable Table() {
        static constexpr SRecordField FIELDS[] = {
            RecordField<&CFloats::m_gamma>(TOKEN_GAMMA).Within(0, 100),
            RecordField<&CFloats::m_scale>(TOKEN_SCALE),
        };
        return RecordTable(FIELDS);
    }
    float m_gamma = 50.0f;
    float m_scale = 1.0f;
};

// A record whose values are converted on their way: a colour written as its name, a list of pairs written
// as a block of numbers a pair, and a count under a word that is no keyword.
const char* const COLOURS[] = {"none", "red", "green"};

class CConverting : public TDeclaredRecord<CConverting> {
public:
    static SRecordTable Table() {
        static const SRecordField FIELDS[] = {
            RecordCustom(
                TOKEN_COLOR, RECORD_FORM_VALUE,
                {[](CParser& p, CPersistent& r) {
                     std::string name;
                     p.ReadString(name);
                     int& colour = static_cast<CConverting&>(r).m_colour;
                     colour = 0;
                     for (int i = 0; i < 3; ++i) {
                         if (name == COLOURS[i]) colour = i;
                     }
                 },
                 [](CWriter& w, int key, const CPersistent& r) {
                     w.WriteString(key, COLOURS[static_cast<const CConverting&>(r).m_colour]);
                 },
                 [](CPersistent& r, const CId&) { static_cast<CConverting&>(r).m_colour = 2; }},
                [](const CPersistent& r) { return static_cast<const CConverting&>(r).m_colour != 0; }),
            RecordCustom(TOKEN_PROVINCES, RECORD_FORM_BLOCK,
                         {[](CParser& p, CPersistent& r) {
                              std::vector<int32_t> values;
                              p.ReadIntList(values);
                              auto& pairs = static_cast<CConverting&>(r).m_pairs;
                              for (size_t i = 0; i + 1 < values.size(); i += 2)
                                  pairs.emplace_back(values[i], values[i + 1]);
                          },
                          [](CWriter& w, int key, const CPersistent& r) {
                              std::vector<int32_t> values;
                              for (const auto& pair : static_cast<const CConverting&>(r).m_pairs) {
                                  values.push_back(pair.first);
                                  values.push_back(pair.second);
                              }
                              w.WriteIntList(key, values);
                          },
                          nullptr}),
            RecordField<&CConverting::m_count>(GetTokenId(WORD_KEY)),
        };
        return RecordTable(FIELDS);
    }
    static constexpr const char* WORD_KEY = "recordfield_test_count";
    int m_colour = 0;
    std::vector<std::pair<int32_t, int32_t>> m_pairs;
    int32_t m_count = 0;
};

// Writes the record as the block of a key.
template <class T>
std::function<void(CWriter&)> WriteUnderKey(const T& record) {
    return [&record](CWriter& writer) { writer.WriteObject(TOKEN_CHARACTER, record); };
}

// The record written in the form and read back into a fresh one, which must write the same bytes again
// with no error in the parser.
template <class T>
T ReadBack(const T& record, bool binary) {
    const CByteBuffer bytes = WriteToMemory(binary, WriteUnderKey(record));
    std::unique_ptr<CParser> parser = ParserOver(bytes, binary);
    T read;
    EXPECT_TRUE(parser->Next());
    parser->ReadObject(read);
    EXPECT_TRUE(parser->IsOk());
    const CByteBuffer again = WriteToMemory(binary, WriteUnderKey(read));
    EXPECT_EQ(std::string(again.GetData(), again.GetData() + again.GetSize()),
              std::string(bytes.GetData(), bytes.GetData() + bytes.GetSize()));
    return read;
}

class RecordFieldTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    // The probe read from the text of a file named "plain", its errors logged.
    CProbe Read(const std::string& text) {
        CParser parser(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
        CProbe probe;
        parser.ReadObject(probe);
        return probe;
    }

    std::string Logged() const {
        std::string text;
        for (const SLogLine& line : m_lines) text += line.m_text;
        return text;
    }

    std::vector<SLogLine> m_lines;
};

TEST_F(RecordFieldTest, FieldsAreWrittenInTableOrderUnderTheirConditionsAndReadBackInBothForms) {
    CProbe probe;
    probe.m_name = "Kiyomasa";
    probe.m_level = 3;
    probe.m_wealth = CFixedPoint::FromRaw(-1500);
    probe.m_date = CDate("1560.5.19");
    probe.m_provinces = {4, 17};
    probe.m_inner.m_size = 8;
    // Not female: the key is left out.
    EXPECT_EQ(WriteText(WriteUnderKey(probe)),
              "character=\n{\nname=\"Kiyomasa\"\nlevel=3\nwealth=-1.500\ndate=\"1560.5.19\"\nprovince=4\n"
              "province=17\nattributes=\n{\n\tsize=8\n}\n}\n");
    probe.m_female = true;
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CProbe read = ReadBack(probe, binary);
        EXPECT_EQ(read.m_name, "Kiyomasa");
        EXPECT_TRUE(read.m_female);
        EXPECT_EQ(read.m_level, 3);
        EXPECT_EQ(read.m_wealth.GetRaw(), -1500);
        EXPECT_EQ(read.m_date, CDate("1560.5.19"));
        EXPECT_EQ(read.m_provinces, (std::vector<int32_t>{4, 17}));
        EXPECT_EQ(read.m_inner.m_size, 8);
    }
    EXPECT_TRUE(m_lines.empty()) << Logged();
}

TEST_F(RecordFieldTest, ValuesPastTheRangeAreLoggedWithFileAndLineAndClamped) {
    struct SCase {
        const char* m_text;
        int32_t m_level;
        int32_t m_wealthRaw;
        std::vector<int32_t> m_provinces;
        // What the one log line must hold; null when nothing may be logged.
        const char* m_logged;
    };
    const std::vector<SCase> cases = {
        {"level=5 wealth=100", 5, 100000, {}, nullptr},
        {"level=0 wealth=-2", 0, -2000, {}, nullptr},
        {"\n\nlevel=6",
         5,
         0,
         {},
         "Number 6 of level lies past the range of values 0 to 5, clamped to 5, "
         "in file plain : 3"},
        {"level=-40", 0, 0, {}, "Number -40 of level lies past the range of values 0 to 5, clamped to 0"},
        {"wealth=100.001", 0, 100000, {}, "clamped to 100000"},
        {"wealth=-2.5", 0, -2000, {}, "Number -2.5 of wealth lies past the range of values -2000 to 100000"},
        // Each value of a list is held to the range; the others are kept.
        {"province=3 province=100 province=0", 0, 0, {3, 99, 1}, "Number 100 of province"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        m_lines.clear();
        const CProbe probe = Read(c.m_text);
        EXPECT_EQ(probe.m_level, c.m_level);
        EXPECT_EQ(probe.m_wealth.GetRaw(), c.m_wealthRaw);
        EXPECT_EQ(probe.m_provinces, c.m_provinces);
        if (!c.m_logged) {
            EXPECT_TRUE(m_lines.empty()) << Logged();
        } else {
            EXPECT_GE(m_lines.size(), 1u);
            EXPECT_NE(Logged().find(c.m_logged), std::string::npos) << Logged();
        }
    }
}

TEST_F(RecordFieldTest, DecimalNumbersRoundTripAndAreHeldToTheirRange) {
    CFloats floats;
    floats.m_gamma = 62.5f;
    floats.m_scale = -0.125f;
    EXPECT_EQ(WriteText(WriteUnderKey(floats)), "character=\n{\ngamma=62.500000\nscale=-0.125000\n}\n");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CFloats read = ReadBack(floats, binary);
        EXPECT_EQ(read.m_gamma, 62.5f);
        EXPECT_EQ(read.m_scale, -0.125f);
    }
    EXPECT_TRUE(m_lines.empty()) << Logged();
    struct SCase {
        const char* m_text;
        float m_gamma;
        float m_scale;
        const char* m_logged;
    };
    const std::vector<SCase> cases = {
        {"gamma=100 scale=-1e6", 100.0f, -1e6f, nullptr},
        {"gamma=0", 0.0f, 1.0f, nullptr},
        {"\ngamma=100.5", 100.0f, 1.0f,
         "Number 100.5 of gamma lies past the range of values 0 to 100, clamped to 100, in file plain : 2"},
        {"gamma=-0.25", 0.0f, 1.0f, "clamped to 0"},
        // A value that is no number leaves the field as it was.
        {"gamma=bright scale=2", 50.0f, 2.0f, "Malformed token: bright"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        m_lines.clear();
        CParser parser(new CTextLexer(new CPlainFile(c.m_text), true), "UNNAMED_SESSION", true);
        CFloats read;
        parser.ReadObject(read);
        EXPECT_EQ(read.m_gamma, c.m_gamma);
        EXPECT_EQ(read.m_scale, c.m_scale);
        if (!c.m_logged) {
            EXPECT_TRUE(m_lines.empty()) << Logged();
        } else {
            EXPECT_NE(Logged().find(c.m_logged), std::string::npos) << Logged();
        }
    }
}

TEST_F(RecordFieldTest, ABlockInPlaceOfASingleValueIsSkippedWholeAndItsStatementsAreNotTheRecords) {
    // The block's "level" must not be taken as the record's own; reading goes on after it.
    const CProbe probe = Read("name = { level = 4 } level = 2 attributes = 7 province = 5");
    EXPECT_EQ(probe.m_name, "");
    EXPECT_EQ(probe.m_level, 2);
    EXPECT_EQ(probe.m_inner.m_size, 0);
    EXPECT_EQ(probe.m_provinces, (std::vector<int32_t>{5}));
    // Both malformed values go in the record's one error line.
    ASSERT_EQ(m_lines.size(), 1u) << Logged();
    EXPECT_NE(m_lines[0].m_text.find("Malformed token: {"), std::string::npos) << Logged();
    EXPECT_NE(m_lines[0].m_text.find("Malformed token: 7"), std::string::npos) << Logged();
}

TEST_F(RecordFieldTest, CustomFieldsConvertTheirValuesInTheirPlaceAndForm) {
    CConverting record;
    record.m_colour = 1;
    record.m_pairs = {{3, 4}, {5, 6}};
    record.m_count = 7;
    EXPECT_EQ(WriteText(WriteUnderKey(record)),
              "character=\n{\ncolor=\"red\"\nprovinces=\n{\n3 4 5 6 }\nrecordfield_test_count=7\n}\n");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CConverting read = ReadBack(record, binary);
        EXPECT_EQ(read.m_colour, 1);
        EXPECT_EQ(read.m_pairs, record.m_pairs);
        EXPECT_EQ(read.m_count, 7);
    }
    // A value of the wrong form never reaches the handler: it is logged and skipped whole.
    m_lines.clear();
    CParser parser(
        new CTextLexer(new CPlainFile("color = { provinces = { 1 2 } } provinces = 9 color = green"), true),
        "UNNAMED_SESSION", true);
    CConverting read;
    parser.ReadObject(read);
    EXPECT_EQ(read.m_colour, 2);
    EXPECT_TRUE(read.m_pairs.empty());
    ASSERT_EQ(m_lines.size(), 1u) << Logged();
    EXPECT_NE(Logged().find("Malformed token: {"), std::string::npos) << Logged();
    EXPECT_NE(Logged().find("Malformed token: 9"), std::string::npos) << Logged();
    EXPECT_TRUE(WriteText(WriteUnderKey(CConverting())).find("color") == std::string::npos);
}

TEST_F(RecordFieldTest, AKeyThatIsNoKeywordIsFoundByItsTextBeforeTheRegistryHoldsIt) {
    const std::string word = "recordfield_test_late_word";
    // Lexed while the word is unknown: no id of its own.
    CParser parser(new CTextLexer(new CPlainFile(word + " = 4"), true), "UNNAMED_SESSION", true);
    ASSERT_TRUE(parser.Next());
    const SRecordField fields[] = {RecordField<&CInner::m_size>(GetTokenId(word))};
    EXPECT_NE(parser.GetKeyId(), fields[0].key);
    const CRecordIndex index(RecordTable(fields));
    CInner inner;
    EXPECT_TRUE(ReadRecordField(parser, parser.GetKeyId(), inner, index));
    EXPECT_EQ(inner.m_size, 4);
}

TEST_F(RecordFieldTest, AKeyOutsideTheTableIsLeftToTheCaller) {
    CParser parser(new CTextLexer(new CPlainFile("size = 3"), true), "UNNAMED_SESSION", true);
    ASSERT_TRUE(parser.Next());
    CProbe probe;
    EXPECT_FALSE(ReadRecordField(parser, parser.GetKeyId(), probe, CProbe::Table()));
    EXPECT_TRUE(ReadRecordField(parser, TOKEN_LEVEL, probe, CProbe::Table()));
    EXPECT_EQ(probe.m_level, 3);
}

}  // namespace
