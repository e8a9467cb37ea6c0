// CParser: reads the token stream of a lexer as statements and typed values, collecting errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"

class CByteBuffer;
class CDate;
class CFixedPoint;
class CId;
struct SReadId;
class CLexer;
class CNamedObjectRef;
class CObjectRef;
class CParseHandler;
class CDefinitionReader;

// The reader of script data, text or binary alike. A reader asks for the next statement with Next
// (key, "=", value), switches on the key's token id and reads the value with one of the value, block
// or list readers. Bad input never throws: each problem becomes an error record ("Unexpected" for a
// key the reader does not know, "Malformed" for a value of the wrong form), what cannot be used is
// skipped, and reading goes on. Blocks always stay balanced: every reader that meets a "{" consumes
// up to its matching "}" (or the end of the input), and no reader consumes a "}" that is not its own.
//
// Typical reading of one block (CDefinitionReader::Read does exactly this):
//     while (!parser.AtBlockEnd()) {
//         parser.Next();
//         switch (parser.GetKeyId()) { case TOKEN_SIZE: parser.ReadInt(m_size); break; ...
//                                      default: parser.ReportUnexpected(); }
//     }
//     parser.ConsumeBlockEnd();
class CParser {
public:
    // One recorded problem: the message ("Unexpected" or "Malformed"), the line at which it was
    // recorded and the text of the offending token.
    struct SError {
        std::string m_message;
        int32_t m_line = 0;
        std::string m_tokenText;
    };
    // Name and value pairs of the command session a parser was made for.
    typedef std::vector<std::pair<std::string, int32_t>> SessionTable;

    // Number of error records kept; further errors are only counted (and named in GetErrorText), so
    // that hostile input cannot make the list grow without bound.
    static constexpr int MAX_KEPT_ERRORS = 1000;
    // Deepest nesting of objects read through CDefinitionReader::Read; a deeper block is skipped as
    // "Malformed", so that hostile input cannot exhaust the stack.
    static constexpr int MAX_OBJECT_DEPTH = 256;

    // A parser over the lexer (deleted with the parser when ownsLexer), tagging the object references
    // it reads with the session name (nearly always "UNNAMED_SESSION").
    CParser(CLexer* lexer, const std::string& sessionName, bool ownsLexer);
    // A parser over the text file at the path, for the session "UNNAMED_SESSION"; null, after a line in
    // the error log, when the file cannot be read.
    static std::unique_ptr<CParser> OpenTextFile(const std::string& path);
    // The same, keeping a copy of the command session's table until destruction.
    CParser(CLexer* lexer, SessionTable sessionTable, const std::string& sessionName, bool ownsLexer);
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;
    // Deletes the lexer when the parser owns it.
    virtual ~CParser();

    // ---- Access ----

    // The name of the lexer's file; empty for a memory stream.
    const std::string& GetFileName() const;
    // The lexer's current line (starts at 1).
    int GetLineNumber() const;
    // The lexer the tokens come from.
    CLexer* GetLexer() const { return m_lexer; }
    // True when the lexer reads the binary token form.
    bool IsBinary() const;
    // The session name given at construction.
    const std::string& GetSessionName() const { return m_sessionName; }
    // The session table given at construction (empty for the first constructor).
    const SessionTable& GetSessionTable() const { return m_sessionTable; }

    // The key, "=" and value tokens of the statement last read by Next.
    const CToken& GetKeyToken() const { return m_key; }
    // The text of the current statement's key.
    std::string GetKeyText() const {
        return std::string(m_key.GetText(), static_cast<size_t>(m_key.GetLength()));
    }
    const CToken& GetOperatorToken() const { return m_operator; }
    const CToken& GetValueToken() const { return m_value; }
    // The token id of the current key (the id ReadField receives).
    int GetKeyId() const { return m_key.GetType(); }
    // True when the current statement's value opens a block.
    bool IsValueBlock() const { return m_value.Is(TOKEN_OPEN_BRACE); }

    // ---- Errors ----

    // True while no error is pending.
    bool IsOk() const { return m_errorCount == 0; }
    // All pending errors, oldest first, each as FormatError followed by "\n".
    std::string GetErrorText() const;
    // Forgets every pending error.
    void ClearErrors();
    // The pending error records, oldest first (at most MAX_KEPT_ERRORS of them).
    const CList<SError>& GetErrors() const { return m_errors; }
    // Number of errors recorded since the last ClearErrors, also those not kept.
    int64_t GetErrorCount() const { return m_errorCount; }
    // "Malformed token: abc, near line: 7": the message, " token: ", the token text, ", near line: "
    // and the line.
    static std::string FormatError(const SError& error);
    // Records an error with the given message and token text at the lexer's current line.
    void AddError(const char* message, const std::string& tokenText);
    // The same for a token text given as characters.
    void AddError(const char* message, const char* tokenText, size_t length);

