// Adjacencies: the record layout, the neighbour rule on the bitmap, the adjacency table and the cache.
#include "source/map/adjacency.h"

#include <gtest/gtest.h>

#include <memory>

#include "source/map/map.h"
#include "source/map/provincetemplate.h"
#include "tests/map/mapfolder.h"

using maptest::CMapFolder;

namespace {

// The neighbour ids of a template, in list order.
std::vector<int32_t> Neighbours(const CMap& map, int32_t id) {
    // The order is kept as it stands in the template, since the tests compare whole lists and the
    // order is part of what they check.
    std::vector<int32_t> ids;
    for (const CAdjacency& adjacency : map.GetProvinceTemplate(id)->GetAdjacencies())
        ids.push_back(adjacency.m_neighbour);
    return ids;
}

// Looks in one direction only, so a two-way link needs a second call with the ids swapped. The
// pointer must not be used after the map is gone; null means there is no such neighbour.
const CAdjacency* Find(const CMap& map, int32_t from, int32_t to) {
    const CProvinceTemplate* t = map.GetProvinceTemplate(from);
    const int32_t index = t->GetNeighbourIndex(to);
    return index < 0 ? nullptr : &t->GetAdjacency(index);
}

// The value as four bytes, lowest first, whatever the machine's own order. Shifting it as unsigned
// keeps negative values well defined: 300 gives 2C 01 00 00 and -1 gives four FF bytes.
std::string Int32(int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// A cache record of type 0 to the neighbour.
std::string Record(int32_t neighbour) {
    // Eight fields of 4 bytes make the 32 of a record: type, neighbour, through, the crossing's x
    // and y, cost, and the border's x and y, which are -1 when unset.
    return Int32(0) + Int32(neighbour) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(-1) + Int32(-1);
}

// Writes the cache and "cache/time" so that the cache counts as fresh.
void WriteFreshCache(const CMapFolder& folder, const std::string& cache) {
    folder.Write("cache/adjacencies.bin", cache);
    folder.Write("cache/time", "");
    // Freshness goes by file times, so the touch comes after the write, which would set the time
    // anew. A source touched with 120 counts as newer than this 60.
    folder.Touch("cache/time", 60);
}

}  // namespace

TEST(AdjacencyTest, RecordIsThirtyTwoBytesLittleEndian) {
    CAdjacency adjacency(CAdjacency::TYPE_SEA, 15, 300, CPoint(100, -2));
    adjacency.m_cost = CFixedPoint::FromRaw(1500);
    uint8_t bytes[CAdjacency::RECORD_SIZE];
    adjacency.ToBytes(bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 15);
    // 300 is 0x012C, so the low byte 2C comes first and 01 follows it.
    EXPECT_EQ(bytes[8], 0x2C);
    EXPECT_EQ(bytes[9], 0x01);
    // The crossing's y is -2, or FFFFFFFE: FE in its lowest byte at 16 and FF in its highest at
    // 19.
    EXPECT_EQ(bytes[16], 0xFE);
    EXPECT_EQ(bytes[19], 0xFF);
    // The constructor was given no border point, so the border starts at byte 24 with its unset
    // value of -1.
    EXPECT_EQ(bytes[24], 0xFF);
    const CAdjacency back = CAdjacency::FromBytes(bytes);
    EXPECT_EQ(back.m_type, 1);
    EXPECT_EQ(back.m_neighbour, 15);
    EXPECT_EQ(back.m_through, 300);
    EXPECT_EQ(back.m_crossing, CPoint(100, -2));
    // The cost is compared as a raw number, so the round trip is exact and no fixed-point rounding
    // can hide a difference.
    EXPECT_EQ(back.m_cost.GetRaw(), 1500);
    EXPECT_EQ(back.m_border, CPoint(-1, -1));
}

TEST(AdjacencyTest, BitmapRuleFindsSideContactOnlyAndDoesNotWrap) {
    CMapFolder folder("bitmaprule");
    // 1 and 2 share a side; 3 touches 2 only at a corner; 4 and 5 meet only across the left and
    // right edges; 6 touches nothing; '?' pixels (province 0) never make neighbours.
    folder.DrawProvinces({"4#112##5", "4#122##5", "#####3#5", "6##??###"}, 8);
    folder.SetCounts(8, 8);
    std::unique_ptr<CMap> map(folder.Load());
    // The two provinces touch along several pixel sides, yet each appears once in the other's
    // list.
    EXPECT_EQ(Neighbours(*map, 1), std::vector<int32_t>({2}));
    EXPECT_EQ(Neighbours(*map, 2), std::vector<int32_t>({1}));
    EXPECT_TRUE(Neighbours(*map, 3).empty());
    // On every row they share, 4 lies in the first column and 5 in the last, so a scan that ran
    // over the row's end would link them.
    EXPECT_TRUE(Neighbours(*map, 4).empty());
    EXPECT_TRUE(Neighbours(*map, 5).empty());
    EXPECT_TRUE(Neighbours(*map, 0).empty());
    const CAdjacency* a = Find(*map, 1, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_type, CAdjacency::TYPE_LAND);
    EXPECT_EQ(a->m_through, 0);
    EXPECT_EQ(a->m_border, CPoint(-1, -1));
    // The logged list puts a space after each id, so the line ends in a space before the newline.
    EXPECT_EQ(folder.LinesWith("Adjacencies for 1 ==> 2 \n").size(), 1u);
    EXPECT_EQ(folder.LinesWith("Adjacencies for 6 ==> NONE\n").size(), 1u);
    EXPECT_EQ(folder.LinesWith("Adjacencies for 0 ==> NONE\n").size(), 1u);
}

TEST(AdjacencyTest, BitmapRuleListsNeighboursInPixelOrder) {
    CMapFolder folder("pixelorder");
    folder.DrawProvinces({"3111", "2114", "5555"}, 8);
    folder.SetCounts(8, 8);
    std::unique_ptr<CMap> map(folder.Load());
    // Province 1's pixels row by row, directions +x, -x, +y, -y.
    EXPECT_EQ(Neighbours(*map, 1), std::vector<int32_t>({3, 4, 2, 5}));
    // The leftmost 5 lies under 2, so scanning 5 alone would give 2, 1, 4. That 1 comes first
    // shows that the order in which the provinces are handled counts too.
    EXPECT_EQ(Neighbours(*map, 5), std::vector<int32_t>({1, 2, 4}));
}

TEST(AdjacencyTest, TableAddsCrossingsAndRetypesBorders) {
    CMapFolder folder("table");
    folder.DrawProvinces({"12#3#4", "12#3#4"}, 8);
    folder.SetCounts(8, 8);
    folder.Write("adjacencies.csv",
                 "From;To;Type;Through;x1;y1;x2;y2;Comment\n"
                 "3;4;sea;7;100;200;110;205;new crossing\n"
                 "1;2;sea;7;1;1;1;1;existing border\n"
                 "\n"
                 "0;3;river;0;0;0;0;0;a row starting with 0 is passed over\n"
                 "2;3;Sea;0;5;5;6;6;capital letter: land\n"
                 "4;5;impassable;0;0;0;0;0\n"
                 "5;6;river;0;0;0;0;0\n"
                 "-1;-1;;-1;-1;-1;-1;-1\n"
                 "1;6;sea;0;0;0;0;0;after the end\n");
    std::unique_ptr<CMap> map(folder.Load());
    // 3 and 4 do not touch in the drawing, so this link can come from the table alone. The row's
    // first point goes to the direction it names.
    const CAdjacency* crossing = Find(*map, 3, 4);
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->m_type, CAdjacency::TYPE_SEA);
    EXPECT_EQ(crossing->m_through, 7);
    EXPECT_EQ(crossing->m_crossing, CPoint(100, 200));
    EXPECT_EQ(crossing->m_border, CPoint(-1, -1));
    ASSERT_NE(Find(*map, 4, 3), nullptr);
    // The way back gets the row's second point, x2 and y2, with the same type.
    EXPECT_EQ(Find(*map, 4, 3)->m_crossing, CPoint(110, 205));
    EXPECT_EQ(Find(*map, 4, 3)->m_type, CAdjacency::TYPE_SEA);

