// Reading one event file: its entries, the checks of each event and the file's log line.
#include "source/effects/eventfile.h"

#include <ostream>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "source/effects/event.h"

namespace {

// The top-level keys of an event file and the kind of event each defines.
struct SEventKey {
    int m_key;
    CEvent::EKind m_kind;
};
const SEventKey EVENT_KEYS[] = {
    {TOKEN_CHARACTER_EVENT, CEvent::KIND_CHARACTER},
    {TOKEN_NARRATIVE_EVENT, CEvent::KIND_NARRATIVE},
    {TOKEN_LETTER_EVENT, CEvent::KIND_LETTER},
    {TOKEN_PROVINCE_EVENT, CEvent::KIND_PROVINCE},
};

// The kind of a top-level key; false for a key that is no event.
bool KindOfKey(int keyId, CEvent::EKind& kind) {
    for (const SEventKey& key : EVENT_KEYS) {
        if (key.m_key != keyId) continue;
        kind = key.m_kind;
        return true;
    }
    return false;
}

// The reason an event read from the file cannot be used, or null when it can.
const char* Fault(const CEvent& event, bool truncated) {
    if (!event.IsComplete()) return "it does not parse";
    if (truncated) return "its block is not closed";
    if (event.GetNumber() == CEvent::NO_NUMBER) return "it has no id";
    if (event.GetNumber() < 0) return "its id is negative";
    return nullptr;
}

// The missing parts that are logged while the event stays loaded.
void LogMissingParts(const CEvent& event, const std::string& file) {
    const bool titled = event.GetKind() == CEvent::KIND_NARRATIVE || event.GetKind() == CEvent::KIND_LETTER;
    if (titled && event.GetTitle().empty()) {
        Log("eventfile", __LINE__, LOGCAT_ERROR)
            << "Event #" << event.GetNumber() << " is missing a title in " << file << std::endl;
    }
    if (event.GetDesc().empty()) {
        Log("eventfile", __LINE__, LOGCAT_ERROR)
            << "Event #" << event.GetNumber() << " is missing a desc in " << file << std::endl;
    }
    if (event.GetOptionCount() == 0) {
        Log("eventfile", __LINE__, LOGCAT_ERROR)
            << "Event #" << event.GetNumber() << " has no options in " << file << std::endl;
    }
}

}  // namespace

int32_t ReadEventFile(CParser& parser, std::vector<std::unique_ptr<CEvent>>& events) {
    const std::string file = parser.GetFileName();
    int32_t count = 0;
    while (parser.NextTopLevelStatement()) {
        const int32_t line = parser.GetLineNumber();
        CEvent::EKind kind = CEvent::KIND_CHARACTER;
        if (!KindOfKey(parser.GetKeyId(), kind) || !parser.IsBlockStatement()) {
            // The whole value goes: its contents are no entries of the file.
            Log("eventfile", __LINE__, LOGCAT_ERROR) << "Corrupt Event Table Entry '" << parser.GetKeyText()
                                                     << "' in " << file << " : " << line << std::endl;
            parser.SkipValue();
        } else {
            const std::string key = parser.GetKeyText();
            std::unique_ptr<CEvent> event(new CEvent(kind));
            const bool truncatedBefore = parser.IsEndOfInputReported();
            event->Read(parser);
            const bool truncated = !truncatedBefore && parser.IsEndOfInputReported();
            if (const char* fault = Fault(*event, truncated)) {
                Log("eventfile", __LINE__, LOGCAT_ERROR)
                    << "Event skipped: " << fault << " (" << key << " #" << event->GetNumber() << ") in "
                    << file << " : " << line << std::endl;
            } else {
                event->Register();
                LogMissingParts(*event, file);
                events.push_back(std::move(event));
                ++count;
            }
        }
        if (!parser.IsOk()) parser.LogErrors("eventfile", __LINE__);
    }
    if (!parser.IsOk()) parser.LogErrors("eventfile", __LINE__);
    Log("eventfile", __LINE__, LOGCAT_SETUP) << "Events loaded " << file << "' #" << count << std::endl;
    return count;
}
