// A bounded reader of the kit's binary files.
#include "brennagardlib/animkit/kitstream.h"

#include <cstring>

#include "brennagardlib/animkit/kitmath.h"

// Reads values from a byte buffer that the stream points to and does not own. Take tests the room
// without moving, and the caller then advances. The first failure sets m_failed, which nothing
// clears, so later reads give zeros or empty text. The position must not pass the end of the room,
// because the bytes left are an unsigned difference; the vector, quaternion, matrix and colour
// readers inherit these rules from the scalar ones.
bool CKitStream::Take(size_t bytes) {
    if (m_failed || bytes > m_size - m_position) {
        m_failed = true;
        return false;
    }
    return true;
}

// An end before the position is raised to the position, or the bytes left would wrap to a huge
// number. The returned end can be given to Widen to restore the room.
size_t CKitStream::Narrow(size_t end) {
    const size_t old = m_size;
    if (end < m_size) m_size = end < m_position ? m_position : end;
    return old;
}

bool CKitStream::Seek(size_t position) {
    if (m_failed || position > m_size) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

bool CKitStream::Skip(uint64_t bytes) {
    if (m_failed || bytes > m_size - m_position) {
        m_failed = true;
        return false;
    }
    m_position += static_cast<size_t>(bytes);
    return true;
}

bool CKitStream::ReadBytes(void* target, size_t bytes) {
    if (!Take(bytes)) return false;
    if (bytes > 0) std::memcpy(target, m_data + m_position, bytes);
    m_position += bytes;
    return true;
}

bool CKitStream::HasRoomFor(uint64_t count, uint64_t size) {
    if (m_failed) return false;
    const uint64_t left = m_size - m_position;
    // Dividing avoids the overflow that count * size could have. With 40 bytes left and records of
    // 12, 40 / 12 is 3, so a count of 3 passes and 4 fails.
    if (size != 0 && count > left / size) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t CKitStream::ReadU8() {
    if (!Take(1)) return 0;
    return m_data[m_position++];
}

uint16_t CKitStream::ReadU16() {
    if (!Take(2)) return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 2;
    return m_bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t CKitStream::ReadU32() {
    if (!Take(4)) return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 4;
    if (m_bigEndian) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

float CKitStream::ReadF32() {
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::string CKitStream::ReadString() {
    const uint32_t length = ReadU32();
    // Tested before the string is built, so a damaged length allocates nothing.
    if (!Take(length)) return std::string();
    std::string text(reinterpret_cast<const char*>(m_data + m_position), length);
    m_position += length;
    return text;
}

SKitVec3 CKitStream::ReadVec3() {
    SKitVec3 v;
    v.x = ReadF32();
    v.y = ReadF32();
    v.z = ReadF32();
    return v;
}

SKitQuat CKitStream::ReadQuat() {
    SKitQuat q;
    q.x = ReadF32();
    q.y = ReadF32();
    q.z = ReadF32();
    q.w = ReadF32();
    return KitNormalisedQuat(q);
}

SKitCompressedQuat CKitStream::ReadCompressedQuat() {
    SKitCompressedQuat q;
    q.x = ReadI16();
    q.y = ReadI16();
    q.z = ReadI16();
    q.w = ReadI16();
    // A quaternion and its negative are the same rotation, so flipping all four parts changes only
    // the form.
    if (q.w < 0) {
        // -(-32768) does not fit: it stays the largest value.
        auto negate = [](int16_t c) { return static_cast<int16_t>(c == -32768 ? 32767 : -c); };
        q = {negate(q.x), negate(q.y), negate(q.z), negate(q.w)};
    }
    return q;
}

SKitMatrix CKitStream::ReadMatrix() {
    SKitMatrix m;
    for (float& element : m.m) element = ReadF32();
    return m;
}

SKitColor CKitStream::ReadColor() {
    SKitColor c;
    c.r = ReadF32();
    c.g = ReadF32();
    c.b = ReadF32();
    c.a = ReadF32();
    return c;
}