    // The existing border takes type and through on both sides; its points stay.
    EXPECT_EQ(Find(*map, 1, 2)->m_type, CAdjacency::TYPE_SEA);
    EXPECT_EQ(Find(*map, 2, 1)->m_type, CAdjacency::TYPE_SEA);
    EXPECT_EQ(Find(*map, 2, 1)->m_through, 7);
    // The row's points of 1 are not taken over, because the link already existed from the bitmap.
    EXPECT_EQ(Find(*map, 2, 1)->m_crossing, CPoint(0, 0));

    EXPECT_EQ(Find(*map, 3, 0), nullptr);
    // Type words are matched by case: "Sea" is not "sea", and the link is made as land instead of
    // being refused.
    EXPECT_EQ(Find(*map, 2, 3)->m_type, CAdjacency::TYPE_LAND);
    // 5 and 6 are never drawn but lie below the count of 8, so the table can link them. These rows
    // also show that the comment field may be missing.
    EXPECT_EQ(Find(*map, 5, 4)->m_type, CAdjacency::TYPE_IMPASSABLE);
    EXPECT_EQ(Find(*map, 6, 5)->m_type, CAdjacency::TYPE_RIVER);
    // The row with a negative first field ends the table, and nothing after it is read. A first
    // field of 0 or a blank line is merely passed over.
    EXPECT_EQ(Find(*map, 1, 6), nullptr);
    EXPECT_TRUE(folder.LinesWith("ends without").empty());
}

