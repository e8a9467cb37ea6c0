// Localisable texts: templates, arguments, formatted arguments, agreement, missing keys, shorthands.
#include "brennagardlib/script/internationalizedtext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/textdatabase.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Each row is a key, its English template and an end marker. Within a template '~' separates
// variants and \xBD introduces a variant's grammar, while \x80 encloses a word that carries its
// own grammar. Some literals are split after an escape because the next letter (b, c or F) is a
// hex digit and would become part of it.
const char* const TABLE =
    "#CODE;ENGLISH;x\n"
    "PLAIN;Plain text;x\n"
    "ARG;Hello $NAME$!;x\n"
    "TWO;$A$ and $B$;x\n"
    "FMT_D;[$N:%d$];x\n"
    "FMT_S;[$N:%s$];x\n"
    "FMT_S_TAIL;$N:%s tail$;x\n"
    "FMT_TAIL;$N:%d%% done$;x\n"
    "FMT_UNSAFE;$N:%d%s%n%x%99999999s$;x\n"
    "FMT_X;$N:%x$;x\n"
    "FMT_BAD;$N:d$;x\n"
    "FMT_PERCENT;$N:%$;x\n"
    "ESCAPED;cost \\$5 \\\\ end;x\n"
    "OPEN_TAG;Value: $NAME;x\n"
    "OPEN_SPAN;a\x80"
    "b|PLU;x\n"
    "LAST_DOLLAR;Price$;x\n"
    "EMPTY_TAG;a$$b;x\n"
    "STAR;*;x\n"
    "GOLD;\xA7YGold\xA7W;x\n"
    "UNIT;unit\xBDSINGULAR~units\xBDPLURAL;x\n"
    "COUNTED;$COUNT$ $UNIT#COUNT$;x\n"
    "TALL;tall-m\xBDMASCULINE~tall-f\xBD"
    "FEMININE~tall-n\xBDNEUTER;x\n"
    "QUEEN;\x80queen|FEMININE\x80;x\n"
    "KING;\x80king|MASCULINE\x80;x\n"
    "CASTLE;\x80"
    "castle|NEUTER\x80;x\n"
    "PERSON;the $TALL#WHO$ one;x\n"
    "AGREE_FMT;$UNIT:%d#COUNT$;x\n"
    "AGREE_MISSING;[$NO_SUCH_KEY#COUNT$];x\n"
    "CYCLE;x$CYCLE#N$y;x\n"
    "LOOP_A;a$LOOP_B#N$;x\n"
    "LOOP_B;b$LOOP_A#N$;x\n"
    "DOUBLE;<$DOUBLE#N$$DOUBLE#N$>;x\n";

// The fields are number, case, gender and language. Language 1 is the column that Load cuts out of
// the tables.
const CTextContext ENGLISH(0, 0, 0, 1);

class InternationalizedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink goes in before the table is loaded, and the lines from loading are then
        // dropped, so a test starts with an empty log.
        SetLogSink(new CRecordingLogSink(&m_lines));
        Load(TABLE);
        m_lines.clear();
    }
    void TearDown() override {
        // The context source, the database and the sink are global, so they are reset here to keep
        // one test from affecting the next. The sink holds a pointer to m_lines and must be
        // replaced before the fixture is destroyed.
        SetTextContextSource(nullptr);
        CTextDatabase::SetInstance(nullptr);
        SetLogSink(nullptr);
    }
    // Replaces the installed database with one built from this text alone. A test that loads again
    // has to fetch CTextDatabase::GetInstance() anew, since a pointer taken earlier refers to the
    // former database.
    static void Load(const std::string& text) {
        CByteBuffer buffer;
        buffer.Append(text.data(), text.size());
        CreateTextDatabase(buffer, 1);
    }
    std::vector<std::string> m_lines;
};

CInternationalizedText Nested(const std::string& key) { return CInternationalizedText(key); }

struct SCase {
    const char* key;
    // May be empty, in which case the text is resolved without arguments.
    std::function<void(CInternationalizedText&)> arguments;
    std::string expected;
    std::vector<std::string> log;  // the lines logged while resolving
};

