// CNamedRegistry: an owning container of named definitions found by name; CHashTable: its chained table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The engine's chained hash table of object pointers: a fixed number of buckets, each the head of a
// singly linked chain of entries, and a count of entries. The table never owns the objects; the caller
// computes the bucket.
template <class T>
class CHashTable {
public:
    struct SEntry {
        T* m_object;
        SEntry* m_next;
    };

    // A table of empty buckets (at least one).
    explicit CHashTable(uint32_t bucketCount)
        : m_bucketCount(bucketCount > 0 ? bucketCount : 1), m_buckets(new SEntry*[m_bucketCount]()) {}
    CHashTable(const CHashTable&) = delete;
    CHashTable& operator=(const CHashTable&) = delete;
    // Frees every entry and the bucket array; the objects are not touched.
    ~CHashTable() {
        ClearBuckets();
        delete[] m_buckets;
    }

    // Pushes an entry for the object at the head of the chain of bucket `hash` mod the bucket count.
    void PushFront(uint32_t hash, T* object) {
        SEntry*& head = m_buckets[hash % m_bucketCount];
        head = new SEntry{object, head};
        ++m_count;
    }
    // Removes the first entry of the object from the chain of bucket `hash` mod the bucket count; false
    // when it is not there.
    bool Remove(uint32_t hash, const T* object) {
        for (SEntry** link = &m_buckets[hash % m_bucketCount]; *link; link = &(*link)->m_next) {
            if ((*link)->m_object == object) {
                SEntry* const entry = *link;
                *link = entry->m_next;
                delete entry;
                --m_count;
                return true;
            }
        }
        return false;
    }
    // The head of the chain of bucket `hash` mod the bucket count (null when empty).
    SEntry* GetChain(uint32_t hash) const { return m_buckets[hash % m_bucketCount]; }
    // Frees every entry of every bucket, leaving every bucket empty and the count 0.
    void ClearBuckets() {
        for (uint32_t i = 0; i < m_bucketCount; ++i) {
            SEntry* entry = m_buckets[i];
            while (entry) {
                SEntry* const next = entry->m_next;
                delete entry;
                entry = next;
            }
            m_buckets[i] = nullptr;
        }
        m_count = 0;
    }

    // Number of entries.
    int32_t GetCount() const { return m_count; }
    // Number of buckets, fixed at construction.
    uint32_t GetBucketCount() const { return m_bucketCount; }

private:
    int32_t m_count = 0;
    uint32_t m_bucketCount;
    SEntry** m_buckets;
};

// The bucket hash of a registry name: HashString of the name.
uint32_t HashRegistryName(const std::string& name);

// How a registry reads the name of its objects: GetName() by default. A class whose GetName() answers
// a display text (a localised name) passes its own key reader as the registry's second parameter.
template <class T>
struct SRegistryName {
    static decltype(auto) Get(const T& object) { return object.GetName(); }
};

// A database of named definitions: owns its objects (unique_ptr), keeps them in the order of registration and
// finds them by name (byte-wise and case-sensitive) through a table of 511 buckets. A name registered twice
// stays twice in the order; Find gives the one registered last. T is a CPersistent-derived class whose
// name Name::Get gives as a string (its GetName() unless stated otherwise).
template <class T, class Name = SRegistryName<T>>
class CNamedRegistry {
public:
    static constexpr uint32_t BUCKET_COUNT = 511;

    // 511 empty buckets, no objects.
    CNamedRegistry() : m_table(BUCKET_COUNT) {}
    CNamedRegistry(const CNamedRegistry&) = delete;
    CNamedRegistry& operator=(const CNamedRegistry&) = delete;
    // Deletes every object, in the order of registration; the table frees its entries.
    virtual ~CNamedRegistry() { DeleteObjects(); }

    // The object of that name registered last, or null.
    T* Find(const std::string& name) const {
        for (const typename CHashTable<T>::SEntry* entry = m_table.GetChain(HashRegistryName(name)); entry;
             entry = entry->m_next) {
            const std::string& objectName = Name::Get(*entry->m_object);
            if (objectName == name) return entry->m_object;
        }
        return nullptr;
    }
    // Takes the object and registers it under its name, after all others in the order; answers it. A
    // null object is ignored.
    T* Register(std::unique_ptr<T> object) {
        T* const registered = object.get();
        if (!registered) return nullptr;
        m_table.PushFront(HashRegistryName(Name::Get(*registered)), registered);
        m_objects.push_back(registered);
        m_owned.push_back(std::move(object));
        return registered;
    }
    // Takes the object out of the name table and the order but keeps owning it (objects made from it
    // may still refer to it); false when it is not registered.
    bool Retire(T* object) {
        if (!object) return false;
        const auto found = std::find(m_objects.begin(), m_objects.end(), object);
        if (found == m_objects.end()) return false;
        m_objects.erase(found);
        m_table.Remove(HashRegistryName(Name::Get(*object)), object);
        return true;
    }
    // Empties the table (frees its entries); the objects are not touched.
    static void ClearBuckets(CHashTable<T>& table) { table.ClearBuckets(); }
    // Deletes every object and empties the table and the order, ready to be filled again.
    void Reset() {
        m_table.ClearBuckets();
        DeleteObjects();
    }

    // The objects in the order of registration.
    const std::vector<T*>& GetObjects() const { return m_objects; }
    // Number of objects registered.
    size_t GetCount() const { return m_objects.size(); }
    // The object at the position in the order, or null outside it.
    T* GetAt(size_t index) const { return index < m_objects.size() ? m_objects[index] : nullptr; }
    // The name table.
    CHashTable<T>& GetTable() { return m_table; }
    const CHashTable<T>& GetTable() const { return m_table; }

protected:
    void DeleteObjects() {
        m_objects.clear();
        for (std::unique_ptr<T>& object : m_owned) object.reset();
        m_owned.clear();
    }

    CHashTable<T> m_table;
    // The objects in the order of registration, as callers walk them; m_owned holds the same objects.
    std::vector<T*> m_objects;
    std::vector<std::unique_ptr<T>> m_owned;
};
