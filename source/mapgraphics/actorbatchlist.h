// CActorBatchList: the per-type batches of one kind of actor instance. A type takes a batch at its first
// instance; the visible instances queue in their type's batch each frame and leave it when destroyed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class CEMFXActorType;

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
