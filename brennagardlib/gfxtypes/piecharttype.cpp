/*
 * Reads the radius of a pie chart type and gives it to each new pie, which keeps its own copy.
 */
#include "brennagardlib/gfxtypes/piecharttype.h"

#include "brennagardlib/gfxtypes/piechartobject.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CPieChartType::CPieChartType(CGraphics* graphics) : m_graphics(graphics) {}

void CPieChartType::ReadField(CParser& parser, int keyId) {
    typedef CPieChartType P;
    static const CKeyTable<P> KEYS(
        {{TOKEN_SIZE, KEY_VALUE, [](P& t, CParser& p) { p.ReadInt(t.m_radius); }}},
        {KEY_ANY, [](P& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

CSceneObject2D* CPieChartType::CreateObject(uint32_t referenceSize) {
    CPieChartObject* pie = new CPieChartObject(referenceSize, this);
    // Cutting to 16 bits keeps the low half from spilling into the high one: a radius of 40 packs
    // as 0x00280028, which is 40 for both x and y.
    const uint32_t radius = static_cast<uint16_t>(m_radius);
    pie->SetSource(radius | (radius << 16));
    return pie;
}
