// CContinent: reading continents, the continent file, and attaching continents to province ids.
#include "source/map/continent.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/provincegroupfile.h"

// The display name is looked up once, here, and kept; GetName returns that stored text.
CContinent::CContinent(const std::string& key) : m_key(key), m_name(LocalizeKey(key)) {}

CContinent::~CContinent() = default;

// Ids are appended as they come, without a check; AssignToProvinces later sorts out unknown and
// repeated ones.
void CContinent::Read(CParser& parser) {
    while (parser.NextListValue()) {
        m_provinces.AddTail(parser.GetValueToken().GetInt());
    }
}

void CContinent::PostRead() {}

std::string CContinent::GetName() const { return m_name; }

std::string CContinent::GetKey() const { return m_key; }

void CContinent::ReadFile(CParser& parser, std::vector<CContinent*>& continents) {
    ReadProvinceGroupFile(parser, continents, "continent", "continent", "Continent");
}

void CContinent::ReadFile(const std::string& path, std::vector<CContinent*>& continents) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    ReadFile(parser, continents);
}

// The result is indexed by province id, with null where no continent claims the province. With a
// count of 5, A listing 1 and 2, and B listing 2 and 7, it is null, A, A, null, null; the second
// claim on 2 and the id 7 are logged and skipped.
std::vector<CContinent*> CContinent::AssignToProvinces(const std::vector<CContinent*>& continents,
                                                       int32_t provinceCount) {
    // A negative count would become a huge size in the cast, so it yields an empty vector.
    std::vector<CContinent*> assigned(provinceCount > 0 ? static_cast<size_t>(provinceCount) : 0, nullptr);
    for (CContinent* continent : continents) {
        if (!continent) continue;
        for (int32_t id : continent->m_provinces) {
            if (id < 0 || id >= provinceCount) {
                Log("continent", __LINE__, LOGCAT_ERROR)
                    << "Continent " << continent->m_key << " lists province #" << id
                    << ", which does not exist." << std::endl;
                continue;
            }
            CContinent*& entry = assigned[static_cast<size_t>(id)];
            // The first continent in list order keeps the province. An id repeated within one
            // continent is logged here too.
            if (entry) {
                Log("continent", __LINE__, LOGCAT_ERROR)
                    << "Province #" << id << " assigned to multiple continents." << std::endl;
                continue;
            }
            entry = continent;
        }
    }
    return assigned;
}

// Compares the key, not the localized name, and skips null entries; null means no match.
CContinent* CContinent::Find(const std::vector<CContinent*>& continents, const std::string& key) {
    for (CContinent* continent : continents) {
        if (continent && continent->m_key == key) return continent;
    }
    return nullptr;
}
