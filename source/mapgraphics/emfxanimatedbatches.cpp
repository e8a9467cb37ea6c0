/*
 * Stores animated actor instances in one batch per type and draws them. The small functions below
 * pass adding, queueing, removing and clearing on to a batch list found through a graphics object.
 * Drawing goes from batch to binding to effect pass to shown instance, so the declaration,
 * technique, camera constants and streams are set once per binding and just the instance
 * parameters change between draw calls. A draw state that lives for one binding carries the last
 * fow, time and texture slots from one instance to the next. Bone palettes are read here, not
 * computed, so they have to be filled before the draw.
 */
#include "source/mapgraphics/emfxanimatedbatches.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"

using namespace platform;

namespace {

using SAnimatedBatch = CActorBatchList<CEMFXAnimatedActorObject>::SBatch;

// May answer null; the draw functions check for that before they touch the list.
CActorBatchList<CEMFXAnimatedActorObject>* Batches(const CGraphics* graphics) {
    return FindActorBatchList<CEMFXAnimatedActorObject>(graphics);
}

// The engine's clock in seconds, the base of the effects' time parameter.
float ClockSeconds() {
    using namespace std::chrono;
    // Set at the first call, so the count starts near 0. That keeps the float small enough to hold
    // fractions of a second.
    static const steady_clock::time_point start = steady_clock::now();
    return duration<float>(steady_clock::now() - start).count();
}

// The order matters: entry i receives colour i of the instance.
const EActorParameter COLOR_PARAMETERS[3] = {ACTOR_PRIMARY_COLOR, ACTOR_SECONDARY_COLOR,
                                             ACTOR_TERTIARY_COLOR};

void DrawBatch(const SAnimatedBatch& batch, CGraphics& graphics, CRenderDevice& device,
               const CViewport& viewport) {
    const CEMFXActorType& type = *batch.m_type;
    const auto& bindings = type.GetBindings();
    for (size_t b = 0; b < bindings.size(); ++b) {
        const CEMFXActorBinding& binding = *bindings[b];
        CRenderEffect* effect = graphics.GetEffectHandler().GetEffect(binding.m_effectHandle);
        // A binding without its effect or buffers is skipped alone. The index b still counts it,
        // because b also picks the bone palette of the instance.
        if (effect == nullptr || binding.m_vertexBuffer == nullptr || binding.m_indexBuffer == nullptr)
            continue;
        device.SetVertexDeclaration(type.GetDeclaration(binding.m_skinned, binding.m_extraBuffer != nullptr));
        // Has to come before Begin, which opens the passes of the technique current at that
        // moment.
        if (binding.m_hasTechnique) effect->SetTechnique(binding.m_techniqueName.c_str());
        graphics.SetCameraConstants(effect, viewport.GetCamera(), viewport);
        SetActorBindingStreams(binding, device);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        // Made anew for each binding, since it mirrors what this binding's effect holds. Its slots
        // start at -1, so the first instance sends even slot 0. It outlives the pass loop because
        // effect parameters keep their values from pass to pass; just the owner is reset.
        SAnimatedDrawState state;
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            state.m_owner = nullptr;
            for (const CEMFXAnimatedActorObject* instance : batch.m_instances) {
                // Being queued is not enough: the shown flag is read again at draw time.
                if (!instance->IsShown()) continue;
                DrawAnimatedInstanceBinding(binding, b, *effect, graphics, device, *instance,
                                            instance->GetWorldMatrix(), 0, state);
            }
            effect->EndPass();
        }
        effect->End();
    }
}

}  // namespace

