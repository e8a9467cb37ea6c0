/*
 * Draws the static actor instances of one type together, so that declaration, effect and streams
 * are set once per binding and not once per instance. A type gets its batch index from
 * AddActorBatch, instances queue themselves under that index, and DrawActorBatches walks the
 * batches by binding, pass and instance. The batches are found through the graphics object that is
 * given or that the type or instance holds. Drawing leaves them filled; ClearActorBatches has to
 * run before the next frame's instances queue.
 */
#include "source/mapgraphics/emfxactorbatches.h"

#include <algorithm>
#include <vector>

#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/emfxactorobject.h"
#include "source/mapgraphics/emfxactortype.h"

using namespace platform;

namespace {

using SActorBatch = CActorBatchList<CEMFXActorObject>::SBatch;

CActorBatchList<CEMFXActorObject>* Batches(const CGraphics* graphics) {
    return FindActorBatchList<CEMFXActorObject>(graphics);
}

// Sets the binding's per-instance parameters and draws it once for the instance.
void DrawInstance(const CEMFXActorBinding& binding, CRenderEffect& effect, CGraphics& graphics,
                  CRenderDevice& device, CEMFXActorObject& instance, float& lastFow, int32_t lastTexture[4]) {
    const CEMFXActorType& type = *instance.GetActorType();
    // The three scales multiply: a type scale of 0.5, an instance scale of 2 and an extra scale of
    // 1.5 give 1.5.
    if (const char* name = binding.m_parameters[ACTOR_VSCALE])
        effect.SetFloat(name, type.GetScale() * instance.GetScale() * instance.GetExtraScale());
    if (const char* name = binding.m_parameters[ACTOR_WORLD_MATRIX])
        effect.SetMatrix(name, &instance.GetWorldMatrix().m[0][0]);
    if (const char* name = binding.m_parameters[ACTOR_TEXTURE_OFFSET]) {
        if (instance.HasTextureOffset()) effect.SetVector(name, instance.GetTextureOffset());
    }
    if (const char* name = binding.m_parameters[ACTOR_FOW]) {
        // The effect keeps the value between draws, so it is sent only when it differs from the
        // previous instance's.
        if (instance.GetFow() != lastFow) {
            lastFow = instance.GetFow();
            effect.SetFloat(name, lastFow);
        }
    }
    const std::vector<int32_t>& overrides = instance.GetTextureOverrides();
    for (int j = 0; j < 4; ++j) {
        const char* name = binding.m_textureParameters[j];
        if (name == nullptr) continue;
        // Overrides go by position and 0 means none: with overrides {0, 7}, position 0 keeps the
        // binding's own texture and position 1 takes slot 7.
        const int32_t slot = j < static_cast<int>(overrides.size()) && overrides[j] != 0
                                 ? overrides[j]
                                 : binding.m_textures[j];
        if (slot == 0 || slot == lastTexture[j]) continue;
        lastTexture[j] = slot;
        effect.SetTexture(name, graphics.GetTextureHandler().GetTexture(slot));
    }
    // The parameters change while a pass is open, so they are committed before the draw call uses
    // them.
    effect.CommitChanges();
    device.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(binding.m_vertexCount), 0,
                                static_cast<uint32_t>(binding.m_triangleCount));
}

void DrawBatch(const SActorBatch& batch, CGraphics& graphics, CRenderDevice& device, const CCamera& camera) {
    const CEMFXActorType& type = *batch.m_type;
    for (const auto& binding : type.GetBindings()) {
        CRenderEffect* effect = graphics.GetEffectHandler().GetEffect(binding->m_effectHandle);
        if (effect == nullptr || binding->m_vertexBuffer == nullptr || binding->m_indexBuffer == nullptr)
            continue;
        // The declaration has to agree with the streams set below: it reads the second stream only
        // when the binding has an extra buffer to put there.
        device.SetVertexDeclaration(type.GetDeclaration(false, binding->m_extraBuffer != nullptr));
        if (binding->m_hasTechnique) effect->SetTechnique(binding->m_techniqueName.c_str());
        if (const CViewport* viewport = graphics.GetCurrentViewport())
            graphics.SetCameraConstants(effect, camera, *viewport);
        SetActorBindingStreams(*binding, device);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        // What the effect was last given. It starts over for each binding, which may use another
        // effect, and carries on across the passes of one. The -1 values make the first shown
        // instance send its own.
        float lastFow = -1.0f;
        int32_t lastTexture[4] = {-1, -1, -1, -1};
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            const void* lastOwner = nullptr;
            for (CEMFXActorObject* instance : batch.m_instances) {
                if (!instance->IsShown()) continue;
                if (const char* light = binding->m_parameters[ACTOR_LIGHT_DIRECTION])
                    SetOwnerLightDirection(*effect, light, instance->GetOwner(), lastOwner);
                DrawInstance(*binding, *effect, graphics, device, *instance, lastFow, lastTexture);
            }
            effect->EndPass();
        }
        effect->End();
    }
}

}  // namespace

void SetOwnerLightDirection(CRenderEffect& effect, const char* name, const void* owner,
                            const void*& lastOwner) {
    // The caller starts with a null owner, so an instance without an owner changes nothing, and a
    // run of instances from one scene sets the light once.
    if (owner == lastOwner) return;
    lastOwner = owner;
    // The pointer comes in untyped, so whatever is passed as owner must really be a CScene.
    const CScene* scene = static_cast<const CScene*>(owner);
    if (scene != nullptr && !scene->GetLights().empty()) {
        const SRenderVector& direction = scene->GetLights().front()->GetDirection();
        effect.SetFloatArray(name, &direction.x, 3);
    }
}

int16_t AddActorBatch(CEMFXActorType* type) {
    return AddBatchOf<CEMFXActorObject>(type->GetGraphics(), type);
}

bool QueueActorInBatch(int16_t index, CEMFXActorObject* instance) {
    return QueueInBatchOf(instance->GetGraphics(), index, instance);
}

void RemoveActorFromBatch(int16_t index, CEMFXActorObject* instance) {
    RemoveFromBatchOf(instance->GetGraphics(), index, instance);
}

bool HasActorBatches(const CGraphics& graphics) { return HasBatchesOf<CEMFXActorObject>(graphics); }

int32_t GetActorBatchSize(const CGraphics& graphics, int16_t index) {
    return GetBatchSizeOf<CEMFXActorObject>(graphics, index);
}

void ClearActorBatches(const CGraphics& graphics) { ClearBatchesOf<CEMFXActorObject>(graphics); }

void DrawActorBatches(CGraphics& graphics, CRenderDevice* device, const CCamera& camera) {
    const CActorBatchList<CEMFXActorObject>* batches = Batches(&graphics);
    if (device == nullptr || batches == nullptr) return;
    for (const SActorBatch& batch : batches->GetBatches()) {
        // DrawBatch dereferences the type, so a batch without one has to be skipped here.
        if (!batch.m_instances.empty() && batch.m_type != nullptr)
            DrawBatch(batch, graphics, *device, camera);
    }
}
