// ReadDefinitions: reads a file of named definitions into a registry, one new definition per statement.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

// Each top-level statement of the parser names a new T, made with the statement's key and the registry's
// count as its index; it reads its block and is registered. A statement without a block and a "}"
// without "{" are logged with file and line under `source` and skipped; the rest loads.
template <class Registry, class T>
void ReadDefinitions(Registry& registry, CParser& parser, const char* source) {
    static const CKeyTable<Registry> KEYS(
        {},
        {KEY_BLOCK,
         [](Registry& target, CParser& p) {
             auto definition =
                 std::make_unique<T>(p.GetKeyToken().GetText(), static_cast<int32_t>(target.GetCount()));
             p.ReadObject(*definition);
             target.Register(std::move(definition));
         }},
        KeyWording());
    KEYS.ReadFile(registry, parser, source);
}
