// Fuzz target of the event and decision files: any bytes are read, in the loaded sample world, as a file
// of the events directory into the event manager and as a file of the decisions directory into the
// decision database, as start-up reads them; each kept event answers its filter, and both are emptied
// again. Nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzzworld.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/effects/event.h"
#include "source/effects/eventmanager.h"

namespace {

std::unique_ptr<CParser> TextParser(const uint8_t* data, size_t size) {
    CByteBuffer* bytes = new CByteBuffer(std::vector<uint8_t>(data, data + size));
    CMemoryFile* file = new CMemoryFile(bytes, false, CFile::MODE_TEXT, true);
    return std::make_unique<CParser>(new CTextLexer(file, true), "UNNAMED_SESSION", true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("event_fuzz");
    // The input's events stand alone: the sample world's are gone, so no number is taken twice.
    CEventManager::GetInstance()->Clear();
    CDecisionDatabase::GetInstance()->Clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CEventManager* events = CEventManager::GetInstance();
    events->ReadFile(*TextParser(data, size));
    for (const auto* list :
         {&events->GetCharacterEvents(), &events->GetProvinceEvents(), &events->GetTriggeredOnlyEvents()}) {
        for (const std::unique_ptr<CEvent>& event : *list) {
            Check(FindEvent(event->GetNumber()) != nullptr);
            (void)event->GetFilter();
        }
    }
    events->Clear();

    CDecisionDatabase* decisions = CDecisionDatabase::GetInstance();
    decisions->ReadFile(*TextParser(data, size));
    for (int table = 0; table < CDecisionDatabase::TABLE_COUNT; ++table) {
        const auto& entries = decisions->GetEntries(static_cast<CDecisionDatabase::ETable>(table));
        Check(!entries.empty() && entries.front() == decisions->GetNullDecision());
    }
    decisions->Clear();
    return 0;
}
