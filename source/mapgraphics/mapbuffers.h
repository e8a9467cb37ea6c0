// Managed, write-only buffers the map renderer fills once at load, and releasing a held resource.
#pragma once

#include <cstdint>
#include <cstring>

#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/mapfatal.h"

// The failure texts of one buffer's creation, lock and unlock (each fatal).
struct SMapBufferTexts {
    const char* create;
    const char* lock;
    const char* unlock;
};

template <typename T>
void ReleaseAndNull(T*& resource) {
    if (resource) resource->Release();
    resource = nullptr;
}

// Fills a new managed, write-only buffer with the bytes; fatal with the texts of the step on failure.
template <typename Buffer, typename Create>
Buffer* MakeMapBuffer(const void* bytes, uint32_t size, Create create, const SMapBufferTexts& texts) {
    Buffer* buffer = nullptr;
    if (platform::RenderFailed(create(size, &buffer)) || !buffer) {
        MapFatalError(texts.create);
        return nullptr;
    }
    void* target = nullptr;
    if (platform::RenderFailed(buffer->Lock(0, 0, &target, 0)) || !target) {
        MapFatalError(texts.lock);
        return buffer;
    }
    std::memcpy(target, bytes, size);
    if (platform::RenderFailed(buffer->Unlock())) MapFatalError(texts.unlock);
    return buffer;
}

inline platform::CRenderVertexBuffer* MakeMapVertexBuffer(platform::CRenderDevice* device, const void* bytes,
                                                          uint32_t size, const SMapBufferTexts& texts) {
    return MakeMapBuffer<platform::CRenderVertexBuffer>(
        bytes, size,
        [device](uint32_t bytesWanted, platform::CRenderVertexBuffer** out) {
            return device->CreateVertexBuffer(bytesWanted, platform::USAGE_WRITEONLY, 0,
                                              platform::POOL_MANAGED, out);
        },
        texts);
}

// 16-bit indices unless FMT_INDEX32 is given.
inline platform::CRenderIndexBuffer* MakeMapIndexBuffer(
    platform::CRenderDevice* device, const void* bytes, uint32_t size, const SMapBufferTexts& texts,
    platform::ERenderFormat format = platform::FMT_INDEX16) {
    return MakeMapBuffer<platform::CRenderIndexBuffer>(
        bytes, size,
        [device, format](uint32_t bytesWanted, platform::CRenderIndexBuffer** out) {
            return device->CreateIndexBuffer(bytesWanted, platform::USAGE_WRITEONLY, format,
                                             platform::POOL_MANAGED, out);
        },
        texts);
}
