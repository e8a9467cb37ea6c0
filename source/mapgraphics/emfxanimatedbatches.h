// The per-type batches of animated actor instances: filled by the visible instances each frame, drawn
// together after the static batches, emptied by the map before its culling.
#pragma once

#include <cstddef>
#include <cstdint>

class CEMFXActorType;
class CEMFXAnimatedActorObject;
class CGraphics;
class CMatrix44;
class CViewport;
struct CEMFXActorBinding;

namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

// The batches are those of the graphics object given, or of the type's or instance's (see
// FindActorBatches); without batches nothing is kept.
// Appends an empty batch for the type; its index (-1 without batches).
int16_t AddAnimatedActorBatch(CEMFXActorType* type);
// Puts the instance into the batch of the index; false when there is no such batch.
bool QueueAnimatedActorInBatch(int16_t index, CEMFXAnimatedActorObject* instance);
// Takes the instance out of the batch of the index.
void RemoveAnimatedActorFromBatch(int16_t index, CEMFXAnimatedActorObject* instance);
bool HasAnimatedActorBatches(const CGraphics& graphics);
int32_t GetAnimatedActorBatchSize(const CGraphics& graphics, int16_t index);
// Empties every batch (the batches stay).
void ClearAnimatedActorBatches(const CGraphics& graphics);
// Draws every batch when there is one.
void DrawAnimatedActorBatches(CGraphics& graphics, platform::CRenderDevice* device,
                              const CViewport& viewport);
// Draws count batches from first: the first is clamped to the batches, the count to what remains (0 or
// less meaning 1). Per binding one declaration, effect and stream setup, per shown instance its parameters.
void DrawAnimatedActorBatchRange(int32_t first, int32_t count, CGraphics& graphics,
                                 platform::CRenderDevice* device, const CViewport& viewport);

// What the last instance drawn with a binding set, so that the next sets only what differs.
struct SAnimatedDrawState {
    const void* m_owner = nullptr;
    float m_fow = -1.0f;
    float m_time = -1.0f;
    int32_t m_textures[4] = {-1, -1, -1, -1};
};

// Sets the instance's parameters of the binding (colours, scale, light, the world matrix given, custom
// colours, fog, time, textures with the instance's overrides from overrideBase on, bone palette) and draws
// it once.
void DrawAnimatedInstanceBinding(const CEMFXActorBinding& binding, size_t bindingIndex,
                                 platform::CRenderEffect& effect, CGraphics& graphics,
                                 platform::CRenderDevice& device, const CEMFXAnimatedActorObject& instance,
                                 const CMatrix44& world, size_t overrideBase, SAnimatedDrawState& state);