TEST(AdjacencyTest, BadTableRowsAreLoggedAndSkipped) {
    struct SCase {
        const char* name;
        const char* table;
        const char* logFragment;
        bool linked;  // 1 and 3 linked afterwards
    };
    // The first line is a heading and is not read as a row. A missing end row is logged but keeps
    // the rows already read, even a last one without a line break, while a row that stops short of
    // its eight fields is dropped. An unknown province costs its own row alone, as the good row
    // after it still links 1 and 3. 99999999999 does not fit 32 bits and must not wrap round to
    // some valid id.
    const SCase cases[] = {
        {"noterminator", "h\n1;3;sea;0;0;0;0;0\n", "ends without a row whose first field is negative", true},
        {"noterminatornoline", "h\n1;3;sea;0;0;0;0;0", "ends without a row whose first field is negative",
         true},
        {"cutoff", "h\n1;3;sea;0;0", "is cut off by the end of the file", false},
        {"pasttable", "h\n1;99;sea;0;0;0;0;0\n1;3;sea;0;0;0;0;0\n-1\n",
         "names a province that does not exist", true},
        {"hugefrom", "h\n99999999999;3;sea;0;0;0;0;0\n1;3;sea;0;0;0;0;0\n-1\n",
         "names a province that does not exist", true},
        {"empty", "", "ends without a row whose first field is negative", false},
    };
    for (const SCase& c : cases) {
        CMapFolder folder(std::string("badtable_") + c.name);
        folder.DrawProvinces({"1#3", "1#3"}, 8);
        folder.Write("adjacencies.csv", c.table);
        std::unique_ptr<CMap> map(folder.Load());
        EXPECT_EQ(folder.LinesWith(c.logFragment).size(), 1u) << c.name;
        EXPECT_EQ(Find(*map, 1, 3) != nullptr, c.linked) << c.name;
        // A row is taken or dropped for both directions together, so no one-sided link may remain.
        EXPECT_EQ(Find(*map, 3, 1) != nullptr, c.linked) << c.name;
    }
}

TEST(AdjacencyTest, FreshCacheReplacesTheBitmapRule) {
    CMapFolder folder("freshcache");
    folder.DrawProvinces({"1122", "1122"}, 4);
    folder.SetCounts(4, 4);
    // The cache says 1 borders 3 (which the bitmap does not show) and not 2.
    WriteFreshCache(folder, Int32(0) + Int32(1) + Record(3) + Int32(0) + Int32(1) + Record(1));
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_FALSE(map->IsCacheStaleFlagSet());
    // The bitmap rule logs a line for each province, so the lack of them shows that it did not
    // run.
    EXPECT_TRUE(folder.LinesWith("Adjacencies for").empty());
    // The cache holds a count for each province from 0 up, followed by that many records. Here the
    // counts are 0, 1, 0 and 1, so 1 and 3 name each other and 2, which the bitmap would link to
    // 1, has none.
    EXPECT_EQ(Neighbours(*map, 1), std::vector<int32_t>({3}));
    EXPECT_EQ(Neighbours(*map, 3), std::vector<int32_t>({1}));
    EXPECT_TRUE(Neighbours(*map, 2).empty());
}

TEST(AdjacencyTest, StaleOrMissingCacheIsNotUsed) {
    // The cache claims 3 as the neighbour of 1 where the bitmap shows 2, so the result tells which
    // of them was used.
    const std::string cache = Int32(0) + Int32(1) + Record(3) + Int32(0) + Int32(1) + Record(1);
    for (const char* source : {"definition.csv", "default.map", "provinces.bmp", "adjacencies.csv",
                               "positions.txt", "terrain.txt", "terrain.bmp", "topology.bmp", "cache/time"}) {
        // The slash in "cache/time" would not do in a folder name, so that case gets a plain one.
        CMapFolder folder(std::string("stale_") + (std::string(source) == "cache/time" ? "time" : source));
        folder.DrawProvinces({"1122", "1122"}, 4);
        folder.SetCounts(4, 4);
        WriteFreshCache(folder, cache);
        // The time file is what the sources are compared with, so its case is its absence; the
        // sources are made newer than it instead.
        if (std::string(source) == "cache/time")
            folder.Remove(source);
        else
            folder.Touch(source, 120);
        std::unique_ptr<CMap> map(folder.Load());
        EXPECT_TRUE(map->IsCacheStaleFlagSet()) << source;
        EXPECT_EQ(Neighbours(*map, 1), std::vector<int32_t>({2})) << source;
        EXPECT_FALSE(folder.LinesWith("Adjacencies for").empty()) << source;
    }
    // A source missing altogether also makes the cache stale.
    CMapFolder folder("stale_nopositions");
    folder.DrawProvinces({"1122", "1122"}, 4);
    folder.SetCounts(4, 4);
    WriteFreshCache(folder, cache);
    folder.Remove("positions.txt");
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_TRUE(map->IsCacheStaleFlagSet());
    // Files the freshness test does not look at may be newer.
    CMapFolder other("stale_climate");
    other.DrawProvinces({"1122", "1122"}, 4);
    other.SetCounts(4, 4);
    WriteFreshCache(other, cache);
    // This file is as new as the sources above that made the cache stale, but the cache must stay
    // in use.
    other.Touch("climate.txt", 120);
    std::unique_ptr<CMap> fresh(other.Load());
    EXPECT_FALSE(fresh->IsCacheStaleFlagSet());
}

