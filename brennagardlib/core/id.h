// Object ids (CId), the id holder base (CIdHolder) and the process-wide id registry that finds holders by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CParser;
class CSession;
class CWriter;
struct SRecordTable;

// The type of generated ids is ID_TYPE_GENERATED_BASE + the machine number of the generating machine.
// Types up to and including it live in the registry's low table, all others in the high table.
constexpr int32_t ID_TYPE_GENERATED_BASE = 4712;
// Number of per-machine id counters that a save game records (machine numbers 0 to 4710).
constexpr int ID_COUNTER_COUNT = 4711;
// Ids of types up to this one may be shared by several holders; a duplicate of a higher type is replaced
// by a generated id.
constexpr int32_t ID_TYPE_SHARED_MAX = 100;

// A typed object id: the kind of object (or, for generated ids, 4712 + machine number) and the number
// within that type. The null id is {0, 0}. A plain value.
class CId {
public:
    constexpr CId() = default;
    constexpr CId(int32_t type, uint32_t id) : m_type(type), m_id(id) {}

    // The type number.
    constexpr int32_t GetType() const { return m_type; }
    // The number within the type.
    constexpr uint32_t GetId() const { return m_id; }
    void SetType(int32_t type) { m_type = type; }
    void SetId(uint32_t id) { m_id = id; }
    // True for the null id {0, 0}.
    constexpr bool IsNull() const { return m_type == 0 && m_id == 0; }
    // (type << 16) + id in unsigned 32-bit arithmetic; the key of the tables of other subsystems.
    constexpr uint32_t GetHash() const { return (static_cast<uint32_t>(m_type) << 16) + m_id; }

    friend constexpr bool operator==(const CId& a, const CId& b) {
        return a.m_type == b.m_type && a.m_id == b.m_id;
    }
    friend constexpr bool operator!=(const CId& a, const CId& b) { return !(a == b); }
    // Orders by type, then by number: a defined order for sorted containers.
    friend constexpr bool operator<(const CId& a, const CId& b) {
        return a.m_type != b.m_type ? a.m_type < b.m_type : a.m_id < b.m_id;
    }

private:
    int32_t m_type = 0;
    uint32_t m_id = 0;
};

// A serialisable object with a CId, kept in the id registry so that FindById turns its id back into the
// object. Derived classes keep the virtual operations in this order: the six of CPersistent, SetId,
// AssignNewId.
class CIdHolder : public CPersistent {
public:
    // The null id, not registered, empty reference name.
    CIdHolder() = default;
    // Stores the id and registers the holder under it (SetId).
    explicit CIdHolder(const CId& id);
    // A copy carries the id and reference name of the original but is not registered.
    CIdHolder(const CIdHolder& other);
    // Copies id and reference name; the holder's own registry entry stays where it is.
    CIdHolder& operator=(const CIdHolder& other);
    // Removes the holder from the registry.
    ~CIdHolder() override;

    // The one field of a holder: its id.
    static SRecordTable Table();
    // Writes the statement id = { id = n type = t }.
    void WriteFields(CWriter& writer) const override;
    // Reads the key id into the holder's id without registering it (the reader calls SetId with the id
    // read afterwards); every other key goes to CPersistent::ReadField.
    void ReadField(CParser& parser, int keyId) override;

    // Gives the holder an id and registers it. A taken id is logged; for types up to 100 the holder
    // shares it, for higher types it takes a generated id instead. The null id gives a generated id.
    virtual void SetId(const CId& id);
    // Gives the holder the next generated id of this machine (through SetId).
    virtual void AssignNewId();

    // Takes a registered holder out of the registry for a while: FindById no longer answers it, and its
    // id and registered state stay. ReturnToRegistry puts it back, as the holder registered last under
    // its id. (A world set aside while another one is read from a save is found by nothing of it.)
    void LeaveRegistry();
    void ReturnToRegistry();

    // The holder's id.
    const CId& GetId() const { return m_id; }
    // True once SetId has run (until the registry is reset or released).
    bool IsRegistered() const { return m_registered; }
    // A copy of the name that references made from the holder carry.
    std::string GetRefName() const { return m_refName; }
    // Sets the name that references made from the holder carry.
    void SetRefName(const std::string& name) { m_refName = name; }

protected:
    CId m_id;
    bool m_registered = false;
    std::string m_refName;

private:
    friend struct SIdRegistry;

    // Enters the holder into the table of its id's type (after removing an older entry); false when that
    // table does not exist.
    bool Register();
    // Removes the holder's own entry from the registry; false when it has none there.
    bool Unregister();

    // The id under which the holder's entry was made. An id read by ReadField may differ from it until
    // the next SetId, and the entry must still be found and removed where it is.
    CId m_registeredId;
    // The holder's own entry in the registry (null while it has none), which it removes without a search.
    void* m_registryEntry = nullptr;
};

// An id as a save names it, with the line of the file it was read at: a reader keeps it until the world's
// link pass resolves it, and logs it with file and line when it names nothing.
struct SReadId {
    CId m_id;
    int32_t m_line = 0;
};

// ---- The id registry ----

// Sets the registry up for a machine, under the registry's lock. A counter start of 0 resets it: the
// name table is emptied and every holder of the high table (the generated ids) is dropped; the low
// table stays. Any other counter start only sets the counter. Missing tables are created.
void InitIdRegistry(uint32_t counterStart, uint16_t machineNumber);
// The holder registered under the id (the one registered last when several share it), or null.
CIdHolder* FindById(const CId& id);
// A new id of this machine: {4712 + machine number, the incremented counter}.
CId GenerateId();
// Fills counters[i] with {4712 + i, the largest id of that type among the registered holders, or 0} for
// i from 0 to count - 1. Nothing for a null array or a count below 1.
void CollectIdCounters(CId* counters, int count);
// The same into a new vector of `count` elements (ID_COUNTER_COUNT for a save game).
std::vector<CId> CollectIdCounters(int count = ID_COUNTER_COUNT);
// When the counter's type is this machine's (4712 + machine number), ids generated afterwards continue
// after its number. Ids of other machines change nothing. Never drops registered holders.
void RestoreIdCounter(const CId& counter);
// Frees the name table and both id tables and marks every holder in them unregistered (at shutdown).
void ReleaseIdRegistry();

// The machine number of the ids generated here.
uint16_t GetIdMachineNumber();
// The number of the last generated id.
uint32_t GetIdCounter();
// True between InitIdRegistry and ReleaseIdRegistry.
bool IsIdRegistryInitialized();
// Number of entries of the low table (types up to 4712) and of the high table.
uint32_t GetLowIdTableCount();
uint32_t GetHighIdTableCount();
// The bucket of an id in a table of 8,191 buckets, the size both tables start with (they grow with the
// number of their holders): ((type << 16) + id) mod 8191 in unsigned 32-bit arithmetic.
uint32_t GetIdBucket(const CId& id);

// Appends the object under the name to the name table (initialising the registry first when needed).
void RegisterNamedObject(const std::string& name, CSession* object);
// The object of the first entry whose name is byte-wise equal, or null.
CSession* FindIdByName(const std::string& name);
// Removes the last entry of that name (and of that object, when one is given), keeping the order of
// the others. A session passes itself, so that destroying one of two sessions of the same name never
// removes the other's entry.
void UnregisterName(const std::string& name, const CSession* object = nullptr);
