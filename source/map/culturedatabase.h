// CCultureDatabase: the cultures and culture groups of the common data, found by key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "source/map/culture.h"

class CCultureGroup;
class CParser;

// Every culture by key (the registry owns them, in file order after the null culture) and the culture
// groups in file order after the null group (owned as well). Lookups that fail give the null culture
// "noculture" or the null group "noculturegroup", which exist from construction on. A singleton.
class CCultureDatabase : public CNamedRegistry<CCulture> {
public:
    // The name of the file in the common data directory.
    static constexpr const char* FILE_NAME = "cultures.txt";

    // The database, created empty (null group and null culture only) on first use.
    static CCultureDatabase* GetInstance();
    // Deletes the database with its groups and cultures.
    static void DestroyInstance();

    ~CCultureDatabase() override;

    // Empties the database and reads the culture file from the parser: one statement per group, key =
    // group key, value = a block of cultures (key = the culture's block). The first culture read
    // becomes the first culture. Each group is logged with its cultures in "Setup".
    void Read(CParser& parser);
    // The same for the file at the path (raises CFileException when it cannot be opened).
    void ReadFile(const std::string& path);

    // The culture with that key (of two with one key, the one read last), or the null culture.
    CCulture* FindCulture(const std::string& key) const;
    // The first group with that key, or the null group.
    CCultureGroup* FindCultureGroup(const std::string& key) const;
    // The null culture "noculture", which stands for none.
    CCulture* GetDefaultCulture() const { return m_nullCulture; }
    // The null group "noculturegroup" (position 0).
    CCultureGroup* GetNullCultureGroup() const { return m_groups.front().get(); }
    // The first culture read, for a new person who needs a real culture; the null culture while none
    // was read.
    CCulture* GetFirstCulture() const { return m_firstCulture; }
    // The groups in file order, the null group first.
    const std::vector<std::unique_ptr<CCultureGroup>>& GetGroups() const { return m_groups; }

private:
    CCultureDatabase();
    // Deletes every group and culture and makes the null group and the null culture afresh.
    void ResetToNull();

    std::vector<std::unique_ptr<CCultureGroup>> m_groups;
    CCulture* m_nullCulture = nullptr;
    CCulture* m_firstCulture = nullptr;
};
