// CMissionType: a kind of mission (who may create and take it, when it succeeds, what creating it and
// succeeding do, how the AI weighs creating it), and the mission database that finds types by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CAndTrigger;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;

class CMissionType : public CDefinitionReader {
public:
    // A type of that name with every block empty.
    explicit CMissionType(const std::string& name);
    ~CMissionType() override;

    // target_type, creation_trigger, potential_taker, potential_creator, success_trigger,
    // success_effect, creation_effect and ai_creation_factor; any other key is skipped whole.
    void ReadField(CParser& parser, int keyId) override;
    // True for a type of the database; the shared "no_mission" answers false.
    virtual bool IsValid() const { return true; }
    virtual const std::string& GetText() const { return m_text; }

    const std::string& GetName() const { return m_name; }
    int32_t GetTargetType() const { return m_targetType; }
    const CAndTrigger& GetPotentialCreator() const { return *m_potentialCreator; }
    const CAndTrigger& GetCreationTrigger() const { return *m_creationTrigger; }
    const CAndTrigger& GetPotentialTaker() const { return *m_potentialTaker; }
    const CAndTrigger& GetSuccessTrigger() const { return *m_successTrigger; }
    const CEffect& GetSuccessEffect() const { return *m_successEffect; }
    const CEffect& GetCreationEffect() const { return *m_creationEffect; }
    const CMeanTimeToHappen& GetAICreationFactor() const { return *m_aiCreationFactor; }

private:
    std::string m_name;
    int32_t m_targetType = 0;
    std::unique_ptr<CAndTrigger> m_potentialCreator;
    std::unique_ptr<CAndTrigger> m_creationTrigger;
    std::unique_ptr<CAndTrigger> m_potentialTaker;
    std::unique_ptr<CAndTrigger> m_successTrigger;
    std::unique_ptr<CEffect> m_successEffect;
    std::unique_ptr<CEffect> m_creationEffect;
    std::unique_ptr<CMeanTimeToHappen> m_aiCreationFactor;
    std::string m_text;
};

// The shared invalid type "no_mission" that lookups find when nothing else matches.
class CNullMissionType : public CMissionType {
public:
    CNullMissionType() : CMissionType("no_mission") {}
    bool IsValid() const override { return false; }
};

// The mission types by name, in load order, as "missions.txt" defines them; a name it lacks gives
// "no_mission".
class CMissionDatabase {
public:
    CMissionDatabase();
    ~CMissionDatabase();
    // Reads the file's blocks (each a type's name and its block) after dropping the types read before;
    // a statement that is no block is logged with file and line and skipped. One setup line per type.
    void Load(CParser& parser);
    const std::vector<std::unique_ptr<CMissionType>>& GetAll() const { return m_all; }
    // The type of that name, or "no_mission".
    const CMissionType* Find(const std::string& name) const;
    const CMissionType* GetNullType() const { return m_null.get(); }
    // Adds a type (the later of two with one name is found).
    void Add(std::unique_ptr<CMissionType> type);
    size_t GetCount() const { return m_all.size(); }

private:
    std::unique_ptr<CMissionType> m_null;
    std::vector<std::unique_ptr<CMissionType>> m_all;
    std::map<std::string, const CMissionType*> m_byName;
};

// The database, created (with "no_mission") on first use; DestroyMissionDatabase deletes it, and the next
// use makes an empty one.
CMissionDatabase* GetMissionDatabase();
void DestroyMissionDatabase();
// The type of that name in the database, or "no_mission".
const CMissionType* FindMissionType(const std::string& name);
