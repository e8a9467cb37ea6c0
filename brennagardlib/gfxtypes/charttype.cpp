/*
 * Ties a chart kind's effect and its shared vertex buffer to the lifetime of a loaded type, and
 * draws a chart's points with them. Load fetches the effect and takes one share of the buffer,
 * Unload or the destructor gives it back, and m_holdsBuffer records whether a share is held.
 * DrawChart sends the points as shader constants, while the vertices stay the same for all charts
 * of the kind.
 */
#include "brennagardlib/gfxtypes/charttype.h"

#include <algorithm>

#include "brennagardlib/gfxtypes/chartbuffer.h"
#include "brennagardlib/gfxtypes/linechartobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

CChartType::CChartType(CGraphics* graphics, CChartBuffer& buffer, const char* effectName,
                       const char* effectFile)
    : m_graphics(graphics), m_buffer(buffer), m_effectFile(effectFile), m_effectName(effectName) {}

CChartType::~CChartType() {
    // A type destroyed without Unload still has its share counted; the flag keeps one already
    // unloaded from releasing twice.
    if (m_holdsBuffer) Buffer().Release();
}

void CChartType::ReadField(CParser& parser, int keyId) {
    typedef CChartType C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_SIZE, KEY_BLOCK, [](C& c, CParser& p) { p.ReadIntPoint(c.m_width, c.m_height); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](C& c, CParser& p) { p.ReadString(c.m_effectFile); }}},
        {KEY_ANY, [](C& c, CParser& p) { c.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CChartType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectName, graphics.GetDevice());
    // Loading again while a share is held must not count a second one, as Unload returns just one.
    // If Acquire fails the flag stays false, and the next Load tries again.
    if (!m_holdsBuffer) m_holdsBuffer = Buffer().Acquire(graphics.GetDevice());
}

void CChartType::Unload(CGraphics&) {
    if (m_holdsBuffer) Buffer().Release();
    m_holdsBuffer = false;
}

CRenderEffect* CChartType::GetChartEffect() const {
    return m_graphics != nullptr ? m_graphics->GetEffectHandler().GetEffect(m_effectHandle) : nullptr;
}

void CChartType::DrawChart(CGraphics& graphics, CRenderDevice* device, const CLineChartObject& chart,
                           const char* arrayName, const float screen[4], int32_t triangles) const {
    CRenderEffect* effect = GetChartEffect();
    if (effect == nullptr || device == nullptr || !Buffer().HasVertices()) return;
    int32_t width = 0, height = 0;
    graphics.GetResolution(width, height);
    if (width <= 0 || height <= 0) return;
    CMatrix44 inverseView;
    // A pixel x becomes 2x / width - 1 and a pixel y becomes 1 - 2y / height. At 800 by 600, pixel
    // (0, 0) lands at (-1, 1) and (400, 300) at (0, 0). The offsets sit in row 3, as row vectors
    // need.
    inverseView(0, 0) = 2.0f / static_cast<float>(width);
    inverseView(1, 1) = -2.0f / static_cast<float>(height);
    inverseView(3, 0) = -1.0f;
    inverseView(3, 1) = 1.0f;
    effect->SetMatrix("InverseView", &inverseView.m[0][0]);
    const std::vector<CLineChartObject::SPoint>& points = chart.GetPoints();
    // Points past GetMaxPoints are not sent. With no points the array is left unset, because
    // points[0] would not exist.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(points.size(), GetMaxPoints()));
    if (count > 0) effect->SetFloatArray(arrayName, &points[0].values[0], count * 4);
    effect->SetVector("vScreenPosWidthHeight", screen);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    effect->CommitChanges();
    Buffer().Draw(device, triangles);
    effect->EndPass();
    effect->End();
}
