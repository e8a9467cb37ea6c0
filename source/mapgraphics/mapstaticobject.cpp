// CMapStaticObject: reading a record of the static objects file and making its scene object.
#include "source/mapgraphics/mapstaticobject.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/mapgraphics/provincemapicons.h"

namespace {

const char* const SOURCE = "mapstaticobject";

}  // namespace

void CMapStaticObject::ReadField(CParser& parser, int keyId) {
    typedef CMapStaticObject C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_TYPE, KEY_VALUE, [](C& c, CParser& p) { c.m_type = p.GetValueToken().GetText(); }},
         {TOKEN_POSITION, KEY_BLOCK,
          [](C& c, CParser& p) { CProvinceMapIcons::ReadNumbers(p, c.m_position, 3); }},
         {TOKEN_ROTATION, KEY_BLOCK,
          [](C& c, CParser& p) { CProvinceMapIcons::ReadNumbers(p, c.m_rotation, 3); }},
         {TOKEN_SCALE, KEY_VALUE, [](C& c, CParser& p) {
              // A value that is no number is recorded by the parser and keeps the old scale.
              float value = 0.0f;
              if (p.ReadFloat(value)) c.m_scale = value;
          }}});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CMapStaticObject::CreateInstance(CGraphics& graphics, CScene& scene) {
    if (!graphics.FindObjectType(m_type)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Unknown static map object type '" << m_type << "' in file " << m_file << " : " << m_line
            << "; the object is skipped." << std::endl;
        return false;
    }
    m_object = graphics.CreateObject(m_type, &scene);
    if (!m_object) return false;
    CMatrix44 world = m_object->GetLocalMatrix();
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 4; ++column) world.m[row][column] *= m_scale;
    world.m[3][0] = m_position[0];
    world.m[3][1] = m_position[1];
    world.m[3][2] = m_position[2];
    world.m[3][3] = 1.0f;
    m_object->SetWorldMatrix(world);
    m_object->SetScale(m_scale);
    // A new scene object is hidden; a static object is drawn whenever the frame finds it in view.
    m_object->Show();
    return true;
}
