// CMap on damaged input files: a province bitmap whose rows are missing, and a map file that cannot be
// opened in the middle of the initialisation.
#include "source/map/map.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/graphics/tarnbitmap.h"
#include "tests/map/mapfolder.h"

using maptest::CMapFolder;

namespace {

const std::vector<std::string> kTwoProvinces = {"1122", "1122"};

// Clocks that count how many of them are alive.
int g_liveClocks = 0;

class CCountedClock : public CClock {
public:
    CCountedClock() { ++g_liveClocks; }
    ~CCountedClock() override { --g_liveClocks; }
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return 0.0; }
    bool IsRunning() override { return true; }
};

class CCountedClockSystem : public CNullSystem {
public:
    CClock* CreateClock() override { return new CCountedClock; }
};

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
    CSystem::SetInstance(new CCountedClockSystem);
    const int before = g_liveClocks;
    {
        CMapFolder folder("inputclock");
        folder.DrawProvinces(kTwoProvinces, 3);
        folder.Remove("terrain.txt");
        EXPECT_THROW(folder.Load(), CFileException);
        delete CMap::GetCurrent();
    }
    EXPECT_EQ(g_liveClocks, before);
    CSystem::ReleaseInstance();
}
