// MD5: a small implementation of RFC 1321.
#include "source/lobby/md5.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Turns a message of any length into a 16-byte digest and its hexadecimal text. update collects
// bytes in a 64-byte buffer and passes each full block to transform, which mixes it into the four
// state words. finalize pads by calling update itself, then stores the state as the digest, and
// hex_digest prints it. The order is therefore update, finalize, hex_digest, and an object serves
// one message only. HexOf runs the whole sequence. RotateLeft needs a count from 1 to 31, which
// the shift table keeps to.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The per-step shifts and the sine table of the four rounds.
const int SHIFTS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
const uint32_t SINES[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Room for 32 digits and the terminating zero.
char g_sharedHex[33];

}  // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_count{0, 0} {
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_digest, 0, sizeof(m_digest));
}

void MD5::update(const char* input, size_t length) {
    update(reinterpret_cast<const unsigned char*>(input), length);
}

void MD5::update(const unsigned char* input, size_t length) {
    if (m_finalized) {
        std::cerr << "MD5::update:  Can't update a finalized digest!" << std::endl;
        return;
    }
    // The count is in bits, so this is the number of bytes waiting in the buffer: after 70 bytes
    // it is 560, and 560 / 8 modulo 64 gives 6.
    size_t index = (m_count[0] >> 3) & 0x3F;
    // Adding in 64 bits carries an overflow of the low word into the high one.
    const uint64_t bits =
        (static_cast<uint64_t>(m_count[1]) << 32 | m_count[0]) + (static_cast<uint64_t>(length) << 3);
    m_count[0] = static_cast<uint32_t>(bits);
    m_count[1] = static_cast<uint32_t>(bits >> 32);
    size_t offset = 0;
    const size_t space = 64 - index;
    // With 60 bytes waiting and 100 new ones, 4 complete the buffer, 64 are transformed straight
    // from the input and the last 32 are kept.
    if (length >= space) {
        std::memcpy(m_buffer + index, input, space);
        transform(m_buffer);
        for (offset = space; offset + 63 < length; offset += 64) transform(input + offset);
        index = 0;
    }
    std::memcpy(m_buffer + index, input + offset, length - offset);
}

void MD5::finalize() {
    if (m_finalized) {
        std::cerr << "MD5::finalize:  Already finalized this digest!" << std::endl;
        return;
    }
    unsigned char bits[8];
    // The length must be saved before padding, because update counts the padding too.
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<unsigned char>(m_count[i / 4] >> (8 * (i % 4)));
    const size_t index = (m_count[0] >> 3) & 0x3F;
    // Leaves exactly 8 bytes free for the length: index 3 gets 53, index 60 gets 60 and spills
    // into another block. Index 56 gets 64, the largest case.
    const size_t padding = index < 56 ? 56 - index : 120 - index;
    unsigned char pad[64] = {0x80};
    update(pad, padding);
    update(bits, 8);
    for (int i = 0; i < 16; ++i) m_digest[i] = static_cast<unsigned char>(m_state[i / 4] >> (8 * (i % 4)));
    std::memset(m_buffer, 0, sizeof(m_buffer));
    // Set last, since update refuses bytes once this is true.
    m_finalized = true;
}

char* MD5::hex_digest(char* buffer) {
    char* target = buffer ? buffer : g_sharedHex;
    if (!m_finalized) {
        std::cerr << "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!" << std::endl;
        target[0] = '\0';
        return target;
    }
    // Each call also writes a zero, which the next pair overwrites.
    for (int i = 0; i < 16; ++i) std::snprintf(target + 2 * i, 3, "%02x", m_digest[i]);
    target[32] = '\0';
    return target;
}

std::string MD5::HexOf(const std::string& text) {
    MD5 digest;
    digest.update(text.data(), text.size());
    digest.finalize();
    char hex[33];
    // The text is copied into the returned string before the local buffer goes away.
    return digest.hex_digest(hex);
}

void MD5::transform(const unsigned char block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        // Builds the words low byte first, whatever the machine's byte order.
        words[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int step = 0; step < 64; ++step) {
        uint32_t f = 0;
        int g = 0;
        if (step < 16) {
            f = (b & c) | (~b & d);
            g = step;
        } else if (step < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * step + 1) % 16;
        } else if (step < 48) {
            f = b ^ c ^ d;
            g = (3 * step + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * step) % 16;
        }
        // f already holds the mix of the old values, so the registers can now move on.
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + SINES[step] + words[g], SHIFTS[step]);
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
