// A bounded reader of the kit's binary files: numbers in the file's byte order, strings, vectors and
// quaternions. A read past the end of its room fails, leaves the value at zero and makes every later
// read fail too, so that a processor may read a whole record and test once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/animkit/animkittypes.h"

class CKitStream {
public:
    CKitStream(const uint8_t* data, size_t size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian) {}

    bool IsBigEndian() const { return m_bigEndian; }
    void SetBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
    size_t GetPosition() const { return m_position; }
    size_t GetSize() const { return m_size; }
    // The bytes left before the end of the room.
    size_t GetRemaining() const { return m_failed ? 0 : m_size - m_position; }
    bool IsAtEnd() const { return m_position >= m_size; }
    // False once a read or a move ran past the end.
    bool IsGood() const { return !m_failed; }
    const uint8_t* GetData() const { return m_data; }

    // Limits the room to the end position (not beyond the current room); returns the old end.
    size_t Narrow(size_t end);
    void Widen(size_t end) { m_size = end; }
    // Moves to the position; fails beyond the end.
    bool Seek(size_t position);
    bool Skip(uint64_t bytes);
    // Copies the next bytes unchanged.
    bool ReadBytes(void* target, size_t bytes);
    // Whether count records of the size each still fit in the room; a failed test fails the stream.
    bool HasRoomFor(uint64_t count, uint64_t size);

    uint8_t ReadU8();
    uint16_t ReadU16();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadF32();
    // A uint32 byte count and that many bytes.
    std::string ReadString();
    SKitVec3 ReadVec3();
    // Four floats x, y, z, w, normalised with w >= 0.
    SKitQuat ReadQuat();
    // Four int16 x, y, z, w, negated when w < 0.
    SKitCompressedQuat ReadCompressedQuat();
    SKitMatrix ReadMatrix();
    SKitColor ReadColor();

private:
    bool Take(size_t bytes);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_bigEndian;
    bool m_failed = false;
};
