// CContinent: a named group of province ids read from the continent file; a province lies on at most one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"

class CParser;

// A continent: its key, its localised name and the ids of its provinces in file order.
class CContinent : public CDefinitionReader {
public:
    // An empty continent with the key; the name is the key's localised text.
    explicit CContinent(const std::string& key);
    ~CContinent() override;

    // Reads the bare list of province ids of the continent's value: integers up to the closing brace
    // (consumed) or the end of the input, each appended to the list.
    void Read(CParser& parser) override;
    // Does nothing.
    void PostRead() override;
    // A copy of the localised name.
    virtual std::string GetName() const;
    // A copy of the key.
    virtual std::string GetKey() const;

    // The province ids in file order.
    const CList<int32_t>& GetProvinces() const { return m_provinces; }
    const std::string& GetKeyRef() const { return m_key; }

    // Reads a whole continent file: one continent per statement (key = { id id ... }), appended to
    // `continents` (which owns them), each logged with its running number in "Setup".
    static void ReadFile(CParser& parser, std::vector<CContinent*>& continents);
    // The same for the file at the path (raises CFileException when it cannot be opened).
    static void ReadFile(const std::string& path, std::vector<CContinent*>& continents);
    // The continent of every province id 0 .. provinceCount - 1 (null for none): each continent in order
    // claims the ids it lists; an id already claimed logs "Province #<id> assigned to multiple
    // continents." and keeps the first continent. Ids outside the range are logged and skipped.
    static std::vector<CContinent*> AssignToProvinces(const std::vector<CContinent*>& continents,
                                                      int32_t provinceCount);
    // The first continent, in list order, whose key equals the text exactly, or null.
    static CContinent* Find(const std::vector<CContinent*>& continents, const std::string& key);

private:
    CList<int32_t> m_provinces;
    std::string m_key;
    std::string m_name;
};
