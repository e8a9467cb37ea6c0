// The character history: every value command forward and back, marriages and divorces on both sides,
// births and deaths with and without a date, bad keys and values, the write form and the completion
// of missing attributes.
#include "source/history/characterhistory.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "source/characters/attributes.h"
#include "source/characters/charactermanager.h"
#include "source/map/culturedatabase.h"
#include "source/titles/dynasty.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

// Reads character history text, runs it forward and backward over spans of dates, and checks the
// characters, dynasties and manager lists it changes. Read ties a history to an owner and the
// world's manager, Apply moves it between two dates, and the tests compare the owner's state and
// the logged errors. Reading already has effects of its own: it logs bad input and can set a birth
// date. Owner (id 7) and Other (id 8) are made afresh for each test, after the trait and culture
// that the commands refer to by key.
class CharacterHistoryTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        std::unique_ptr<CParser> traits = TextParser("brave = { }\n");
        GetTraitDatabase()->ReadTraitsFile(*traits);
        std::unique_ptr<CParser> cultures = TextParser("yamato = { ainu = { color = { 1 2 3 } } }\n");
        CCultureDatabase::GetInstance()->Read(*cultures);
        m_owner = AddCharacter(7, "Owner");
        m_other = AddCharacter(8, "Other");
    }
    void TearDown() override {
        // The histories were built with pointers to the owner and the manager, so they go before
        // the world that holds both.
        m_histories.clear();
        CCultureDatabase::DestroyInstance();
        GameWorldTest::TearDown();
    }

    CCharacterManager& Manager() { return m_state->GetCharacterManager(); }
    // Each history is kept by the fixture through a unique_ptr, so a returned reference stays
    // valid when later reads make the vector grow.
    CCharacterHistory& Read(CCharacter* owner, const std::string& text) {
        m_histories.push_back(std::make_unique<CCharacterHistory>(owner, &Manager()));
        std::unique_ptr<CParser> parser = TextParser(text);
        m_histories.back()->Read(*parser);
        return *m_histories.back();
    }
    // Runs the same span twice, with 0 and then 1 as the last argument, so both passes are
    // covered. The direction follows from the dates: a later "from" undoes. Going forward, an
    // entry dated exactly "to" is carried out; going back, an entry dated exactly "from" is
    // undone. That is why 1599.1.1 to 1600.1.1 and its reverse cancel out for an entry of
    // 1600.1.1.
    static void Apply(CHistory& history, const char* from, const char* to) {
        history.ExecuteBetween(CDate(from), CDate(to), 0);
        history.ExecuteBetween(CDate(from), CDate(to), 1);
    }
    bool Living(const CCharacter* character) {
        const std::vector<CCharacter*>& living = Manager().GetLivingCharacters();
        return std::find(living.begin(), living.end(), character) != living.end();
    }
    // Keeps the order in which the errors were logged, and tests compare the whole list, so an
    // unexpected extra error fails them.
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }

    CCharacter* m_owner = nullptr;
    CCharacter* m_other = nullptr;
    std::vector<std::unique_ptr<CCharacterHistory>> m_histories;
};

