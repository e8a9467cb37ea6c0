// CTriggeredModifierManager: reading the triggered modifiers.
#include "source/map/triggeredmodifiermanager.h"

#include <atomic>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/namedmodifierreader.h"
#include "source/map/staticmodifiermanager.h"

namespace {

// Owns the process-wide registry of triggered modifiers and fills it from a script. Loading runs
// from the common file's path through a parser into Read, which empties the registry, reads the
// statements and lists the result in the log. A second reading therefore ends the life of the
// modifiers handed out before it, and pointers to them must be dropped first.
const char* const SOURCE = "triggeredmodifiermanager";

std::atomic<CTriggeredModifierManager*> g_instance{nullptr};

// Deletes the manager at program exit, after everything that holds its modifiers.
struct SInstanceReleaser {
    ~SInstanceReleaser() { CTriggeredModifierManager::DestroyInstance(); }
} g_releaser;

}  // namespace

CTriggeredModifierManager::CTriggeredModifierManager() = default;

CTriggeredModifierManager::~CTriggeredModifierManager() = default;

CTriggeredModifierManager* CTriggeredModifierManager::GetInstance() {
    // The lambda is written inside a member because the constructor is private; the same holds for
    // the destructor in DestroyInstance.
    return CreateOnce(g_instance, [] { return new CTriggeredModifierManager; });
}

void CTriggeredModifierManager::DestroyInstance() {
    DestroyOnce(g_instance, [](CTriggeredModifierManager* manager) { delete manager; });
}

void CTriggeredModifierManager::Read(CParser& parser) {
    // A second reading replaces the first; its modifiers are deleted rather than left behind unowned.
    m_registry.Reset();
    ReadNamedModifiers(m_registry, parser, SOURCE, "triggered modifier");
    const std::vector<CTriggeredModifier*>& modifiers = m_registry.GetObjects();
    // The number logged is the position in the registry's list, so the log shows the order in
    // which the modifiers are checked.
    for (size_t n = 0; n < modifiers.size(); ++n) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "TriggeredModifier #" << n << " tag = " << modifiers[n]->GetTag()
            << " name = " << modifiers[n]->GetDisplayName() << std::endl;
    }
}

void CTriggeredModifierManager::ReadFile(const std::string& path) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    Read(parser);
}

void CTriggeredModifierManager::LoadCommonFile() {
    ReadFile(CStaticModifierManager::GetCommonFilePath("triggered_modifiers.txt"));
}
