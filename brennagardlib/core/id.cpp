// The id registry (two chained hash tables of holders and a name table), CIdHolder and the id block.
#include "brennagardlib/core/id.h"

#include <atomic>
#include <cstddef>
#include <ostream>

#include <tbb/spin_mutex.h>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

namespace {

// Moves on whenever an entry is made or removed: the look-ups remembered under an older value may no
// longer be the registry's answers. Registering is never shared out among threads, but looking up is.
std::atomic<uint64_t> g_registryGeneration{1};

void NoteRegistryChange() { g_registryGeneration.fetch_add(1, std::memory_order_relaxed); }

// The last few answers of the registry on this thread, good while the registry's generation is the one
// they were found under. A test of an interaction resolves the same few parties over and over (the actor
// and his candidate for each candidate of a search), and each search of the table waits for its bucket
// and its entry in memory.
struct SRecentFinds {
    static constexpr uint32_t SIZE = 4;
    uint64_t m_generation = 0;
    uint32_t m_count = 0;
    uint32_t m_next = 0;
    CId m_ids[SIZE];
    CIdHolder* m_holders[SIZE] = {};
};

thread_local SRecentFinds t_recentFinds;

}  // namespace

// The registry's state and the operations that reach into the holders. One per process.
struct SIdRegistry {
    // The bucket count of a new table (GetIdBucket gives an id's bucket in such a table).
    static constexpr uint32_t BUCKET_COUNT = 8191;

    struct SEntry {
        CId m_id;  // the id the holder was registered under
        CIdHolder* m_holder;
        SEntry* m_next;
        // The entry before it in its bucket (null for the first), so that a holder takes its own entry out
        // without walking the bucket.
        SEntry* m_previous;
    };
    // A chained hash table of holders: the bucket of an id is its hash modulo the bucket count. The table
    // starts with 8,191 buckets and grows with its holders (to about twice as many buckets as holders
    // whenever it holds more holders than buckets), so that a chain stays short in a world of any size.
    // Which bucket an id falls into is seen by nothing outside the table: a look-up answers the holder
    // registered last under the id, and the holders of one id always share a bucket, in the order of
    // their registration.
    struct STable {
        uint32_t m_count = 0;
        std::vector<SEntry*> m_buckets = std::vector<SEntry*>(BUCKET_COUNT, nullptr);

        SEntry*& Head(const CId& id) { return m_buckets[id.GetHash() % m_buckets.size()]; }
        const SEntry* Head(const CId& id) const { return m_buckets[id.GetHash() % m_buckets.size()]; }
        // Moves every entry into a table of at least `wanted` buckets (a prime), keeping the order of each
        // chain.
        void Grow(size_t wanted) {
            std::vector<SEntry*> old(NextBucketCount(wanted), nullptr);
            // `old` takes the current buckets, the table the new empty ones.
            old.swap(m_buckets);
            for (SEntry* head : old) {
                SEntry* tail = head;
                while (tail && tail->m_next) tail = tail->m_next;
                // From the tail back to the head, each entry in front of its new chain.
                for (SEntry* entry = tail; entry;) {
                    SEntry* const previous = entry->m_previous;
                    SEntry*& first = Head(entry->m_id);
                    entry->m_previous = nullptr;
                    entry->m_next = first;
                    if (first) first->m_previous = entry;
                    first = entry;
                    entry = previous;
                }
            }
        }
        // The smallest bucket count of the sequence at or above `wanted`: primes near the powers of two.
        static size_t NextBucketCount(size_t wanted) {
            static const uint32_t COUNTS[] = {
                8191,    16381,   32749,    65521,    131071,   262139,    524287,    1048573,   2097143,
                4194301, 8388593, 16777213, 33554393, 67108859, 134217689, 268435399, 536870909, 1073741789};
            for (const uint32_t count : COUNTS) {
                if (count >= wanted) return count;
            }
            return COUNTS[sizeof(COUNTS) / sizeof(COUNTS[0]) - 1];
        }
    };
    struct SName {
        std::string m_name;
        CSession* m_object;
    };

