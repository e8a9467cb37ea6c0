// References to id holders that survive saving: CObjectRef (cached pointer and id) and CNamedObjectRef.
#pragma once

#include <string>

#include "brennagardlib/core/id.h"

// A reference to an id holder: the target's id next to a cached pointer. Only the id is saved; the
// registry turns it back into the live object. The reference owns nothing and does not notice when
// its target goes away: the pointer is as fresh as the last Resolve.
class CObjectRef {
public:
    // The null reference: no object, the null id.
    CObjectRef() = default;
    // A reference to the holder and its current id (the null reference for a null holder).
    explicit CObjectRef(CIdHolder* object) : m_object(object), m_id(object ? object->GetId() : CId()) {}

    // Looks the id up in the registry, caches the result (null when nothing is registered) and returns it.
    CIdHolder* Resolve();
    // Looks the id up in the registry without caching.
    CIdHolder* Get() const;

    // The cached pointer, as left by construction or the last Resolve.
    CIdHolder* GetObject() const { return m_object; }
    // The target's id.
    const CId& GetId() const { return m_id; }
    // Points the reference at an id; the cached pointer is cleared until the next Resolve.
    void SetId(const CId& id) {
        m_id = id;
        m_object = nullptr;
    }
    // Points the reference at the holder and its id (the null id for a null holder).
    void SetObject(CIdHolder* object) {
        m_object = object;
        m_id = object ? object->GetId() : CId();
    }
    // True when the id is not the null id.
    bool HasId() const { return !m_id.IsNull(); }

    // Two references are equal when their ids are; the cached pointers are not compared.
    bool operator==(const CObjectRef& other) const { return m_id == other.m_id; }
    bool operator!=(const CObjectRef& other) const { return !(*this == other); }

protected:
    CIdHolder* m_object = nullptr;
    CId m_id;
};

// A reference that also carries a name in memory (the holder's reference name, or the session name of
// the parser that read it). The name takes no part in resolving and is never written.
class CNamedObjectRef : public CObjectRef {
public:
    // An empty reference with an empty name.
    CNamedObjectRef() = default;
    // A reference to the holder, its id and its reference name (empty for a null holder).
    explicit CNamedObjectRef(CIdHolder* object)
        : CObjectRef(object), m_name(object ? object->GetRefName() : std::string()) {}
    // An empty reference (no object, the null id) carrying the name.
    explicit CNamedObjectRef(const std::string& name) : m_name(name) {}

    // The name carried with the reference.
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Points the reference at the holder, taking its id and reference name.
    void SetObject(CIdHolder* object) {
        CObjectRef::SetObject(object);
        m_name = object ? object->GetRefName() : std::string();
    }

private:
    std::string m_name;
};
