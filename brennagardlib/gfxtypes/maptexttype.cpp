// CMapTextType and CAnimatedMapTextType: keys, phases and instances.
#include "brennagardlib/gfxtypes/maptexttype.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/keytable.h"

namespace {

const char* const SOURCE = "animatedmaptexttype";

}  // namespace

CMapTextType::CMapTextType(CGraphics*) {}
CMapTextType::~CMapTextType() = default;

// The cache belongs to the graphics object; this type keeps its address and Unload leaves it set.
void CMapTextType::Load(CGraphics& graphics) { m_textureCache = &graphics.GetTextureHandler(); }

void CMapTextType::Unload(CGraphics&) {}

CAnimatedMapTextType::CAnimatedMapTextType(CGraphics* graphics) : m_graphics(graphics) {}
CAnimatedMapTextType::~CAnimatedMapTextType() = default;

// Keys that are not in the table go on to CGfxType, which is how the common keys still get read.
void CAnimatedMapTextType::ReadField(CParser& parser, int keyId) {
    typedef CAnimatedMapTextType T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_POSITION, KEY_ANY,
          [](T& t, CParser& p) { p.ReadFloat3(t.m_position.x, t.m_position.y, t.m_position.z); }},
         {TOKEN_SCALE, KEY_VALUE, [](T& t, CParser& p) { p.ReadFloat(t.m_scale); }},
         {TOKEN_SPEED, KEY_VALUE, [](T& t, CParser& p) { p.ReadFloat(t.m_speed); }},
         {TOKEN_TEXTBLOCK, KEY_BLOCK,
          [](T& t, CParser& p) {
              // The flag is cleared first so that a success left by an earlier textblock cannot
              // hide a failure of this one. If it is still false after ReadObject, the error is
              // logged and reading goes on.
              t.m_textBlock.m_readWell = false;
              p.ReadObject(t.m_textBlock);
              if (!t.m_textBlock.m_readWell)
                  Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                      << "Error reading textblock in file " << p.GetFileName() << std::endl;
          }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// Replaces the pointer the constructor stored.
void CAnimatedMapTextType::Load(CGraphics& graphics) { m_graphics = &graphics; }

void CAnimatedMapTextType::Unload(CGraphics&) {}

// Callers have to expect null from this type.
CSceneObject3D* CAnimatedMapTextType::CreateObject() { return nullptr; }
