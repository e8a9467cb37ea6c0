// CToken: one script token, a type id plus up to 255 characters of text, with its value conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CFixedPoint;

// A token is a type and a text. An integer value may instead be stored as the number alone (the binary
// lexer does so): its decimal text is built on first use, and the integer conversions read the number,
// giving what they would give for the text. Building the text changes mutable members, so a const token
// whose text is pending must not be read from two threads at once.
class CToken {
public:
    // Longest text a token holds; longer texts are cut to this length.
    static constexpr int MAX_TEXT_LENGTH = 255;

    // An unclassified token: type 0, empty text.
    CToken() : m_type(0), m_length(0) { m_text[0] = '\0'; }
    // An unsigned value token: type 20, text "%u".
    explicit CToken(unsigned int value);
    // An integer value token: type 12, text "%d".
    explicit CToken(int value);
    // A decimal value token: type 13, text "%f" of the value (six decimals).
    explicit CToken(float value);
    // A boolean value token: type 14, text "yes" or "no".
    explicit CToken(bool value);
    // A string value token: type 15, the text (cut to 255 characters).
    explicit CToken(const std::string& text);
    // A string value token: type 15, the text (cut to 255 characters); null gives an empty text.
    explicit CToken(const char* text);
    // A decimal value token: type 13, text "%d.%03d" of the thousandths (-0.500 for raw -500).
    explicit CToken(const CFixedPoint& value);
    // A token of the given type with the text (cut to 255 characters).
    CToken(int type, const std::string& text);
    // A token of the given type with the text (cut to 255 characters); null gives an empty text.
    CToken(int type, const char* text);
    // A token of the given type with the first length characters of text (cut to 255).
    CToken(int type, const char* text, size_t length);

    // Copies only the used part of the text: of an integer whose text is not built yet, only its value
    // (its length is 0 until then).
    CToken(const CToken& other)
        : m_type(other.m_type),
          m_length(other.m_length),
          m_value(other.m_value),
          m_valueKind(other.m_valueKind),
          m_textPending(other.m_textPending) {
        CopyText(other.m_text, other.m_length);
    }
    CToken& operator=(const CToken& other) {
        if (this != &other) {
            m_type = other.m_type;
            m_length = other.m_length;
            m_value = other.m_value;
            m_valueKind = other.m_valueKind;
            m_textPending = other.m_textPending;
            CopyText(other.m_text, other.m_length);
        }
        return *this;
    }

    // The token's type: a reserved id, a keyword id or a dynamic id.
    int GetType() const { return m_type; }
    // Sets the type; the text is kept.
    void SetType(int type) { m_type = type; }
    // True when the type equals the id.
    bool Is(int id) const { return m_type == id; }

    // Sets the type and a signed 32-bit value whose text is "%d" of it. The text is built only when
    // something reads it; the integer conversions read the value itself.
    void SetIntValue(int type, int32_t value) {
        m_type = type;
        m_length = 0;
        m_value = static_cast<uint32_t>(value);
        m_valueKind = VALUE_SIGNED;
        m_textPending = true;
        m_text[0] = '\0';
    }
    // Sets the type and an unsigned 32-bit value whose text is "%u" of it, built only when read.
    void SetUnsignedValue(int type, uint32_t value) {
        m_type = type;
        m_length = 0;
        m_value = value;
        m_valueKind = VALUE_UNSIGNED;
        m_textPending = true;
        m_text[0] = '\0';
    }
    // What an integer token keeps besides its text: nothing, or the signed or unsigned value that its
    // text is the decimal form of.
    enum EValueKind : uint8_t { VALUE_NONE, VALUE_SIGNED, VALUE_UNSIGNED };
    // For table-driven decoders, the same stores whatever the kind: with VALUE_NONE the type and a text
    // of length characters (cut to 255) already written into ReplaceText; otherwise the type and the
    // value, as SetIntValue or SetUnsignedValue set them (length and text are then ignored).
    void SetDecoded(int type, uint32_t length, EValueKind kind, uint32_t value) {
        if (length > static_cast<uint32_t>(MAX_TEXT_LENGTH)) {
            length = MAX_TEXT_LENGTH;
        }
        // A value's length is 0 until its text is built; masked rather than branched on, since the
        // decoders call this for every token whatever its kind.
        length &= 0u - static_cast<uint32_t>(kind == VALUE_NONE);
        m_type = type;
        m_length = static_cast<int32_t>(length);
        m_value = value;
        m_valueKind = kind;
        m_textPending = kind != VALUE_NONE;
        m_text[length] = '\0';
    }
    // True while the token holds an integer value whose text has not been built yet.
    bool IsTextPending() const { return m_textPending; }
    // True when the token holds an unsigned value (SetUnsignedValue, or a decoder's VALUE_UNSIGNED): its
    // value is GetUnsignedValue, with no text to parse.
    bool HasUnsignedValue() const { return m_valueKind == VALUE_UNSIGNED; }
    uint32_t GetUnsignedValue() const { return m_value; }

