// CDeferredName: a name read from a script statement and looked up when the statement is asked or run.
#pragma once

#include <atomic>
#include <string>

class CToken;

// A name looked up late: a data file may name a title or law that a later entry or file defines. A name
// that names nothing then is logged once, with the file and line it was read at; the check may run on
// several threads at once.
class CDeferredName {
public:
    // `family` names the log the unknown name goes to ("trigger", "effect").
    explicit CDeferredName(const char* family) : m_family(family) {}
    CDeferredName(const CDeferredName&) = delete;
    CDeferredName& operator=(const CDeferredName&) = delete;

    // Keeps the value's text and the place of the statement being read.
    void Set(const CToken& value);
    const std::string& Get() const { return m_name; }
    // Logs "Unknown <kind> '<name>' in <file> : <line>" the first time `found` is false; answers found.
    bool Check(bool found, const char* kind) const;

private:
    const char* m_family;
    std::string m_name;
    std::string m_place;
    mutable std::atomic<bool> m_reported{false};
};
