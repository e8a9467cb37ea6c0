// CPortraitCode: a fixed-length code of letters that the portrait drawing reads, one value per position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Letters of a portrait code: '0' is the value 0 (not set), 'a' to 'p' the values 1 to 16.
namespace portraitcode {

// True when the first character is neither '0' nor the character before 'a'; only it is tested.
inline bool IsSet(const char* code) { return code[0] != '0' && code[0] != 'a' - 1; }
// 0 for '0'; otherwise the letter's distance from the character before 'a' ('a' gives 1).
inline int32_t GetValue(const char* code, size_t position) {
    return code[position] == '0' ? 0 : code[position] - ('a' - 1);
}
// The value as a signed 16-bit number, its remainder of division by 17 (sign of the dividend); a
// remainder above 0 stores its letter, any other stores '0'.
inline void SetValue(char* code, size_t position, int32_t value) {
    const int32_t v = static_cast<int16_t>(value) % 17;
    code[position] = v > 0 ? static_cast<char>('a' + v - 1) : '0';
}

}  // namespace portraitcode

// A code of N positions, every one '0' when new.
template <size_t N>
class CPortraitCode {
public:
    static constexpr size_t LENGTH = N;

    CPortraitCode() { Clear(); }

    // Every position back to '0'.
    void Clear() {
        for (size_t i = 0; i < N; ++i) m_code[i] = '0';
    }
    // Copies the first N characters of the text; positions beyond a shorter text become '0'.
    void FromString(const std::string& text) {
        for (size_t i = 0; i < N; ++i) m_code[i] = i < text.size() ? text[i] : '0';
    }
    // The code as a text of exactly N characters.
    std::string ToString() const { return std::string(m_code, N); }

    bool IsSet() const { return portraitcode::IsSet(m_code); }
    int32_t GetValue(size_t position) const { return portraitcode::GetValue(m_code, position); }
    void SetValue(size_t position, int32_t value) { portraitcode::SetValue(m_code, position, value); }
    char GetLetter(size_t position) const { return m_code[position]; }
    void SetLetter(size_t position, char letter) { m_code[position] = letter; }

    bool operator==(const CPortraitCode& other) const { return ToString() == other.ToString(); }
    bool operator!=(const CPortraitCode& other) const { return !(*this == other); }

private:
    char m_code[N];
};
