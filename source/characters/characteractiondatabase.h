// CCharacterActionDatabase: the job actions of "job_actions.txt" by name and by index, with the shared
// null action "NO_TITLE" first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCharacterAction;
class CParser;

class CCharacterActionDatabase {
public:
    // The database, made with only "NO_TITLE" on first use.
    static CCharacterActionDatabase* GetInstance();
    static void DestroyInstance();
    ~CCharacterActionDatabase();

    // Reads a file of named blocks after dropping the actions read before (a new "NO_TITLE", index 0;
    // the file's actions from 1 on) and logs "Job Action #" i " tag = " name " name = " display name for
    // every entry. A name without a block is logged with file and line and skipped.
    void Load(CParser& parser);
    // The action of that name (the later of two with one name), or "NO_TITLE".
    const CCharacterAction* Find(const std::string& name) const;
    // The action at that index, or "NO_TITLE" for an index outside the list.
    const CCharacterAction* GetByIndex(int32_t index) const;
    const CCharacterAction* GetNullAction() const { return m_null; }
    const std::vector<const CCharacterAction*>& GetAll() const { return m_all; }

private:
    CCharacterActionDatabase();
    void Clear();

    std::vector<std::unique_ptr<CCharacterAction>> m_owned;
    std::map<std::string, const CCharacterAction*> m_byName;
    std::vector<const CCharacterAction*> m_all;
    const CCharacterAction* m_null = nullptr;
};

// The database's shared null action, held by every character who carries out none.
const CCharacterAction* GetNullCharacterAction();
