// CIdCounters: the running world's counters of army and regiment ids.
#pragma once

#include <cstdint>

class CId;

// The counters that number the armies and regiments the world makes. The world's owner implements them
// with the other world services (worldservices.h); code below the owner asks GetIdCounters.
class CIdCounters {
public:
    virtual ~CIdCounters() = default;

    // The next army number (ids of type 41) and regiment number (type 42), each counter incremented first.
    virtual int32_t TakeNextUnitId() = 0;
    virtual int32_t TakeNextRegimentId() = 0;
    // The last regiment number handed out (0 before the first).
    virtual int32_t GetLastRegimentId() const = 0;
    // Raises the unit or regiment counter of the id's type above an id read from a save.
    virtual void RaiseIdCounter(const CId& id) = 0;
    // The game's interaction counter: the number of the next offer queued, the counter incremented
    // after it is taken (the first after a reset is 0).
    virtual int32_t TakeNextInteractionId() = 0;
};

// The installed counters, or null while no world runs.
CIdCounters* GetIdCounters();
