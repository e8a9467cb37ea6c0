// CLandedTitle: the succession law and the law list: changing them, and the laws a title gets when a
// game starts.
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/eventscope.h"
#include "source/effects/decision.h"
#include "source/titles/landedtitle.h"
#include "source/titles/law.h"
#include "source/titles/lawtable.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "landedtitlelaws";

// The name of the law decision of a succession law: "succ_" and the law's keyword.
std::string SuccessionLawDecisionName(int32_t law) {
    return std::string("succ_") + GetSuccessionLawKeyword(law);
}

// The name split at its underscores.
std::vector<std::string> SplitName(const std::string& name) {
    std::vector<std::string> parts;
    std::stringstream stream(name);
    std::string part;
    while (std::getline(stream, part, '_')) parts.push_back(part);
    return parts;
}

// The first level of a law family: the last part of the name begins with '0'.
bool IsFirstLevelLaw(const CLaw* law) {
    const std::vector<std::string> parts = SplitName(law->GetKey());
    return !parts.empty() && !parts.back().empty() && parts.back()[0] == '0';
}

// The scope a law's blocks are asked on: the title alone.
CEventScope TitleScope(const CLandedTitle* title) {
    CEventScope scope;
    scope.SetTitle(const_cast<CLandedTitle*>(title));
    return scope;
}

// The law's potential and allow blocks asked on the title. Every law of the table is an entry of the
// decision files; a law that is none has no blocks and is possible everywhere.
bool IsPotentialOn(const CLaw* law, const CLandedTitle* title) {
    const CDecision* decision = dynamic_cast<const CDecision*>(law);
    return !decision || decision->IsPotential(TitleScope(title));
}
bool IsAllowedOn(const CLaw* law, const CLandedTitle* title) {
    const CDecision* decision = dynamic_cast<const CDecision*>(law);
    return !decision || decision->IsAllowed(TitleScope(title));
}

}  // namespace

const char* GetSuccessionLawKeyword(int32_t law) {
    return law == CLandedTitle::LAW_PRIMOGENITURE     ? "primogeniture"
           : law == CLandedTitle::LAW_FEUDAL_ELECTIVE ? "feudal_elective"
                                                      : "none";
}

std::string GetSuccessionLawText(int32_t law) { return LocalizeKey(GetSuccessionLawKeyword(law)); }

void CLandedTitle::SetSuccessionLaw(int32_t law) {
    m_successionLaw = law;
    CLaw* decision = CLawTable::FindValid(SuccessionLawDecisionName(law));
    if (!decision) return;
    auto first =
        std::find_if(m_laws.begin(), m_laws.end(), [](const CLaw* held) { return held->IsSuccessionLaw(); });
    if (first != m_laws.end()) m_laws.erase(first);
    m_laws.insert(m_laws.begin(), decision);
}

void CLandedTitle::AddLaw(CLaw* law) {
    if (!law || HasLaw(law)) return;
    if (law->IsSuccessionLaw()) {
        m_laws.erase(std::remove_if(m_laws.begin(), m_laws.end(),
                                    [](const CLaw* held) { return held->IsSuccessionLaw(); }),
                     m_laws.end());
    }
    m_laws.push_back(law);
}

void CLandedTitle::RemoveLaw(const CLaw* law) {
    m_laws.erase(std::remove(m_laws.begin(), m_laws.end(), law), m_laws.end());
}

bool CLandedTitle::HasLaw(const CLaw* law) const {
    return std::find(m_laws.begin(), m_laws.end(), law) != m_laws.end();
}

namespace {

// Enacting a law on a title: the law's effect block runs on a scope of the title (its character being
// the title's holder); a succession law's `succession` effect sets the title's succession law, which puts
// that law in the list; any other law then joins the list.
void EnactLaw(CLandedTitle& title, CLaw* law) {
    CEventScope scope;
    scope.SetTitle(&title);
    // Every law of the law table is an entry of the decision files.
    static_cast<const CDecision*>(law)->Execute(scope);
    if (!law->IsSuccessionLaw()) title.AddLaw(law);
}

}  // namespace

void CLandedTitle::ApplyHistoricalLaws() {
    for (const std::string& name : m_historicalLaws) {
        CLaw* law = CLawTable::FindValid(name);
        if (law) {
            EnactLaw(*this, law);
        } else {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << GetTag() << " has unknown law'" << name << "'" << std::endl;
        }
    }

    const bool hasSuccessionLaw =
        std::any_of(m_laws.begin(), m_laws.end(), [](const CLaw* law) { return law->IsSuccessionLaw(); });
    if (!hasSuccessionLaw) {
        for (int32_t kind : {LAW_PRIMOGENITURE, LAW_FEUDAL_ELECTIVE}) {
            const CLaw* law = CLawTable::FindValid(SuccessionLawDecisionName(kind));
            if (law && IsPotentialOn(law, this) && IsAllowedOn(law, this)) {
                SetSuccessionLaw(kind);
                break;
            }
        }
    }

    for (CLaw* law : CLawTable::GetAll()) {
        if (!law->IsValid() || !IsFirstLevelLaw(law) || !IsPotentialOn(law, this)) continue;
        const bool held = std::any_of(m_laws.begin(), m_laws.end(), [law](const CLaw* heldLaw) {
            return SplitName(heldLaw->GetKey()) == SplitName(law->GetKey());
        });
        if (held) continue;
        EnactLaw(*this, law);
    }
}

void CTitleDatabase::ApplyHistoricalLaws() {
    for (CLandedTitle* title : m_landed) {
        if (title->IsValid()) title->ApplyHistoricalLaws();
    }
}
