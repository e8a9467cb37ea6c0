// Reading one file of the events directory into events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CEvent;
class CParser;

// Reads the top-level entries of an event file: character_event, narrative_event, letter_event and
// province_event blocks, each an event of that kind appended to `events` (registered by its number).
// An entry with a parse error, without id or with a negative id is logged with file and line and
// skipped; any other top-level key is logged and its value skipped whole. Missing title (narrative
// and letter events), desc or options are logged and the event kept. Ends with the Setup line
// "Events loaded <file>' #<count>". Returns the number of events appended.
int32_t ReadEventFile(CParser& parser, std::vector<std::unique_ptr<CEvent>>& events);
