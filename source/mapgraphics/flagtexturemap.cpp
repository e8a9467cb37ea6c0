// CFlagTextureMap: the coat-of-arms atlas texture and its cells.
#include "source/mapgraphics/flagtexturemap.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/rendertypes.h"
#include "source/titles/coatofarms.h"

namespace {
const char* const SOURCE = "flagtexturemap";
}  // namespace

CFlagTextureMap::CFlagTextureMap(CGraphics& graphics) : m_graphics(graphics) {}

CFlagTextureMap::~CFlagTextureMap() {
    // The cache holds the texture's one reference.
    if (m_textureSlot >= 0) m_graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
}

void CFlagTextureMap::SetFlagSize(int32_t width, int32_t height) {
    m_cellWidth = width;
    m_cellHeight = height;
}

void CFlagTextureMap::SetTextureSize(int32_t width, int32_t height) {
    m_textureWidth = width;
    m_textureHeight = height;
}

void CFlagTextureMap::Initialize() {
    if (m_texture) return;
    if (m_cellWidth < 1 || m_cellHeight < 1 || m_textureWidth < m_cellWidth ||
        m_textureHeight < m_cellHeight) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Coat-of-arms atlas of " << m_textureWidth << " x " << m_textureHeight << " holds no cell of "
            << m_cellWidth << " x " << m_cellHeight << std::endl;
        return;
    }
    platform::CRenderDevice* device = m_graphics.GetDevice();
    if (!device) return;
    platform::CRenderTexture* texture = nullptr;
    if (platform::RenderFailed(device->CreateTexture(
            static_cast<uint32_t>(m_textureWidth), static_cast<uint32_t>(m_textureHeight), 0,
            platform::USAGE_AUTOGENMIPMAP, platform::FMT_A8R8G8B8, platform::POOL_MANAGED, &texture))) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Coat-of-arms atlas texture could not be created" << std::endl;
        return;
    }
    const int32_t slot = m_graphics.GetTextureHandler().AddTexture(
        "flagmap0", texture, STextureSize{m_textureWidth, m_textureHeight});
    if (slot < 0) return;
    m_texture = texture;
    m_textureSlot = slot;
    m_columns = m_textureWidth / m_cellWidth;
    m_rows = m_textureHeight / m_cellHeight;
    m_slotKeys.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), -1);
}

bool CFlagTextureMap::AddCoatOfArms(int32_t id, CCoatOfArms& arms, int32_t) {
    if (!m_texture) return false;
    const auto found = std::find(m_slotKeys.begin(), m_slotKeys.end(), -1);
    if (found == m_slotKeys.end()) {
        if (!m_fullLogged) {
            m_fullLogged = true;
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Coat-of-arms atlas full: all " << m_slotKeys.size() << " cells are held; coat of arms "
                << id << " gets none" << std::endl;
        }
        return false;
    }
    *found = id;
    arms.m_atlasTexture = m_textureSlot;
    arms.m_atlasSlot = static_cast<int32_t>(found - m_slotKeys.begin());
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Coat of arms " << id << " in atlas slot " << arms.m_atlasSlot << std::endl;
    return true;
}

void CFlagTextureMap::FreeSlot(int32_t id) {
    for (int32_t& key : m_slotKeys) {
        if (key != id) continue;
        key = -1;
        m_fullLogged = false;
    }
}

void CFlagTextureMap::ClearSlots() {
    std::fill(m_slotKeys.begin(), m_slotKeys.end(), -1);
    m_fullLogged = false;
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Coat-of-arms atlas: every cell freed" << std::endl;
}

int32_t CFlagTextureMap::GetSlotKey(int32_t slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_slotKeys.size() ? m_slotKeys[static_cast<size_t>(slot)]
                                                                      : -1;
}
