// The per-type batches of static actor instances: filled by the visible instances each frame, drawn
// together by the scene pass, emptied by the map before its culling.
#pragma once

#include <cstdint>

class CCamera;
class CEMFXActorObject;
class CEMFXActorType;
class CGraphics;

namespace platform {
class CRenderDevice;
}

// Appends an empty batch for the type; its index.
int16_t AddActorBatch(CEMFXActorType* type);
// Puts the instance into the batch of the index (ignored for an index without a batch).
void QueueActorInBatch(int16_t index, CEMFXActorObject* instance);
// Takes the instance out of the batch of the index.
void RemoveActorFromBatch(int16_t index, CEMFXActorObject* instance);
// Whether any batch holds an instance.
bool HasActorBatches();
// The number of instances in the batch of the index (0 for none).
int32_t GetActorBatchSize(int16_t index);
// Draws every batch that holds an instance: per binding of its type one declaration, effect and stream
// setup, then per shown instance only its changed parameters.
void DrawActorBatches(CGraphics& graphics, platform::CRenderDevice* device, const CCamera& camera);
// Empties every batch (the batches stay).
void ClearActorBatches();
