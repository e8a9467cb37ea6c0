// CActorBatchList: the per-type batches of one kind of actor instance. A type takes a batch at its first
// instance; the visible instances queue in their type's batch each frame and leave it when destroyed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class CEMFXActorObject;
class CEMFXActorType;
class CEMFXAnimatedActorObject;
class CGraphics;

template <typename Instance>
class CActorBatchList {
public:
    struct SBatch {
        CEMFXActorType* m_type = nullptr;
        std::vector<Instance*> m_instances;
    };

    // Appends an empty batch for the type; its index.
    int16_t Add(CEMFXActorType* type) {
        m_batches.push_back({type, {}});
        return static_cast<int16_t>(m_batches.size() - 1);
    }
    // Puts the instance into the batch of the index (ignored for an index without a batch).
    void Queue(int16_t index, Instance* instance) {
        if (SBatch* batch = Find(index)) batch->m_instances.push_back(instance);
    }
    void Remove(int16_t index, Instance* instance) {
        SBatch* batch = Find(index);
        if (batch == nullptr) return;
        std::vector<Instance*>& list = batch->m_instances;
        list.erase(std::remove(list.begin(), list.end(), instance), list.end());
    }
    bool HasInstances() const {
        for (const SBatch& batch : m_batches)
            if (!batch.m_instances.empty()) return true;
        return false;
    }
    int32_t GetSize(int16_t index) const {
        if (index < 0 || index >= static_cast<int16_t>(m_batches.size())) return 0;
        return static_cast<int32_t>(m_batches[static_cast<size_t>(index)].m_instances.size());
    }
    // Empties every batch (the batches stay).
    void Clear() {
        for (SBatch& batch : m_batches) batch.m_instances.clear();
    }
    const std::vector<SBatch>& GetBatches() const { return m_batches; }

private:
    SBatch* Find(int16_t index) {
        if (index < 0 || index >= static_cast<int16_t>(m_batches.size())) return nullptr;
        return &m_batches[static_cast<size_t>(index)];
    }

    std::vector<SBatch> m_batches;
};

// The actor batches of the game's graphics object, which owns them: the static instances' and the animated
// instances'. They live as long as that object; instances destroyed after it started going find none.
struct SActorBatches {
    CActorBatchList<CEMFXActorObject> m_static;
    CActorBatchList<CEMFXAnimatedActorObject> m_animated;
};

// The batches of the graphics object: null for none, for a graphics object that is not the game's, or for
// one already being destroyed.
SActorBatches* FindActorBatches(const CGraphics* graphics);

// The graphics object's batch list of the instance kind, null without batches.
template <typename Instance>
CActorBatchList<Instance>* FindActorBatchList(const CGraphics* graphics);
template <>
inline CActorBatchList<CEMFXActorObject>* FindActorBatchList(const CGraphics* graphics) {
    SActorBatches* batches = FindActorBatches(graphics);
    return batches != nullptr ? &batches->m_static : nullptr;
}
template <>
inline CActorBatchList<CEMFXAnimatedActorObject>* FindActorBatchList(const CGraphics* graphics) {
    SActorBatches* batches = FindActorBatches(graphics);
    return batches != nullptr ? &batches->m_animated : nullptr;
}

// The list operations on the graphics object's batches of the instance kind; without batches nothing is
// kept: no batch index (-1), no queueing (false), no instances.
template <typename Instance>
int16_t AddBatchOf(const CGraphics* graphics, CEMFXActorType* type) {
    CActorBatchList<Instance>* list = FindActorBatchList<Instance>(graphics);
    return list != nullptr ? list->Add(type) : -1;
}
template <typename Instance>
bool QueueInBatchOf(const CGraphics* graphics, int16_t index, Instance* instance) {
    CActorBatchList<Instance>* list = FindActorBatchList<Instance>(graphics);
    if (list == nullptr || index < 0) return false;
    list->Queue(index, instance);
    return true;
}
template <typename Instance>
void RemoveFromBatchOf(const CGraphics* graphics, int16_t index, Instance* instance) {
    if (CActorBatchList<Instance>* list = FindActorBatchList<Instance>(graphics))
        list->Remove(index, instance);
}
template <typename Instance>
bool HasBatchesOf(const CGraphics& graphics) {
    const CActorBatchList<Instance>* list = FindActorBatchList<Instance>(&graphics);
    return list != nullptr && list->HasInstances();
}
template <typename Instance>
int32_t GetBatchSizeOf(const CGraphics& graphics, int16_t index) {
    const CActorBatchList<Instance>* list = FindActorBatchList<Instance>(&graphics);
    return list != nullptr ? list->GetSize(index) : 0;
}
template <typename Instance>
void ClearBatchesOf(const CGraphics& graphics) {
    if (CActorBatchList<Instance>* list = FindActorBatchList<Instance>(&graphics)) list->Clear();
}
