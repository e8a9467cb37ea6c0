/*
 * Plays one shared model type as an independent instance with its own phase, texture and attached
 * objects. Each draw turns the clock plus the phase into a model time, hands that time and the
 * world matrix to the type, places the attachments and then lets the type draw. The type keeps
 * this frame and matrix for whichever instance set them last, so Update has to run directly before
 * the type draws. Show and Hide bracket the references held on the type and the texture.
 */
#include "brennagardlib/gfxtypes/animatedobject.h"

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/animatedtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/texturehandler.h"

namespace {

double GlobalClockTime() {
    CClock* clock = CSystem::GetGlobalClock();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

CAnimatedObject::ClockFunction g_clock = &GlobalClockTime;

}  // namespace

void CAnimatedObject::SetClock(ClockFunction clock) { g_clock = clock != nullptr ? clock : &GlobalClockTime; }

// The type must not be null, since its phase and texture name are read here. References are left
// to Show, so a hidden instance holds no buffers.
CAnimatedObject::CAnimatedObject(CGraphics* graphics, CAnimatedType* type, CTextureHandler* textures)
    : CGfxObject3D(type), m_animatedType(type), m_graphics(graphics), m_textures(textures) {
    m_phase = type->NextPhase();
    m_textureName = type->GetModel().m_textureFile;
    // The frame counter is read at the first update whatever it is then.
    m_lastFrameCounter = graphics != nullptr ? graphics->GetFrameCount() - 1 : -1;
}

CAnimatedObject::~CAnimatedObject() {
    // Hiding comes first: it gives back the type and texture references and still calls into the
    // attachments, which the loop below destroys.
    Hide();
    for (auto& attachment : m_attachments) {
        CSceneObject* object = attachment.second;
        if (m_graphics != nullptr) {
            m_graphics->DestroyObject(object, static_cast<CScene*>(object->GetOwner()));
        } else {
            delete object;
        }
    }
}

void CAnimatedObject::Attach(const std::string& locator, CSceneObject* object) {
    if (object == nullptr) return;
    m_attachments.emplace_back(locator, object);
    if (m_shown) object->Show();
}

void CAnimatedObject::Show() {
    m_finished = false;
    // The flag keeps the references balanced: a second Show takes no further ones, so a single
    // Hide gives everything back.
    if (!m_shown) {
        m_animatedType->AddRef();
        AcquireTextures();
    }
    for (auto& attachment : m_attachments) attachment.second->Show();
    m_shown = true;
}

void CAnimatedObject::Hide() {
    if (m_shown) {
        m_animatedType->Release();
        ReleaseTextures();
    }
    for (auto& attachment : m_attachments) attachment.second->Hide();
    m_shown = false;
}

void CAnimatedObject::AcquireTextures() {
    // An instance of a type not yet loaded has no texture cache and takes nothing.
    if (m_textureName.empty() || m_textures == nullptr) return;
    m_texture = m_textures->GetTexture(m_textures->LoadTexture(m_textureName, true, false));
    m_heldName = m_textureName;
}

void CAnimatedObject::ReleaseTextures() {
    // Exactly the reference taken: by the name held, whatever the instance is named now.
    if (!m_heldName.empty() && m_textures != nullptr) m_textures->ReleaseTextureByName(m_heldName);
    m_heldName.clear();
    m_texture = nullptr;
}

bool CAnimatedObject::SetText(const std::string& name) {
    if (name.empty()) return false;
    const bool shown = m_shown;
    if (shown) ReleaseTextures();
    m_textureName = name;
    if (shown) {
        AcquireTextures();
    } else {
        // A hidden instance just looks the texture up and leaves m_heldName empty, so no release
        // follows for it.
        m_texture = m_textures != nullptr ? m_textures->FindTexture(name) : nullptr;
    }
    return true;
}

void CAnimatedObject::StartAnimation(int32_t) { m_playOnce = true; }

uint16_t CAnimatedObject::GetEffectStartFrame() const { return m_animatedType->GetEffectStartFrame(); }

void CAnimatedObject::Update() {
    const int32_t frameCounter = m_graphics != nullptr ? m_graphics->GetFrameCount() : 0;
    if (frameCounter != m_lastFrameCounter) {
        m_lastFrameCounter = frameCounter;
        // Later updates within the same rendered frame reuse m_time, so repeated draws of one
        // frame show the same pose.
        m_time = static_cast<float>(g_clock()) + m_phase;
    }
    m_animatedType->SetTime(m_time);
    m_animatedType->SetWorldMatrix(m_world);
    if (m_playOnce && m_animatedType->IsLastFrame() && !m_finished) {
        // Draw and DrawImmediate read m_finished after Update returns, so the instance must
        // survive its removal from the scene.
        m_finished = true;
        Hide();
        Unlink();
        // Without an owner scene the instance only hides and leaves the tree.
        if (CScene* owner = static_cast<CScene*>(GetOwner())) owner->Remove(this);
        return;
    }
    // The test is made at every update, so an effect is triggered again for as long as its start
    // frame stays current.
    const bool trigger = m_animatedType->GetEffectStartFrame() == m_animatedType->GetCurrentFrame();
    for (auto& attachment : m_attachments) {
        CSceneObject* object = attachment.second;
        object->SetInView(true);
        // The locator applies first, then the instance: a locator offset of 1 along x in an
        // instance moved to x = 10 puts the object at 11.
        object->SetWorldMatrix(m_animatedType->GetLocatorMatrix(attachment.first) * m_world);
        if (!trigger) continue;
        if (auto* effect = dynamic_cast<CGfxObject3D*>(object)) effect->TriggerEffect();
    }
}

void CAnimatedObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44&, float time,
                           int32_t a, int32_t b) {
    // The world matrix must be current before Update, which passes it to the type and to the
    // attachments. The matrix parameter is not used.
    UpdateWorldMatrix();
    Update();
    if (m_finished) return;
    m_animatedType->Draw(SGfxDrawArgs(graphics, device, &m_world, time, a, b, this));
}

void CAnimatedObject::DrawImmediate(int32_t, int32_t) {
    Update();
    if (m_finished) return;
    m_animatedType->DrawGeometry(m_graphics != nullptr ? m_graphics->GetDevice() : nullptr);
}
