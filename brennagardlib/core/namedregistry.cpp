// The name hash of the named registries.
#include "brennagardlib/core/namedregistry.h"

#include "brennagardlib/core/stringutils.h"

uint32_t HashRegistryName(const std::string& name) { return HashString(name); }