void RunCases(const std::vector<SCase>& cases, std::vector<std::string>& lines) {
    for (const SCase& c : cases) {
        // Cleared before the text is constructed, so the comparison below covers lines from
        // constructing, filling and resolving it, and none from the previous case. The vector must
        // be the one the sink writes to.
        lines.clear();
        CInternationalizedText text(c.key);
        if (c.arguments) c.arguments(text);
        EXPECT_EQ(text.GetString(ENGLISH), c.expected) << c.key;
        EXPECT_EQ(lines, c.log) << c.key;
    }
}

TEST_F(InternationalizedTextTest, ArgumentsAndFormatsRenderAsTheTemplateSays) {
    // The line starts with a number that differs by kind: 0 for a missing argument, 4096 for the
    // TEXT ERROR lines checked further down.
    const std::string missingN = "0 internationalizedtext: Failed to find text key N\n";
    // An inserted argument is not scanned again, so "$X$ %s %n" comes out as it went in. With %d a
    // string argument gives its leading number: "  -7x" becomes -7 and "abc" becomes 0. The first
    // conversion takes the argument and %% shrinks to one percent sign, so "%d%% done" with 12
    // gives "12% done". A format that starts with '%' but not with %d or %s yields an "Unknown
    // format" text, and one without a leading '%' yields "UNKNOWN TEXT FORMAT".
    const std::vector<SCase> cases = {
        {"PLAIN", nullptr, "Plain text", {}},
        {"GOLD", nullptr, "\xA7YGold\xA7W", {}},
        {"ARG", [](CInternationalizedText& t) { t.AddString("NAME", "World"); }, "Hello World!", {}},
        {"ARG", [](CInternationalizedText& t) { t.AddString("NAME", "$X$ %s %n"); }, "Hello $X$ %s %n!", {}},
        {"ARG", [](CInternationalizedText& t) { t.AddInt("NAME", -42); }, "Hello -42!", {}},
        {"ARG",
         [](CInternationalizedText& t) { t.AddText("NAME", Nested("PLAIN")); },
         "Hello Plain text!",
         {}},
        {"ARG", [](CInternationalizedText& t) { t.AddText("NAME", Nested("STAR")); }, "Hello !", {}},
        {"ARG",
         [](CInternationalizedText& t) {
             // When a name is added twice, the first value is the one that renders.
             t.AddString("NAME", "first");
             t.AddString("NAME", "second");
         },
         "Hello first!",
         {}},
        {"ARG",
         [](CInternationalizedText& t) { t.AddString("NAMES", "x"); },
         "Hello NO_TEXT_FOR_KEY NAME!",
         {"0 internationalizedtext: Failed to find text key NAME\n"}},
        {"TWO",
         [](CInternationalizedText& t) {
             // Added in the opposite order to the template, to show that arguments are found by
             // name and not by position.
             t.AddString("B", "b");
             t.AddString("A", "a");
         },
         "a and b",
         {}},
        {"FMT_D", [](CInternationalizedText& t) { t.AddString("N", "12abc"); }, "[12]", {}},
        {"FMT_D", [](CInternationalizedText& t) { t.AddString("N", "  -7x"); }, "[-7]", {}},
        {"FMT_D", [](CInternationalizedText& t) { t.AddString("N", "abc"); }, "[0]", {}},
        {"FMT_D", [](CInternationalizedText& t) { t.AddText("N", Nested("PLAIN")); }, "[0]", {}},
        {"FMT_D", [](CInternationalizedText& t) { t.AddInt("N", -2147483647 - 1); }, "[-2147483648]", {}},
        {"FMT_S", [](CInternationalizedText& t) { t.AddInt("N", 42); }, "[42]", {}},
        {"FMT_S", [](CInternationalizedText& t) { t.AddString("N", "100%d"); }, "[100%d]", {}},
        {"FMT_S", [](CInternationalizedText& t) { t.AddText("N", Nested("GOLD")); }, "[\xA7YGold\xA7W]", {}},
        {"FMT_S", nullptr, "[NO_TEXT_FOR_KEY N]", {missingN}},
        {"FMT_TAIL", [](CInternationalizedText& t) { t.AddInt("N", 12); }, "12% done", {}},
        // Conversions after the first have no argument: they are copied, never interpreted.
        {"FMT_UNSAFE", [](CInternationalizedText& t) { t.AddInt("N", 12); }, "12%s%n%x%99999999s", {}},
        {"FMT_X", [](CInternationalizedText& t) { t.AddInt("N", 12); }, "Unknown format: %x", {}},
        {"FMT_PERCENT", [](CInternationalizedText& t) { t.AddInt("N", 12); }, "Unknown format: %", {}},
        {"FMT_BAD", [](CInternationalizedText& t) { t.AddInt("N", 12); }, "UNKNOWN TEXT FORMAT", {}},
        {"ESCAPED", nullptr, "cost \\$5 \\\\ end", {}},
        {"LAST_DOLLAR", nullptr, "Price", {}},
        {"EMPTY_TAG", nullptr, "ab", {}},
        {"STAR", nullptr, "", {}},
        // A key the tables lack is its own template, tags included.
        {"Welcome $WHO$", [](CInternationalizedText& t) { t.AddString("WHO", "Bob"); }, "Welcome Bob", {}},
        {"NOT_A_KEY", nullptr, "NOT_A_KEY", {}},
    };
    RunCases(cases, m_lines);
}

