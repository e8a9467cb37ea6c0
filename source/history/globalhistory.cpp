// The global history: dated effect blocks on an empty scope, their files, and the listing of the global
// folders of game and mod.
#include "source/history/globalhistory.h"

#include <algorithm>
#include <functional>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/eventscope.h"
#include "source/effects/effect.h"

namespace {

const char* const SOURCE = "globalhistory";
// The folder of the global files inside a history directory.
const char* const GLOBAL_FOLDER = "\\global\\";

// The "*.txt" names of the folder, lower-cased, in descending order; those in `except` left out.
std::vector<std::string> ListGlobalFiles(const std::string& folder, const std::vector<std::string>& except) {
    std::vector<std::string> names;
    const CStringList listed = CSystem::GetInstance()->ListFiles(folder, ".txt", false);
    for (const std::string& listedName : listed) {
        std::string name = listedName;
        StringToLower(name);
        if (std::find(except.begin(), except.end(), name) == except.end()) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), std::greater<std::string>());
    return names;
}

// effect or reverse of a dated block: runs its effect block on a scope of seed 0, the effect going
// forward, the reverse going backward.
class CGlobalEffectCommand : public CHistory {
public:
    CGlobalEffectCommand(int keyword, std::unique_ptr<CEffect> block)
        : m_keyword(keyword), m_block(std::move(block)) {}
    bool IsGlobalHistory() const override { return true; }
    int GetKeyword() const override { return m_keyword; }
    void Execute(bool forward) override {
        if (forward == (m_keyword == TOKEN_EFFECT) && m_block) {
            CEventScope scope(0);
            m_block->Execute(scope);
        }
        OnExecuted(forward);
    }

private:
    int m_keyword;
    std::unique_ptr<CEffect> m_block;
};

bool HasChildOf(const CHistory& node, int keyword) {
    for (const CHistory* child : node.GetChildren()) {
        if (child->GetKeyword() == keyword) return true;
    }
    return false;
}

// Reads the effect block of an effect or reverse statement; null for a value that is no block.
std::unique_ptr<CEffect> ReadEffectBlock(CParser& parser) {
    if (!parser.ExpectBlockValue()) return nullptr;
    return CEffect::ReadBlock(parser);
}

}  // namespace

CGlobalHistory::CGlobalHistory() = default;

CGlobalHistory::~CGlobalHistory() = default;

int CGlobalHistory::GetKeyword() const { return TOKEN_GLOBAL; }

void CGlobalHistory::ReadField(CParser& parser, int keyId) {
    typedef CGlobalHistory G;
    // An effect block runs going forward, a reverse block going back.
    static const CKeyTable<G> KEYS(
        {{TOKEN_EFFECT, KEY_ANY, &G::ReadEffectCommand}, {TOKEN_REVERSE, KEY_ANY, &G::ReadEffectCommand}},
        {KEY_ANY,
         [](G&, CParser& p) { ReportUnknownCommand(p, "'<==  for Global" + p.GetFileName(), SOURCE); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGlobalHistory::ReadEffectCommand(CParser& parser) {
    // The key, taken before the block's own statements are read.
    const int keyId = parser.GetKeyId();
    std::unique_ptr<CEffect> block = ReadEffectBlock(parser);
    if (block) AddAtOwnDate(new CGlobalEffectCommand(keyId, std::move(block)));
}

bool CGlobalHistory::HasEffect() const { return HasChildOf(*this, TOKEN_EFFECT); }

bool CGlobalHistory::HasReverse() const { return HasChildOf(*this, TOKEN_REVERSE); }

CGlobalHistoryFile::CGlobalHistoryFile() = default;

CGlobalHistoryFile::~CGlobalHistoryFile() = default;

void CGlobalHistoryFile::ReadField(CParser& parser, int keyId) {
    if (IsDateKeyText(parser.GetKeyToken().GetText())) {
        ReadDatedBlock(parser, new CGlobalHistory());
        return;
    }
    typedef CGlobalHistoryFile G;
    static const CKeyTable<G> KEYS(
        {{TOKEN_EFFECT, KEY_ANY, [](G& g, CParser& p) { g.m_effect = ReadEffectBlock(p); }},
         {TOKEN_REVERSE, KEY_ANY, [](G& g, CParser& p) { g.m_reverse = ReadEffectBlock(p); }}},
        {KEY_ANY, [](G& g, CParser& p) { g.CGlobalHistory::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGlobalHistoryFile::Load(int mode, const std::string& baseDirectory, const std::string& modDirectory,
                              std::vector<std::unique_ptr<CGlobalHistoryFile>>& files) {
    const std::vector<std::string> modNames =
        mode != 0 ? ListGlobalFiles(modDirectory + GLOBAL_FOLDER, {}) : std::vector<std::string>();
    const std::vector<std::string> baseNames =
        mode != 1 ? ListGlobalFiles(baseDirectory + GLOBAL_FOLDER, modNames) : std::vector<std::string>();
    std::vector<std::string> paths;
    for (const std::string& name : baseNames) paths.push_back(baseDirectory + GLOBAL_FOLDER + name);
    for (const std::string& name : modNames) paths.push_back(modDirectory + GLOBAL_FOLDER + name);
    for (const std::string& path : paths) {
        std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
        if (!parser) continue;
        auto file = std::make_unique<CGlobalHistoryFile>();
        file->Read(*parser);
        files.push_back(std::move(file));
    }
}
