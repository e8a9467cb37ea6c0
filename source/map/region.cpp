// CRegion: reading regions, the region file, and attaching regions to province ids.
#include "source/map/region.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/provincegroupfile.h"

// Loads regions from script text and turns their province lists round. The path overload of
// ReadFile opens a parser and passes it to the parser overload, which fills the caller's vector;
// AssignToProvinces then builds from those regions one list per province id. Regions travel as raw
// pointers, so the assigned lists and the result of Find are usable only while the regions live.
CRegion::CRegion(const std::string& key) : m_key(key), m_name(LocalizeKey(key)) {}

CRegion::~CRegion() = default;

// The table is built on the first call and shared by all regions, so the handler receives the
// region as an argument. Ids are stored unchecked; AssignToProvinces tests their range.
void CRegion::ReadField(CParser& parser, int keyId) {
    // The region block may carry other statements; they are not the map's business.
    static const CKeyTable<CRegion> KEYS(
        {{TOKEN_PROVINCES, KEY_LIST,
          [](CRegion& region, CParser& p) { region.m_provinces.AddTail(p.GetValueToken().GetInt()); }}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

void CRegion::PostRead() {}

std::string CRegion::GetName() const { return m_name; }

std::string CRegion::GetKey() const { return m_key; }

void CRegion::ReadFile(CParser& parser, std::vector<CRegion*>& regions) {
    ReadProvinceGroupFile(parser, regions, "region", "region", "Region");
}

void CRegion::ReadFile(const std::string& path, std::vector<CRegion*>& regions) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    ReadFile(parser, regions);
}

std::vector<std::vector<CRegion*>> CRegion::AssignToProvinces(const std::vector<CRegion*>& regions,
                                                              int32_t provinceCount) {
    // A negative count gives an empty result, where a bare cast to size_t would ask for a huge
    // one.
    std::vector<std::vector<CRegion*>> assigned(provinceCount > 0 ? static_cast<size_t>(provinceCount) : 0);
    for (CRegion* region : regions) {
        if (!region) continue;
        for (int32_t id : region->m_provinces) {
            // With provinceCount 3, ids 0 to 2 pass while -1 and 3 are logged. The test must
            // precede the cast below, which would turn -1 into a huge index.
            if (id < 0 || id >= provinceCount) {
                Log("region", __LINE__, LOGCAT_ERROR) << "Region " << region->m_key << " lists province #"
                                                      << id << ", which does not exist." << std::endl;
                continue;
            }
            assigned[static_cast<size_t>(id)].push_back(region);
        }
    }
    return assigned;
}

CRegion* CRegion::Find(const std::vector<CRegion*>& regions, const std::string& key) {
    for (CRegion* region : regions) {
        if (region && region->m_key == key) return region;
    }
    return nullptr;
}
