// Motion event tables: named tracks of timed events with a type and a parameter, and the registry of
// event type names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SKitMotionEvent {
    float m_start = 0.0f, m_end = 0.0f;
    uint32_t m_type = 0;
    // Index into the track's parameters.
    uint32_t m_parameter = 0;
};

struct SKitEventTrack {
    std::string m_name;
    bool m_enabled = true;
    std::vector<std::string> m_parameters;
    // Ordered by start time.
    std::vector<SKitMotionEvent> m_events;
};

struct SKitEventTable {
    std::vector<SKitEventTrack> m_tracks;
};

// Event type names and their identifiers, numbered from 0 in order of registration.
class CKitEventManager {
public:
    // The identifier of the name, -1 when it is not registered.
    int32_t Find(const std::string& name) const;
    int32_t Register(const std::string& name);
    const std::string& GetName(uint32_t id) const;

private:
    std::map<std::string, int32_t> m_ids;
    std::vector<std::string> m_names;
};