    // Records "Unexpected" with the key token's text, then skips the statement's value (SkipValue).
    // The default ReadField of every data class ends here for keys it does not know.
    void ReportUnexpected();
    // Records "Malformed" with the text of the lexer's current token; returns false.
    bool ReportMalformed();
    // True when the statement's value is a block; otherwise records "Malformed" and returns false
    // (reading on would take the enclosing block's statements for this block's elements).
    bool ExpectBlockValue();
    // True when the statement's value is not a block; otherwise records "Malformed", skips the block
    // whole and returns false.
    bool ExpectScalarValue();
    // Logs the pending errors in one line under the source name and line (category "Error", or the
    // one given): Error: "<GetErrorText>" in file: "<file>" near line: <line>. Then clears them.
    // Nothing when no error is pending. Every reader of data files reports its errors this way.
    void LogErrors(const char* sourceFile, int32_t sourceLine);
    void LogErrors(const char* sourceFile, int32_t sourceLine, uint32_t category);

    // ---- Statements and skipping ----

    // Makes the next token of the stream the lexer's current token without consuming it; at the end
    // of the input the current token gets type 19. Returns the look-ahead.
    const CToken& PeekToken();
    // Reads the next statement into the key, operator and value tokens: a key, and when "=" follows,
    // the "=" and the value token (a "{" value is consumed; its block follows). False at the end of
    // the input, the tokens then keep their previous contents. A key without "=" leaves the token after
    // it unread and empties the operator and value tokens; a "{" standing where a key belongs is
    // taken as a statement whose value is that block, so that skipping the value passes over it.
    bool Next();
    // Reads the next statement of a whole file (Next); false at the end of the input. A "}" without a
    // "{" is recorded as "Unexpected" and passed over.
    bool NextTopLevelStatement();
    // True when the statement read last has a key (not a "{" standing in its place) and a block value.
    bool IsBlockStatement() const { return !m_key.Is(TOKEN_OPEN_BRACE) && IsValueBlock(); }
    // Peeks the next token: true when it is the "}" that ends the current block or the end of input.
    bool AtBlockEnd();
    // Consumes the "}" that ends the current block (nothing at the end of the input).
    void ConsumeBlockEnd();
    // Skips the value of the current statement: nothing for a plain value (Next consumed it), the
    // whole block up to its matching "}" for a "{" value.
    void SkipValue();
    // Skips a "{" value by counting braces; true when its matching "}" was consumed, false at the end
    // of the input or when the value token is not "{".
    bool SkipBlock();
    // Skips the rest of the block whose "{" was already consumed, up to and including its matching
    // "}"; false when the input ends first.
    bool SkipToBlockEnd();
    // The element loop of a list block whose "{" was consumed: true with the next bare value in the
    // value token; false when the block's "}" (consumed) or the end of the input was reached. A nested
    // block among the values is recorded as "Malformed" and skipped whole.
    bool NextListValue();

    // ---- Objects ----

    // Reads the object from the current position through its Read (up to the "}" of the block whose
    // "{" was just read, or to the end of the input for a whole file).
    void ReadObject(CDefinitionReader& object);
    // Reads a statement (Next) and asks the factory for an object for its key; when it gives one, the
    // object is stored in `object` (the caller owns it) and reads its block. Otherwise `object` is set
    // to null. False when nothing was created (also at the end of the input).
    bool ReadNewObject(CDefinitionReader*& object, CParseHandler& factory);
    // Bookkeeping of CDefinitionReader::Read: one level deeper; false (and no level taken) when the
    // nesting would exceed MAX_OBJECT_DEPTH.
    bool EnterObject();
    // One level up again.
    void LeaveObject();
    // Current nesting of objects being read.
    int GetObjectDepth() const { return m_objectDepth; }
    // True once the input ended inside the block of an object being read (CDefinitionReader::Read: a missing
    // "}", which a file cut short lacks); reported once, with the file and line.
    bool IsEndOfInputReported() const { return m_endOfInputReported; }
    // Reports the end of the input inside a block (once per parser) and remembers it.
    void ReportEndInsideBlock();

    // ---- Value readers: the value token of the current statement; false after "Malformed" ----
    // A number past the range of the type read into (ReadInt, ReadUnsigned, ReadUShort, ReadFixedPoint;
    // a negative text read as unsigned) is logged with file and line and clamped to the range, never
    // wrapped.

    // The text. Unless allowNewline, a text holding a newline reads as "Unreadable String".
    bool ReadString(std::string& target, bool allowNewline = false);
    // A date text "year.month.day"; a text that is no date leaves the date unchanged, and one past the
    // calendar's range (CDate::OUT_OF_RANGE) is also logged with file and line. True when the value was a
    // date.
    bool ReadDate(CDate& target);
    // Logs the date text of the current statement as past the calendar's range, with file and line.
    void ReportDateOutOfRange(const char* text) const;
    // "yes" or "no" (any letter case).
    bool ReadBool(bool& target);
    // A decimal integer ("%i": 0x.. hexadecimal, 0.. octal).
    bool ReadInt(int32_t& target);
    // One digit character as its value (the character minus '0').
    bool ReadDigit(char& target);
    bool ReadDigit(uint8_t& target);
    bool ReadUnsigned(uint32_t& target);
    // A hexadecimal number.
    bool ReadHex(uint32_t& target);
    // An unsigned 16-bit number.
    bool ReadUShort(uint16_t& target);
    // A fixed-point number: text "1.5" is 1.500; from a binary stream the integer record holds the raw
    // thousandths (a decimal record is read by its value).
    bool ReadFixedPoint(CFixedPoint& target);
    bool ReadFloat(float& target);
    // A number just read into `value` that lies outside [low, high] (the range a record field allows;
    // a fixed-point number in thousandths): logged as a number past the range of its type is, and set
    // to the nearer end. True when it was clamped.
    bool ClampToRange(long long& value, long long low, long long high) const;
    // The same for a decimal number read into `value`.
    bool ClampToRange(float& value, long long low, long long high) const;

