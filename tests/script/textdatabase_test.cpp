// The text database: loading, warnings, variants and their grammar, variant choice, keys, singleton.
#include "brennagardlib/script/textdatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Start of a recorded log line: the category number, a space, the source name. The fixture's
// Lines() selects on that leading number, so it has to equal LOGCAT_TEXT_WARNINGS or the expected
// lists never match.
const std::string WARNING = "61453 internationalizedtext: ";
// The line that ends the log of a load. It is built from WARNING, which therefore has to stay
// defined above it.
const std::string CLOSING = WARNING + "\n\n" + std::string(59, '*') + "\n\n\n";

// Reads the bytes unconverted, because the tests check for a carriage return and for single bytes
// such as 0xE9. A file that cannot be opened yields an empty string, so a wrong path shows up as
// wrong texts and not as a read error.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/localisation/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The table text as start-up gathers it: each file whole, a newline after a file that lacks one.
CByteBuffer Gather(const std::vector<std::string>& files) {
    CByteBuffer buffer;
    for (const std::string& file : files) {
        buffer.Append(file.data(), file.size());
        // Without the newline the last row of one file would run into the first row of the next.
        // The size is tested first, since a buffer that is still empty has no last byte to look
        // at.
        if (buffer.GetSize() > 0 && buffer[buffer.GetSize() - 1] != '\n') buffer.Append("\n", 1);
    }
    return buffer;
}

// Renders through the installed database, so a test has to load its table first. The zeros ask for
// singular, subject and masculine; a test of other grammar has to build its own context.
std::string Render(const std::string& key, int language) {
    return CInternationalizedText(key).GetString(CTextContext(0, 0, 0, language));
}

// Catches the log in m_lines and clears the global state the tests change: the log sink, the
// database singleton and the date resolver. Tests that load a table or read the log belong on this
// fixture; the plain TEST cases below use a local database or none.
class TextDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CRecordingLogSink(&m_lines)); }
    // Loading a table also makes date names resolve through it, so the resolver is cleared
    // together with the database. The sink goes last and has to go, because it points at m_lines,
    // which ends with the fixture.
    void TearDown() override {
        SetDateTextResolver(nullptr);
        CTextDatabase::SetInstance(nullptr);
        SetLogSink(nullptr);
    }
    // The lines of one category.
    std::vector<std::string> Lines(uint32_t category) const {
        std::vector<std::string> lines;
        // The space closes the number, so that category 3 does not also match lines of a category
        // such as 30.
        const std::string prefix = std::to_string(category) + " ";
        for (const std::string& line : m_lines) {
            if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
        }
        return lines;
    }
    // Installs a database made from one table text. The language is also the column read from each
    // row: 1 takes the cell right after the key.
    void Load(const std::string& text, int language) { CreateTextDatabase(Gather({text}), language); }

    std::vector<std::string> m_lines;
};

TEST(TextDatabaseNamesTest, LanguageAndGrammarNames) {
    const char* const languages[] = {"CODE",    "ENGLISH",   "FRENCH",  "GERMAN", "POLISH",
                                     "SPANISH", "ITALIAN",   "SWEDISH", "CZECH",  "HUNGARIAN",
                                     "DUTCH",   "PORTUGESE", "RUSSIAN", "FINNISH"};
    // The array must have an entry for each language up to LANGUAGE_COUNT; a language added there
    // without a name here would make the loop read past its end.
    for (int i = 0; i < LANGUAGE_COUNT; ++i) EXPECT_EQ(GetLanguageName(i), languages[i]) << i;
    EXPECT_EQ(GetLanguageName(14), "");
    EXPECT_EQ(GetLanguageName(-1), "");
    EXPECT_STREQ(LanguageCodes[1], "en_US");
    EXPECT_STREQ(LanguageCodes[5], "sp_SP");
    EXPECT_STREQ(LanguageCodes[13], "FINNISH");

    EXPECT_EQ(GetNumberName(0), "SINGULAR");
    EXPECT_EQ(GetNumberName(1), "PLURAL");
    EXPECT_EQ(GetNumberName(2), "");
    EXPECT_EQ(GetGenderName(0), "MASCULINE");
    EXPECT_EQ(GetGenderName(2), "NEUTER");
    EXPECT_EQ(GetGenderName(3), "");
    EXPECT_EQ(GetCaseName(0), "SUBJECT");
    EXPECT_EQ(GetCaseName(1), "DIRECT_OBJECT");
    EXPECT_EQ(GetCaseName(2), "INDIRECT_OBJECT");
    EXPECT_EQ(GetCaseName(-1), "");
}