TEST_F(CharacterHistoryTest, EachValueCommandChangesItsOwnerAndGoingBackRestoresTheOldValue) {
    // One row per command. The value is turned into text so that flags, numbers, names and
    // pointers can share one table and one comparison.
    struct SCase {
        const char* statement;
        std::function<std::string(const CCharacter&)> value;
        const char* after;
    };
    // Fixed point numbers are compared by their raw value in thousandths, which avoids rounding:
    // 12.5 is 12500 and 0.25 is 250.
    const auto fixed = [](CFixedPoint value) { return std::to_string(value.GetRaw()); };
    const std::vector<SCase> cases = {
        {"name = \"Renamed\"",
         [](const CCharacter& c) { return c.GetName().empty() ? c.GetBirthName() : c.GetName(); }, "Renamed"},
        {"female = yes", [](const CCharacter& c) { return std::to_string(c.IsFemale()); }, "1"},
        {"birth_province = 5", [](const CCharacter& c) { return std::to_string(c.GetBirthProvince()); }, "5"},
        {"martial = 9", [](const CCharacter& c) { return std::to_string(c.GetAttributes().GetBase(1)); },
         "9"},
        {"diplomacy = 4", [](const CCharacter& c) { return std::to_string(c.GetAttributes().GetBase(0)); },
         "4"},
        {"intrigue = 0", [](const CCharacter& c) { return std::to_string(c.GetAttributes().GetBase(2)); },
         "0"},
        {"honor = 12.5", [&](const CCharacter& c) { return fixed(c.GetHonor()); }, "12500"},
        {"wealth = 300", [&](const CCharacter& c) { return fixed(c.GetWealth()); }, "300000"},
        {"fertility = 0.25", [&](const CCharacter& c) { return fixed(c.GetBaseFertility()); }, "250"},
        {"health = 3", [&](const CCharacter& c) { return fixed(c.GetBaseHealth()); }, "3000"},
        {"rebel = yes", [](const CCharacter& c) { return std::to_string(c.IsRebel()); }, "1"},
        {"is_civil_war = yes", [](const CCharacter& c) { return std::to_string(c.IsCivilWar()); }, "1"},
        {"is_civil_war_leader = yes",
         [](const CCharacter& c) { return std::to_string(c.IsCivilWarLeader()); }, "1"},
        {"father = 8", [&](const CCharacter& c) { return std::to_string(c.GetFather() == m_other); }, "1"},
        {"add_trait = brave", [](const CCharacter& c) { return std::to_string(c.GetTraits().size()); }, "1"},
        {"culture = ainu", [](const CCharacter& c) { return c.GetCulture() ? c.GetCulture()->GetKey() : ""; },
         "ainu"},
        {"employer = 8", [&](const CCharacter& c) { return std::to_string(c.GetEmployer() == m_other); },
         "1"},
    };
    // Gives martial and honor values that are not defaults. Going back must then return 6 and 20,
    // and an undo that merely cleared the field would be caught.
    m_owner->SetAttribute(1, 6);
    m_owner->SetHonor(CFixedPoint(20));
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.statement);
        CCharacterHistory& history = Read(m_owner, std::string("1600.1.1 = { ") + test.statement + " }\n");
        // Taken after reading and before applying, so it is the state that the way back has to
        // restore.
        const std::string before = test.value(*m_owner);
        Apply(history, "1599.1.1", "1600.1.1");
        EXPECT_EQ(test.value(*m_owner), test.after);
        Apply(history, "1600.1.1", "1599.1.1");
        EXPECT_EQ(test.value(*m_owner), before);
    }
    // The trait, culture and characters named in the table all exist, so an error here means a
    // valid command was refused.
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(CharacterHistoryTest, AFamilyChangeMovesAListedMemberToTheNewDynastysListsAndBack) {
    // A dynasty whose only member came by a change must not count as extinct at the game start.
    CDynasty old("Kiriya", nullptr, false);
    old.SetId(CId(46, 5));
    CDynasty split("Sakaori", nullptr, false);
    split.SetId(CId(46, 6));
    const auto listed = [](const CDynasty& dynasty, const CCharacter* character) {
        const std::vector<CCharacter*>& living = dynasty.GetLivingList();
        return std::find(living.begin(), living.end(), character) != living.end();
    };
    // Passing true enters the owner in the dynasty's living list; the other character below gets
    // false and so starts unlisted.
    m_owner->SetDynastyById(5, true);
    CCharacterHistory& history = Read(m_owner, "1600.1.1 = { dynasty = 6 }\n");
    Apply(history, "1599.1.1", "1600.1.1");
    EXPECT_EQ(&split, m_owner->GetDynasty());
    EXPECT_TRUE(listed(split, m_owner));
    EXPECT_FALSE(listed(old, m_owner));
    Apply(history, "1600.1.1", "1599.1.1");
    EXPECT_EQ(&old, m_owner->GetDynasty());
    EXPECT_TRUE(listed(old, m_owner));
    EXPECT_FALSE(listed(split, m_owner));
    // One not listed yet (unborn) joins his dynasty's lists at birth, not by the change.
    m_other->SetDynastyById(5, false);
    CCharacterHistory& unborn = Read(m_other, "1600.1.1 = { dynasty = 6 }\n");
    Apply(unborn, "1599.1.1", "1600.1.1");
    EXPECT_FALSE(listed(split, m_other));
    // Takes both characters out of the dynasties while these still exist. The dynasties end with
    // this function, whereas the characters live on until TearDown and would be left pointing at
    // them.
    m_owner->SetDynastyById(0, false);
    m_other->SetDynastyById(0, false);
}

TEST_F(CharacterHistoryTest, MarriageAndDivorceChangeBothSpousesAndUndoBoth) {
    CCharacterHistory& history =
        Read(m_owner, "1590.1.1 = { add_spouse = 8 }\n1595.1.1 = { remove_spouse = 8 }\n");
    // Two digits, the owner's side first and the other's second, so a marriage recorded by one
    // spouse alone would show as "10" or "01".
    const auto married = [&] {
        return std::to_string(m_owner->GetSpouses().Contains(m_other)) +
               std::to_string(m_other->GetSpouses().Contains(m_owner));
    };
    Apply(history, "1580.1.1", "1590.1.1");
    EXPECT_EQ(married(), "11");
    Apply(history, "1590.1.1", "1600.1.1");
    EXPECT_EQ(married(), "00");
    // Stops at 1592, between the two entries: the divorce of 1595 is undone while the marriage of
    // 1590 stands. The next step back passes 1590 and undoes that too.
    Apply(history, "1600.1.1", "1592.1.1");
    EXPECT_EQ(married(), "11");
    Apply(history, "1592.1.1", "1580.1.1");
    EXPECT_EQ(married(), "00");

    // The spouse 99 does not exist. The mistake is reported when the entry is carried out, with
    // both ids in the message, and the list holds nothing else from the valid history above.
    CCharacterHistory& bad = Read(m_owner, "1590.1.1 = { add_spouse = 99 }\n");
    Apply(bad, "1580.1.1", "1590.1.1");
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Tried to marry wife that does not exist. ID:7 tried to marry ID: 99"});
}