TEST_F(InternationalizedTextTest, AgreementTagsTakeTheArgumentsGrammar) {
    // The inner lambda captures n by value because it is stored in the case list and runs after
    // this call has returned.
    auto count = [](int n) { return [n](CInternationalizedText& t) { t.AddInt("COUNT", n); }; };
    auto who = [](const char* key) {
        return [key](CInternationalizedText& t) { t.AddText("WHO", Nested(key)); };
    };
    // The tag $UNIT#COUNT$ renders the key UNIT in the grammar of the argument COUNT. The number 1
    // selects SINGULAR and 0, 2 and -1 select PLURAL, so -1 gives "-1 units". For $TALL#WHO$ the
    // gender comes from the nested text: QUEEN is one word tagged FEMININE and picks "tall-f". An
    // argument without grammar falls back to the masculine singular. A format between key and '#',
    // as in $UNIT:%d#COUNT$, has no effect.
    const std::vector<SCase> cases = {
        {"COUNTED", count(1), "1 unit", {}},
        {"COUNTED", count(0), "0 units", {}},
        {"COUNTED", count(2), "2 units", {}},
        {"COUNTED", count(-1), "-1 units", {}},
        {"AGREE_FMT", count(1), "unit", {}},
        {"AGREE_FMT", count(5), "units", {}},
        {"PERSON", who("QUEEN"), "the tall-f one", {}},
        {"PERSON", who("KING"), "the tall-m one", {}},
        {"PERSON", who("CASTLE"), "the tall-n one", {}},
        // Texts that are not one tagged word carry no grammar.
        {"PERSON", who("PLAIN"), "the tall-m one", {}},
        {"PERSON", who("COUNTED"), "the tall-m one", {}},
        {"PERSON", [](CInternationalizedText& t) { t.AddString("WHO", "Anna"); }, "the tall-m one", {}},
        {"PERSON",
         nullptr,
         "the NO_TEXT_FOR_KEY WHO one",
         {"0 internationalizedtext: Failed to find text key WHO\n"}},
    };
    RunCases(cases, m_lines);

    // The argument's grammar replaces the caller's number, case and gender; the language stays.
    CInternationalizedText person("PERSON");
    person.AddText("WHO", Nested("QUEEN"));
    // The caller passes number 1, case 2 and gender 2, yet QUEEN's FEMININE, which is gender 1,
    // picks the variant.
    EXPECT_EQ(person.GetString(CTextContext(1, 2, 2, 1)), "the tall-f one");
}