    // ---- Block readers: the value token must be "{"; the block is consumed with its "}" ----

    // { a b c } and { a b c d }.
    bool ReadFloat3(float& a, float& b, float& c);
    bool ReadFloat3(float (&values)[3]) { return ReadFloat3(values[0], values[1], values[2]); }
    bool ReadFloat4(float& a, float& b, float& c, float& d);
    bool ReadFloat4(float (&values)[4]) { return ReadFloat4(values[0], values[1], values[2], values[3]); }
    // { x = a y = b } with integers; a coordinate that does not convert becomes 0.
    bool ReadIntPoint(int32_t& x, int32_t& y);
    bool ReadIntPoint(CPoint& point);
    // { x = a y = b } with floats.
    bool ReadFloatPoint(float& x, float& y);
    // { "piece" "piece" ... }: the pieces joined and decoded as Base64, the bytes appended to buffer.
    bool ReadLongString(CByteBuffer& buffer);

    // ---- List readers: the value token must be "{"; the values up to "}" are read and consumed ----

    // Integers appended at the tail; a value that does not convert is appended as 0.
    bool ReadIntList(CList<int>& target);
    bool ReadIntList(std::vector<int>& target);
    // Numbers appended at the tail (the list is not cleared); a value that is no number is reported
    // and appended as 0.
    bool ReadFloatList(std::vector<float>& target);
    // Strings (no newlines) appended.
    bool ReadStringList(std::vector<std::string>& target);
    // Fixed-point values into array[0], array[1], ...; never more than `size` of them: a longer list
    // records "Malformed" and its extra values are skipped.
    bool ReadFixedPointArray(CFixedPoint* array, size_t size);
    template <size_t N>
    bool ReadFixedPointArray(CFixedPoint (&array)[N]) {
        return ReadFixedPointArray(array, N);
    }

    // Numbers into table[0], table[1], ... (a text that is no number stores 0); values past the
    // table's size are read and dropped. A value that is not a block records "Malformed" and leaves
    // the table as it is.
    void ReadFixedPointList(std::vector<CFixedPoint>& table);
    // yes/no values into target[0], target[1], ...; values past `size` are recorded as "Malformed"
    // once and skipped.
    void ReadBoolArray(bool* target, size_t size);
    template <size_t N>
    void ReadBoolArray(std::array<bool, N>& target) {
        ReadBoolArray(target.data(), N);
    }
    // One-digit values appended to the list (a value that does not convert is not appended).
    void ReadDigitList(std::vector<uint8_t>& target);

    // ---- Object ids ----

    // Reads the block { id = n type = t } that is the current statement's value (idtype is accepted
    // for type, machineid is ignored, other keys are "Malformed"), up to and including its "}". A
    // plain value is taken as one statement under the outer key. The type is read as a 16-bit number.
    // False after an error.
    bool ReadId(CId& target);
    // Reads an id block into the reference: no object, the id read, the session name.
    bool ReadId(CNamedObjectRef& reference);
    // Reads an id block into the reference: no object, the id read.
    bool ReadId(CObjectRef& reference);
    // Reads an id block with the line of its statement (taken before the block is read).
    bool ReadId(SReadId& target);

private:
    // Logs the value token, past the range of the type, as clamped to the value.
    void ReportClamped(const char* type, long long clamped) const;
    // When the wide value lies outside [low, high]: the nearer end into `value`, logged; true.
    bool ClampWide(long long wide, long long low, long long high, const char* type, long long& value) const;
    // One statement of an id block into id and type (ReadId).
    void ReadIdStatement(uint32_t& id, uint16_t& type, bool& ok);
    // Reads `count` numbers of a { ... } block into values (ReadFloat3, ReadFloat4).
    bool ReadFloatBlock(float* const* values, int count);
    // Reads { x = a y = b }, handing each number token to `store` with its index (0 for x, 1 for y).
    template <class TStore>
    bool ReadPointBlock(TStore store);
    // After the expected elements of a block: consumes its "}". Anything else first records
    // "Malformed" and is skipped up to the block's "}".
    void FinishBlock();
    CList<SError> m_errors;
    CLexer* m_lexer;
    CToken m_key;
    CToken m_operator;
    CToken m_value;
    std::string m_sessionName;
    SessionTable m_sessionTable;
    bool m_ownsLexer;
    int64_t m_errorCount = 0;
    int m_objectDepth = 0;
    bool m_endOfInputReported = false;
};
