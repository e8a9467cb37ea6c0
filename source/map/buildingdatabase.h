// CBuildingDatabase: the building types of the building file, by name and by index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "source/map/building.h"

class CParser;
class CSettlement;

// How the database finds a building by name: its key, not its display name.
struct SBuildingKey {
    static const std::string& Get(const CBuilding& building) { return building.GetKey(); }
};

// Every building type, owned, in index order: the null building "nobuilding" at 0, then the file's types
// in file order. Per holding type, the types of its block and the names of the regiment types its levy
// raises. Lookups never fail: they answer the null building. A singleton.
class CBuildingDatabase {
public:
    // The name of the file in the common data directory.
    static constexpr const char* FILE_NAME = "buildings.txt";
    // The regiment-type name of a holding type the file names none for.
    static constexpr const char* NO_TYPE = "NOTYPE";

    static CBuildingDatabase* GetInstance();
    // Deletes the database and its types (program exit, tests).
    static void DestroyInstance();

    // Reads the building file: holding-type blocks of `infantry`, `cavalry`, `arquebus` and building
    // blocks. Replaces what an earlier read held, then resolves the links and lists the types in "Setup".
    void Read(CParser& parser);
    void ReadFile(const std::string& path);

    // The shared null building, index 0.
    CBuilding* GetNoBuilding() const { return m_noBuilding.get(); }
    // The type of that name, or the null building / null.
    CBuilding* FindBuilding(const std::string& name) const;
    CBuilding* FindBuildingOrNull(const std::string& name) const { return m_types.Find(name); }
    // The type of the index; the null building outside the table (saves and commands carry indices).
    CBuilding* GetBuildingByIndex(int32_t index) const;
    // Number of types, the null building included.
    int32_t GetCount() const { return static_cast<int32_t>(m_types.GetCount()) + 1; }
    // The types of a holding type 0..3 in file order (empty for any other).
    const std::vector<CBuilding*>& GetBuildingsOfHoldingType(int32_t holdingType) const;
    // The first temple type of the religion, or the null building.
    CBuilding* GetTempleOfReligion(int32_t religion) const;
    // The regiment-type names the file gives a holding type 0..3 ("NOTYPE" when none, or for any other
    // holding type). The regiment types themselves are looked up by the military code.
    const std::string& GetInfantryTypeName(int32_t holdingType) const;
    const std::string& GetCavalryTypeName(int32_t holdingType) const;
    const std::string& GetArquebusTypeName(int32_t holdingType) const;
    // Sets every type's monthly counter back to 0 (the game state, at the start of a month).
    void ResetMonthlyCounts();

private:
    enum ERegimentKind { KIND_INFANTRY, KIND_CAVALRY, KIND_ARQUEBUS, KIND_COUNT };

    CBuildingDatabase();
    void Clear();
    void ReadHoldingBlock(CParser& parser, int32_t holdingType);
    void ReadRegimentTypeName(CParser& parser, int32_t kind, int32_t holdingType);
    void ReadBuilding(CParser& parser, int32_t holdingType);
    const std::string& GetRegimentTypeName(int32_t kind, int32_t holdingType) const;

    // The file's types (index - 1 = position); the null building lives apart, so that it outlasts
    // every read.
    CNamedRegistry<CBuilding, SBuildingKey> m_types;
    std::unique_ptr<CBuilding> m_noBuilding;
    std::vector<std::string> m_regimentTypeNames[KIND_COUNT];
    std::vector<CBuilding*> m_byHoldingType[HOLDING_TYPE_COUNT];
    int32_t m_nextIndex = 1;
};

// The next building a character's building action of the kind (0: castle types, 1: city types) starts in
// the settlement: the first type of the kind's list, in file order, that the settlement has not built and
// whose prerequisites it has all built. The null building when there is none or for any other kind.
CBuilding* GetNextAvailableBuilding(int32_t kind, const CSettlement& settlement);
