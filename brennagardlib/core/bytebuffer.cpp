// The byte buffer and its Base64 text form.
#include "brennagardlib/core/bytebuffer.h"

#include <cstring>

// Appends raw bytes to a growable array and converts between those bytes and Base64 text. Decoding
// looks each character up in a table derived from the alphabet that encoding indexes, so the two
// directions agree. Decoded bytes reach the array through the same append routine as raw data, and
// only after the whole text has been accepted.
const char* const CByteBuffer::INVALID_SIZE_MESSAGE = "Invalid source, size is not a multiple of 4";
const char* const CByteBuffer::INVALID_CHARACTER_MESSAGE = "Invalid source, not a Base64 text";

namespace {

constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each Base64 character, -1 for every other byte (built at compile time, so that it is
// ready for callers during static initialisation too).
struct CBase64Values {
    int8_t values[256];
    constexpr CBase64Values() : values() {
        // Zero is the value of 'A', so bytes outside the alphabet need a mark of their own. '='
        // keeps -1 too, which is how misplaced padding gets rejected.
        for (int i = 0; i < 256; ++i) values[i] = -1;
        // Stops at 64 to leave out the terminating zero of the alphabet string.
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(BASE64_ALPHABET[i])] = static_cast<int8_t>(i);
    }
};

constexpr CBase64Values g_base64Values;

}  // namespace

void CByteBuffer::Append(const void* data, size_t size) {
    if (size == 0 || !data) return;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    const size_t oldSize = m_bytes.size();
    const uint8_t* begin = m_bytes.data();
    if (begin && source >= begin && source < begin + oldSize) {
        // The source lies in our own bytes, which growing may move: copy by offset afterwards.
        const size_t offset = static_cast<size_t>(source - begin);
        // The source pointer may dangle after this call; only the offset still finds the data.
        m_bytes.resize(oldSize + size);
        std::memmove(m_bytes.data() + oldSize, m_bytes.data() + offset, size);
        return;
    }
    m_bytes.insert(m_bytes.end(), source, source + size);
}

void CByteBuffer::AppendString(const std::string& text) {
    // The length comes from the string, so zero bytes inside the text are kept as well.
    Append(text.data(), text.size());
    m_bytes.push_back(0);
}

bool CByteBuffer::AppendBase64(const std::string& text, std::string* error) {
    const size_t length = text.size();
    if (length % 4 != 0) {
        if (error) *error = INVALID_SIZE_MESSAGE;
        return false;
    }
    // Decoding goes to a scratch array so that a bad character late in the text leaves the buffer
    // unchanged.
    std::vector<uint8_t> decoded;
    decoded.reserve(length / 4 * 3);
    for (size_t i = 0; i < length; i += 4) {
        const bool last = i + 4 == length;
        // Padding is allowed only as the last one or two characters of the text.
        int padding = 0;
        // "QQ==" has padding 2: both 'Q' are 16, the group is 0x410000, and only its top byte, 65,
        // is kept. "A===" also counts as 2, then fails on the '=' in second place.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        int values[4];
        for (int k = 0; k < 4 - padding; ++k) {
            values[k] = g_base64Values.values[static_cast<unsigned char>(text[i + k])];
            if (values[k] < 0) {
                if (error) *error = INVALID_CHARACTER_MESSAGE;
                return false;
            }
        }
        for (int k = 4 - padding; k < 4; ++k) values[k] = 0;
        const uint32_t group = (static_cast<uint32_t>(values[0]) << 18) |
                               (static_cast<uint32_t>(values[1]) << 12) |
                               (static_cast<uint32_t>(values[2]) << 6) | static_cast<uint32_t>(values[3]);
        decoded.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2) decoded.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1) decoded.push_back(static_cast<uint8_t>(group));
    }
    Append(decoded.data(), decoded.size());
    return true;
}

std::string CByteBuffer::ToString() const {
    const size_t size = m_bytes.size();
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    text.reserve((size + 2) / 3 * 4);
    const uint8_t* bytes = m_bytes.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = (static_cast<uint32_t>(bytes[i]) << 16) |
                               (static_cast<uint32_t>(bytes[i + 1]) << 8) |
                               static_cast<uint32_t>(bytes[i + 2]);
        text += BASE64_ALPHABET[(group >> 18) & 63];
        text += BASE64_ALPHABET[(group >> 12) & 63];
        text += BASE64_ALPHABET[(group >> 6) & 63];
        text += BASE64_ALPHABET[group & 63];
    }
    const size_t rest = size - i;
    if (rest > 0) {
        // The missing low bytes count as zero: a single byte 65 gives "QQ==".
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        text += BASE64_ALPHABET[(group >> 18) & 63];
        text += BASE64_ALPHABET[(group >> 12) & 63];
        text += rest == 2 ? BASE64_ALPHABET[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

CByteBuffer CByteBuffer::Slice(size_t from, size_t to) const {
    CByteBuffer slice;
    // Cutting `to` first also covers a start past the end: with 10 bytes, (8, 20) yields two bytes
    // and (12, 20) none.
    if (to > m_bytes.size()) to = m_bytes.size();
    if (from < to) slice.m_bytes.assign(m_bytes.begin() + from, m_bytes.begin() + to);
    return slice;
}