    uint16_t m_machineNumber = 0;
    uint32_t m_counter = 0;
    STable* m_low = nullptr;
    STable* m_high = nullptr;
    bool m_initialized = false;
    std::vector<SName>* m_names = nullptr;
    // Guards the counter and the initialisation; held only for a few instructions.
    tbb::spin_mutex m_lock;

    // Never destroyed, so that holders destroyed late at exit still find a registry.
    static SIdRegistry& Get() {
        static SIdRegistry* const registry = new SIdRegistry;
        return *registry;
    }

    STable* TableFor(int32_t type) const {
        return static_cast<uint32_t>(type) <= static_cast<uint32_t>(ID_TYPE_GENERATED_BASE) ? m_low : m_high;
    }

    // Frees every entry of the table, marking its holders unregistered.
    static void DropEntries(STable& table) {
        for (SEntry*& head : table.m_buckets) {
            SEntry* entry = head;
            while (entry) {
                SEntry* const next = entry->m_next;
                entry->m_holder->m_registered = false;
                entry->m_holder->m_registryEntry = nullptr;
                delete entry;
                NoteRegistryChange();
                entry = next;
            }
            head = nullptr;
        }
        table.m_count = 0;
    }

    // Sets the counter and creates what does not exist yet; the caller holds the lock.
    void CreateMissingLocked() {
        if (!m_high) m_high = new STable;
        if (!m_low) m_low = new STable;
        if (!m_names) m_names = new std::vector<SName>;
        m_initialized = true;
    }

    CId GenerateLocked() {
        ++m_counter;
        return CId(ID_TYPE_GENERATED_BASE + static_cast<int32_t>(m_machineNumber), m_counter);
    }

    CId Generate() {
        // The lock keeps the counter whole, but ids generated by parallel tasks would follow the order of
        // the threads.
        CheckNotInParallelPass("a generated id");
        tbb::spin_mutex::scoped_lock lock(m_lock);
        return GenerateLocked();
    }

    // Find, answered from this thread's recent look-ups when the registry has not changed since.
    CIdHolder* FindRemembered(const CId& id) const {
        SRecentFinds& recent = t_recentFinds;
        const uint64_t generation = g_registryGeneration.load(std::memory_order_relaxed);
        if (recent.m_generation != generation) {
            recent.m_generation = generation;
            recent.m_count = 0;
            recent.m_next = 0;
        }
        for (uint32_t i = 0; i < recent.m_count; ++i) {
            if (recent.m_ids[i] == id) return recent.m_holders[i];
        }
        CIdHolder* const holder = Find(id);
        const uint32_t slot = recent.m_next;
        recent.m_ids[slot] = id;
        recent.m_holders[slot] = holder;
        recent.m_next = (slot + 1) % SRecentFinds::SIZE;
        if (recent.m_count < SRecentFinds::SIZE) ++recent.m_count;
        return holder;
    }

    CIdHolder* Find(const CId& id) const {
        const STable* const table = TableFor(id.GetType());
        if (!table) return nullptr;
        for (const SEntry* entry = table->Head(id); entry; entry = entry->m_next) {
            if (entry->m_id == id) return entry->m_holder;
        }
        return nullptr;
    }

    bool Register(CIdHolder& holder) {
        if (holder.m_registered) Unregister(holder);
        STable* const table = TableFor(holder.m_id.GetType());
        if (!table) return false;
        if (table->m_count >= table->m_buckets.size()) table->Grow(2 * static_cast<size_t>(table->m_count));
        SEntry*& head = table->Head(holder.m_id);
        SEntry* const entry = new SEntry{holder.m_id, &holder, head, nullptr};
        if (head) head->m_previous = entry;
        head = entry;
        NoteRegistryChange();
        ++table->m_count;
        holder.m_registeredId = holder.m_id;
        holder.m_registryEntry = entry;
        return true;
    }

