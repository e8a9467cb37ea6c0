// CTraitDatabase: the traits of "traits.txt" by key and index, and their category lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"

class CParser;
class CTrait;

// The name under which the trait registry keeps a trait: its key, not its display name.
struct STraitKey {
    static const std::string& Get(const CTrait& trait);
};

// Owns the traits; entry 0 of the trait vector is the null trait. Lookups that find nothing answer the
// null trait. Character creation, births and education draw from the category lists.
class CTraitDatabase {
public:
    CTraitDatabase();
    ~CTraitDatabase();
    CTraitDatabase(const CTraitDatabase&) = delete;
    CTraitDatabase& operator=(const CTraitDatabase&) = delete;

    // Reads the whole file: one trait per statement, indexes in file order from 1; then resolves every
    // trait's opposites and opinions and logs each trait in "Setup". Bad statements are logged with file
    // and line and skipped.
    void ReadTraitsFile(CParser& parser);

    // The trait with the key (of two with one key, the later), else the null trait.
    CTrait* GetTrait(const std::string& key) const;
    // The trait at the index when 0 <= index < count, else the null trait.
    CTrait* GetTraitByIndex(int32_t index) const;
    // The entries of the trait vector, the null trait included.
    int32_t GetTraitCount() const { return static_cast<int32_t>(m_traits.size()); }

    // Education traits except "kinslayer".
    const std::vector<CTrait*>& GetEducationTraits() const { return m_education; }
    // Traits neither education nor incapacitating, except "kinslayer".
    const std::vector<CTrait*>& GetOrdinaryTraits() const { return m_ordinary; }
    const std::vector<CTrait*>& GetCongenitalTraits() const { return m_congenital; }
    const std::vector<CTrait*>& GetPersonalityTraits() const { return m_personality; }
    const std::vector<CTrait*>& GetLifestyleTraits() const { return m_lifestyle; }
    const std::vector<CTrait*>& GetHealthTraits() const { return m_health; }
    // Traits with the priest flag (the traits a priest draws from at creation).
    const std::vector<CTrait*>& GetPriestTraits() const { return m_priest; }
    // The last trait read with `inbred`, else the null trait.
    CTrait* GetInbredTrait() const { return m_inbredTrait; }
    // The trait keyed "kinslayer", else the null trait.
    CTrait* GetKinslayerTrait() const { return m_kinslayerTrait; }

private:
    // Enters a trait read from the file and files it in its category lists.
    CTrait* AddTrait(std::unique_ptr<CTrait> trait);

    CNamedRegistry<CTrait, STraitKey> m_registry;
    std::vector<CTrait*> m_traits;
    std::vector<CTrait*> m_education;
    std::vector<CTrait*> m_ordinary;
    std::vector<CTrait*> m_congenital;
    std::vector<CTrait*> m_personality;
    std::vector<CTrait*> m_lifestyle;
    std::vector<CTrait*> m_health;
    std::vector<CTrait*> m_priest;
    CTrait* m_inbredTrait;
    CTrait* m_kinslayerTrait;
};

// The database: on first use the null trait, then an empty database.
CTraitDatabase* GetTraitDatabase();
// Deletes the database and the null trait; the next GetTraitDatabase makes them anew.
void DestroyTraitDatabase();
