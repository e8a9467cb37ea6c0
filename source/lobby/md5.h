// MD5: the RFC 1321 message digest, with which lobby clients send their passwords.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The digest of a message fed in pieces. Construct, update with the bytes, finalize, then read the
// digest as 32 lower-case hexadecimal characters.
class MD5 {
public:
    // The RFC 1321 initial state, nothing counted, not finalized.
    MD5();
    // Adds the bytes to the message; on a finalized digest prints a line to the standard error stream and
    // ignores them.
    void update(const unsigned char* input, size_t length);
    void update(const char* input, size_t length);
    // Pads, appends the bit count and stores the digest; a second call prints a line and changes nothing.
    void finalize();
    // The digest as 32 lower-case hexadecimal digits and a terminating zero, written into `buffer` (at
    // least 33 bytes) or, when it is null, into one process-wide buffer that the next such call
    // overwrites. Before finalize: a line to the standard error stream and an empty text.
    char* hex_digest(char* buffer = nullptr);

    // The digest of a whole text, as the lobby sends passwords.
    static std::string HexOf(const std::string& text);

private:
    void transform(const unsigned char block[64]);

    uint32_t m_state[4];
    uint32_t m_count[2];
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
    bool m_finalized = false;
};