    // The NUL-terminated text. For an integer value set without text, the text is built here; the
    // pointer stays valid until the token is changed.
    const char* GetText() const {
        if (m_textPending) {
            BuildText();
        }
        return m_text;
    }
    // Number of characters of the text (0 to 255).
    int GetLength() const {
        if (m_textPending) {
            BuildText();
        }
        return m_length;
    }
    // Replaces the text with the first length characters of text (cut to 255).
    void SetText(const char* text, size_t length);
    // Replaces the text (cut to 255 characters).
    void SetText(const std::string& text) { SetText(text.data(), text.size()); }
    // Sets type and text at once.
    void Set(int type, const char* text, size_t length) {
        m_type = type;
        SetText(text, length);
    }
    // Sets the type and empties the text.
    void Reset(int type = 0) {
        m_type = type;
        m_length = 0;
        m_valueKind = VALUE_NONE;
        m_textPending = false;
        m_text[0] = '\0';
    }
    // The text buffer (MAX_TEXT_LENGTH + 1 bytes) holding the current text, for code that edits it in
    // place; CommitText then sets the length.
    char* GetWritableText() {
        if (m_textPending) {
            BuildText();
        }
        m_valueKind = VALUE_NONE;
        return m_text;
    }
    // The text buffer (MAX_TEXT_LENGTH + 1 bytes) for a decoder that writes a new text in whole blocks
    // at once; CommitText then sets the length. The current text is dropped, not built.
    char* ReplaceText() {
        m_valueKind = VALUE_NONE;
        m_textPending = false;
        return m_text;
    }
    // Sets the type and the length of a text written into GetWritableText or ReplaceText (cut to 255)
    // and ends it with a NUL.
    void CommitText(int type, size_t length) {
        if (length > static_cast<size_t>(MAX_TEXT_LENGTH)) {
            length = MAX_TEXT_LENGTH;
        }
        m_type = type;
        m_length = static_cast<int32_t>(length);
        m_valueKind = VALUE_NONE;
        m_textPending = false;
        m_text[length] = '\0';
    }
    // Appends one character; false (and nothing appended) when the text is already 255 long.
    bool AppendChar(char c) {
        if (m_textPending) {
            BuildText();
        }
        if (m_length >= MAX_TEXT_LENGTH) {
            return false;
        }
        m_valueKind = VALUE_NONE;
        m_text[m_length++] = c;
        m_text[m_length] = '\0';
        return true;
    }

    // The text's leading decimal integer as atoi reads it; 0 when there is none.
    int GetInt() const;
    // Copies the text into out; always true.
    bool GetString(std::string& out) const;
    // Scans the text with "%f"; false when nothing converts. An empty text succeeds, out unchanged.
    bool ToFloat(float& out) const;
    // Scans the text with "%i" (0x.. hexadecimal, 0.. octal); false when nothing converts.
    // An empty text succeeds and leaves out unchanged.
    bool ToInt(int& out) const;
    // The first character minus '0'; false (out unchanged) for an empty text.
    bool ToDigit(char& out) const;
    // "yes" gives true, "no" false, in any letter case; any other text fails, out unchanged.
    bool ToBool(bool& out) const;
    // Scans the text with "%x"; false when nothing converts. An empty text succeeds, out unchanged.
    bool ToHex(unsigned int& out) const;
    // Scans the text with "%u"; false when nothing converts. An empty text succeeds, out unchanged.
    bool ToUnsigned(unsigned int& out) const;
    // Scans the text with "%u" and stores the low 16 bits; on failure (also an empty text) stores 0.
    bool ToUShort(uint16_t& out) const;
    // The text as a number in thousandths: the leading integer plus up to three decimals
    // (12.345 gives 12.345, -0.25 gives -0.250, text without a number gives 0).
    CFixedPoint GetFixedPoint() const;
    // Same value as raw thousandths.
    int GetFixedPointRaw() const;
    // Reads a "%i" integer part and up to three decimals into out; false (out unchanged) when
    // the text does not start with a number.
    bool ToFixedPoint(CFixedPoint& out) const;
    // Same as raw thousandths.
    bool ToFixedPointRaw(int& out) const;

private:
    // Copies length characters and the terminating NUL of another token's text. The parser copies
    // every token it reads, most of them a few characters long: a text shorter than 32 characters is
    // copied as one block of 32 (both texts have room for 256; the bytes past the NUL are unused), which
    // the compiler does in two moves instead of a call.
    void CopyText(const char* text, int length) {
        if (length < SHORT_COPY) {
            std::memcpy(m_text, text, SHORT_COPY);
        } else {
            std::memcpy(m_text, text, static_cast<size_t>(length) + 1);
        }
    }
    static constexpr int SHORT_COPY = 32;
    // Writes the decimal text of the pending value into m_text and m_length.
    void BuildText() const;

    int32_t m_type;
    // Text length and text: only valid while m_textPending is clear, built from m_value on first use.
    // While the text is pending they are 0 and an empty text, so that a copy copies only the NUL.
    mutable int32_t m_length;
    uint32_t m_value = 0;
    uint8_t m_valueKind = VALUE_NONE;
    mutable bool m_textPending = false;
    mutable char m_text[MAX_TEXT_LENGTH + 1];
};
