// The sample world's graphical culture types and cultures (data/common) load without an error line,
// with their localised names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/culturegroup.h"
#include "source/mapgraphics/graphicalculturetypedatabase.h"
#include "tests/support/recordinglogsink.h"

namespace {

// The trailing slash lets a path relative to the data folder be appended directly, as with
// "common/" below.
const std::string DATA = std::string(BRENNAGARD_SOURCE_DIR) + "/data/";

// Handed over by address as the text context source, so it must stay a function callable without
// arguments.
CTextContext English() { return CTextContext(0, 0, 0, 1); }

TEST(CultureSampleDataTest, TypesAndCulturesLoadWithoutErrors) {
    CTokenRegistry::EnsureBuilt();
    std::vector<SLogLine> lines;
    // The sink writes into the local vector, so it has to be taken out again before the test
    // returns.
    SetLogSink(new CLineSink(&lines));
    std::ifstream table(DATA + "localisation/cultures.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    CByteBuffer buffer;
    buffer.Append(text.data(), text.size());
    // The text table and the context are in place before the definitions are read, so names can
    // resolve whenever they are looked up.
    CreateTextDatabase(buffer, 1);
    SetTextContextSource(&English);

    CGraphicalCultureTypeDatabase* types = CGraphicalCultureTypeDatabase::GetInstance();
    // Types come before cultures because a culture points at its type, as the checks on
    // japanesegfx and emishigfx show.
    types->ReadFile(DATA + "common/" + CGraphicalCultureTypeDatabase::FILE_NAME);
    CCultureDatabase* cultures = CCultureDatabase::GetInstance();
    cultures->ReadFile(DATA + "common/" + CCultureDatabase::FILE_NAME);

    // Only the two error categories fail the test, and the logged text is printed to show which
    // entry was at fault.
    for (const SLogLine& line : lines) {
        EXPECT_NE(LOGCAT_ERROR, line.m_category) << line.m_text;
        EXPECT_NE(LOGCAT_BRENNAGARD_ERROR, line.m_category) << line.m_text;
    }
    EXPECT_EQ(3u, types->GetCount());
    EXPECT_EQ(3u, cultures->GetGroups().size());
    const CCulture* japanese = cultures->FindCulture("Japanese");
    ASSERT_TRUE(japanese->IsValid());
    EXPECT_EQ(japanese, cultures->GetFirstCulture());
    EXPECT_EQ(8, japanese->GetClanNames().GetLiveCount());
    // Compares pointers: the culture must refer to the very object the type database holds, not to
    // an equal one.
    EXPECT_EQ(types->Find("japanesegfx"), japanese->GetGraphicalCulture());
    EXPECT_EQ(types->Find("emishigfx"), cultures->FindCulture("emishi")->GetGraphicalCulture());
    EXPECT_EQ("Yamato", japanese->GetGroup()->GetLocalisedName());
    EXPECT_EQ("Minase islander", cultures->FindCulture("minase_folk")->GetLocalisedName());
    EXPECT_EQ("Emishi", types->Find("emishigfx")->GetLocalisedName());

    // Cultures go before the types they point at, and the log sink goes last so that it still
    // takes whatever the teardown logs.
    CCultureDatabase::DestroyInstance();
    CGraphicalCultureTypeDatabase::DestroyInstance();
    SetTextContextSource(nullptr);
    CTextDatabase::SetInstance(nullptr);
    SetLogSink(nullptr);
}

}  // namespace