TEST_F(CharacterHistoryTest, BirthAndDeathMoveTheOwnerBetweenTheManagersListsAtTheirDates) {
    CCharacter* unborn = AddCharacter(9, "Late");
    // Puts the character on the manager's list of the unborn, from which the birth command has to
    // move it to the living.
    Manager().MarkUnborn(unborn);
    // Both values differ from the dates of their blocks, to show which one counts. The birth keeps
    // its value, 1550.3.4, while the death takes the block's date, 1600.1.1, and not 1601.5.5.
    CCharacterHistory& born =
        Read(unborn, "1550.1.1 = { birth = 1550.3.4 }\n1600.1.1 = { death = 1601.5.5 }\n");
    // The birth date is known as soon as the file is read.
    EXPECT_EQ(unborn->GetBirthDate().ToString(), "1550.3.4");
    Apply(born, "1.1.1", "1550.1.1");
    EXPECT_TRUE(Living(unborn));
    Apply(born, "1550.1.1", "1600.1.1");
    EXPECT_FALSE(Living(unborn));
    EXPECT_EQ(unborn->GetDeathDate().ToString(), "1600.1.1");
    Apply(born, "1600.1.1", "1549.1.1");
    // Undoing the death puts the date back to 1.1.1, which stands for no death. The same step
    // passes the birth, so the character ends up among the unborn again.
    EXPECT_EQ(unborn->GetDeathDate().ToString(), "1.1.1");
    EXPECT_EQ(Manager().GetNotYetBornCharacters().back(), unborn);

    // An undated death happens at its value's date, also when history is applied from 1.1.1.
    CCharacterHistory& undated = Read(m_other, "death = 1590.2.2\n");
    Apply(undated, "1.1.1", "1600.1.1");
    EXPECT_FALSE(Living(m_other));
    EXPECT_EQ(m_other->GetDeathDate().ToString(), "1590.2.2");
}

TEST_F(CharacterHistoryTest, BadKeysAndValuesAreLoggedOrDroppedAndTheRestLoads) {
    // Mixes one good command, martial = 3, with an undated guardian, unknown keys for culture,
    // trait and title, a province of 0 and a dated block inside another dated block.
    CCharacterHistory& history = Read(m_owner,
                                      "guardian = 8\n"
                                      "1590.1.1 = {\n"
                                      "  culture = nowhere\n"
                                      "  add_trait = no_such_trait\n"
                                      "  give_job_title = no_such_title\n"
                                      "  birth_province = 0\n"
                                      "  1591.1.1 = { martial = 1 }\n"
                                      "  martial = 3\n"
                                      "}\n");
    // Two of the bad entries are reported as errors. The guardian, the trait, the title and the
    // province are dropped without one.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Failed to read culturechange for character 7 to TAG: nowhere",
                                        "Unknown History Command ==>'1591.1.1'<==  for Character"}));
    // The dated block is the one child left at the top, so the guardian line produced none. The
    // assertion is fatal because the next line takes the first child.
    ASSERT_EQ(history.GetChildCount(), 1);
    // Of everything inside the block, martial = 3 alone survives. The nested 1591.1.1 block is
    // skipped as a whole, so its martial = 1 cannot take effect later.
    EXPECT_EQ(history.GetChildren().front()->GetChildCount(), 1);
    Apply(history, "1589.1.1", "1590.1.1");
    EXPECT_EQ(m_owner->GetAttributes().GetBase(1), 3);
}

