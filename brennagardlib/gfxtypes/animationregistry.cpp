/*
 * Maps names to lists of shared sets; Find points into the map, so registering that name again
 * changes what the pointer shows.
 */
#include "brennagardlib/gfxtypes/animationregistry.h"

#include <utility>

void CAnimationRegistry::Register(const std::string& name, Source source) {
    m_sources[name] = std::move(source);
}

const CAnimationRegistry::Source* CAnimationRegistry::Find(const std::string& name) const {
    const auto found = m_sources.find(name);
    return found != m_sources.end() ? &found->second : nullptr;
}
