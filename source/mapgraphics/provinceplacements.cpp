// CProvincePlacements: making the icon sets and the positions file.
#include "source/mapgraphics/provinceplacements.h"

#include <cstdlib>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/replacefile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/map.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/provincemapicons.h"

namespace {

// Builds one icon set per province template, fills the sets from the positions file and writes
// them back as text. Loading goes from the parser through KeyIndex to the set of that index, and
// always ends in LayoutAll, which turns anchors into slot positions on the terrain. Saving formats
// all sets into one string and replaces the file in a single step. Index 0 has a set, so that
// vector index and province index agree, but it is neither read, written nor laid out.
const char* const SOURCE = "provinceplacements";

// The key's province index: its text must be a plain decimal number; -1 otherwise.
int32_t KeyIndex(const std::string& text) {
    // At most nine digits, so the largest value, 999999999, fits an int32_t and atoi cannot
    // overflow. Signs and spaces are refused; leading zeros pass, so "007" gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(text.c_str());
}

}  // namespace

CProvincePlacements::CProvincePlacements(const CMap& map) : m_map(map) {
    const int32_t count = map.GetTemplateCount();
    m_icons.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t index = 0; index < count; ++index) {
        const CProvinceTemplate* provinceTemplate = map.GetProvinceTemplate(index);
        const float x = provinceTemplate ? static_cast<float>(provinceTemplate->GetUnitPoint().m_x) : 0.0f;
        const float y = provinceTemplate ? static_cast<float>(provinceTemplate->GetUnitPoint().m_y) : 0.0f;
        // One set for every index, even where the template is null (placed at 0, 0), so that
        // m_icons can be indexed by province without gaps.
        m_icons.push_back(std::make_unique<CProvinceMapIcons>(x, y));
        m_icons.back()->SetProvinceId(provinceTemplate ? provinceTemplate->GetId() : index);
    }
}

// Defined here, where CProvinceMapIcons is a complete type; the header only declares it, and
// unique_ptr needs the full class to delete it.
CProvincePlacements::~CProvincePlacements() = default;

CProvinceMapIcons* CProvincePlacements::GetIcons(int32_t index) const {
    return index >= 0 && index < GetCount() ? m_icons[static_cast<size_t>(index)].get() : nullptr;
}

void CProvincePlacements::LoadPositions(const std::string& path) {
    if (!path.empty() && CSystem::GetInstance()->FileExists(path)) {
        try {
            CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
            ReadPositions(parser);
        } catch (const CException& exception) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "File exception:\n"
                                                << exception.GetDescription() << std::endl;
        }
    }
    // Outside the try block: with no file, or one that broke off halfway, the sets are still laid
    // out from the defaults and whatever was read.
    LayoutAll();
}

void CProvincePlacements::ReadPositions(CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        const std::string key = parser.GetKeyToken().GetText();
        const int32_t index = KeyIndex(key);
        // KeyIndex answers -1 for a key that is no number, so this one test also catches names, 0
        // and numbers past the last province.
        if (index <= 0 || index >= GetCount()) {
            // A bad or unknown province id: its value is passed over whole.
            parser.AddError("Unexpected", key);
            parser.SkipValue();
        } else if (parser.ExpectBlockValue()) {
            parser.ReadObject(*m_icons[static_cast<size_t>(index)]);
        }
        if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    }
    // Catches errors recorded by the last NextTopLevelStatement call, which ended the loop before
    // its check could run.
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
}

std::string CProvincePlacements::FormatPositions() const {
    std::string text;
    for (int32_t index = 1; index < GetCount(); ++index) {
        const CProvinceTemplate* provinceTemplate = m_map.GetProvinceTemplate(index);
        text += "#";
        if (provinceTemplate) text += provinceTemplate->GetName();
        // The name stays on its own comment line and the key is the bare index, the form KeyIndex
        // accepts: "12 = {" opens the block of province 12.
        text += "\n" + std::to_string(index) + " = {\n";
        m_icons[static_cast<size_t>(index)]->AppendFields(text);
        text += "}\n";
    }
    return text;
}

bool CProvincePlacements::SavePositions(const std::string& path) const {
    const std::string temporary = path + ".tmp";
    try {
        CDiscFile file(temporary, CFile::MODE_BINARY, true, "");
        file.WriteString(FormatPositions());
        // On a failed flush the old positions file has not been touched yet.
        if (!file.Flush()) return false;
    } catch (const CException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "File exception:\n" << exception.GetDescription() << std::endl;
        return false;
    }
    // The file object's scope ended with the try block, so the temporary file is closed before it
    // is moved.
    return platform::ReplaceFile(temporary, path);
}

void CProvincePlacements::BuildStraits() {
    if (m_straitBuilder) m_straitBuilder();
}

void CProvincePlacements::LayoutAll() {
    const CMap& map = m_map;
    const CProvinceMapIcons::HeightFunction height = [&map](float x, float z) {
        // The false switches off the water clamp, so that the slots get the bare terrain height.
        return map.GetHeightAtPosition(x, z, false);
    };
    for (int32_t index = 1; index < GetCount(); ++index) m_icons[static_cast<size_t>(index)]->Layout(height);
}