// Words are split at "|" and applied from left to right, each to its own field:
// "FEMININE|PLURAL|INDIRECT_OBJECT" sets gender 1, number 1 and case 2. Empty words, words in
// another letter case and words with a blank around them match nothing and change nothing, so
// "plural|Feminine| NEUTER|PLURAL " stays all zeros.
TEST(TextDatabaseNamesTest, GrammarTagsSetOneFieldPerWordAndLaterWordsWin) {
    struct SCase {
        const char* tags;
        CTextContext expected;  // number, case, gender, language
    } cases[] = {
        {"", {0, 0, 0, 0}},
        {"PLURAL", {1, 0, 0, 0}},
        {"FEMININE|PLURAL|INDIRECT_OBJECT", {1, 2, 1, 0}},
        {"NEUTER|DIRECT_OBJECT", {0, 1, 2, 0}},
        {"PLURAL|SINGULAR", {0, 0, 0, 0}},
        {"NEUTER|MASCULINE|FEMININE", {0, 0, 1, 0}},
        {"|PLURAL||", {1, 0, 0, 0}},
        {"plural|Feminine| NEUTER|PLURAL ", {0, 0, 0, 0}},
        {"SUBJECT|DIRECT_OBJECT|SUBJECT", {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) EXPECT_EQ(ParseGrammarTags(c.tags), c.expected) << c.tags;

    // Starts from nonzero fields to show that an option changes its own field alone: SINGULAR
    // turns number 1 into 0, the unknown word does nothing, and case 2, gender 1 and language 7
    // remain.
    CTextContext context(1, 2, 1, 7);
    ParseGrammarOption(context, "SINGULAR");
    ParseGrammarOption(context, "UNKNOWN");
    EXPECT_EQ(context, CTextContext(0, 2, 1, 7));
}

TEST_F(TextDatabaseTest, LoadingLogsDuplicateAndEmptyKeysWithTheirExactTexts) {
    // Covers the odd rows in one table: a repeated key, an empty cell, a row with no cell for the
    // language, the empty key twice, and rows starting with "#". The row of Z has no closing "x"
    // cell and loads all the same.
    Load(
        "#comment;ignored text;x\n"
        "A;alpha;x\n"
        "A;again;x\n"
        "EMPTY;;x\n"
        "MISSING\n"
        ";first empty-key text;x\n"
        ";second empty-key text;x\n"
        "#;also a comment\n"
        "Z;zed\n",
        1);
    // The warnings follow the order of the rows, between the title and the closing line. The first
    // ";" row draws no line; only its repetition counts as a duplicate.
    EXPECT_EQ(Lines(LOGCAT_TEXT_WARNINGS), (std::vector<std::string>{
                                               WARNING + "Text-log for language: ENGLISH\n\n",
                                               WARNING + "Duplicate text-key \"A\".\n",
                                               WARNING + "Empty key \"EMPTY\" found.\n",
                                               WARNING + "Empty key \"MISSING\" found.\n",
                                               WARNING + "Duplicate text-key \"\".\n",
                                               CLOSING,
                                           }));
    EXPECT_EQ(Lines(LOGCAT_KERNEL_RELEASE), (std::vector<std::string>{
                                                "3 internationalizedtext: Create table\n",
                                                "3 internationalizedtext: Create text database\n",
                                            }));

    CTextDatabase* database = CTextDatabase::GetInstance();
    // Comment rows are kept in table order, apart from the keys and without the closing "x" cell.
    EXPECT_EQ(database->GetCommentRows(),
              (std::vector<CCsvRow>{{"#comment", "ignored text"}, {"#", "also a comment"}}));
    EXPECT_EQ(database->FindKey("#comment"), nullptr);
    // A, EMPTY, MISSING and Z. The empty key is not counted, although its text is found below.
    EXPECT_EQ(database->GetKeyCount(), 4u);
    EXPECT_EQ(Render("A", 1), "alpha");
    // A key whose cell is empty or absent renders as the key itself, so a gap in the table stays
    // visible in the output.
    EXPECT_EQ(Render("EMPTY", 1), "EMPTY");
    EXPECT_EQ(Render("MISSING", 1), "MISSING");
    EXPECT_EQ(Render("", 1), "first empty-key text");
    EXPECT_EQ(Render("Z", 1), "zed");
}

// Runs the same two fixture files through three languages. Bytes such as 0xA7 and 0xE9 must come
// out as they went in, and the "\r" of SHORT_ROW shows that a carriage return stays in the row's
// last cell. NOTHING renders empty, yet draws no empty-key warning in the English and French logs.
TEST_F(TextDatabaseTest, LoadsTheTableFilesInEachLanguage) {
    struct SCase {
        const char* key;
        const char* english;
        const char* french;
        const char* german;
    } cases[] = {
        {"GREETING", "Hello Ann!", "Bonjour Ann !", "Hallo Ann!"},
        {"GOLD", "\xA7YGold\xA7W", "\xA7YOr\xA7W", "\xA7YGold\xA7W"},
        {"CAFE", "Caf\xE9", "Caf\xE9", "Caf\xE9"},
        {"TWO_LINES", "First\nSecond\\tThird", "Premier\nDeuxi\xE8me", "Erste\nZweite"},
        {"NOTHING", "", "", ""},
        {"UNTRANSLATED", "Only English", "UNTRANSLATED", "UNTRANSLATED"},
        {"SHORT_ROW", "Short\r", "SHORT_ROW", "SHORT_ROW"},
        {"FAREWELL", "Goodbye", "Au revoir", "Auf Wiedersehen"},
        {"NOT_IN_TABLES", "NOT_IN_TABLES", "NOT_IN_TABLES", "NOT_IN_TABLES"},
    };
    const CByteBuffer buffer = Gather({ReadFixture("texts_a.csv"), ReadFixture("texts_b.csv")});
    for (int language = 1; language <= 3; ++language) {
        // Each pass replaces the database, which is why the comment rows stay at two, while
        // m_lines is not cleared and gathers the warnings of all three loads.
        CreateTextDatabase(buffer, CTextContext(0, 0, 0, language));
        for (const SCase& c : cases) {
            CInternationalizedText text(c.key);
            text.AddString("NAME", "Ann");
            const char* expected = language == 1 ? c.english : language == 2 ? c.french : c.german;
            EXPECT_EQ(text.GetString(CTextContext(0, 0, 0, language)), expected) << c.key << " " << language;
        }
        EXPECT_EQ(CTextDatabase::GetInstance()->GetCommentRows().size(), 2u);
    }
    // English: the second file's GREETING loses to the first file's. French: two empty cells too.
    const std::vector<std::string> warnings = Lines(LOGCAT_TEXT_WARNINGS);
    // English logs a title, one duplicate and the closing line; French and German each add two
    // empty cells to that. The size is asserted because the next check takes the first nine lines
    // by iterator.
    ASSERT_EQ(warnings.size(), 3u + 5u + 5u);
    EXPECT_EQ(std::vector<std::string>(warnings.begin(), warnings.begin() + 9),
              (std::vector<std::string>{
                  WARNING + "Text-log for language: ENGLISH\n\n",
                  WARNING + "Duplicate text-key \"GREETING\".\n",
                  CLOSING,
                  WARNING + "Text-log for language: FRENCH\n\n",
                  WARNING + "Empty key \"UNTRANSLATED\" found.\n",
                  WARNING + "Empty key \"SHORT_ROW\" found.\n",
                  WARNING + "Duplicate text-key \"GREETING\".\n",
                  CLOSING,
                  WARNING + "Text-log for language: GERMAN\n\n",
              }));

    // Relies on the loop having ended with German, whose database is still installed.
    CInternationalizedText swords("HAS_SWORDS");
    swords.AddInt("COUNT", 3);
    EXPECT_EQ(swords.GetString(CTextContext(0, 0, 0, 3)), "Sie haben 3 Schwerter.");
}

TEST_F(TextDatabaseTest, LanguageZeroMakesEveryKeyItsOwnText) {
    CreateTextDatabase(Gather({ReadFixture("texts_a.csv"), ReadFixture("texts_b.csv")}), 0);
    EXPECT_EQ(Render("GREETING", 0), "GREETING");
    // The context asks for English but still gets the key, because the language given at loading
    // decided what was stored.
    EXPECT_EQ(Render("SWORD", 1), "SWORD");
    EXPECT_EQ(Render("FAREWELL", 1), "FAREWELL");
    // Variants of language 0 never count as loaded, so a repeated key draws no duplicate line.
    EXPECT_EQ(Lines(LOGCAT_TEXT_WARNINGS),
              (std::vector<std::string>{WARNING + "Text-log for language: CODE\n\n", CLOSING}));
}

TEST_F(TextDatabaseTest, UnescapesLineBreaksOnlyAndCutsOverlongTexts) {
    // Only a backslash followed by "n" is replaced, and a backslash before it does not protect it:
    // two backslashes and "n" become one backslash and a line break. "\t" stays as two characters,
    // and a backslash before ";" does not keep the cell from ending.
    Load(
        "NL;a\\nb\\\\nc\\td\\;x\n"
        "LONG;" +
            std::string(3000, 'a') +
            ";x\n"
            "ESCAPED;" +
            std::string(2000, '\\') + "n;x\n",
        1);
    EXPECT_EQ(Render("NL", 1), "a\nb\\\nc\\td\\");
    EXPECT_EQ(Render("LONG", 1), std::string(2047, 'a'));
    // 2000 backslashes and an "n" are 2001 bytes; the last backslash and the "n" merge into one
    // line break, leaving 1999 + 1 = 2000. That is below the limit of 2047, so no warning is due
    // and the log holds just the title, the line for LONG and the closing line.
    EXPECT_EQ(Render("ESCAPED", 1), std::string(1999, '\\') + "\n");
    EXPECT_EQ(Lines(LOGCAT_TEXT_WARNINGS)[1],
              WARNING + "Text of key \"LONG\" is longer than 2047 bytes and is cut.\n");
    EXPECT_EQ(Lines(LOGCAT_TEXT_WARNINGS).size(), 3u);
}

// The variants of one table text: their count, templates (in template form) and grammars.
TEST(TextEntryTest, SplitsTableTextsIntoVariantsWithGrammar) {
    struct SVariant {
        std::string source;
        CTextContext grammar;
    };
    struct SCase {
        std::string text;
        std::vector<SVariant> variants;
    };
    // "~" separates variants and 0xBD starts a variant's grammar, except inside a $...$ name or a
    // pair of 0x80 bytes. What follows the first free 0xBD is all tag text: in
    // "PLURAL|FEMININE\xBDNEUTER" the second word is unknown, so only the number is set. The
    // literal before DIRECT_OBJECT is broken in two because "D" would otherwise be read as part of
    // the hex escape.
    const std::vector<SCase> cases = {
        {"sword\xBDSINGULAR~swords\xBDPLURAL", {{"sword", {0, 0, 0, 4}}, {"swords", {1, 0, 0, 4}}}},
        {"", {{"", {0, 0, 0, 4}}}},
        {"~", {{"", {0, 0, 0, 4}}, {"", {0, 0, 0, 4}}}},
        {"a$X~Y$b~c", {{"a$X~Y$b", {0, 0, 0, 4}}, {"c", {0, 0, 0, 4}}}},
        {"a$X$~$Y$", {{"a$X$", {0, 0, 0, 4}}, {"$Y$", {0, 0, 0, 4}}}},
        {"\x80x~y\x80~z", {{"x~y", {0, 0, 0, 4}}, {"z", {0, 0, 0, 4}}}},
        {"$A\xBD$\xBDPLURAL", {{"$A\xBD$", {1, 0, 0, 4}}}},
        {"a\xBDPLURAL|FEMININE\xBDNEUTER~b\xBD", {{"a", {1, 0, 0, 4}}, {"b", {0, 0, 0, 4}}}},
        {"\xBD"
         "DIRECT_OBJECT",
         {{"", {0, 1, 0, 4}}}},
        // A tagged literal closed with 0xBD leaves the split's span open: no later "~" separates.
        {"\x80word|FEMININE\xBD~other", {{"\x80word|FEMININE\x80~other", {0, 0, 0, 4}}}},
        // Backslashes do not protect "~" from the split.
        {"a\\~b", {{"a\\", {0, 0, 0, 4}}, {"b", {0, 0, 0, 4}}}},
    };
    CTextDatabase database;
    for (const SCase& c : cases) {
        CTextEntry entry(&database);
        entry.AddVariants(c.text, 4);
        // Asserted, since the loop below indexes the entry's variants by the expected count.
        ASSERT_EQ(entry.GetVariants().size(), c.variants.size()) << c.text;
        for (size_t i = 0; i < c.variants.size(); ++i) {
            EXPECT_EQ(entry.GetVariants()[i].GetText().ToSource(), c.variants[i].source)
                << c.text << " " << i;
            EXPECT_EQ(entry.GetVariants()[i].GetGrammar(), c.variants[i].grammar) << c.text << " " << i;
        }
    }
}

TEST(TextEntryTest, ChoosesTheBestScoringVariantAndTheFirstOfEqualScores) {
    struct SCase {
        const char* what;
        std::vector<CTextContext> variants;  // variant i has the text "v<i>"
        CTextContext context;
        std::string expected;
    };
    // Language weighs most, then number, case and gender. For "number outranks case" the context
    // is {1, 1, 0, 1}: v0 matches case, gender and language, v1 matches number, gender and
    // language, so v1 wins. On equal scores the earlier variant stays, which makes the order
    // within a table text matter.
    const std::vector<SCase> cases = {
        {"plural context", {{0, 0, 0, 1}, {1, 0, 0, 1}}, {1, 0, 0, 1}, "v1"},
        {"singular context", {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 0, 0, 1}, "v0"},
        {"no better match: first", {{0, 0, 0, 1}, {1, 0, 0, 1}}, {5, 0, 0, 1}, "v0"},
        {"number outranks case", {{0, 1, 0, 1}, {1, 0, 0, 1}}, {1, 1, 0, 1}, "v1"},
        {"case outranks gender", {{0, 0, 1, 1}, {0, 1, 0, 1}}, {0, 1, 1, 1}, "v1"},
        {"gender decides last", {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 2, 1}}, {0, 0, 2, 1}, "v2"},
        {"a key variant loses to the language", {{0, 0, 0, 0}, {0, 0, 0, 1}}, {0, 0, 0, 1}, "v1"},
        {"context language 0: first of the equals", {{0, 0, 0, 1}, {0, 0, 0, 2}}, {0, 0, 0, 0}, "v0"},
        {"language outranks grammar", {{1, 0, 0, 2}, {0, 0, 0, 1}}, {1, 0, 0, 1}, "v1"},
        {"other language: grammar decides", {{0, 0, 0, 2}, {1, 0, 0, 2}}, {1, 0, 0, 3}, "v1"},
        {"all scores 0: first", {{1, 1, 1, 2}, {1, 1, 1, 2}}, {0, 0, 0, 3}, "v0"},
        {"one variant whatever its grammar", {{1, 2, 2, 5}}, {0, 0, 0, 1}, "v0"},
    };
    CTextDatabase database;
    for (const SCase& c : cases) {
        CTextEntry entry(&database);
        for (size_t i = 0; i < c.variants.size(); ++i)
            entry.AddVariant("v" + std::to_string(i), c.variants[i]);
        EXPECT_EQ(entry.Render(CTextArguments(), c.context), c.expected) << c.what;
    }
    CTextEntry empty(&database);
    // Compares addresses: an entry without variants hands out the database's own empty text, so
    // the returned reference does not point at a temporary.
    EXPECT_EQ(&empty.ChooseVariant(CTextContext()), &database.GetEmptyText());
    EXPECT_EQ(empty.Render(CTextArguments(), CTextContext()), "");
}

TEST(TextEntryTest, CopiesAreDeep) {
    CTextDatabase database;
    auto original = std::make_unique<CTextEntry>(&database);
    original->AddVariants("one\xBDSINGULAR~$N$ many\xBDPLURAL", 1);
    const CTextEntry copy(*original);
    // Destroys the original before the copy is used, so a copy that still shared its variants
    // would fail below. The database is not copied; both entries point to the same one, which has
    // to outlive them.
    original.reset();
    CTextArguments arguments;
    arguments.emplace_back("N", std::make_unique<CStringArgument>("3"));
    EXPECT_EQ(copy.GetDatabase(), &database);
    EXPECT_EQ(copy.Render(arguments, CTextContext(1, 0, 0, 1)), "3 many");
}

TEST_F(TextDatabaseTest, LookupCreatesEntriesThatFindKeyKeepsStable) {
    CTextDatabase* database = CTextDatabase::GetInstance();
    EXPECT_EQ(database->GetKeyCount(), 0u);
    // FindKey only searches, while Lookup creates the missing entry; the order of these calls is
    // what shows the difference.
    EXPECT_EQ(database->FindKey("LATER"), nullptr);
    CTextEntry& entry = database->Lookup("LATER");
    EXPECT_EQ(&database->Lookup("LATER"), &entry);
    const char* stored = database->FindKey("LATER");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "LATER");
    const std::string probe = "LATER";
    // The pointer is to the table's own copy of the key, not to the caller's string.
    EXPECT_NE(stored, probe.c_str());
    // Makes the table grow far past its first size. The entry's address and the key's pointer must
    // both survive that, since callers keep them across later lookups.
    for (int i = 0; i < 20000; ++i) database->Lookup("KEY_" + std::to_string(i));
    EXPECT_EQ(database->FindKey("LATER"), stored);
    EXPECT_EQ(&database->Lookup("LATER"), &entry);
    EXPECT_EQ(database->GetKeyCount(), 20001u);
    // A key an earlier lookup created renders empty while it has no variant.
    EXPECT_EQ(Render("LATER", 1), "");
    EXPECT_TRUE(entry.GetVariants().empty());

    // The empty key has its own entry outside the key table.
    EXPECT_EQ(&database->Lookup(""), &database->Lookup(""));
    EXPECT_EQ(database->FindKey(""), nullptr);
    EXPECT_EQ(database->FindKey(nullptr), nullptr);
    EXPECT_EQ(database->FindEntry(""), nullptr);
    EXPECT_EQ(database->GetKeyCount(), 20001u);
}

