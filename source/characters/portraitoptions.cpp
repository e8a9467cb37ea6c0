// CPortraitOptions: reading the portrait options file and the weighted pick of an option.
#include "source/characters/portraitoptions.h"

#include <cctype>
#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/characters/eventscope.h"
#include "source/effects/meantimetohappen.h"

namespace {

// Loads numbered weight blocks for each portrait position and later picks one of them by weight.
// Read takes the top-level statements and passes each accepted block to ReadPosition, which stores
// every option at the index its number gives. Pick evaluates those blocks in a scope and returns
// an index, so the numbering in the file is also the result. A statement with a bad key is logged
// and skipped, and reading goes on with the next one.
const char* const SOURCE = "portraitoptions";

// The number of a key: the conversion of its leading decimal digits (a sign may lead). False when the
// key does not start with a number.
bool KeyNumber(const std::string& key, int32_t& number) {
    // A leading sign is stepped over for the digit test, so "-3" passes as -3 and is turned down
    // by the callers' range checks, while "-" or an empty key fails here. Text after the digits is
    // ignored: "2x" gives 2.
    const size_t first = !key.empty() && (key[0] == '-' || key[0] == '+') ? 1 : 0;
    if (first >= key.size() || !std::isdigit(static_cast<unsigned char>(key[first]))) return false;
    number = static_cast<int32_t>(std::atol(key.c_str()));
    return true;
}

void LogSkipped(const CParser& parser, const char* what, const std::string& key) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Portrait properties: " << what << " \"" << key << "\" skipped in " << parser.GetFileName()
        << ", line " << parser.GetLineNumber() << std::endl;
}

}  // namespace

CPortraitOptions::CPortraitOptions() : m_positions(POSITION_COUNT) {}

CPortraitOptions::~CPortraitOptions() = default;

void CPortraitOptions::ReadFile(const std::string& path) {
    // Read clears the lists too, but opening the file can throw before Read runs, and options from
    // an earlier file must not survive that.
    m_positions.clear();
    m_positions.resize(POSITION_COUNT);
    try {
        CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
        Read(parser);
    } catch (const CException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "No portrait options: " << exception.GetDescription() << std::endl;
    }
}

void CPortraitOptions::Read(CParser& parser) {
    m_positions.clear();
    m_positions.resize(POSITION_COUNT);
    while (parser.NextTopLevelStatement()) {
        const std::string key = parser.GetKeyText();
        int32_t position = 0;
        if (!parser.IsBlockStatement() || !KeyNumber(key, position) || position < 0 ||
            position >= POSITION_COUNT) {
            // Logged before the skip, while the parser has not yet moved past the value.
            LogSkipped(parser, "position", key);
            parser.SkipValue();
            continue;
        }
        // The list is not emptied here, so a position stated twice adds to what its first block
        // gave.
        ReadPosition(parser, m_positions[static_cast<size_t>(position)]);
    }
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
}

void CPortraitOptions::ReadPosition(CParser& parser, Options& options) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        const std::string key = parser.GetKeyText();
        int32_t option = 0;
        if (!parser.IsBlockStatement() || !KeyNumber(key, option) || option < 0) {
            LogSkipped(parser, "option", key);
            parser.SkipValue();
            continue;
        }
        // Options skipped by the numbering get a block of their own that the file never fills.
        while (options.size() <= static_cast<size_t>(option)) options.emplace_back(new CMeanTimeToHappen());
        // With only options 0 and 3 in the file the list has four entries; 1 and 2 keep their
        // default blocks, yet GetCount counts them and Pick weighs them. An option stated twice is
        // read into the same block again.
        parser.ReadObject(*options[static_cast<size_t>(option)]);
    }
    parser.ConsumeBlockEnd();
}

bool CPortraitOptions::Has(int32_t position) const { return GetCount(position) > 0; }

int32_t CPortraitOptions::GetCount(int32_t position) const {
    // Has and Pick rely on this range test: a position outside the lists counts as empty, so Pick
    // never indexes with it.
    if (position < 0 || position >= static_cast<int32_t>(m_positions.size())) return 0;
    return static_cast<int32_t>(m_positions[static_cast<size_t>(position)].size());
}

int32_t CPortraitOptions::Pick(int32_t position, CEventScope& scope) const {
    const int32_t count = GetCount(position);
    std::vector<int32_t> weights;
    weights.reserve(static_cast<size_t>(count));
    // 64 bits wide, so that adding large 32-bit weights does not overflow.
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        weights.push_back(
            m_positions[static_cast<size_t>(position)][static_cast<size_t>(i)]->GetValue(scope));
        // A weight of 0 or less stays in the list to keep indexes equal to option numbers, but has
        // no share in the sum.
        if (weights.back() > 0) sum += weights.back();
    }
    // Drawn before the test for an empty list, so every call takes exactly one number here
    // whatever the count. Moving it would shift the draws that follow.
    const int32_t draw = scope.Random();
    if (count <= 0) return 0;
    // The weights above 0 share the draw; with none, every option has the same chance.
    if (sum == 0) return draw % count;
    // Weights 2, 0 and 3 give a sum of 5. A draw of 7 leaves r = 2: option 0 brings running to 2,
    // which is not above r, option 1 is passed over, and option 2 brings it to 5 and is returned.
    const int64_t r = draw % sum;
    int64_t running = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (weights[static_cast<size_t>(i)] <= 0) continue;
        running += weights[static_cast<size_t>(i)];
        if (r < running) return i;
    }
    // The loop returns before this, since running ends at sum and r is below sum.
    return count - 1;
}
