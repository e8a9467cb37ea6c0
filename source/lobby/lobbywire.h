// The field forms of the lobby's wire that the script writer and parser do not have as one call.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CParser;
class CPersistent;
class CWriter;

// key = { "a" "b" ... }; nothing at all for an empty list.
void WriteLobbyStringList(CWriter& writer, int keyId, const std::vector<std::string>& values);
// A value read as one decimal digit 0..9 (a larger or negative number is logged by the parser's range
// check and clamped).
int ReadLobbyDigit(CParser& parser);
// The block the parser stands on as a list of records: every entry that is a block, whatever its key,
// is read into the record `next` gives for it; another entry is reported and skipped.
void ReadLobbyRecordList(CParser& parser, const std::function<CPersistent&()>& next);
