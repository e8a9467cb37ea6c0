// CObjectiveDatabase: the objective types of "objectives.txt" and the weighted choice of a new objective.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CEventScope;
class CObjectiveType;
class CParser;

// The types in load order, with the shared "no_objective" first; the ambitions and the plots apart.
class CObjectiveDatabase {
public:
    // The database, made empty (with "no_objective") on first use.
    static CObjectiveDatabase* GetInstance();
    static void DestroyInstance();
    ~CObjectiveDatabase();

    // Reads a file of named blocks after dropping the types read before (a new "no_objective"); logs
    // "Objective #" i " tag = " name for every type. A key without a block is logged with file and line.
    void Load(CParser& parser);
    // The type of the name (the later of two with the same name); null when there is none.
    CObjectiveType* Find(const std::string& name) const;
    // The type of the name, or "no_objective".
    CObjectiveType* FindOrNull(const std::string& name) const;
    CObjectiveType* GetNullType() const { return m_null; }
    const std::vector<CObjectiveType*>& GetAll() const { return m_all; }
    const std::vector<CObjectiveType*>& GetAmbitions() const { return m_ambitions; }
    const std::vector<CObjectiveType*>& GetPlots() const { return m_plots; }

    // The weighted choice for the owner in `target` (whose ROOT is the owner's scope): the chosen type
    // with `target` aimed at its subject, or "no_objective" (target unchanged) when nothing qualifies.
    // Draws once from the shared generator unless the total weight is below 0.1.
    CObjectiveType* ChooseObjective(CEventScope& target, const std::vector<std::string>& excluded) const;

private:
    CObjectiveDatabase();
    // Drops every type and makes a new "no_objective".
    void Clear();

    std::vector<std::unique_ptr<CObjectiveType>> m_owned;
    std::map<std::string, CObjectiveType*> m_byName;
    std::vector<CObjectiveType*> m_all;
    std::vector<CObjectiveType*> m_ambitions;
    std::vector<CObjectiveType*> m_plots;
    CObjectiveType* m_null = nullptr;
};
