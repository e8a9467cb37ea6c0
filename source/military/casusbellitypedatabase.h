// CCasusBelliTypeDatabase: the registry of casus-belli types in index order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CCasusBelliType;

// The types by index. No data file provides types, so the registry stays empty in play; lookups then
// answer the null type.
class CCasusBelliTypeDatabase {
public:
    CCasusBelliTypeDatabase();
    ~CCasusBelliTypeDatabase();
    CCasusBelliTypeDatabase(const CCasusBelliTypeDatabase&) = delete;
    CCasusBelliTypeDatabase& operator=(const CCasusBelliTypeDatabase&) = delete;

    // Appends the type; its index should be its position.
    void AddType(std::unique_ptr<CCasusBelliType> type);
    // The type at the index. An index outside the registry gives the first type, and the null type while
    // the registry is empty.
    CCasusBelliType* GetType(int32_t index) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_types.size()); }

private:
    std::vector<std::unique_ptr<CCasusBelliType>> m_types;
};

// The one registry, made on first use.
CCasusBelliTypeDatabase* GetCasusBelliTypeDatabase();
// Deletes the registry (at shutdown and between tests).
void DestroyCasusBelliTypeDatabase();
