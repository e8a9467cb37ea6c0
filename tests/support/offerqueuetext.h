// Reading a world's offer queues back with one record added: the manager is written, the record put first
// in every "character_action" and "rejected" block, and the text read into the emptied manager as the
// file named, its references resolved as a save's are.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "source/characters/charactermanager.h"
#include "tests/support/scriptmemoryio.h"

namespace gametest {

inline void ReadQueuesWithRecord(CCharacterManager& manager, const std::string& record,
                                 const std::string& file) {
    std::string text = WriteText([&manager](CWriter& writer) { manager.WriteFields(writer); });
    for (const char* block : {"character_action=\n{", "rejected=\n{"}) {
        ASSERT_NE(text.find(block), std::string::npos) << text;
        text.insert(text.find(block) + std::string(block).size(), record);
    }
    manager.ClearAll();
    manager.BeginPendingReferences(file);
    TextParser(text)->ReadObject(manager);
    manager.ResolvePendingReferences();
}

}  // namespace gametest