TEST(AdjacencyTest, DamagedCacheIsLoggedAndTheBitmapRuleFillsIn) {
    struct SCase {
        const char* name;
        std::string cache;
        const char* logFragment;
        std::vector<int32_t> neighboursOfOne;
    };
    // A count is checked against the bytes left in the file before its records are read: in the
    // half record case, 1 record needs 32 bytes and 10 remain, and the huge count must not lead to
    // a huge read or allocation. Records read before the damage are kept, and the bitmap's
    // neighbours are added behind them, giving 3 and then 2. The unknown province 77 is different:
    // its record is dropped and reading goes on to the end, so the bitmap is not consulted and 1
    // keeps 3 alone.
    const SCase cases[] = {
        // Province 1's record to 3 is read; the count of 2 is missing: the bitmap adds 2 to 1.
        {"truncated", Int32(0) + Int32(1) + Record(3), "File exception:\n", {3, 2}},
        {"halfrecord",
         Int32(0) + Int32(1) + Record(3) + Int32(1) + Record(1).substr(0, 10),
         "has a bad count 1",
         {3, 2}},
        {"negative", Int32(0) + Int32(-5), "has a bad count -5", {2}},
        {"huge", Int32(0) + Int32(0x7FFFFFFF) + Record(3), "has a bad count 2147483647", {2}},
        {"pasttable",
         Int32(0) + Int32(2) + Record(3) + Record(77) + Int32(0) + Int32(0) + Int32(0),
         "lists province 77, which does not exist",
         {3}},
        {"empty", "", "File exception:\n", {2}},
    };
    for (const SCase& c : cases) {
        CMapFolder folder(std::string("damaged_") + c.name);
        folder.DrawProvinces({"1122", "1122"}, 4);
        folder.SetCounts(4, 4);
        WriteFreshCache(folder, c.cache);
        std::unique_ptr<CMap> map(folder.Load());
        // Freshness is judged by file times and not by content, so a damaged cache does not raise
        // the stale flag.
        EXPECT_FALSE(map->IsCacheStaleFlagSet()) << c.name;
        EXPECT_EQ(folder.LinesWith(c.logFragment).size(), 1u) << c.name;
        EXPECT_EQ(Neighbours(*map, 1), c.neighboursOfOne) << c.name;
    }
}

TEST(AdjacencyTest, WrittenCacheReadsBackToTheSameAdjacencies) {
    CMapFolder folder("roundtrip");
    folder.DrawProvinces({"112233", "145563", "777777"}, 8);
    folder.SetCounts(8, 8);
    std::unique_ptr<CMap> built(folder.Load());
    std::vector<std::vector<int32_t>> expected;
    // The ids are copied out because the first map is destroyed before the second is loaded.
    for (int32_t id = 0; id < 8; ++id) expected.push_back(Neighbours(*built, id));
    // The top row gives 2 to the right and 4 below, and the pixel under the first one gives 7
    // below it.
    EXPECT_EQ(expected[1], std::vector<int32_t>({2, 4, 7}));
    // This path includes the map folder, while the paths given to the folder helper start inside
    // it.
    ASSERT_TRUE(built->WriteAdjacencyCache("map/cache/adjacencies.bin"));
    built.reset();
    folder.Write("cache/time", "");
    folder.Touch("cache/time", 60);
    // The first load ran the bitmap rule and logged its lines; they have to go, or the check below
    // would find them and fail.
    folder.GetLines().clear();
    std::unique_ptr<CMap> cached(folder.Load());
    EXPECT_FALSE(cached->IsCacheStaleFlagSet());
    EXPECT_TRUE(folder.LinesWith("Adjacencies for").empty());
    // A file with too few counts or records would end in this exception, so its absence shows that
    // the writer covered all the provinces.
    EXPECT_TRUE(folder.LinesWith("File exception").empty());
    for (int32_t id = 0; id < 8; ++id) EXPECT_EQ(Neighbours(*cached, id), expected[id]) << id;
}
