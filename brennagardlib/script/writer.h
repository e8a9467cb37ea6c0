// CWriter: writes script data as statements in the text form or the binary token form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CByteBuffer;
class CFile;
class CFixedPoint;
class CId;
class CObjectRef;
class CPersistent;
class CPoint;
class CToken;

// The single way script data is written. Every typed operation writes whole statements built from
// tokens, and every token passes through WriteToken, where the text form (one statement to a line,
// tab indentation, no spaces around "=") and the binary form (16-bit ids with payloads) part ways.
// The writer does not check that BeginBlock and EndBlock are paired.
//
// The bytes go to the file through a buffer of BUFFER_SIZE bytes, handed on when it is full, by Flush
// and at destruction: a file is written in a few large pieces, not one piece per token. Whoever reads
// the file while the writer lives calls Flush first.
class CWriter {
public:
    // The size of the output buffer.
    static constexpr size_t BUFFER_SIZE = 64 * 1024;

    // A writer over the file at depth 0, deleting it at destruction when `ownsFile`; binary when the
    // file is a binary file.
    CWriter(CFile* file, bool ownsFile);
    // Creates and owns a disc file for writing at the path (missing directories are created): binary
    // when `binary`, else UTF-16 text when `wide`, else plain text; starts at `depth`. A file that
    // cannot be opened raises CFileException ("Could not open file: " and the path).
    CWriter(const std::string& path, bool wide, bool binary, int depth);
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;
    // Hands the buffered bytes to the file (a failure is logged, not raised), then deletes (and so
    // closes) the file when the writer owns it.
    virtual ~CWriter();
    // Hands the buffered bytes to the file. A write that fails raises the file's CFileException.
    void Flush();

    // Writes one token. Text form: its text unchanged, except type 399 (a 64-bit fixed-point value
    // with 15 fraction bits), which is written as a decimal with five places. Binary form: nothing for
    // newline, tab and space; else the 16-bit id and the payload of its type.
    void WriteToken(const CToken& token);
    // Writes the token of the id with its registry text `count` times.
    void WriteRepeated(int id, int count);
    // Text form only: depth - 1 tabs (none at depth 0).
    void WriteIndent();
    // Opens a block: newline, indentation, "{", newline, one level deeper. A root object (depth -1)
    // only moves to depth 1 and writes nothing.
    void BeginBlock();
    // Closes a block: one level up, indentation, "}", newline; back at depth -1 nothing more is
    // written. Returns the new depth.
    int EndBlock();
    // Indentation, the key and "=": the keyword's registry text in the text form, its bare id in the
    // binary form.
    void WriteKey(int keyId);
    // The string as one quoted string token (text) or string record (binary), then a newline. A double
    // quote inside the string cannot be represented in the text form and is written as a single
    // quote, with a log line, so that the string stays one token.
    void WriteQuotedString(const std::string& text);

    // key=value statements, each ended with a newline (which the binary form skips).
    void WriteInt(int keyId, int value);
    void WriteUnsigned(int keyId, unsigned int value);
    void WriteBool(int keyId, bool value);
    // The value as a decimal token of "%f" (six decimals in the text form).
    void WriteFloat(int keyId, float value);
    // Text form "%d.%03d"; binary form an integer record holding the raw thousandths.
    void WriteFixedPoint(int keyId, const CFixedPoint& value);
    // The same statement under a name that is no keyword (an unquoted word).
    void WriteFixedPoint(const std::string& name, const CFixedPoint& value);
    // key=the keyword (or dynamic word) of the id, unquoted.
    void WriteKeyword(int keyId, int id);
    // key="text" (WriteKey, then WriteQuotedString).
    void WriteString(int keyId, const std::string& text);
    // key={ x=.. y=.. } with the coordinates as integer statements, then an empty line.
    void WritePoint(int keyId, const CPoint& point);
    // key={ v1 v2 ... } (a space after each value in the text form); nothing at all for no values.
    void WriteIntList(int keyId, const std::vector<int>& values);
    // key = { v v ... } with each value as "%f"; nothing at all for an empty list.
    void WriteFloatList(int keyId, const std::vector<float>& values);
    // key={ "..." ... } with the Base64 text of the buffer in quoted pieces of at most 254 characters.
    void WriteLongString(int keyId, const CByteBuffer& buffer);
    // key={ a b c } of three fixed-point values (a space after each in the text form).
    void WriteFixedPoint3(int keyId, const CFixedPoint& a, const CFixedPoint& b, const CFixedPoint& c);
    // The bare token of a keyword id with its registry text: no key, "=" or newline. In the text form
    // a keyword is always its word (also the keyword 399, whose type is that of 64-bit fixed points).
    void WriteKeywordToken(int id);
    // key={ yes no ... } with the values on one indented line (a space after each in the text form).
    void WriteBoolArray(int keyId, const bool* values, size_t count);
    template <size_t N>
    void WriteBoolArray(int keyId, const std::array<bool, N>& values) {
        WriteBoolArray(keyId, values.data(), N);
    }
    // key={ 0 1 ... } of small numbers (a space after each in the text form); nothing for no values.
    void WriteByteList(int keyId, const std::vector<uint8_t>& values);

    // The block { id = n type = t } of an object id.
    void WriteIdBlock(const CId& id);
    // key = { id = n type = t }.
    void WriteId(int keyId, const CId& id);
    // key = { id = n type = t } of the reference's id, followed by an empty line in the text form.
    void WriteId(int keyId, const CObjectRef& reference);

    // key= followed by the object's block.
    void WriteObject(int keyId, const CPersistent& object);
    // name= (an unquoted word) followed by the object's block.
    void WriteObject(const std::string& name, const CPersistent& object);
    // The object's block only.
    void WriteObject(const CPersistent& object);
    // The object as the root of the file: its statements at the top level, without braces.
    void WriteRoot(const CPersistent& object);

    // The block nesting level; -1 marks a root object that has not opened its block yet.
    int GetDepth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    // True when writing the binary token form.
    bool IsBinary() const { return m_binary; }
    // The file written to (without the bytes still in the buffer: see Flush).
    CFile* GetFile() const { return m_file; }

private:
    // Appends bytes to the buffer, handing it to the file when it is full.
    void Put(const void* data, size_t size);
    // The binary branch of WriteToken.
    void WriteBinaryToken(const CToken& token);
    // The value token of a fixed-point number in the current form.
    void WriteFixedPointValue(const CFixedPoint& value);

    int32_t m_depth = 0;
    CFile* m_file;
    bool m_binary;
    bool m_ownsFile;
    std::string m_buffer;
};
