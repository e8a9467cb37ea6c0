// CGraphics: the 2D passes: the GUI layer and the top layer, the 2D walk and the draw list.
#include <algorithm>

#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"

namespace {

using namespace platform;

// The common part of two rectangles (empty when they do not meet: right <= left or bottom <= top).
SRenderRect Intersect(const SRenderRect& a, const SRenderRect& b) {
    SRenderRect out;
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out;
}

bool IsEmpty(const SRenderRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

bool Contains(const SRenderRect& rect, float x, float y) {
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

}  // namespace

CMatrix44 CGraphics::Get2DProjection() const {
    CMatrix44 projection;
    MatrixOrthoRH(projection, static_cast<float>(m_width), static_cast<float>(m_height), 0.0f, 1.0f);
    // The 2D quads are laid out for a device whose pixel centres sit on whole coordinates (their edges are
    // half a pixel off). OpenGL puts pixel edges on whole coordinates, so the view moves half a pixel right
    // and down (world y grows upwards) and the same quads cover the same pixels.
    if (m_device && m_device->GetBackend() == ERenderBackend::OpenGl)
        projection = CMatrix44::Translation(0.5f, -0.5f, 0.0f) * projection;
    return projection;
}

void CGraphics::Begin2D() {
    CRenderDevice& device = *m_device;
    if (m_defaultViewport) {
        const CCamera& camera = m_defaultViewport->GetCamera();
        device.SetViewport(m_defaultViewport->GetRect());
        device.SetTransform(TS_VIEW, &camera.GetView().m[0][0]);
        device.SetTransform(TS_PROJECTION, &camera.GetProjection().m[0][0]);
    }
    device.SetTexture(0, nullptr);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetSamplerState(0, SAMP_MAGFILTER, TEXF_POINT);
    device.SetSamplerState(0, SAMP_MINFILTER, TEXF_POINT);
    const CMatrix44 identity;
    device.SetTransform(TS_VIEW, &identity.m[0][0]);
    const CMatrix44 projection = Get2DProjection();
    device.SetTransform(TS_PROJECTION, &projection.m[0][0]);
}

void CGraphics::RenderGui(bool ownScene) {
    if (ownScene) BeginScene(false);
    Begin2D();
    m_hitVector.clear();
    m_drawnVector.clear();
    m_drawList.clear();
    CollectDraw2D(CMatrix44(), m_guiRoot);
    DrawDrawList();
    m_device->SetRenderState(RS_ZENABLE, 1);
    m_device->SetRenderState(RS_ZWRITEENABLE, 1);
    if (ownScene) EndScene();
}

void CGraphics::RenderTopLayer(bool ownScene) {
    if (ownScene) BeginScene(false);
    // The top layer's nodes join the GUI pass's hit and drawn vectors: only the draw list starts afresh.
    Begin2D();
    m_drawList.clear();
    CollectDraw2D(CMatrix44(), m_topRoot);
    DrawDrawList();
    m_device->SetRenderState(RS_ZENABLE, 1);
    if (ownScene) EndScene();
}

void CGraphics::CollectDraw2D(const CMatrix44& parent, CSceneObject* node) {
    m_drawClips.resize(m_drawList.size());
    CollectDraw2D(parent, node, SDrawClip(), SDrawClip());
}

void CGraphics::CollectDraw2D(const CMatrix44& parent, CSceneObject* node, const SDrawClip& clip,
                              const SDrawClip& parentClip) {
    for (; node; node = node->GetNext()) {
        const bool shown = node->IsShown();
        const bool descend = node->GetFirstChild() && node->GetStateFlag();
        if (!shown && !descend) continue;
        // The pixel position (x right, y down) is carried in the fourth row as (x, -y): the rest of the
        // parent's matrix (a rotation, a scale) passes to the child unchanged.
        CMatrix44 world = parent;
        CSceneObject2D* node2D = dynamic_cast<CSceneObject2D*>(node);
        if (node2D) {
            world.m[3][0] += node2D->GetX();
            world.m[3][1] -= node2D->GetY();
        }
        world.m[3][2] = -1.0f;
        world.m[3][3] = 1.0f;
        node->SetWorldMatrix(world);
        const SDrawClip& own = node2D && node2D->KeepsParentClip() ? parentClip : clip;
        if (shown) {
            ++m_drawCounts[1];
            node->PrepareDraw();
            m_drawList.push_back(node);
            m_drawClips.push_back(own);
            m_drawnVector.push_back(node);
            // What the clip hides cannot be hit either.
            const bool inside = !own.on || Contains(own.rect, m_hitPoint[0], m_hitPoint[1]);
            const bool hit = inside && node->Intersect(m_hitPoint[0], m_hitPoint[1], CMatrix44(), 0.0f, 0.0f,
                                                       0.0f, 0, 0) != 0.0f;
            if (hit || (node->GetCatch() && !m_guiDebug)) m_hitVector.push_back(node);
        }
        if (!descend) continue;
        SDrawClip children = own;
        if (node2D && node2D->ClipsChildren()) {
            SRenderRect area;
            area.left = static_cast<int32_t>(world.m[3][0]);
            area.top = static_cast<int32_t>(-world.m[3][1]);
            area.right = area.left + node2D->GetDefaultWidth();
            area.bottom = area.top + node2D->GetDefaultHeight();
            children.rect = own.on ? Intersect(own.rect, area) : area;
            children.on = true;
        }
        CollectDraw2D(world, node->GetFirstChild(), children, own);
    }
}

bool CGraphics::GetDrawClip(size_t index, SRenderRect& rect) const {
    if (index >= m_drawClips.size() || !m_drawClips[index].on) return false;
    rect = m_drawClips[index].rect;
    return true;
}

CRenderEffect* CGraphics::GetDrawEffect(CSceneObject* node, std::string& technique) {
    CRenderEffect* effect = node->GetEffect();
    technique = node->GetLabel2();
    const CGfxType* type = node->GetGfxType();
    if (!effect && type) effect = type->GetEffect();
    if (technique.empty() && type) technique = type->GetStateName();
    return effect;
}

void CGraphics::EndActiveEffect() {
    if (!m_activeEffect) return;
    m_activeEffect->EndPass();
    m_activeEffect->End();
    m_activeEffect = nullptr;
    m_activeTechnique.clear();
}

void CGraphics::DrawDrawList() {
    CRenderDevice& device = *m_device;
    std::string technique;
    for (size_t i = 0; i < m_drawList.size(); ++i) {
        CSceneObject* node = m_drawList[i];
        // A node's own clip (its users set the rectangle) and the clip of the panels it lies in meet.
        SRenderRect scissor;
        const bool panelClip = GetDrawClip(i, scissor);
        const bool clipped = panelClip || node->GetClip();
        if (panelClip && node->GetClip()) scissor = Intersect(scissor, m_scissor);
        if (!panelClip && node->GetClip()) scissor = m_scissor;
        if (panelClip && IsEmpty(scissor)) continue;
        CRenderEffect* effect = GetDrawEffect(node, technique);
        if (effect) {
            if (effect != m_activeEffect || technique != m_activeTechnique) {
                EndActiveEffect();
                m_activeEffect = effect;
                m_activeTechnique = technique;
                effect->SetTechnique(technique.c_str());
                uint32_t passes = 0;
                effect->Begin(&passes, 0);
                effect->BeginPass(0);
            }
        } else {
            EndActiveEffect();
        }
        if (!m_activeEffect) device.SetTransform(TS_WORLD, &node->GetWorldMatrix().m[0][0]);
        if (clipped) {
            device.SetRenderState(RS_SCISSORTESTENABLE, 1);
            device.SetScissorRect(scissor);
        }
        node->Draw(this, m_device, node->GetWorldMatrix(), node->GetTime(), node->GetValue(), 0);
        if (clipped) device.SetRenderState(RS_SCISSORTESTENABLE, 0);
    }
    EndActiveEffect();
}
