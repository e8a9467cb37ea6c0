// Fuzz target of the scenario history: any bytes are read as the bookmark file (every bookmark kept must
// name only characters that exist, and its stream form must read back to the same text) and as a history
// file of each kind in a game folder that the history database loads, whose history is then applied
// forward to the start date and back. Nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"
#include "source/application/bookmarklist.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/history/historydatabase.h"
#include "source/map/modifiertype.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<CParser> TextParser(const CByteBuffer& bytes) {
    CMemoryFile* file = new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_TEXT, true);
    return std::make_unique<CParser>(new CTextLexer(file, true), "UNNAMED_SESSION", true);
}

std::string WriteBookmark(const CBookmarkRecord& bookmark) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
        writer.WriteRoot(bookmark);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// The game folder of this process: "history" with one file of the input in each kind's folder.
fs::path g_folder;

void WriteHistoryFiles(const uint8_t* data, size_t size) {
    for (const char* file : {"Characters/3 - fuzz.txt", "provinces/1 - fuzz.txt", "titles/k_fuzz.txt",
                             "diplomacy/fuzz.txt", "wars/fuzz.txt", "global/fuzz.txt"}) {
        std::ofstream out(g_folder / "history" / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
}

// Characters 1 and 2 exist for the bookmarks to name (the history database's reset deletes them).
void AddBookmarkCharacters() {
    for (uint32_t id : {1u, 2u}) {
        if (FindById(CId(45, id))) continue;
        CCharacter* character = new CCharacter();
        character->CreateId(CId(45, id));
        GetGameState()->GetCharacterManager().AddLiving(character);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    InitIdRegistry(0, 0);
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    CreateNullCharacter();
    g_folder = fs::temp_directory_path() / ("history_fuzz_" + UniqueSuffix());
    for (const char* folder : {"Characters", "provinces", "titles", "diplomacy", "wars", "global"})
        fs::create_directories(g_folder / "history" / folder);
    fs::current_path(g_folder);
    CreateGameState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CByteBuffer bytes(std::vector<uint8_t>(data, data + size));
    AddBookmarkCharacters();
    {
        std::unique_ptr<CParser> parser = TextParser(bytes);
        CBookmarkList::GetInstance()->Read(*parser);
        for (const CBookmarkRecord& bookmark : CBookmarkList::GetInstance()->GetBookmarks()) {
            for (const CNamedObjectRef& character : bookmark.GetCharacters())
                Check(character.Get() != nullptr);
            const std::string text = WriteBookmark(bookmark);
            if (HasDateBeforeYearZero(text)) continue;
            CBookmarkRecord copy;
            std::unique_ptr<CParser> again =
                TextParser(CByteBuffer(std::vector<uint8_t>(text.begin(), text.end())));
            again->ReadObject(copy);
            Check(WriteBookmark(copy) == text);
        }
        CBookmarkList::GetInstance()->Clear();
    }

    WriteHistoryFiles(data, size);
    CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    history->Load();
    history->ExecuteFromStart(CDate("1560.1.1"));
    history->ExecuteHistory(CDate("1560.1.1"), CDate("1500.1.1"));
    history->Reset();
    return 0;
}
