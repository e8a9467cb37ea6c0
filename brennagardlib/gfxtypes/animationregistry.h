// CAnimationRegistry: the named animation sources that skinned meshes can add to their controllers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CAnimationSet;

// A source is a list of animation sets under one name. Nothing fills the registry yet: the game
// registers its sources here when it has any.
class CAnimationRegistry {
public:
    typedef std::vector<std::shared_ptr<const CAnimationSet>> Source;

    // Adds or replaces the source of that name.
    void Register(const std::string& name, Source source);
    // The source of that name, or null.
    const Source* Find(const std::string& name) const;

private:
    std::map<std::string, Source> m_sources;
};
