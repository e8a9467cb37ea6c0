// CBinaryLexer: reads the binary token form, records of a 16-bit id and a payload for value tokens.
#pragma once

#include <cstdint>

#include "brennagardlib/script/lexer.h"

class CFile;

// The lexer of the binary token form. Each record is a little-endian 16-bit id, followed by a payload
// for the value ids: 12 int32, 13 float, 14 one byte, 15 a 16-bit length and that many bytes, 20 uint32
// (delivered as type 12), 399 int64. Every other id is delivered with its registry text. Integer and
// unsigned values are delivered as numbers (CToken::SetIntValue, SetUnsignedValue): the token builds
// their decimal text only when a reader asks for it. The file must
// support block reads (a memory file or a disc file); over a buffered disc file, whose block reads do
// nothing, the lexer delivers no token and logs why.
//
// Damaged data never leaves the token's 255 characters and never desynchronises the stream: a string
// record longer than 255 bytes is cut to 255 (the rest is read and dropped, with a log line); a payload
// that the end of the data cuts short gives its value kind with the value 0 ("no", an empty string or
// the bytes that were there) and ends the stream; an id without text (past the registry's ids) is
// delivered with an empty text; a boolean byte other than 0 reads as "yes".
class CBinaryLexer : public CLexer {
public:
    // Reads the file from its current position; deletes it at destruction when `ownsFile`.
    CBinaryLexer(CFile* file, bool ownsFile);
    ~CBinaryLexer() override;

    // Reads the next record; false at the end of the data.
    bool NextToken() override;
    // True: this is the binary form.
    bool IsBinary() const override { return true; }

private:
    // Longest record with a fixed-size payload (a 64-bit value): a record that starts at least this
    // far before the end of the read-ahead block lies whole in it, except a string's text.
    static constexpr uint32_t MAX_FIXED_RECORD = 10;

    // The records that NextToken does not decode itself (strings, the rarer values, dynamic ids, long
    // texts): straight from the block when the record lies whole there, else ReadRecordSlow.
    bool ReadRecord();
    // Reads one record through Take, which refills the block or reads files without one, and then
    // updates m_fastEnd.
    bool ReadRecordSlow();
    // The record reading of ReadRecordSlow; handles every damaged form (cut payloads, overlong
    // strings).
    bool DecodeSlow();
    // The current token from the text of an id without payload (keyword, punctuation, dynamic word).
    void SetIdToken(uint32_t id);
    // Recomputes m_fastEnd after the block or m_ended changed.
    void UpdateFastEnd() {
        m_fastEnd = !m_ended && m_aheadEnd >= MAX_FIXED_RECORD ? m_aheadEnd - (MAX_FIXED_RECORD - 1) : 0;
    }
    // The next `size` bytes (at most the read-ahead block's size), consumed; null when the data holds
    // fewer. Inline over the read-ahead block of a memory or disc file.
    const unsigned char* Take(uint32_t size) {
        if (m_aheadEnd - m_aheadPos >= size) {
            const unsigned char* bytes = m_ahead + m_aheadPos;
            m_aheadPos += size;
            return bytes;
        }
        return TakeSlow(size);
    }
    // Take once the block holds too few bytes: refills it, or reads other files directly.
    const unsigned char* TakeSlow(uint32_t size);
    // Take for a payload: a payload cut short marks the stream as ended.
    const unsigned char* TakePayload(uint32_t size) {
        const unsigned char* bytes = Take(size);
        if (bytes == nullptr) m_ended = true;
        return bytes;
    }

    // Set once a payload was cut short: nothing after it can be trusted to start a record.
    bool m_ended = false;
    // While the read position is below this, a whole record with a fixed-size payload lies in the
    // read-ahead block (0 once the stream has ended): one comparison guards NextToken's own decoding.
    uint32_t m_fastEnd = 0;
};
