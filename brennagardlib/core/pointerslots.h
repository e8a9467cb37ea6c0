// CPointerSlots: objects told apart by address, in a flat table of slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of non-null addresses found by open addressing (a power of two of slots, at most half used), for
// the lookups that group a few hundred objects by address on the daily update's path: a node-based map
// allocates a node per key. The caller keeps what belongs to each key in arrays of GetSlotCount() entries,
// indexed by the key's slot. The slots are only looked up, never walked, so nothing that follows from them
// depends on the addresses.
class CPointerSlots {
public:
    // Room for up to `keys` distinct keys; none is entered.
    void Reserve(size_t keys) {
        size_t slots = 16;
        while (slots < 2 * keys) slots *= 2;
        m_mask = slots - 1;
        m_keys.assign(slots, nullptr);
    }
    size_t GetSlotCount() const { return m_keys.size(); }
    // The key's slot, GetSlotCount() when it was not entered.
    size_t Find(const void* key) const {
        if (m_keys.empty()) return 0;
        for (size_t slot = Home(key);; slot = (slot + 1) & m_mask) {
            if (m_keys[slot] == key) return slot;
            if (!m_keys[slot]) return m_keys.size();
        }
    }
    // The key's slot, the key entered there when it is new (`entered`); the key is not null, and no more
    // keys are entered than Reserve made room for.
    size_t Enter(const void* key, bool& entered) {
        size_t slot = Home(key);
        while (m_keys[slot] && m_keys[slot] != key) slot = (slot + 1) & m_mask;
        entered = !m_keys[slot];
        m_keys[slot] = key;
        return slot;
    }

private:
    size_t Home(const void* key) const {
        const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) & m_mask;
    }

    size_t m_mask = 0;
    std::vector<const void*> m_keys;
};
