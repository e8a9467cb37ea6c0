// ReadNamedModifiers: reads a file of named modifiers into a registry, one new modifier per statement.
#pragma once

#include <memory>

#include "brennagardlib/core/namedregistry.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/map/namedmodifier.h"

// Each top-level key of the parser names a new T (a modifier found by its tag), registered after those
// already in the registry and then read from its block. A key without a block would take the next
// definitions for its values: it is logged with file and line under `source` as a `noun` and skipped.
// One source and noun per T: the key table is made on the first call.
template <class T>
void ReadNamedModifiers(CNamedRegistry<T, SModifierTag<T>>& registry, CParser& parser, const char* source,
                        const char* noun) {
    using Registry = CNamedRegistry<T, SModifierTag<T>>;
    static const CKeyTable<Registry> KEYS(
        {},
        {KEY_BLOCK,
         [](Registry& target, CParser& p) {
             T* const modifier = target.Register(std::make_unique<T>(p.GetKeyToken().GetText()));
             modifier->Read(p);
         }},
        NamedWording(source, noun));
    KEYS.ReadFile(registry, parser, source);
}