TEST_F(InternationalizedTextTest, AnAgreementKeyMissingFromTheTablesRendersEmptyAndEntersTheDatabase) {
    CTextDatabase* database = CTextDatabase::GetInstance();
    // FindKey does not add the key it looks for, unlike Lookup. Null here also shows that loading
    // AGREE_MISSING, whose template names this key, has not entered it; that happens between this
    // line and the second FindKey.
    EXPECT_EQ(database->FindKey("NO_SUCH_KEY"), nullptr);
    CInternationalizedText text("AGREE_MISSING");
    text.AddInt("COUNT", 3);
    // A key missing inside an agreement tag renders as nothing, whereas a missing key used as a
    // text of its own renders as the key.
    EXPECT_EQ(text.GetString(ENGLISH), "[]");
    EXPECT_NE(database->FindKey("NO_SUCH_KEY"), nullptr);
    // Once in the key table without a variant, the key renders empty on its own too.
    EXPECT_EQ(CInternationalizedText("NO_SUCH_KEY").GetString(ENGLISH), "");
    EXPECT_TRUE(m_lines.empty());
}

// A tag met again while it is still being rendered gives an empty string and a log line. CYCLE is
// "x", its tag, "y": the tag renders the template once more as "xy" with the inner tag cut, which
// makes "xxyy". In DOUBLE both tags read $DOUBLE#N$ and count as the same one, so within either of
// them both are cut; each gives "<>" and the whole is "<<><>>".
TEST_F(InternationalizedTextTest, AgreementCyclesEnd) {
    const std::string cycleLine = "4096 internationalizedtext: TEXT ERROR: The agreement tag ";
    struct SCycle {
        const char* key;
        std::string expected;
        std::string tag;
    } cases[] = {
        {"CYCLE", "xxyy", "$CYCLE#N$"},
        {"LOOP_A", "aba", "$LOOP_B#N$"},
        {"LOOP_B", "bab", "$LOOP_A#N$"},
        {"DOUBLE", "<<><>>", "$DOUBLE#N$"},
    };
    for (const SCycle& c : cases) {
        m_lines.clear();
        CInternationalizedText text(c.key);
        text.AddInt("N", 2);
        EXPECT_EQ(text.GetString(ENGLISH), c.expected) << c.key;
        // This has to stop the test on failure, because the next line reads the first element.
        // Later lines are not compared, so a template with several cut tags may log more than one.
        ASSERT_FALSE(m_lines.empty()) << c.key;
        EXPECT_EQ(m_lines[0], cycleLine + c.tag + " leads back to itself\n") << c.key;
    }
}

TEST_F(InternationalizedTextTest, LongAgreementChainsAreCutBeforeTheStackRunsOut) {
    std::string table;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        // Row i renders its own number and a comma, then refers to row i + 1. The last row names
        // CHAIN_5000, which has no row, but the depth limit ends the rendering long before that.
        table += "CHAIN_" + std::to_string(i) + ";" + std::to_string(i) + ",$CHAIN_" + std::to_string(i + 1) +
                 "#N$;x\n";
        // The limit counts nested tags and CHAIN_0 itself is not nested, hence "<=". The message
        // below names $CHAIN_33#N$ as the first refused tag, so the expected text runs from "0,"
        // to "32,". A change of MAX_DEPTH has to be followed in that message.
        if (i <= CAgreementPart::MAX_DEPTH) expected += std::to_string(i) + ",";
    }
    Load(table);
    m_lines.clear();
    CInternationalizedText text("CHAIN_0");
    text.AddInt("N", 1);
    EXPECT_EQ(text.GetString(ENGLISH), expected);
    EXPECT_EQ(m_lines,
              (std::vector<std::string>{"4096 internationalizedtext: TEXT ERROR: Agreement tags nested "
                                        "too deeply at $CHAIN_33#N$\n"}));
}

