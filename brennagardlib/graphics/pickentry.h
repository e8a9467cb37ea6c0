// The picking interfaces of the graphics object: receivers of hits, pickers that test a point themselves,
// and the entries of the pick lists and of the hit list.
#pragma once

#include <cstdint>

class CSceneObject;

// What a hit reaches: a GUI element with a shown flag, told its position in the hit list.
class CPickReceiver {
public:
    virtual ~CPickReceiver() = default;
    // The entry's position in the last hit list, 0 for the first.
    virtual void SetHitIndex(int32_t index) = 0;
    virtual bool IsReceiverShown() const = 0;
};

// A 2D element that decides itself whether a point hits it.
class CPicker {
public:
    virtual ~CPicker() = default;
    // The element the picker stands for; it is what the hit list receives.
    virtual CPickReceiver* GetPickReceiver() = 0;
    virtual bool AcceptsPoint(float x, float y) = 0;
};

// {receiver, object}: a pickable 3D object, a pick target or a hit. Equal when both pointers are equal.
struct SPickEntry {
    CPickReceiver* receiver = nullptr;
    CSceneObject* object = nullptr;

    bool operator==(const SPickEntry& other) const {
        return receiver == other.receiver && object == other.object;
    }
};
