// Little-endian loads from byte buffers: the byte order of every binary file the game reads
// (bitmaps, cursors, the binary script form, the adjacency cache), whatever the machine's own.
#pragma once

#include <cstdint>

// The unsigned 16-bit value stored little-endian at p (two bytes are read).
inline uint16_t LoadLittleEndian16(const uint8_t* p) {
    return static_cast<uint16_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8));
}

// The unsigned 32-bit value stored little-endian at p (four bytes are read).
inline uint32_t LoadLittleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Stores the low 16 bits of v little-endian at p.
inline void StoreLittleEndian16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Stores v little-endian at p.
inline void StoreLittleEndian32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