TEST_F(InternationalizedTextTest, UnclosedTagsBecomeTextAndAreLogged) {
    // An unclosed $ leaves the rest as plain text, so the argument NAME is not used. An unclosed
    // \x80 keeps just what follows the last '|': "a\x80b|PLU" gives "aPLU", and the "b" is lost.
    const std::vector<SCase> cases = {
        {"OPEN_TAG", [](CInternationalizedText& t) { t.AddString("NAME", "x"); }, "Value: NAME", {}},
        {"OPEN_SPAN", nullptr, "aPLU", {}},
    };
    RunCases(cases, m_lines);
    // The lines come from compiling, which happened while the table was loaded.
    m_lines.clear();
    // Loading again makes the compiler report its errors while the log is empty. FINE ends in a
    // single '$', which is dropped without an error, so two lines are expected for three rows.
    Load(
        "OPEN_TAG;Value: $NAME;x\nOPEN_SPAN;a\x80"
        "b|PLU;x\nFINE;Price$;x\n");
    std::vector<std::string> errors;
    for (const std::string& line : m_lines) {
        // Keeps the TEXT ERROR lines and passes over whatever else loading logs.
        if (line.compare(0, 5, "4096 ") == 0) errors.push_back(line);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "4096 internationalizedtext: TEXT ERROR: The tag for $NAME  \n",
                          "4096 internationalizedtext: TEXT ERROR: The tag for $PLU  \n",
                      }));
}

TEST_F(InternationalizedTextTest, FormattedTextIsCut) {
    CInternationalizedText text("FMT_S");
    text.AddString("N", std::string(5000, 'z'));
    // The limit applies to the output of the tag and not to the whole text. The brackets lie
    // outside the tag, so the result is MAX_OUTPUT + 2 characters long.
    EXPECT_EQ(text.GetString(ENGLISH), "[" + std::string(CFormattedArgumentPart::MAX_OUTPUT, 'z') + "]");
    CInternationalizedText tail("FMT_S_TAIL");
    tail.AddString("N", std::string(5000, 'z'));
    // Here " tail" is part of the format inside the tag, so it falls beyond the limit and
    // disappears.
    EXPECT_EQ(tail.GetString(ENGLISH), std::string(CFormattedArgumentPart::MAX_OUTPUT, 'z'));
}

