// Test helpers that turn byte buffers into strings and back.
#pragma once

#include <string>

#include "brennagardlib/core/bytebuffer.h"

// A buffer holding the bytes of the string.
inline CByteBuffer BufferOf(const std::string& bytes) {
    CByteBuffer buffer;
    buffer.Append(bytes.data(), bytes.size());
    return buffer;
}

// The bytes of the buffer as a string.
inline std::string BytesOf(const CByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}