    bool Unregister(CIdHolder& holder) {
        if (!m_low || !m_high || !holder.m_registered) return false;
        // The holder's own entry, taken out where it stands; an entry that a reset already dropped is
        // simply not there any more.
        SEntry* const entry = static_cast<SEntry*>(holder.m_registryEntry);
        if (!entry) return false;
        STable* const table = TableFor(holder.m_registeredId.GetType());
        if (entry->m_previous) {
            entry->m_previous->m_next = entry->m_next;
        } else {
            table->Head(holder.m_registeredId) = entry->m_next;
        }
        if (entry->m_next) entry->m_next->m_previous = entry->m_previous;
        delete entry;
        NoteRegistryChange();
        holder.m_registryEntry = nullptr;
        --table->m_count;
        return true;
    }

    // Raises counters[type - 4712] to the id of every entry of the table whose type is in range.
    static void CollectFrom(const STable* table, CId* counters, int count) {
        if (!table) return;
        for (const SEntry* head : table->m_buckets) {
            for (const SEntry* entry = head; entry; entry = entry->m_next) {
                const int64_t index = static_cast<int64_t>(entry->m_id.GetType()) - ID_TYPE_GENERATED_BASE;
                if (index < 0 || index >= count) continue;
                CId& counter = counters[index];
                if (entry->m_id.GetId() > counter.GetId()) counter.SetId(entry->m_id.GetId());
            }
        }
    }
};

// ---- Registry functions ----

void InitIdRegistry(uint32_t counterStart, uint16_t machineNumber) {
    SIdRegistry& registry = SIdRegistry::Get();
    tbb::spin_mutex::scoped_lock lock(registry.m_lock);
    registry.m_machineNumber = machineNumber;
    if (counterStart == 0) {
        if (registry.m_high) {
            delete registry.m_names;
            registry.m_names = nullptr;
            SIdRegistry::DropEntries(*registry.m_high);
        }
        registry.m_counter = 0;
    } else {
        registry.m_counter = counterStart;
    }
    registry.CreateMissingLocked();
}

CIdHolder* FindById(const CId& id) { return SIdRegistry::Get().FindRemembered(id); }

CId GenerateId() { return SIdRegistry::Get().Generate(); }

void CollectIdCounters(CId* counters, int count) {
    if (!counters || count < 1) return;
    for (int i = 0; i < count; ++i) counters[i] = CId(ID_TYPE_GENERATED_BASE + i, 0);
    const SIdRegistry& registry = SIdRegistry::Get();
    SIdRegistry::CollectFrom(registry.m_high, counters, count);
    SIdRegistry::CollectFrom(registry.m_low, counters, count);
}

std::vector<CId> CollectIdCounters(int count) {
    std::vector<CId> counters(count > 0 ? static_cast<size_t>(count) : 0);
    CollectIdCounters(counters.data(), count);
    return counters;
}

void RestoreIdCounter(const CId& counter) {
    SIdRegistry& registry = SIdRegistry::Get();
    tbb::spin_mutex::scoped_lock lock(registry.m_lock);
    if (counter.GetType() != ID_TYPE_GENERATED_BASE + static_cast<int32_t>(registry.m_machineNumber)) return;
    // Only the counter moves. A saved counter of 0 (this machine generated nothing) must not act as a
    // reset, which would drop every generated-id holder already read and the name table.
    registry.m_counter = counter.GetId();
    registry.CreateMissingLocked();
}

void ReleaseIdRegistry() {
    SIdRegistry& registry = SIdRegistry::Get();
    tbb::spin_mutex::scoped_lock lock(registry.m_lock);
    delete registry.m_names;
    registry.m_names = nullptr;
    for (SIdRegistry::STable** table : {&registry.m_high, &registry.m_low}) {
        if (*table) {
            SIdRegistry::DropEntries(**table);
            delete *table;
            *table = nullptr;
        }
    }
    registry.m_initialized = false;
}

