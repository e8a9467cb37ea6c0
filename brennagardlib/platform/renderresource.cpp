// Reference counting of the render device's objects.
#include "brennagardlib/platform/renderresource.h"

#include "brennagardlib/platform/renderdevice.h"

namespace platform {

CRenderResource::~CRenderResource() = default;

uint32_t CRenderResource::AddRef() { return ++m_refCount; }

uint32_t CRenderResource::Release() {
    const uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

CRenderSystem::~CRenderSystem() = default;

}  // namespace platform
