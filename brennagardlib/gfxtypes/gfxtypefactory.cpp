// CGfxTypeFactory: the keyword table of the graphical types.
#include "brennagardlib/gfxtypes/gfxtypefactory.h"

#include <cstddef>

#include "brennagardlib/script/persistent.h"

CGfxTypeFactory::CGfxTypeFactory() = default;

void CGfxTypeFactory::Register(int keywordId, GfxTypeCreator creator) {
    if (keywordId < 0) return;
    const size_t index = static_cast<size_t>(keywordId);
    if (index >= m_creators.size()) m_creators.resize(index + 1, nullptr);
    m_creators[index] = creator;
}

GfxTypeCreator CGfxTypeFactory::Find(int keywordId) const {
    if (keywordId < 0 || static_cast<size_t>(keywordId) >= m_creators.size()) return nullptr;
    return m_creators[static_cast<size_t>(keywordId)];
}

CPersistent* CGfxTypeFactory::Create(CGraphics& graphics, int keywordId) const {
    const GfxTypeCreator creator = Find(keywordId);
    if (!creator) return nullptr;
    CPersistent* const type = creator(graphics);
    if (type) type->SetTypeToken(keywordId);
    return type;
}