TEST_F(TextDatabaseTest, GetTextRefersToTheEntryWithoutArguments) {
    Load("K;text $A$;x\n", 1);
    CTextDatabase* database = CTextDatabase::GetInstance();
    const CInternationalizedText text = database->GetText("K");
    EXPECT_EQ(&text.GetEntry(), &database->Lookup("K"));
    EXPECT_TRUE(text.GetArguments().empty());
    // GetText creates the missing key as Lookup does, so the text renders empty. That differs from
    // a CInternationalizedText built directly from an unknown key, which renders the key.
    const CInternationalizedText missing = database->GetText("NEW");
    EXPECT_EQ(missing.GetString(CTextContext()), "");
    EXPECT_NE(database->FindKey("NEW"), nullptr);
}

TEST_F(TextDatabaseTest, TheSingletonIsCreatedOnDemandAndReplacedWhole) {
    CTextDatabase* first = CTextDatabase::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CTextDatabase::Instance(), first);
    first->Lookup("OLD");
    CTextDatabase::SetInstance(first);  // the same object stays installed and alive
    EXPECT_EQ(CTextDatabase::GetInstance(), first);
    EXPECT_NE(first->FindKey("OLD"), nullptr);

    // Loading installs a new database instead of adding to the old one, so OLD is gone. The
    // pointer in "first" is not used from here on.
    Load("NEW;new;x\n", 1);
    CTextDatabase* second = CTextDatabase::GetInstance();
    EXPECT_EQ(second->FindKey("OLD"), nullptr);
    EXPECT_NE(second->FindKey("NEW"), nullptr);

    // Removes the database; the next GetInstance then starts with an empty one, without the key
    // NEW.
    CTextDatabase::SetInstance(nullptr);
    CTextDatabase* fresh = CTextDatabase::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetKeyCount(), 0u);
}