uint16_t GetIdMachineNumber() { return SIdRegistry::Get().m_machineNumber; }

uint32_t GetIdCounter() { return SIdRegistry::Get().m_counter; }

bool IsIdRegistryInitialized() { return SIdRegistry::Get().m_initialized; }

uint32_t GetLowIdTableCount() {
    const SIdRegistry& registry = SIdRegistry::Get();
    return registry.m_low ? registry.m_low->m_count : 0;
}

uint32_t GetHighIdTableCount() {
    const SIdRegistry& registry = SIdRegistry::Get();
    return registry.m_high ? registry.m_high->m_count : 0;
}

uint32_t GetIdBucket(const CId& id) { return id.GetHash() % SIdRegistry::BUCKET_COUNT; }

void RegisterNamedObject(const std::string& name, CSession* object) {
    SIdRegistry& registry = SIdRegistry::Get();
    if (!registry.m_initialized) InitIdRegistry(0, 0);
    registry.m_names->push_back(SIdRegistry::SName{name, object});
}

CSession* FindIdByName(const std::string& name) {
    const SIdRegistry& registry = SIdRegistry::Get();
    if (!registry.m_names) return nullptr;
    for (const SIdRegistry::SName& entry : *registry.m_names) {
        if (entry.m_name == name) return entry.m_object;
    }
    return nullptr;
}

void UnregisterName(const std::string& name, const CSession* object) {
    SIdRegistry& registry = SIdRegistry::Get();
    if (!registry.m_names) return;
    std::vector<SIdRegistry::SName>& names = *registry.m_names;
    for (size_t i = names.size(); i > 0; --i) {
        if (names[i - 1].m_name == name && (object == nullptr || names[i - 1].m_object == object)) {
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    }
}

// ---- CIdHolder ----

CIdHolder::CIdHolder(const CId& id) : m_id(id) { CIdHolder::SetId(id); }

CIdHolder::CIdHolder(const CIdHolder& other)
    : CPersistent(other), m_id(other.m_id), m_registered(false), m_refName(other.m_refName) {}

CIdHolder& CIdHolder::operator=(const CIdHolder& other) {
    CPersistent::operator=(other);
    m_id = other.m_id;
    m_refName = other.m_refName;
    return *this;
}

CIdHolder::~CIdHolder() { Unregister(); }

SRecordTable CIdHolder::Table() {
    struct SIdField {
        static void Read(CParser& p, CIdHolder& r) { p.ReadId(r.m_id); }
        static void Write(CWriter& w, int key, const CIdHolder& r) { w.WriteId(key, r.m_id); }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordCustom<SIdField>(TOKEN_ID, RECORD_FORM_ANY),
    };
    return RecordTable(FIELDS);
}

void CIdHolder::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CIdHolder::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, Table())) CPersistent::ReadField(parser, keyId);
}

void CIdHolder::SetId(const CId& id) {
    SIdRegistry& registry = SIdRegistry::Get();
    CId newId = id;
    if (registry.Find(id)) {
        Log("id", __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Failed to create id " << id.GetId() << " " << id.GetType() << ". Already exists in game."
            << std::endl;
        if (static_cast<uint32_t>(id.GetType()) > static_cast<uint32_t>(ID_TYPE_SHARED_MAX)) {
            newId = registry.Generate();
        }
    } else if (id.IsNull()) {
        newId = registry.Generate();
    }
    m_id = newId;
    Register();
    m_registered = true;
}

void CIdHolder::AssignNewId() { SetId(GenerateId()); }

void CIdHolder::LeaveRegistry() {
    if (m_registered) Unregister();
}

void CIdHolder::ReturnToRegistry() {
    if (m_registered) Register();
}

bool CIdHolder::Register() { return SIdRegistry::Get().Register(*this); }

bool CIdHolder::Unregister() { return SIdRegistry::Get().Unregister(*this); }
