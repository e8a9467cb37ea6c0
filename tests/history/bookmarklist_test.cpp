// The bookmark file: its bookmarks, the offered characters that exist, and bad input that does not stop
// the bookmarks after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/application/bookmarklist.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

// Feeds bookmark text to the CBookmarkList singleton and checks the records it keeps, using
// characters from the game world the base fixture sets up. Characters have to be added before
// Read, which looks up the offered ids; RefreshCharacters repeats that lookup after the world has
// changed. The singleton outlives a single test unless it is destroyed, so TearDown removes it
// before the world goes.
class BookmarkListTest : public GameWorldTest {
protected:
    void TearDown() override {
        CBookmarkList::DestroyInstance();
        GameWorldTest::TearDown();
    }

    // The result refers to the singleton's own list, so another Read changes what an earlier
    // caller is looking at.
    const CList<CBookmarkRecord>& Read(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text);
        CBookmarkList::GetInstance()->Read(*parser);
        return CBookmarkList::GetInstance()->GetBookmarks();
    }

    // Collects addresses, not copies, to allow access by index; they hold as long as the list
    // keeps its records.
    static std::vector<const CBookmarkRecord*> All(const CList<CBookmarkRecord>& list) {
        std::vector<const CBookmarkRecord*> bookmarks;
        for (const CBookmarkRecord& bookmark : list) bookmarks.push_back(&bookmark);
        return bookmarks;
    }
};

TEST_F(BookmarkListTest, BlocksUnderAnyKeyBecomeBookmarksInFileOrderWithTheirExistingCharacters) {
    CCharacter* lord = AddCharacter(7, "Lord");
    AddCharacter(8, "Heir");
    const auto bookmarks =
        All(Read("bookmark = { name = \"BM_A\" desc = \"\" date = 1560.1.1 end_date = 1650.1.1\n"
                 "  character = { id = 7 type = 45 } character = { id = 99 type = 45 } character = { id = 8 "
                 "type = 45 } }\n"
                 "other = { name = \"\" date = 1570.6.2 }\n"
                 "bookmark = { date = 1580.1.1 }\n"));
    ASSERT_EQ(bookmarks.size(), 3u);
    EXPECT_EQ(bookmarks[0]->GetNameText(), "BM_A");  // A key missing from the localisation stands for itself.
    EXPECT_EQ(bookmarks[0]->GetDescription(), "");
    EXPECT_EQ(bookmarks[0]->GetDate(), CDate("1560.1.1"));
    EXPECT_EQ(bookmarks[0]->m_endDate, CDate("1650.1.1"));
    ASSERT_EQ(bookmarks[0]->GetCharacters().size(), 2u);
    EXPECT_EQ(bookmarks[0]->GetCharacters()[0].GetObject(), lord);
    // Of the ids 7, 99 and 8, the unknown 99 is dropped instead of leaving an empty slot, so 8
    // moves up to index 1.
    EXPECT_EQ(bookmarks[0]->GetCharacters()[1].GetId().GetId(), 8u);
    EXPECT_TRUE(Logged("Bad character 99 in bookmark BM_A"));
    EXPECT_EQ(bookmarks[1]->GetNameText(), "");
    EXPECT_EQ(bookmarks[1]->GetDate(), CDate("1570.6.2"));
    EXPECT_EQ(bookmarks[2]->GetDate(), CDate("1580.1.1"));
}

TEST_F(BookmarkListTest, AnUnknownKeyIsLoggedWithItsLineAndTheLaterBookmarksStillLoad) {
    // The unknown key has a block as its value. All of that block must be skipped, or its closing
    // brace would end the bookmark early.
    const auto bookmarks =
        All(Read("bookmark = { date = 1560.1.1 colour = { 1 2 3 } }\n"
                 "bookmark = { date = 1570.1.1 }\n"));
    ASSERT_EQ(bookmarks.size(), 2u);
    EXPECT_EQ(bookmarks[1]->GetDate(), CDate("1570.1.1"));
    EXPECT_TRUE(Logged("Unknown bookmark key colour"));
    EXPECT_TRUE(Logged("near line: 1"));
}

// Here the unknown key sits inside a character's id, which ends the whole read: the third bookmark
// is lost although it is well formed.
TEST_F(BookmarkListTest, ASyntaxErrorKeepsTheBookmarksBeforeItAndDropsTheFailingOne) {
    const auto bookmarks =
        All(Read("bookmark = { date = 1560.1.1 }\n"
                 "bookmark = { date = 1570.1.1 character = { id = 7 colour = 1 } }\n"
                 "bookmark = { date = 1580.1.1 }\n"));
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks[0]->GetDate(), CDate("1560.1.1"));
    EXPECT_TRUE(Logged("Failed to read bookmarkfile."));
    // Reading again starts from an empty list; an empty file gives none.
    EXPECT_TRUE(All(Read("")).empty());
}

TEST_F(BookmarkListTest, TheOfferedCharactersDoNotDangleOnceTheWorldsCharactersAreGone) {
    CCharacter* lord = AddCharacter(7, "Lord");
    Read("bookmark = { date = 1560.1.1 character = { id = 7 type = 45 } }");
    // The record belongs to the singleton, not to the temporary vector, so the reference stays
    // good across the reset below.
    const CBookmarkRecord& bookmark = *All(CBookmarkList::GetInstance()->GetBookmarks())[0];
    ASSERT_EQ(bookmark.GetCharacters()[0].GetObject(), lord);
    // A reset deletes the world's characters; history makes them again.
    DestroyGameState();
    m_state = CreateGameState();
    // With the new world still empty, the lookup of id 7 finds nobody and must clear the old
    // pointer. The id itself is kept, which lets the second refresh find the new character.
    CBookmarkList::GetInstance()->RefreshCharacters();
    EXPECT_EQ(bookmark.GetCharacters()[0].GetObject(), nullptr);
    CCharacter* again = AddCharacter(7, "Lord");
    CBookmarkList::GetInstance()->RefreshCharacters();
    EXPECT_EQ(bookmark.GetCharacters()[0].GetObject(), again);
}

}  // namespace
