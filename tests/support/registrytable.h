// The committed tables that pin the registries (command types, keywords): one row a line, fields
// separated by blanks, lines starting with "#" and empty lines ignored.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

struct SRegistryRow {
    // The line in the file, for failure messages.
    std::string m_line;
    std::vector<std::string> m_fields;
};

// The rows of the table under tests/fixtures/registries; empty when the file cannot be read.
inline std::vector<SRegistryRow> ReadRegistryTable(const std::string& name) {
    std::ifstream file(std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/registries/" + name);
    std::vector<SRegistryRow> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        SRegistryRow row{line, {}};
        for (std::string word; words >> word;) row.m_fields.push_back(word);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace gametest
