// The bookmark file's reader.
#include "source/application/bookmarklist.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"

namespace {

CBookmarkList* g_bookmarks = nullptr;

}  // namespace

CBookmarkList* CBookmarkList::GetInstance() {
    if (!g_bookmarks) g_bookmarks = new CBookmarkList;
    return g_bookmarks;
}

void CBookmarkList::DestroyInstance() {
    delete g_bookmarks;
    g_bookmarks = nullptr;
}

void CBookmarkList::Read(CParser& parser) {
    Clear();
    while (parser.NextTopLevelStatement()) {
        CBookmarkRecord bookmark;
        bookmark.SetCheckCharacters(true);
        if (parser.ExpectBlockValue()) bookmark.Read(parser);
        // Read logs the errors of the block itself and clears them; PostRead marks a block without.
        if (!parser.IsOk() || !bookmark.IsReadWithoutErrors()) {
            parser.LogErrors("bookmarklist", __LINE__, LOGCAT_ERROR);
            Log("bookmarklist", __LINE__, LOGCAT_ERROR) << "Failed to read bookmarkfile." << std::endl;
            return;
        }
        m_bookmarks.AddTail(bookmark);
    }
    // A stray "}" at the top level.
    if (!parser.IsOk()) parser.LogErrors("bookmarklist", __LINE__, LOGCAT_ERROR);
}

void CBookmarkList::RefreshCharacters() {
    for (CBookmarkRecord& bookmark : m_bookmarks) bookmark.RefreshCharacters();
}