TEST_F(InternationalizedTextTest, CompiledPartsAndTheirTemplateForm) {
    CTextDatabase* database = CTextDatabase::GetInstance();
    struct SSource {
        std::string text;
        std::string source;
        size_t parts;
    } cases[] = {
        {"a$B$c$D:%d$e$K#A$f", "a$B$c$D:%d$e$K#A$f", 7},
        {"$K:%5d#A$", "$K#A$", 1},
        {"$K#X#A$", "$X#A$", 1},
        {"$A:x:y$", "UNKNOWN TEXT FORMAT", 1},
        {"\x80w|FEMININE|PLURAL|DIRECT_OBJECT\xBD", "\x80w|PLURAL|FEMININE|DIRECT_OBJECT\x80", 1},
        {"\x80w|SINGULAR\x80", "w", 1},
        {"\xBDw\xBD", "w", 1},
        {"\x80\x80", "", 0},
        {"x\\$y$", "x\\$y", 1},
        {"", "", 0},
    };
    for (const SSource& c : cases) {
        const std::unique_ptr<CCompiledText> compiled = CompileTextTemplate(c.text, database);
        EXPECT_EQ(compiled->ToSource(), c.source) << c.text;
        EXPECT_EQ(compiled->GetParts().size(), c.parts) << c.text;
    }

    const std::unique_ptr<CCompiledText> compiled =
        CompileTextTemplate("$A$ $B:%s$ $K#C$\x80w|PLURAL\x80", database);
    const auto& parts = compiled->GetParts();
    // The two spaces between the tags are literal parts of their own, which makes six. The indexes
    // below depend on that count, so a mismatch ends the test here.
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_NE(dynamic_cast<const CArgumentPart*>(parts[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CLiteralPart*>(parts[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CFormattedArgumentPart*>(parts[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CAgreementPart*>(parts[4].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CGrammarLiteralPart*>(parts[5].get()), nullptr);
    EXPECT_EQ(parts[0]->GetArgumentNames(), std::vector<std::string>{"A"});
    EXPECT_EQ(parts[2]->GetArgumentNames(), std::vector<std::string>{"B"});
    // An agreement part does not report the argument it agrees with, here C. Whoever collects
    // argument names from the parts will not see it.
    EXPECT_TRUE(parts[4]->GetArgumentNames().empty());
    EXPECT_EQ(parts[5]->GetGrammar(), CTextContext(1, 0, 0, 0));
    EXPECT_EQ(parts[0]->GetGrammar(), CTextContext());

    const CCompiledText copy(*compiled);
    EXPECT_EQ(copy.ToSource(), compiled->ToSource());
    // The copy has part objects of its own; equal source text alone would not tell a deep copy
    // from shared pointers.
    EXPECT_NE(copy.GetParts()[0].get(), parts[0].get());

    // The constructor takes case before gender, but the string puts gender before case: (1, 2, 1,
    // 3) is plural, indirect object, feminine. Fields that are 0 are left out, and so is the
    // language.
    EXPECT_EQ(GrammarToString(CTextContext(1, 2, 1, 3)), "PLURAL|FEMININE|INDIRECT_OBJECT");
    EXPECT_EQ(GrammarToString(CTextContext(0, 1, 0, 3)), "DIRECT_OBJECT");
    EXPECT_EQ(GrammarToString(CTextContext()), "");
    EXPECT_EQ(CreateTextPart("N", "%d")->ToSource(), "$N:%d$");
    EXPECT_EQ(CreateTextPart("N", "")->ToSource(), "UNKNOWN TEXT FORMAT");
}

TEST_F(InternationalizedTextTest, MissingKeysEnterTheDatabaseAsTheirOwnText) {
    CTextDatabase* database = CTextDatabase::GetInstance();
    EXPECT_EQ(database->FindKey("FRESH"), nullptr);
    // Resolving a text is enough to add its key, with the key itself as the single variant, so the
    // same key is found from then on.
    EXPECT_EQ(CInternationalizedText("FRESH").GetString(ENGLISH), "FRESH");
    ASSERT_NE(database->FindKey("FRESH"), nullptr);
    const CTextEntry& entry = database->Lookup("FRESH");
    ASSERT_EQ(entry.GetVariants().size(), 1u);
    EXPECT_EQ(entry.GetVariants()[0].GetGrammar(), CTextContext());
    // A later text finds the entry and adds nothing.
    EXPECT_EQ(CInternationalizedText(__FILE__, __LINE__, "FRESH").GetString(ENGLISH), "FRESH");
    EXPECT_EQ(entry.GetVariants().size(), 1u);
    EXPECT_TRUE(m_lines.empty());

    // The empty key renders empty and keeps a single variant however often it is used.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(CInternationalizedText("").GetString(ENGLISH), "");
    EXPECT_EQ(database->Lookup("").GetVariants().size(), 1u);
    // A row with an empty key is valid and its text takes the place of the empty rendering. Using
    // the key repeatedly must not add a second variant beside it.
    Load(";the empty key's text;x\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CInternationalizedText("").GetString(ENGLISH), "the empty key's text");
    EXPECT_EQ(CTextDatabase::GetInstance()->Lookup("").GetVariants().size(), 1u);
}

TEST_F(InternationalizedTextTest, CopiesOwnTheirArguments) {
    auto original = std::make_unique<CInternationalizedText>("TWO");
    original->AddString("A", "one");
    CInternationalizedText nested("ARG");
    nested.AddString("NAME", "inner");
    original->AddText("B", nested);
    nested.AddString("NAME", "changed later");  // the stored copy does not see this
    CInternationalizedText copy(*original);
    // Starts with another key, so the assignment has to replace the template as well as the
    // arguments.
    CInternationalizedText assigned("PLAIN");
    assigned = *original;
    // Destroys the source before the copies are read; a copy that merely pointed at its arguments,
    // or at the nested text, would now refer to freed memory.
    original.reset();
    EXPECT_EQ(copy.GetString(ENGLISH), "one and Hello inner!");
    EXPECT_EQ(assigned.GetString(ENGLISH), "one and Hello inner!");
    CInternationalizedText moved(std::move(copy));
    EXPECT_EQ(moved.GetString(ENGLISH), "one and Hello inner!");
    EXPECT_EQ(moved.GetArguments().size(), 2u);
}

TEST_F(InternationalizedTextTest, ShorthandsResolveInTheInstalledLanguage) {
    CTextDatabase* database = CTextDatabase::GetInstance();
    // Lookup creates the entry, which is then filled by hand because Load reads a single language
    // and this test needs two.
    CTextEntry& entry = database->Lookup("BILINGUAL");
    entry.AddVariant("english one", CTextContext(0, 0, 0, 1));
    entry.AddVariant("english many", CTextContext(1, 0, 0, 1));
    entry.AddVariant("french one", CTextContext(0, 0, 0, 2));

    EXPECT_EQ(GetLocalizationContext(), CTextContext());
    EXPECT_EQ(LocalizeKey("BILINGUAL"), "english one");
    SetTextContextSource([] { return CTextContext(1, 1, 1, 2); });
    // From the installed source just the language is used. Number, case and gender are set to 0,
    // so (1, 1, 1, 2) becomes (0, 0, 0, 2).
    EXPECT_EQ(GetLocalizationContext(), CTextContext(0, 0, 0, 2));
    EXPECT_EQ(LocalizeKey(std::string("BILINGUAL")), "french one");
    SetTextContextSource([] { return CTextContext(1, 0, 0, 1); });
    // The source asks for number 1, yet the singular variant is chosen, since the shorthands drop
    // the number.
    EXPECT_EQ(LocalizeKey("BILINGUAL"), "english one");

    EXPECT_EQ(LocalizeKey("STAR"), "");
    EXPECT_EQ(LocalizeKey("UNKNOWN_KEY"), "UNKNOWN_KEY");
    // The cast selects the const char* overload; a null key gives an empty string.
    EXPECT_EQ(LocalizeKey(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(LocalizeKeyWithArgs("TWO", "A", "x", "B", "y"), "x and y");
    // Arguments are given as pairs of name and value. The repeated A keeps its first value, and B
    // is left without one.
    EXPECT_EQ(LocalizeKeyWithArgs("TWO", "A", "first", "A", "second"), "first and NO_TEXT_FOR_KEY B");
}

// Tables made of the bytes that mean something to the loader and the compiler: loading and resolving
// every key in every grammar must neither crash nor hang.
TEST_F(InternationalizedTextTest, TablesOfSpecialBytesLoadAndResolve) {
    // Listed byte by byte instead of as a string literal, so that sizeof gives exactly the number
    // of choices, with the zero byte being one of them.
    const char alphabet[] = {'$', '#', ':', '|', '~', '\\', '\x80', '\xBD', ';', '\n', '%', 'd',
                             's', 'A', 'K', '*', 'n', 'P',  'L',    'U',    'R', '\r', '\0'};
    // A fixed seed makes every run build the same tables, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps around by definition. The result is taken from the upper bits,
        // because the low bits of such a generator repeat after short periods, and it lies between
        // 0 and 32767.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 200; ++round) {
        // Two fixed rows come first, K referring to A and A to K, so that each table contains an
        // agreement cycle whatever the random bytes add.
        std::string table = "K;K$A#A$;x\nA;$K#A$~$A:%s$\xBDPLURAL;x\n";
        const uint32_t length = next() % 400;
        for (uint32_t i = 0; i < length; ++i) table += alphabet[next() % sizeof(alphabet)];
        Load(table);
        // Cuts the same table separately to learn its keys, including those formed by chance from
        // the random bytes.
        const CCsvTable keys(table, 1);
        for (int row = 0; row < keys.GetRowCount(); ++row) {
            CInternationalizedText text(keys.GetCell(0, row));
            // Gives 0, 1 or 2, so both the singular and the plural are reached through agreement
            // tags.
            text.AddInt("A", static_cast<int>(next() % 3));
            text.AddText("K", CInternationalizedText(keys.GetCell(1, row)));
            text.AddString("s", keys.GetCell(1, row));
            for (int number = 0; number < 2; ++number) {
                const std::string result = text.GetString(CTextContext(number, 0, 0, 1));
                // The content is not predicted; the bound catches output that grows out of hand
                // through nested tags.
                EXPECT_LE(result.size(), 1000000u);
            }
        }
    }
}

}  // namespace
