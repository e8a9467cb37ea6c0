// Test support: a small localisation table in English as the game's texts, and its removal.
#pragma once

#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"

namespace gametest {

inline CTextContext EnglishContext() { return CTextContext(0, 0, 0, 1); }

// Makes the table (the CSV lines after the "#CODE;ENGLISH;x" header) the text database and English the
// language the game's texts resolve in.
inline void UseEnglishTexts(const std::string& rows) {
    const std::string table = "#CODE;ENGLISH;x\n" + rows;
    CByteBuffer buffer;
    buffer.Append(table.data(), table.size());
    CreateTextDatabase(buffer, 1);
    SetTextContextSource(&EnglishContext);
}

// Removes the text database and the language again.
inline void DropEnglishTexts() {
    SetTextContextSource(nullptr);
    CTextDatabase::SetInstance(nullptr);
}

}  // namespace gametest
