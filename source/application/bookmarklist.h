// CBookmarkList: the scenario bookmarks of the bookmark file, in file order.
#pragma once

#include "brennagardlib/core/list.h"
#include "source/application/bookmarkrecord.h"

class CParser;

// One list for the program, read once at start-up after the history has made the characters, so that
// the offered characters resolve; the game setup screen lists it.
class CBookmarkList {
public:
    // The list, created empty on first use.
    static CBookmarkList* GetInstance();
    // Clears and deletes the list (shut-down).
    static void DestroyInstance();

    // Destroys every bookmark.
    void Clear() { m_bookmarks.Clear(); }
    // Clears the list and reads one bookmark per top-level block of the file, under any key. A block
    // with a syntax error is dropped with "Failed to read bookmarkfile." and reading stops; the
    // bookmarks before it stay.
    void Read(CParser& parser);
    // Looks the offered characters of every bookmark up again (after the world's characters were made
    // anew).
    void RefreshCharacters();

    const CList<CBookmarkRecord>& GetBookmarks() const { return m_bookmarks; }

private:
    CList<CBookmarkRecord> m_bookmarks;
};
