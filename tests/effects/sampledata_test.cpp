// The sample world's events and decisions, of the game and of the mod, read without a single fault
// line: every condition and effect keyword they use has its class, no key or trait is unknown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/effects/decisiondatabase.h"
#include "source/effects/event.h"
#include "source/effects/eventfile.h"
#include "source/map/buildingdatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/recordinglogsink.h"

namespace {

namespace fs = std::filesystem;

// Fills the trait, modifier, building, opinion and regiment type databases from the sample data,
// then parses the event and decision scripts that refer to them and fails on any log line that is
// not a setup note. The recording sink goes in before the first data file is opened, so a fault in
// those files counts just like one in a script. The databases are shared singletons, so TearDown
// has to empty them for the tests that follow.
class SampleScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        CModifierType::CreateAll();
        // The sink gets a pointer to the fixture's own m_lines, so TearDown must detach it before
        // the fixture dies.
        SetLogSink(new CLineSink(&m_lines));
        // The trait effects name traits of the sample world.
        const std::unique_ptr<CParser> traits = CParser::OpenTextFile(
            (fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "common" / "traits.txt").string());
        // A failed assertion here ends SetUp at once; gtest then skips the test body but still
        // runs TearDown, which therefore has to cope with databases that were not filled.
        ASSERT_TRUE(traits);
        GetTraitDatabase()->ReadTraitsFile(*traits);
        // The province effects name event modifiers and buildings.
        const std::unique_ptr<CParser> modifiers = CParser::OpenTextFile(
            (fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "common" / "event_modifiers.txt").string());
        ASSERT_TRUE(modifiers);
        CStaticModifierManager::GetInstance()->Read(*modifiers);
        const std::unique_ptr<CParser> buildings = CParser::OpenTextFile(
            (fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "common" / "buildings.txt").string());
        ASSERT_TRUE(buildings);
        CBuildingDatabase::GetInstance()->Read(*buildings);
        // The family and war effects name opinion modifiers and regiment types.
        const std::unique_ptr<CParser> opinions = OpenCommon("opinion_modifiers.txt");
        ASSERT_TRUE(opinions);
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*opinions);
        const std::unique_ptr<CParser> units = OpenCommon("units.txt");
        ASSERT_TRUE(units);
        CSubUnitTypeDatabase::GetInstance()->Load(*units);
    }
    void TearDown() override {
        DestroyTraitDatabase();
        CBuildingDatabase::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        DestroyOpinionModifierDatabase();
        CSubUnitTypeDatabase::Destroy();
        // Lines logged by the destroy calls above still land in m_lines, but Faults has already
        // been compared by then.
        SetLogSink(nullptr);
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
    }
    static std::unique_ptr<CParser> OpenCommon(const char* name) {
        return CParser::OpenTextFile((fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "common" / name).string());
    }
    // The ".txt" files of the folder under "data".
    static std::vector<fs::path> Files(const std::string& folder) {
        // The iterator gives the files in no fixed order and does not descend into subfolders; a
        // missing folder throws instead of yielding an empty list.
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / folder))
            if (entry.path().extension() == ".txt") files.push_back(entry.path());
        return files;
    }
    // Every recorded line but the loading notes, as "file: text".
    std::vector<std::string> Faults() const {
        // The filter is by exclusion: whatever its severity, a line outside the setup category is
        // a fault.
        std::vector<std::string> faults;
        for (const SLogLine& line : m_lines)
            if (line.m_category != LOGCAT_SETUP) faults.push_back(line.m_file + ": " + line.m_text);
        return faults;
    }

    std::vector<SLogLine> m_lines;
};

TEST_F(SampleScriptsTest, EveryEventAndDecisionReadsWithoutAFaultLine) {
    for (const char* folder : {"events", "mod/sakura/events"}) {
        for (const fs::path& path : Files(folder)) {
            std::vector<std::unique_ptr<CEvent>> events;
            const std::unique_ptr<CParser> parser = CParser::OpenTextFile(path.string());
            ASSERT_TRUE(parser) << path;
            // A file that yields no event fails here, since an unread file would otherwise pass
            // with an empty log.
            EXPECT_GT(ReadEventFile(*parser, events), 0) << path;
        }
    }
    size_t decisionFiles = 0;
    for (const fs::path& path : Files("decisions")) {
        const std::unique_ptr<CParser> parser = CParser::OpenTextFile(path.string());
        ASSERT_TRUE(parser) << path;
        CDecisionDatabase::GetInstance()->ReadFile(*parser);
        ++decisionFiles;
    }
    // Guards against an empty or wrong folder, where the loop would read nothing and leave no
    // fault to find.
    EXPECT_GE(decisionFiles, 2u);
    // Comparing with an empty list, not testing for emptiness, makes gtest print the offending
    // lines with their files.
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