TEST_F(TextDatabaseTest, TheGameDateNamesItsMonthsThroughTheLoadedDatabase) {
    // With no resolver set a date name comes back unchanged, which gives the baseline for the same
    // call after loading.
    SetDateTextResolver(nullptr);
    EXPECT_EQ(ResolveDateText("January", CTextContext(0, 0, 0, 3)), "January");
    // Language 3 is the third cell after the key, hence "Januar" and "Mo". A name the table lacks,
    // like "Smarch", is returned as it is.
    Load("January;January;Janvier;Januar;x\nMon;Mon;lun.;Mo;x\n", 3);
    EXPECT_EQ(ResolveDateText("January", CTextContext(0, 0, 0, 3)), "Januar");
    EXPECT_EQ(ResolveDateText("Mon", CTextContext(0, 0, 0, 3)), "Mo");
    EXPECT_EQ(ResolveDateText("Smarch", CTextContext(0, 0, 0, 3)), "Smarch");
}

TEST_F(TextDatabaseTest, BuildsALargeDatabaseAndFindsEveryKey) {
    std::string text;
    const int keys = 100000;
    for (int i = 0; i < keys; ++i) {
        // The rows end in "\r\n", but the carriage return lands in the "x" cell and so stays out
        // of the text. Each text has two variants, and Render's singular context picks the first.
        text +=
            "KEY_" + std::to_string(i) + ";text " + std::to_string(i) + "\xBDSINGULAR~texts\xBDPLURAL;x\r\n";
    }
    Load(text, 1);
    CTextDatabase* database = CTextDatabase::GetInstance();
    EXPECT_EQ(database->GetKeyCount(), static_cast<size_t>(keys));
    // Renders a sample of 101 keys, 0, 997, 1994 up to 99700, to keep the test short; the key
    // count above is what covers the whole table.
    for (int i = 0; i < keys; i += 997) {
        EXPECT_EQ(Render("KEY_" + std::to_string(i), 1), "text " + std::to_string(i));
    }
}

}  // namespace
