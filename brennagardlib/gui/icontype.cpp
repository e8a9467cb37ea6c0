// CIconType: the keys of an icon definition and the icons made from it.
#include "brennagardlib/gui/icontype.h"

#include <cstdint>
#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

// Turns the keys of an icon definition into stored fields and makes icons from them. ReadField
// tries the plain fields of Table first, then its own key table for position and orientation, and
// last the base class. CreateIcon copies the stored values into an SIconPlacement, so the
// definition must be read before icons are made from it. CGui::CreateIcon finds the type by name
// and hands the finished icon to the GUI.
CIconType::CIconType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

CIconType::~CIconType() = default;

SRecordTable CIconType::Table() {
    typedef CIconType I;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&I::m_sprite>(TOKEN_SPRITE_TYPE),
        RecordField<&I::m_sprite>(TOKEN_BUTTON_MESH),
        RecordField<&I::m_scale>(TOKEN_SCALE),  // A sprite frame is a 16-bit number.
        RecordField<&I::m_frame>(TOKEN_FRAME).Within(0, INT16_MAX),
        RecordField<&I::m_rotation>(TOKEN_ROTATION),
    };
    return RecordTable(FIELDS);
}

void CIconType::ReadField(CParser& parser, int keyId) {
    // Table's keys end here; the key table below sees only what the record reader does not take.
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CIconType>())) return;
    using I = CIconType;
    using P = CParser;
    static const CKeyTable<CIconType> KEYS(
        {{TOKEN_POSITION, KEY_ANY,
          [](I& i, P& p) {
              i.ReadPoint(p, i.m_x, i.m_y);
              i.m_is2D = true;
          }},
         // A word that begins with a digit is read as a number, not as its keyword: found by its text.
         {"3dposition", KEY_ANY,
          [](I& i, P& p) {
              float position[3] = {0.0f, 0.0f, 0.0f};
              // A failed read keeps the earlier coordinates, yet the icon still becomes 3D; a
              // later position key turns it back to 2D.
              if (p.ReadFloat3(position)) {
                  for (int axis = 0; axis < 3; ++axis) i.m_position3D[axis] = position[axis];
              }
              i.m_is2D = false;
          }},
         {TOKEN_ORIENTATION, KEY_VALUE,
          [](I& i, P& p) {
              std::string word;
              if (p.ReadString(word)) i.m_orientation = ParseOrientation(word);
          }}},
        {KEY_ANY, [](I& i, P& p) { i.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

std::unique_ptr<CIcon> CIconType::CreateIcon(CGraphics* graphics, CGui* gui, CSceneObject* parent,
                                             CScene* scene, int32_t referenceWidth, int32_t referenceHeight) {
    SIconPlacement placement;
    placement.m_is2D = m_is2D;
    placement.m_scale = m_scale;
    placement.m_rotation = m_rotation;
    if (m_is2D) {
        placement.m_x = static_cast<float>(m_x);
        placement.m_y = static_cast<float>(m_y);
        placement.m_orientation = m_orientation;
        placement.m_referenceWidth = referenceWidth;
        placement.m_referenceHeight = referenceHeight;
    } else {
        placement.m_x = m_position3D[0];
        placement.m_y = m_position3D[1];
        placement.m_z = m_position3D[2];
    }
    auto icon = std::make_unique<CIcon>(this, graphics, gui, m_sprite, scene, placement, parent);
    // Only a sprite has a frame, so a 3D icon gets no tag; m_frame fits the cast because Table
    // limits it to 0 to 32767.
    if (m_is2D) icon->SetNodeTag(static_cast<uint16_t>(m_frame));
    return icon;
}

CIcon* CGui::CreateIcon(const std::string& typeName) {
    // The cast also gives null when the name belongs to another kind of type, so both cases end in
    // the log entry and a null result.
    auto* type = dynamic_cast<CIconType*>(GetType(typeName));
    if (!type) {
        Log("icontype", __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No icon type of that name: " << typeName << std::endl;
        return nullptr;
    }
    // Without graphics the reference area stays 0 by 0.
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetResolution(width, height);
    return AddElement(type->CreateIcon(m_graphics, this, nullptr, nullptr, width, height));
}