// Expects to run between BeginPass and EndPass, with the streams of the binding already set. The
// state passed in must belong to the same binding and effect, or a value would be taken as already
// sent. Parameters the binding has no name for are skipped.
void DrawAnimatedInstanceBinding(const CEMFXActorBinding& binding, size_t bindingIndex, CRenderEffect& effect,
                                 CGraphics& graphics, CRenderDevice& device,
                                 const CEMFXAnimatedActorObject& instance, const CMatrix44& world,
                                 size_t overrideBase, SAnimatedDrawState& state) {
    const CEMFXActorType& type = *instance.GetActorType();
    const std::vector<CColor>& colors = instance.GetColors();
    for (size_t i = 0; i < 3; ++i) {
        const char* name = binding.m_parameters[COLOR_PARAMETERS[i]];
        if (name == nullptr || i >= colors.size()) continue;
        float color[4];
        colors[i].GetVector(color);
        effect.SetVector(name, color);
    }
    if (const char* name = binding.m_parameters[ACTOR_VSCALE])
        effect.SetFloat(name, instance.GetScale() * type.GetScale());
    if (const char* name = binding.m_parameters[ACTOR_LIGHT_DIRECTION])
        SetOwnerLightDirection(effect, name, instance.GetOwner(), state.m_owner);
    if (const char* name = binding.m_parameters[ACTOR_WORLD_MATRIX]) effect.SetMatrix(name, &world.m[0][0]);
    if (const char* name = binding.m_parameters[ACTOR_TEXTURE_OFFSET]) {
        if (instance.HasCustomColors()) effect.SetVector(name, instance.GetCustomColors());
    }
    if (const char* name = binding.m_parameters[ACTOR_FOW]) {
        if (instance.GetFow() != state.m_fow) {
            state.m_fow = instance.GetFow();
            effect.SetFloat(name, state.m_fow);
        }
    }
    if (const char* name = binding.m_parameters[ACTOR_TIME]) {
        // The speed stretches the shared clock: at 0.5, ten seconds on the clock give a time of 5.
        const float time = instance.GetAnimationSpeed() * ClockSeconds();
        if (time != state.m_time) {
            state.m_time = time;
            effect.SetFloat(name, time);
        }
    }
    const std::vector<int32_t>& overrides = instance.GetTextureOverrides();
    for (int j = 0; j < 4; ++j) {
        const char* name = binding.m_textureParameters[j];
        if (name == nullptr) continue;
        // With an overrideBase of 4, stage 1 reads override entry 5. An entry of 0, or one past
        // the end, falls back to the binding's own texture.
        const size_t at = overrideBase + static_cast<size_t>(j);
        const int32_t slot =
            at < overrides.size() && overrides[at] != 0 ? overrides[at] : binding.m_textures[j];
        if (slot == state.m_textures[j]) continue;
        state.m_textures[j] = slot;
        // Slot 0 means no texture here, so null is set instead of asking the cache.
        effect.SetTexture(name, slot != 0 ? graphics.GetTextureHandler().GetTexture(slot) : nullptr);
    }
    if (const char* name = binding.m_parameters[ACTOR_BONES]) {
        const std::vector<float>& palette = instance.GetBonePalette(bindingIndex);
        if (!palette.empty())
            effect.SetMatrixArray(name, palette.data(), static_cast<uint32_t>(palette.size() / 16));
    }
    // Parameters changed inside an open pass reach the device only through this call; without it
    // the draw would use the previous instance's values.
    effect.CommitChanges();
    device.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(binding.m_vertexCount), 0,
                                static_cast<uint32_t>(binding.m_triangleCount));
}

int16_t AddAnimatedActorBatch(CEMFXActorType* type) {
    return AddBatchOf<CEMFXAnimatedActorObject>(type->GetGraphics(), type);
}

bool QueueAnimatedActorInBatch(int16_t index, CEMFXAnimatedActorObject* instance) {
    return QueueInBatchOf(instance->GetGraphics(), index, instance);
}

void RemoveAnimatedActorFromBatch(int16_t index, CEMFXAnimatedActorObject* instance) {
    RemoveFromBatchOf(instance->GetGraphics(), index, instance);
}

bool HasAnimatedActorBatches(const CGraphics& graphics) {
    return HasBatchesOf<CEMFXAnimatedActorObject>(graphics);
}

int32_t GetAnimatedActorBatchSize(const CGraphics& graphics, int16_t index) {
    return GetBatchSizeOf<CEMFXAnimatedActorObject>(graphics, index);
}

void ClearAnimatedActorBatches(const CGraphics& graphics) {
    ClearBatchesOf<CEMFXAnimatedActorObject>(graphics);
}

void DrawAnimatedActorBatches(CGraphics& graphics, CRenderDevice* device, const CViewport& viewport) {
    const auto* batches = Batches(&graphics);
    const int32_t count = batches != nullptr ? static_cast<int32_t>(batches->GetBatches().size()) : 0;
    // The range function reads a count of 0 as 1, so it is not called for an empty list.
    if (count > 0) DrawAnimatedActorBatchRange(0, count, graphics, device, viewport);
}

void DrawAnimatedActorBatchRange(int32_t first, int32_t count, CGraphics& graphics, CRenderDevice* device,
                                 const CViewport& viewport) {
    const auto* list = Batches(&graphics);
    if (device == nullptr || list == nullptr || list->GetBatches().empty()) return;
    const std::vector<SAnimatedBatch>& batches = list->GetBatches();
    const int32_t total = static_cast<int32_t>(batches.size());
    // The list is not empty here, so total - 1 is a valid index. With 5 batches, first 7 and count
    // 3 become first 4 and count 1.
    first = std::max(0, std::min(first, total - 1));
    count = count <= 0 ? 1 : std::min(count, total - first);
    for (int32_t i = first; i < first + count; ++i) {
        const SAnimatedBatch& batch = batches[static_cast<size_t>(i)];
        // Clearing leaves the batches in place so that their indices stay valid, hence empty ones
        // turn up here.
        if (!batch.m_instances.empty() && batch.m_type != nullptr)
            DrawBatch(batch, graphics, *device, viewport);
    }
}
