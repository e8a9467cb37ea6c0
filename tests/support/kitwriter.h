// A writer of the animation kit's chunk files for tests: numbers in either byte order, strings, chunks
// whose sizes are filled in when they end, and a few whole records (nodes, meshes, skins).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Builds a chunk file in memory, appending to one growing byte buffer that the caller takes
// through Bytes(). Multi-byte numbers go through Number(), which applies the byte order chosen at
// construction, while raw data and single bytes are appended as they are. Begin() leaves a gap for
// the chunk's size and End() fills it once the body is written, so the two must be called in
// pairs. The whole-record methods make that pair themselves; a file's Header() has to be written
// before its chunks.
class CKitTestWriter {
public:
    explicit CKitTestWriter(bool bigEndian = false) : m_big(bigEndian) {}

    // The buffer itself, not a copy: inserting or removing bytes while a chunk is open would shift
    // the size field that End() is to fill.
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    void Raw(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v) { Number(v, 2); }
    void I16(int16_t v) { Number(static_cast<uint16_t>(v), 2); }
    void U32(uint32_t v) { Number(v, 4); }
    void I32(int32_t v) { Number(static_cast<uint32_t>(v), 4); }
    // The float's bit pattern is copied into an integer so that Number() can order its bytes like
    // those of an integer.
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Number(bits, 4);
    }
    void Pad(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    // The length goes first, as four bytes, and no terminating zero follows the text.
    void Str(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        Raw(text.data(), text.size());
    }
    void Vec(float x, float y, float z) {
        F32(x);
        F32(y);
        F32(z);
    }
    void Quat(float x, float y, float z, float w) {
        F32(x);
        F32(y);
        F32(z);
        F32(w);
    }

    // The 8-byte header of an actor ("XAC "), motion ("XSM ", "XSMW") or morph motion ("XPM ") file.
    void Header(const char* magic, uint8_t major = 3, uint8_t minor = 0) {
        // Exactly four bytes are read from the magic, so a shorter tag needs its trailing space.
        Raw(magic, 4);
        U8(major);
        U8(minor);
        U8(m_big ? 1 : 0);
        U8(0);
    }
    void Begin(uint32_t id, uint32_t version) {
        U32(id);
        m_open.push_back(m_bytes.size());
        U32(0);
        U32(version);
    }
    // Closes the chunk begun last. The size leaves out the id, size and version fields: with the
    // size field at offset 4 and 26 bytes in the buffer, it is 26 - 4 - 8 = 14.
    void End() {
        const size_t at = m_open.back();
        m_open.pop_back();
        const uint32_t size = static_cast<uint32_t>(m_bytes.size() - at - 8);
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<uint8_t>(size >> (m_big ? 8 * (3 - i) : 8 * i));
    }

    // A node chunk (version 3) with an identity rotation.
    void Node(const std::string& name, int32_t parent, float x, float y, float z) {
        Begin(0, 3);
        Quat(0, 0, 0, 1);
        Quat(0, 0, 0, 1);
        Vec(x, y, z);
        Vec(1, 1, 1);
        Vec(0, 0, 0);
        U32(0xFFFFFFFFu);
        I32(parent);
        U8(1);
        Pad(3);
        const float box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (float f : box) F32(f);
        Str(name);
        End();
    }

    // A node groups chunk of one enabled group.
    void Group(const std::string& name, const std::vector<uint16_t>& nodes) {
        Begin(10, 1);
        U16(1);
        U16(static_cast<uint16_t>(nodes.size()));
        U8(0);
        U8(0);
        Str(name);
        for (uint16_t node : nodes) U16(node);
        End();
    }

    // A mesh chunk with a position layer and one sub-mesh.
    void Mesh(uint32_t node, const std::vector<float>& positions, const std::vector<uint32_t>& indices,
              const std::vector<uint32_t>& bones, uint32_t material = 0) {
        // Three floats make a vertex, so the positions' length must be a multiple of 3; a
        // remainder would be written below but not counted here.
        const uint32_t vertices = static_cast<uint32_t>(positions.size() / 3);
        Begin(1, 1);
        U32(node);
        U32(vertices);
        U32(vertices);
        U32(static_cast<uint32_t>(indices.size()));
        U32(1);
        U32(1);
        U8(0);
        Pad(3);
        U32(0);
        // Bytes per vertex in the layer: three 4-byte floats.
        U32(12);
        U8(0);
        U8(0);
        Pad(2);
        for (float f : positions) F32(f);
        U32(static_cast<uint32_t>(indices.size()));
        U32(vertices);
        U32(material);
        U32(static_cast<uint32_t>(bones.size()));
        for (uint32_t i : indices) U32(i);
        for (uint32_t b : bones) U32(b);
        End();
    }

    // A skinning chunk (version 2): per original vertex its (weight, bone) influences.
    void Skin(uint32_t node, const std::vector<std::vector<std::pair<float, uint16_t>>>& vertices) {
        Begin(2, 2);
        U32(node);
        uint32_t total = 0;
        for (const auto& v : vertices) total += static_cast<uint32_t>(v.size());
        U32(total);
        U8(0);
        Pad(3);
        for (const auto& v : vertices) {
            for (const auto& influence : v) {
                F32(influence.first);
                U16(influence.second);
                U16(0);
            }
        }
        // After the influences, each vertex gets its start and count in that flat list: sizes 2,
        // 0, 1 give (0, 2), (2, 0), (2, 1).
        uint32_t first = 0;
        for (const auto& v : vertices) {
            U32(first);
            U32(static_cast<uint32_t>(v.size()));
            first += static_cast<uint32_t>(v.size());
        }
        End();
    }

private:
    void Number(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // For 0x1234 in two bytes, big-endian shifts by 8 then 0 (12 34), little-endian by 0
            // then 8 (34 12).
            const int shift = m_big ? 8 * (bytes - 1 - i) : 8 * i;
            m_bytes.push_back(static_cast<uint8_t>(v >> shift));
        }
    }

    bool m_big;
    std::vector<uint8_t> m_bytes;
    // Offsets of the size fields of chunks still open, innermost last; offsets stay valid when the
    // buffer reallocates.
    std::vector<size_t> m_open;
};
