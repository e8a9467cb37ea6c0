// CTitleDatabase: the owner of the landed titles and their save block.
#include "source/titles/titledatabase.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

namespace {
CTitleDatabase* g_titleDatabase = nullptr;
}

CTitleDatabase::CTitleDatabase() { m_landed.push_back(GetNullLandedTitle()); }

CTitleDatabase::~CTitleDatabase() { Clear(); }

void CTitleDatabase::Clear() {
    for (size_t i = 1; i < m_landed.size(); ++i) delete m_landed[i];
    m_landed.resize(1);
}

CLandedTitle* CTitleDatabase::CreateLandedTitle(const std::string& key, int32_t tier) {
    CLandedTitle* title = new CLandedTitle(key, static_cast<int32_t>(m_landed.size()), tier);
    m_landed.push_back(title);
    return title;
}

CLandedTitle* CTitleDatabase::GetLandedTitle(const std::string& key) const {
    // From the back, so that of two titles with one key the later is found.
    for (size_t i = m_landed.size(); i-- > 1;) {
        if (m_landed[i]->GetTag() == key) return m_landed[i];
    }
    return GetNullLandedTitle();
}

CLandedTitle* CTitleDatabase::GetLandedTitleByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_landed.size()) return GetNullLandedTitle();
    return m_landed[static_cast<size_t>(index)];
}

void CTitleDatabase::ResetLandedTitles() {
    for (CLandedTitle* title : m_landed) title->Reset();
}

void CTitleDatabase::WriteFields(CWriter& writer) const {
    for (const CLandedTitle* title : m_landed) {
        if (title->IsValid() && title->GetHolder()->IsValid()) writer.WriteObject(title->GetTag(), *title);
    }
}

void CTitleDatabase::ReadField(CParser& parser, int /*keyId*/) {
    CLandedTitle* title = GetLandedTitle(parser.GetKeyToken().GetText());
    if (title->IsValid() && parser.IsValueBlock()) {
        parser.ReadObject(*title);
        return;
    }
    // A key that names no title: its value is passed over whole, so that the parser stays in step.
    Log("titledatabase", __LINE__, LOGCAT_ERROR)
        << "Save names unknown landed title " << parser.GetKeyToken().GetText() << ", skipped" << std::endl;
    parser.SkipValue();
}

CTitleDatabase* GetTitleDatabase() {
    if (!g_titleDatabase) g_titleDatabase = new CTitleDatabase();
    return g_titleDatabase;
}

void DestroyTitleDatabase() {
    delete g_titleDatabase;
    g_titleDatabase = nullptr;
}
