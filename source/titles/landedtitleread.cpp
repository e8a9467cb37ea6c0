// CLandedTitle: what a save's title block names of other objects (the holder, the previous holders, the
// nominations, the liege), kept while the save is read and linked by the world's link pass.
#include <algorithm>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

CLandedTitle* CLandedTitle::ReadTitleKey(CParser& parser, const char* what) const {
    const std::string key = parser.GetValueToken().GetText();
    CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(key);
    if (title->IsValid()) return title;
    Log("landedtitle", __LINE__, LOGCAT_ERROR)
        << "The " << what << " " << key << " of title " << GetTag()
        << " names no landed title, dropped, in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
    return nullptr;
}

void CLandedTitle::ReadLiege(CParser& parser) {
    CLandedTitle* liege = ReadTitleKey(parser, "liege");
    if (!liege) return;
    // Mended: a liege that does not rank above the title (itself, or one of its tier or below: a circle
    // of lieges) was passed over without a word.
    if (liege->m_tier <= m_tier) {
        Log("landedtitle", __LINE__, LOGCAT_ERROR)
            << "The liege " << liege->GetTag() << " of title " << GetTag()
            << " does not rank above it (a circle of lieges), dropped, in file " << parser.GetFileName()
            << " : " << parser.GetLineNumber() << std::endl;
        return;
    }
    m_read.m_liege = liege;
}

void CLandedTitle::ReadCivilWarOpponent(CParser& parser) {
    if (CLandedTitle* opponent = ReadTitleKey(parser, "civil war opponent")) m_civilWarOpponent = opponent;
}

CCharacter* CLandedTitle::FindReadCharacter(const SReadId& id, const char* what,
                                            const std::string& fileName) const {
    CCharacter* character = GetCharacterById(id.m_id);
    if (character->IsValid()) return character;
    Log("landedtitle", __LINE__, LOGCAT_ERROR)
        << "The " << what << " " << id.m_id.GetId() << " " << id.m_id.GetType() << " of title " << GetTag()
        << " names no character of the save, dropped, in file " << fileName << " : " << id.m_line
        << std::endl;
    return nullptr;
}

void CLandedTitle::LinkReadCharacters(const std::string& fileName) {
    if (m_read.m_hasHolder) {
        if (CCharacter* holder = FindReadCharacter(m_read.m_holder, "holder", fileName)) {
            AssignHolder(holder);
            holder->GetDemesne().AddTitle(this);
        }
    }
    for (const SReadId& id : m_read.m_previous) {
        if (CCharacter* previous = FindReadCharacter(id, "previous holder", fileName))
            m_previous.push_back(previous);
    }
    for (CNomination& nomination : m_read.m_nominations) {
        nomination.m_voter = FindReadCharacter(nomination.m_voterId, "voter", fileName);
        nomination.m_nominee = FindReadCharacter(nomination.m_nomineeId, "nominee", fileName);
        // One nomination per voter: a second one of the same voter is dropped.
        if (nomination.m_voter && nomination.m_nominee &&
            GetNomineeOf(nomination.m_voter) == GetNullCharacter())
            m_nominations.push_back(nomination);
    }
    // The line of succession as it was last drawn up.
    for (const SReadId& id : m_read.m_candidates) {
        if (CCharacter* candidate = FindReadCharacter(id, "candidate", fileName)) AddCandidate(candidate);
    }
    m_read.m_hasHolder = false;
    m_read.m_previous.clear();
    m_read.m_nominations.clear();
    m_read.m_candidates.clear();
}

void CLandedTitle::LinkReadLiege() {
    // A title the game left under an emperor clan stays there, though the clan's holder holds a king title
    // by now, so that the loaded game goes on as the saved one.
    if (m_read.m_liege && m_read.m_liege->IsValid() && IsValid() && m_read.m_liege->m_tier > m_tier)
        ChangeLiege(m_read.m_liege);
    m_read.m_liege = nullptr;
}

void CLandedTitle::ApplyReadVassalOrder(const std::string& fileName) {
    if (m_read.m_vassalOrder.empty()) return;
    std::vector<CLandedTitle*> unplaced = m_deFactoVassals;
    std::vector<CLandedTitle*> ordered;
    ordered.reserve(unplaced.size());
    for (const int index : m_read.m_vassalOrder) {
        const auto found = std::find_if(
            unplaced.begin(), unplaced.end(),
            [index](const CLandedTitle* vassal) { return vassal && vassal->GetIndex() == index; });
        if (found == unplaced.end()) {
            Log("landedtitle", __LINE__, LOGCAT_ERROR)
                << "The vassal_order of title " << GetTag() << " names " << index
                << ", no de facto vassal of it or named twice, skipped, in file " << fileName << " : "
                << m_read.m_vassalOrderLine << std::endl;
            continue;
        }
        ordered.push_back(*found);
        unplaced.erase(found);
    }
    // The vassals the list did not name follow in their order.
    ordered.insert(ordered.end(), unplaced.begin(), unplaced.end());
    m_deFactoVassals = std::move(ordered);
    m_read.m_vassalOrder.clear();
}