TEST_F(CharacterHistoryTest, AnOwnParentAndADatePastTheCalendarAreLoggedWithFileAndLineAndDropped) {
    struct SCase {
        const char* m_text;
        const char* m_logged;  // null: nothing
        // After the history ran: the other character is the owner's father, the owner was born in 1550.
        bool m_fathered;
        bool m_born;
    };
    // The number closing each message is the line of the bad key: 2 for a command inside the
    // block, 1 for the block's own date. The text is parsed without a file name, hence the gap
    // after "file". In the second row the father is dropped but the birth after it still counts.
    const SCase cases[] = {
        {"1540.1.1 = {\nfather = 8\nbirth = 1550.1.1\n}", nullptr, true, true},
        {"1540.1.1 = {\nfather = 7\nbirth = 1550.1.1\n}",
         "Character 7 is named his own father, dropped, in file  : 2", false, true},
        {"1540.1.1 = {\nmother = 7\n}", "Character 7 is named his own mother, dropped, in file  : 2", false,
         false},
        {"1540.1.1 = {\nbirth = 99999.99.99\n}",
         "Date 99999.99.99 of birth lies past the calendar's range, ignored, in file  : 2", false, false},
        {"99999.99.99 = {\nfather = 8\n}",
         "History date '99999.99.99' lies past the calendar's range, its block skipped, in file  : 1", false,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        m_log.clear();
        // The owner is shared by all rows, so parents and birth date are reset. Otherwise the
        // father and the 1550 birth from the first row would carry over into the next; 1500 is
        // chosen to differ from 1550.
        m_owner->SetFather(nullptr);
        m_owner->SetMother(nullptr);
        m_owner->SetBirthDate(CDate("1500.1.1"));
        CCharacterHistory& history = Read(m_owner, c.m_text);
        Apply(history, "1539.1.1", "1600.1.1");
        const std::vector<std::string> errors = Errors();
        // Fatal, because the message check below reads the first error and needs it to exist.
        ASSERT_EQ(errors.size(), c.m_logged ? 1u : 0u) << ::testing::PrintToString(errors);
        if (c.m_logged) {
            EXPECT_NE(errors[0].find(c.m_logged), std::string::npos) << errors[0];
        }
        EXPECT_EQ(m_owner->GetFather() == m_other, c.m_fathered);
        // Checked for each row, whatever was logged: a character must not end up as his own
        // parent.
        EXPECT_NE(m_owner->GetFather(), m_owner);
        EXPECT_NE(m_owner->GetMother(), m_owner);
        EXPECT_EQ(m_owner->GetBirthDate().GetYear() == 1550, c.m_born);
    }
}

TEST_F(CharacterHistoryTest, TheWriteFormKeepsEveryCommandAndReadsBackTheSame) {
    const std::string text =
        "1590.1.1 = { rebel = no is_civil_war = no is_clan_leader = no martial = 5 add_trait = brave }\n"
        "1600.1.1 = { death = 1600.1.1 }\n";
    CCharacterHistory& history = Read(m_owner, text);
    // The written form differs from the source text: there are no spaces around the equals sign
    // and the death date is in quotes. The searches below look for that form.
    const std::string written = WriteText([&](CWriter& writer) { writer.WriteRoot(history); });
    EXPECT_NE(written.find("rebel=no"), std::string::npos) << written;
    // "no" stays "no": the civil-war mark is not forced on.
    EXPECT_NE(written.find("is_civil_war=no"), std::string::npos) << written;
    EXPECT_NE(written.find("death=\"1600.1.1\""), std::string::npos) << written;
    CCharacterHistory& again = Read(m_owner, written);
    // Compares the second writing with the first and not with the source, since layout may change
    // but a further round must not. It also shows that the quoted date can be read back.
    EXPECT_EQ(WriteText([&](CWriter& writer) { writer.WriteRoot(again); }), written);
}

TEST_F(CharacterHistoryTest, MissingAttributesAreCompletedFromTheIdTheSameEveryTime) {
    // An attribute of -1 counts as missing, whereas 0 is a real value. Martial is set to 0
    // afterwards to show that completion leaves it alone.
    for (int32_t attribute = 0; attribute < 3; ++attribute) m_owner->SetAttribute(attribute, -1);
    m_owner->SetAttribute(1, 0);
    m_owner->SetHonor(CFixedPoint(0));
    CCharacterHistory::CompleteAttributes(*m_owner);
    const int32_t diplomacy = m_owner->GetAttributes().GetBase(0);
    const int32_t honor = m_owner->GetHonor().GetRaw();
    EXPECT_GE(diplomacy, 0);
    EXPECT_LE(diplomacy, 9);
    EXPECT_EQ(m_owner->GetAttributes().GetBase(1), 0);
    // Unlike an attribute, an honor of 0 counts as missing. The raw bounds and the remainder test
    // together mean a whole number from 28 to 32.
    EXPECT_TRUE(honor >= 28000 && honor <= 32000 && honor % 1000 == 0) << honor;

    // This time martial is missing as well. Diplomacy and honor must still come out as before, so
    // they may not depend on which other attributes had to be filled in.
    for (int32_t attribute = 0; attribute < 3; ++attribute) m_owner->SetAttribute(attribute, -1);
    m_owner->SetHonor(CFixedPoint(0));
    CCharacterHistory::CompleteAttributes(*m_owner);
    EXPECT_EQ(m_owner->GetAttributes().GetBase(0), diplomacy);
    EXPECT_EQ(m_owner->GetHonor().GetRaw(), honor);
}

}  // namespace
