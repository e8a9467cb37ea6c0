// CMap on damaged input files: a province bitmap whose rows are missing, and a map file that cannot be
// opened in the middle of the initialisation.
#include "source/map/map.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "tests/map/mapfolder.h"
#include "tests/support/testclock.h"

using maptest::CMapFolder;

namespace {

const std::vector<std::string> kTwoProvinces = {"1122", "1122"};

}  // namespace

TEST(MapInputTest, ProvinceBitmapWithoutRowsGivesAMapWithoutPixels) {
    CMapFolder folder("inputheaderonly");
    folder.DrawProvinces(kTwoProvinces, 3);
    folder.SetCounts(3, 3);
    // The headers of a 300 x 200 bitmap and nothing after them: its size must not size the grid and the
    // pixel tables (a header alone could ask for gigabytes of them).
    const std::string whole = maptest::BmpBytes(300, 200, 24, [](int32_t, int32_t, uint8_t*) {});
    folder.Write("provinces.bmp", whole.substr(0, 54));
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_NE(map->GetProvinceBitmap(), nullptr);
    EXPECT_FALSE(map->GetProvinceBitmap()->HasPixelData());
    EXPECT_EQ(map->GetBitmapWidth(), 0);
    EXPECT_EQ(map->GetBitmapHeight(), 0);
    EXPECT_EQ(map->GetProvinceIdAt(0, 0), -1);
    EXPECT_EQ(map->GetProvinceTemplateAt(CPoint(0, 0)), nullptr);
    EXPECT_EQ(map->GetTemplateCount(), 3);
    EXPECT_FALSE(folder.LinesWith("is not a readable 24-bit bitmap").empty());
}

TEST(MapInputTest, TheTimingClockIsReleasedWhenAMapFileCannotBeOpened) {
    CSystem::SetInstance(new testclock::CTestClockSystem);
    const int before = testclock::g_liveClocks;
    {
        CMapFolder folder("inputclock");
        folder.DrawProvinces(kTwoProvinces, 3);
        folder.Remove("terrain.txt");
        EXPECT_THROW(folder.Load(), CFileException);
        delete CMap::GetCurrent();
    }
    EXPECT_EQ(testclock::g_liveClocks, before);
    CSystem::ReleaseInstance();
}
