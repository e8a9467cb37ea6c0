// The per-type batches of static actor instances: filled by the visible instances each frame, drawn
// together by the scene pass, emptied by the map before its culling.
#pragma once

#include <cstdint>

#include "source/mapgraphics/actorbatchlist.h"

class CCamera;
class CEMFXActorObject;
class CEMFXActorType;
class CGraphics;

namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

// Sets the light parameter to the direction of the first light of the owner (a scene) when the owner
// differs from the last one's, then remembers the owner.
void SetOwnerLightDirection(platform::CRenderEffect& effect, const char* name, const void* owner,
                            const void*& lastOwner);

// The batches are those of the graphics object given, or of the type's or instance's (see
// FindActorBatches); without batches nothing is kept.
// Appends an empty batch for the type; its index (-1 without batches).
int16_t AddActorBatch(CEMFXActorType* type);
// Puts the instance into the batch of the index; false when there is no such batch.
bool QueueActorInBatch(int16_t index, CEMFXActorObject* instance);
// Takes the instance out of the batch of the index.
void RemoveActorFromBatch(int16_t index, CEMFXActorObject* instance);
// Whether any batch holds an instance.
bool HasActorBatches(const CGraphics& graphics);
// The number of instances in the batch of the index (0 for none).
int32_t GetActorBatchSize(const CGraphics& graphics, int16_t index);
// Draws every batch that holds an instance: per binding of its type one declaration, effect and stream
// setup, then per shown instance only its changed parameters.
void DrawActorBatches(CGraphics& graphics, platform::CRenderDevice* device, const CCamera& camera);
// Empties every batch (the batches stay).
void ClearActorBatches(const CGraphics& graphics);
