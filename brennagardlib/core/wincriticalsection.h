// The named critical section of the platform services.
#pragma once

#include <string>

#include "brennagardlib/core/criticalsection.h"

// A named re-entrant lock. Every object of one name shares one lock, held in a process-wide
// table from the first object of the name to the destruction of the last.
class CWinCriticalSection : public CCriticalSection {
public:
    // Joins the lock of the name, creating it for the first object of the name. Creates the
    // name tables (with a warning) when the services object has not created them yet.
    explicit CWinCriticalSection(const std::string& name);
    // Leaves the name; the last object of a name destroys its lock.
    ~CWinCriticalSection() override;
    CWinCriticalSection(const CWinCriticalSection&) = delete;
    CWinCriticalSection& operator=(const CWinCriticalSection&) = delete;

    // Takes the lock of the name when it is free or held by this thread.
    bool TryEnter() override;
    // Takes the lock of the name, waiting while another thread holds it.
    void Enter() override;
    // Releases one Enter.
    void Leave() override;
    // The name.
    const std::string& GetName() const override { return m_name; }

    // True while the name tables exist.
    static bool TablesExist();
    // Creates the name tables when they do not exist.
    static void CreateTables();
    // Destroys the name tables with every lock in them; every object must be gone by then.
    static void DestroyTables();
    // The number of live objects of the name (0 when the name is unknown or no tables exist).
    static int GetNameCount(const std::string& name);

private:
    std::string m_name;
};
