// CTitleInteraction: the common part of the interactions that carry titles chosen by the sender.
#include "source/interactions/titleinteraction.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"

namespace {

// Keeps a list of chosen titles beside one current title and carries the list through saving and
// loading. Choosing a title passes through AddTitle, which keeps the list free of duplicates, and
// then makes it current. Saving writes each title's kind and tag; loading uses the kind to pick
// the database lookup and feeds the result through AddTitle again. Absent titles are null objects,
// so the code asks IsValid before relying on one.
const char* const SOURCE = "titleinteraction";

// The save key of the title's kind.
int TitleKey(const CTitle* title) {
    if (title->IsLandedTitle()) return TOKEN_LANDED_TITLE;
    if (title->IsJobTitle()) return TOKEN_JOB_TITLE;
    return TOKEN_MINOR_TITLE;
}

// The title of the kind (a title key token) with the key; a null title when none has it.
CTitle* FindTitle(int keyId, const std::string& key) {
    CTitleDatabase* titles = GetTitleDatabase();
    switch (keyId) {
        case TOKEN_LANDED_TITLE:
            return titles->GetLandedTitle(key);
        case TOKEN_JOB_TITLE:
            return titles->GetJobTitle(key);
        // ReadField lets only the three title tokens through, so here this means a minor title.
        default:
            return titles->GetMinorTitle(key);
    }
}

}  // namespace

// Starting from the null landed title rather than nullptr lets the other methods call m_title
// without a pointer test.
CTitleInteraction::CTitleInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient), m_title(GetNullLandedTitle()) {}

CLandedTitle* CTitleInteraction::GetChosenTitle() const {
    // The static_cast checks nothing itself, so the kind must be tested before it.
    return m_title->IsLandedTitle() && m_title->IsValid() ? static_cast<CLandedTitle*>(m_title)
                                                          : GetNullLandedTitle();
}

void CTitleInteraction::SetChosenTitle(CLandedTitle* title) { ChooseTitle(title); }

bool CTitleInteraction::HasValidChosenTitle() const { return m_title->IsValid(); }

void CTitleInteraction::ChooseTitle(CTitle* title) {
    // Ignoring nullptr here keeps m_title from ever becoming null.
    if (!title) return;
    AddTitle(title);
    // A title already in the list keeps its place there and only becomes current.
    m_title = title;
}

void CTitleInteraction::AddTitle(CTitle* title) {
    if (title && !ContainsTitle(title)) m_titles.push_back(title);
}

void CTitleInteraction::RemoveTitle(const CTitle* title) {
    // The remaining titles keep their order, and m_title is not touched.
    m_titles.erase(std::remove(m_titles.begin(), m_titles.end(), title), m_titles.end());
}

bool CTitleInteraction::ContainsTitle(const CTitle* title) const {
    return std::find(m_titles.begin(), m_titles.end(), title) != m_titles.end();
}

void CTitleInteraction::WriteFields(CWriter& writer) const {
    // List order matters: the current title has no mark of its own in the save, and loading makes
    // the first valid title current.
    for (const CTitle* title : m_titles) writer.WriteString(TitleKey(title), title->GetTag());
    CCharacterInteraction::WriteFields(writer);
}

void CTitleInteraction::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_LANDED_TITLE && keyId != TOKEN_JOB_TITLE && keyId != TOKEN_MINOR_TITLE) {
        CCharacterInteraction::ReadField(parser, keyId);
        return;
    }
    // Taken before the value is read, so the log can name the line where the entry began.
    const int line = parser.GetLineNumber();
    std::string key;
    if (!parser.ReadString(key)) return;
    CTitle* title = FindTitle(keyId, key);
    if (!title->IsValid()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Interaction names the unknown title \"" << key << "\", skipped, in file "
            << parser.GetFileName() << " : " << line << std::endl;
        return;
    }
    AddTitle(title);
    // Later titles only join the list: after reading A and then B, A stays current.
    if (!m_title->IsValid()) m_title = title;
}
