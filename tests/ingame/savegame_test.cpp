// Saving from the in-game screen: typed and suggested names, the autosave schedule and its files, the F11
// and F12 requests with their numbering and cooldowns, and the map picture's scaling, on a recording host
// in a scratch working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/color.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/mappicture.h"
#include "source/ingame/savegamenames.h"
#include "source/titles/landedtitle.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/testclock.h"

namespace {

namespace fs = std::filesystem;

// Runs the in-game screen's save code and map picture builder without the game. SaveNameTest and
// MapPictureTest call free functions and compare results, the latter feeding BuildMapPicture from
// CStripeSource. SaveGameTest drives a CGameIdler over CSavingHost, which writes real files and
// records the calls; a test then reads the host's vectors, the files and the captured log lines.
// An autosave takes a fixed order of calls: CheckAutosave or SetAutosaveRequest raises the
// request, a first SaveGame shows the notice, a second writes. SetUp must enter the scratch
// directory and reset the cooldowns before an idler runs.
std::string ReadFile(const std::string& path) {
    std::ifstream in(platform::DiscPath(path), std::ios::binary);
    // A file that cannot be opened yields an empty string, so a comparison with an expected "save
    // 1" fails in the test instead of throwing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
    const fs::path disc = platform::DiscPath(path);
    // The scratch directory starts empty, so folders such as "save games" come into being with the
    // first file written to them.
    fs::create_directories(disc.parent_path());
    // The stream is a temporary, destroyed at the end of this statement. The file is therefore
    // flushed and closed before the caller renames or reads it.
    std::ofstream(disc, std::ios::binary) << text;
}

// A host that writes "save <n>" files, knows a date and counts what the screen asks of it.
class CSavingHost : public CStubIdlerHost {
public:
    // Only records the command. Nothing is delivered back to the idler, so a test that plays the
    // command's arrival has to call SetAutosaveRequest itself.
    void PostAutosave() override { posted.push_back("doautosave yes"); }
    void PostAutosaveEnd() override { posted.push_back("doautosave no"); }
    bool IsHost() const override { return host; }
    // CDate counts months from 0 and this call answers from 1: the default date 1570.3.5 holds
    // month 2 and gives 3.
    int32_t GetMonth() const override { return date.GetMonth() + 1; }
    int32_t GetYear() const override { return date.GetYear(); }
    int32_t GetAutosaveSetting() const override { return autosave; }

    // The counter in the file's text rises only on a write that goes ahead, so "save 1" and "save
    // 2" tell which write a file came from. With failWrites set it returns before touching the
    // disc, and neither saves nor written changes.
    bool WriteGameSave(const std::string& path, std::string& error) override {
        if (failWrites) {
            error = "disc full";
            return false;
        }
        // As the game's writer does: a temporary file renamed into place.
        WriteFile(path + ".tmp", "save " + std::to_string(++saves));
        // The rename replaces an existing target, which is how a second autosave takes over the
        // name autosave.kdv.
        fs::rename(platform::DiscPath(path + ".tmp"), platform::DiscPath(path));
        written.push_back(path);
        return true;
    }
    void GetDate(CDate& out) const override { out = date; }
    void SetCursor(int32_t cursor) override { cursors.push_back(cursor); }
    SAutosaveSwitches GetAutosaveSwitches() const override { return switches; }
    bool IsTutorialActive() const override { return tutorial; }
    std::string GetSaveFolder() const override { return folder; }
    std::string GetPlayerTitleName() const override { return "Kumo Bay"; }
    // Two bytes are enough, since the tests here only ask whether the picture exists. A failure
    // leaves no file and hands back the text that the log line is expected to carry.
    bool SaveBackBuffer(const std::string& path, std::string& error) override {
        if (failShots) {
            error = "no back buffer";
            return false;
        }
        WriteFile(path, "BM");
        return true;
    }

    bool host = true;
    // Setting 3 is due in January only, so the tests that call CheckAutosave move the default
    // March date to 1571.1.1 or pick another setting.
    int32_t autosave = 3;
    bool tutorial = false;
    bool failWrites = false;
    bool failShots = false;
    CDate date = CDate("1570.3.5");
    SAutosaveSwitches switches;
    std::string folder = "save games\\";
    int saves = 0;
    // Paths exactly as the idler passed them, in order, successful writes only. An empty list
    // therefore means that no save was completed.
    std::vector<std::string> written;
    std::vector<std::string> posted;
    std::vector<int32_t> cursors;
};

class SaveGameTest : public ::testing::Test {
protected:
    // The old working directory is noted before it changes, so that TearDown can return to it. The
    // folder carries the test's name, which keeps the tests of this fixture apart, and is emptied
    // first in case an aborted run left files that would shift the picture numbers.
    void SetUp() override {
        m_previous = fs::current_path();
        m_scratch =
            fs::temp_directory_path() /
            ("savegame_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
        fs::current_path(m_scratch);
        SetLogSink(new CLineSink(&m_lines));
        // The cooldowns are reset through a static call and outlive a single idler; left alone, a
        // picture taken in one test could swallow the request of the next.
        CGameIdler::ResetPictureCooldowns();
    }
    void TearDown() override {
        // The sink holds a pointer to m_lines, so it is detached before the fixture and its vector
        // go away.
        SetLogSink(nullptr);
        // Leaves the scratch folder before deleting it, as some systems refuse to remove a current
        // directory.
        fs::current_path(m_previous);
        fs::remove_all(m_scratch);
    }
    // The idler works on the fixture's own host and clock, so a test may change m_host's fields
    // after this call and the idler sees the new values.
    std::unique_ptr<CGameIdler> MakeIdler(bool multiplayer = false) {
        return std::make_unique<CGameIdler>(m_host, m_clock, multiplayer);
    }
    bool Exists(const std::string& path) const { return fs::exists(platform::DiscPath(path)); }

    fs::path m_previous;
    fs::path m_scratch;
    std::vector<SLogLine> m_lines;
    CSavingHost m_host;
    testclock::CTestClock m_clock;
};

TEST(SaveNameTest, TypedNamesGetTheExtensionOrAreRefused) {
    // Outer whitespace is trimmed before the checks. The extension counts as present only in lower
    // case and after at least one character, hence ".kdv.kdv" and "MYSAVE.KDV.kdv". Separators, a
    // colon, two dots in a row and control characters left after trimming refuse the whole name;
    // they are not stripped out of it.
    const struct {
        const char* typed;
        ESaveNameResult result;
        const char* file;
    } cases[] = {
        {"mysave", SAVE_NAME_OK, "mysave.kdv"},
        {"mysave.kdv", SAVE_NAME_OK, "mysave.kdv"},
        {"my.save", SAVE_NAME_OK, "my.save.kdv"},
        {".kdv", SAVE_NAME_OK, ".kdv.kdv"},
        {"MYSAVE.KDV", SAVE_NAME_OK, "MYSAVE.KDV.kdv"},
        {" \t kumo bay \r\n", SAVE_NAME_OK, "kumo bay.kdv"},
        {"   \t\n", SAVE_NAME_EMPTY, ""},
        {"", SAVE_NAME_EMPTY, ""},
        {"sub/name", SAVE_NAME_REFUSED, ""},
        {"..\\..\\settings", SAVE_NAME_REFUSED, ""},
        {"c:name", SAVE_NAME_REFUSED, ""},
        {"two..dots", SAVE_NAME_REFUSED, ""},
        {"bell\a", SAVE_NAME_REFUSED, ""},
        {"tab\tinside", SAVE_NAME_REFUSED, ""},
    };
    for (const auto& entry : cases) {
        // Starts with text in it so that the empty and refused cases prove the output is cleared,
        // not merely left untouched.
        std::string file = "left over";
        EXPECT_EQ(MakeSaveFileName(entry.typed, file), entry.result) << entry.typed;
        EXPECT_EQ(file, entry.file) << entry.typed;
    }
    // 255 bytes with the extension are allowed; one more is not.
    std::string file;
    // 251 letters and the four characters of ".kdv" make 255; the 252 letters below make 256 and
    // are refused.
    EXPECT_EQ(MakeSaveFileName(std::string(251, 'a'), file), SAVE_NAME_OK);
    EXPECT_EQ(file.size(), 255u);
    EXPECT_EQ(MakeSaveFileName(std::string(252, 'a'), file), SAVE_NAME_REFUSED);
    // Bytes above 127 (the game's single-byte letters) are names like any other.
    EXPECT_EQ(MakeSaveFileName("H\xF6jo", file), SAVE_NAME_OK);
}

TEST(SaveNameTest, SuggestedNamesFoldersAndShownNames) {
    // Only the first space of the title becomes an underscore, as "mp_Kumo_Bay Clan" shows below.
    // Month and day are padded to two digits, and the flag puts "mp_" in front.
    EXPECT_EQ(MakeSuggestedSaveName("A B", CDate("1570.3.5"), false), "A_B1570_03_05");
    EXPECT_EQ(MakeSuggestedSaveName("Kumo Bay Clan", CDate("1467.11.21"), true),
              "mp_Kumo_Bay Clan1467_11_21");
    EXPECT_EQ(MakeSuggestedSaveName("", CDate("1467.1.1"), false), "1467_01_01");
    EXPECT_EQ(GetSaveFolderFor(""), "save games\\");
    EXPECT_EQ(GetSaveFolderFor("sakura"), "mod\\sakura\\save games\\");
    EXPECT_EQ(GetSaveDisplayName("old.kdv"), "old");
    // A doubled extension goes entirely, while a name without the extension, such as notes.txt, is
    // shown unchanged.
    EXPECT_EQ(GetSaveDisplayName("a.kdv.kdv"), "a");
    EXPECT_EQ(GetSaveDisplayName("notes.txt"), "notes.txt");
    EXPECT_EQ(GetAutosaveFileName(false, CDate("1570.3.5")), "autosave.kdv");
    // The date in a kept autosave's name is not padded (1570.3.5), unlike the picture name below,
    // which runs year, month and day together as 14670305.
    EXPECT_EQ(GetAutosaveFileName(true, CDate("1570.3.5")), "autosave1570.3.5.kdv");
    EXPECT_EQ(GetAutosavePictureName(CDate("1467.3.5")), "Screenshots\\autosave14670305.bmp");
}

TEST(SaveNameTest, TheScheduleByMonthAndYear) {
    // Setting 1 is due in a month that 2 and 3 skip, 2 in months 0 and 6, 3 in month 0 alone.
    // Setting 4 also looks at the year: month 0 of 1570 is due, month 0 of 1571 is not. Settings
    // outside this range, here 5 and -1, are never due, the same as 0.
    const struct {
        int32_t setting;
        int32_t month;  // from 0
        int32_t year;
        bool due;
    } cases[] = {
        {0, 0, 1570, false},  {1, 4, 1571, true},  {2, 0, 1571, true},  {2, 6, 1571, true},
        {2, 5, 1571, false},  {2, 7, 1571, false}, {3, 0, 1571, true},  {3, 6, 1571, false},
        {4, 0, 1570, true},   {4, 0, 1571, false}, {4, 6, 1575, false}, {5, 0, 1570, false},
        {-1, 0, 1570, false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(IsAutosaveDue(entry.setting, entry.month, entry.year), entry.due)
            << entry.setting << " " << entry.month << " " << entry.year;
    }
}

TEST(SaveNameTest, NumberedNamesTakeTheFirstGapAndGiveUpWhenAllAreTaken) {
    std::vector<std::string> taken{"p1.bmp", "p3.bmp"};
    const auto exists = [&taken](const std::string& name) {
        for (const std::string& t : taken)
            if (t == name) return true;
        return false;
    };
    EXPECT_EQ(ChooseNumberedName("p", exists), "p2.bmp");
    // With every name taken the search has to stop by itself and answer with an empty string; an
    // unbounded one would never return here.
    EXPECT_EQ(ChooseNumberedName("p", [](const std::string&) { return true; }), "");
}

TEST_F(SaveGameTest, HalfYearScheduleSavesOnTheFirstOfJanuaryAndJuly) {
    m_host.autosave = 2;
    auto idler = MakeIdler();
    std::vector<std::string> due;
    for (int32_t month = 0; month < 12; ++month) {
        // The date is rebuilt each round before the month is set. Months run from 0, so month 6
        // gives 1571.7.1.
        m_host.date = CDate("1571.1.1");
        m_host.date.SetMonth(month);
        idler->CheckAutosave();
        // CheckAutosave also withdraws a request when the month is not due. If January's request
        // stayed up, February to June would land in the list as well.
        if (idler->IsAutosaveRequested()) due.push_back(m_host.date.ToString());
    }
    EXPECT_EQ(due, (std::vector<std::string>{"1571.1.1", "1571.7.1"}));
    // While a tutorial is asked for or runs no autosave is due, and an earlier request is dropped.
    m_host.date = CDate("1572.1.1");
    idler->CheckAutosave();
    EXPECT_TRUE(idler->IsAutosaveRequested());
    m_host.tutorial = true;
    idler->CheckAutosave();
    EXPECT_FALSE(idler->IsAutosaveRequested());
}

TEST_F(SaveGameTest, AnAutosaveShowsItsNoticeThenWritesWithABackup) {
    auto idler = MakeIdler();
    m_host.date = CDate("1571.1.1");
    idler->CheckAutosave();
    ASSERT_TRUE(idler->IsAutosaveRequested());
    // The first call changes only the notice and the cursor. The file is written by the second
    // call, which also clears the request and sets the cursor back to 0.
    idler->SaveGame();
    EXPECT_TRUE(idler->IsAutosaving());
    EXPECT_TRUE(m_host.written.empty());
    idler->SaveGame();
    EXPECT_FALSE(idler->IsAutosaving());
    EXPECT_FALSE(idler->IsAutosaveRequested());
    EXPECT_EQ(m_host.written, (std::vector<std::string>{"save games\\autosave.kdv"}));
    EXPECT_EQ(m_host.cursors, (std::vector<int32_t>{1, 0}));
    // The first autosave of a game finds no earlier one: logged, no backup.
    EXPECT_EQ(CountLinesContaining(m_lines, "Can not find an old autosave"), 1);
    EXPECT_FALSE(Exists("save games\\oldautosave.kdv"));
    // The next one keeps the first as the backup.
    idler->SetAutosaveRequest(true);
    idler->SaveGame();
    idler->SaveGame();
    EXPECT_EQ(ReadFile("save games\\autosave.kdv"), "save 2");
    EXPECT_EQ(ReadFile("save games\\oldautosave.kdv"), "save 1");
    // Making the backup must not leave a temporary file beside it.
    EXPECT_FALSE(Exists("save games\\oldautosave.kdv.tmp"));
    // In single player CheckAutosave raises the request directly, so no doautosave command is
    // posted at either end.
    EXPECT_TRUE(m_host.posted.empty());
}

TEST_F(SaveGameTest, KeepAllWritesDatedFilesAndAMapPictureRequestFollows) {
    m_host.switches.keepAll = true;
    m_host.switches.saveMap = true;
    auto idler = MakeIdler();
    m_host.date = CDate("1571.7.1");
    // July is not due under the default setting 3, so the request is raised by hand instead of
    // through CheckAutosave.
    idler->SetAutosaveRequest(true);
    idler->SaveGame();
    idler->SaveGame();
    EXPECT_EQ(m_host.written, (std::vector<std::string>{"save games\\autosave1571.7.1.kdv"}));
    // A dated name does not overwrite the previous autosave, so no backup copy is made.
    EXPECT_FALSE(Exists("save games\\oldautosave.kdv"));
    EXPECT_EQ(idler->GetMapPictureRequest(), 2);
}

TEST_F(SaveGameTest, InMultiplayerOnlyTheHostWritesAndPostsTheEnd) {
    // The idler is created while the host flag is still true and must nevertheless act as a client
    // below: the role is asked for when it is needed, not stored at construction.
    auto client = MakeIdler(true);
    m_host.host = false;
    m_host.date = CDate("1571.1.1");
    client->CheckAutosave();
    EXPECT_TRUE(m_host.posted.empty());
    // The host's doautosave yes arrives: the notice stays until its doautosave no.
    client->SetAutosaveRequest(true);
    // Two calls would be enough to write the file in single player; five show that a client keeps
    // waiting and writes nothing.
    for (int frame = 0; frame < 5; ++frame) client->SaveGame();
    EXPECT_TRUE(client->IsAutosaving());
    EXPECT_TRUE(m_host.written.empty());
    client->SetAutosaveRequest(false);
    EXPECT_FALSE(client->IsAutosaving());

    auto host = MakeIdler(true);
    m_host.host = true;
    // In multiplayer a due date only posts the command. The request stays down until the command
    // comes back, which SetAutosaveRequest plays below.
    host->CheckAutosave();
    EXPECT_EQ(m_host.posted, (std::vector<std::string>{"doautosave yes"}));
    EXPECT_FALSE(host->IsAutosaveRequested());
    host->SetAutosaveRequest(true);
    host->SaveGame();
    host->SaveGame();
    EXPECT_EQ(m_host.written.size(), 1u);
    EXPECT_EQ(m_host.posted.back(), "doautosave no");
}

TEST_F(SaveGameTest, AFailedWriteIsLoggedAndNotRetried) {
    m_host.failWrites = true;
    auto idler = MakeIdler();
    idler->SetAutosaveRequest(true);
    idler->SaveGame();
    idler->SaveGame();
    // The part after "File exception: " is the error text the host handed back.
    EXPECT_EQ(CountLinesContaining(m_lines, "Failed to write save file File exception: disc full"), 1);
    // The request is cleared even though nothing was written; otherwise the following frames would
    // try again and log again.
    EXPECT_FALSE(idler->IsAutosaveRequested());
    EXPECT_EQ(m_host.cursors.back(), 0);
}

TEST_F(SaveGameTest, ManualSavesByTypedName) {
    auto idler = MakeIdler();
    // Built from the host's title "Kumo Bay" and the date 1570.3.5, without "mp_" because this
    // idler is single player.
    EXPECT_EQ(idler->GetSuggestedSaveName(), "Kumo_Bay1570_03_05");
    // A blank name is ignored silently, while a refused one, as below, leaves a notice and a log
    // line. Neither reaches the host's writer.
    idler->SaveAs("  \t ");
    EXPECT_TRUE(m_host.written.empty());
    EXPECT_EQ(idler->GetPopupCount(), 0);
    idler->SaveAs("../outside");
    EXPECT_TRUE(m_host.written.empty());
    EXPECT_EQ(idler->GetNotice(), "SAVE_NAME_REFUSED");
    EXPECT_EQ(CountLinesContaining(m_lines, "Refused save name '../outside'"), 1);
    idler->SaveAs("spring");
    EXPECT_EQ(m_host.written, (std::vector<std::string>{"save games\\spring.kdv"}));
    // An existing name asks first; without a GUI the question has no window and is dropped at the
    // next poll, writing nothing.
    idler->SaveAs("spring.kdv");
    // "spring" and "spring.kdv" lead to the same file, so typing the extension does not get round
    // the question.
    EXPECT_EQ(idler->GetPopupCount(), 1);
    idler->UpdatePopups();
    EXPECT_EQ(idler->GetPopupCount(), 0);
    EXPECT_EQ(m_host.written.size(), 1u);
}

TEST_F(SaveGameTest, TheSaveListHoldsSaveFilesOldestFirst) {
    m_host.folder = "mod\\sakura\\save games\\";
    auto idler = MakeIdler();
    // The folder does not exist yet, which counts as an empty list and not as an error.
    EXPECT_TRUE(idler->ListSaveGames().empty());
    WriteFile("mod\\sakura\\save games\\b.kdv", "b");
    WriteFile("mod\\sakura\\save games\\a.kdv", "a");
    WriteFile("mod\\sakura\\save games\\notes.txt", "n");
    const fs::path older = platform::DiscPath("mod\\sakura\\save games\\b.kdv");
    // Makes b.kdv an hour older, so the expected order differs from the alphabetical one and does
    // not hang on two writes getting distinct timestamps.
    fs::last_write_time(older, fs::last_write_time(older) - std::chrono::hours(1));
    EXPECT_EQ(idler->ListSaveGames(), (std::vector<std::string>{"b.kdv", "a.kdv"}));
}

TEST_F(SaveGameTest, F11IsOneKeyAndItsCooldownDropsRepeats) {
    auto idler = MakeIdler();
    // The character record of "z" carries 122 as well: no screenshot.
    idler->QueueInputEvent(CInputEvent(CKeyInput(122, CKeyInput::MESSAGE_CHARACTER)));
    // 123 is the character code of "{" and, as a key code, F12, so the same confusion is possible
    // here.
    idler->QueueInputEvent(CInputEvent(CKeyInput(123, CKeyInput::MESSAGE_CHARACTER)));
    idler->Update(false);
    EXPECT_FALSE(Exists("Screenshots\\kaldera_1.bmp"));
    EXPECT_FALSE(idler->WasScreenshotTaken());
    // F11 in two frames running makes one file.
    WriteFile("Screenshots\\kaldera_1.bmp", "old");
    WriteFile("Screenshots\\kaldera_3.bmp", "old");
    // The first press takes number 2, the gap between the two files written above. The second
    // falls into the cooldown, and WasScreenshotTaken speaks for the current frame only, so it
    // turns false again.
    for (int frame = 0; frame < 2; ++frame) {
        idler->QueueInputEvent(CInputEvent(CKeyInput(122, CKeyInput::MESSAGE_KEY_DOWN)));
        idler->Update(false);
        EXPECT_EQ(idler->WasScreenshotTaken(), frame == 0);
    }
    EXPECT_TRUE(Exists("Screenshots\\kaldera_2.bmp"));
    // 4 would be the next free number if the second press had counted.
    EXPECT_FALSE(Exists("Screenshots\\kaldera_4.bmp"));
    EXPECT_EQ(CountLinesContaining(m_lines, "Screenshot taken: Screenshots\\kaldera_2.bmp"), 1);
    // Ten frames after the picture the key works again; a failure is logged and still noticed.
    for (int frame = 0; frame < 8; ++frame) idler->Update(false);
    // Counted from the picture, the loop's second frame, the eight updates and the direct
    // TakeScreenshot below make ten frames.
    m_host.failShots = true;
    idler->RequestScreenshot();
    idler->TakeScreenshot();
    EXPECT_TRUE(idler->WasScreenshotTaken());
    EXPECT_EQ(CountLinesContaining(m_lines, "Failed taking screenshot: no back buffer"), 1);
}

TEST_F(SaveGameTest, AllScreenshotNumbersTakenDropsTheRequest) {
    // The host reports every name taken.
    class CFullHost : public CSavingHost {
    public:
        bool FileExists(const std::string&) const override { return true; }
    } full;
    // Built directly because MakeIdler would use the fixture's host, which does not claim that
    // every name is taken.
    CGameIdler idler(full, m_clock, false);
    idler.RequestScreenshot();
    idler.TakeScreenshot();
    EXPECT_FALSE(idler.WasScreenshotTaken());
    EXPECT_EQ(CountLinesContaining(m_lines, "screenshot names are taken"), 1);
    // Dropped, not pending: the next frame tries nothing.
    idler.TakeScreenshot();
    EXPECT_EQ(CountLinesContaining(m_lines, "screenshot names are taken"), 1);
}

// A map of columns coloured by x: red = 10 x, green = 100, blue = row.
class CStripeSource : public CMapPictureSource {
public:
    CStripeSource(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    // The caller provides room for a full row of GetWidth() entries. Each is packed as 0xRRGGBB: x
    // = 5 and y = 7 give 0x326407, that is red 50, green 100, blue 7. Red stays within its byte up
    // to x = 25.
    void GetRowColours(int32_t y, uint32_t* colours) const override {
        for (int32_t x = 0; x < m_width; ++x)
            colours[x] = static_cast<uint32_t>(10 * x) << 16 | 100u << 8 | static_cast<uint32_t>(y);
    }

private:
    int32_t m_width;
    int32_t m_height;
};

// The blue, green, red bytes of a picture pixel (row 0 the top).
std::vector<int> PixelAt(const CBitmap& image, int32_t column, int32_t row) {
    // Steps by the row size because bitmap rows may be padded beyond three bytes a pixel. Nothing
    // checks the range, so column and row must lie inside the picture.
    const uint8_t* pixel = image.GetPixels() + static_cast<size_t>(row) * image.GetRowSize() + column * 3;
    return {pixel[0], pixel[1], pixel[2]};
}

// Each limit works on its own side and only shrinks: 12 x 8 with limits 20 x 2 becomes 12 x 2, not
// keeping the proportions. A limit of 0 means none, and without the switch the limits are ignored.
TEST(MapPictureTest, SizesFollowTheLimitsOnlyWithTheSwitch) {
    const CStripeSource map(12, 8);
    const struct {
        bool scaled;
        int32_t maxWidth, maxHeight;
        int32_t width, height;
    } cases[] = {
        {false, 4, 2, 12, 8}, {true, 4, 2, 4, 2},   {true, 0, 0, 12, 8},
        {true, 20, 2, 12, 2}, {true, 12, 8, 12, 8},
    };
    for (const auto& entry : cases) {
        SMapPictureLimits limits;
        limits.scaled = entry.scaled;
        limits.maxWidth = entry.maxWidth;
        limits.maxHeight = entry.maxHeight;
        std::unique_ptr<CBitmap> image = BuildMapPicture(map, limits);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), entry.width) << entry.maxWidth << " " << entry.maxHeight;
        EXPECT_EQ(image->GetHeight(), entry.height) << entry.maxWidth << " " << entry.maxHeight;
        EXPECT_EQ(image->GetBitsPerPixel(), 24);
    }
}

TEST(MapPictureTest, PixelsAverageTheirBlockAndTheTopShowsTheLastRow) {
    const CStripeSource map(12, 8);
    // Unscaled: picture row 0 is map row 7.
    std::unique_ptr<CBitmap> full = BuildMapPicture(map, SMapPictureLimits());
    EXPECT_EQ(PixelAt(*full, 5, 0), (std::vector<int>{7, 100, 50}));
    EXPECT_EQ(PixelAt(*full, 5, 7), (std::vector<int>{0, 100, 50}));
    // 12 x 8 into 4 x 2: three columns and four rows a pixel. Picture row 0 averages map rows 4..7.
    SMapPictureLimits limits;
    limits.scaled = true;
    limits.maxWidth = 4;
    limits.maxHeight = 2;
    std::unique_ptr<CBitmap> small = BuildMapPicture(map, limits);
    // Columns 3..5: red (30 + 40 + 50) / 3 = 40; rows 4..7: blue (4+5+6+7)/4 = 5.
    EXPECT_EQ(PixelAt(*small, 1, 0), (std::vector<int>{5, 100, 40}));
    // Picture row 1 covers map rows 0 to 3: (0 + 1 + 2 + 3) / 4 = 1.5, cut down to 1.
    EXPECT_EQ(PixelAt(*small, 1, 1), (std::vector<int>{1, 100, 40}));
    // A map without columns gives no picture at all, so callers have to expect null.
    EXPECT_EQ(BuildMapPicture(CStripeSource(0, 5), SMapPictureLimits()), nullptr);
}

TEST(MapPictureTest, ColoursByOwnerAndTheShiftRule) {
    CLandedTitle mine("k_mine", 1, 4);
    mine.SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    CLandedTitle theirs("k_theirs", 2, 4);
    theirs.SetColor(CColor(0.0f, 0.0f, 1.0f, 1.0f));
    // The checks go in order: an id of 0 or less is black even with an owner, then anything that
    // is not land is white, then land takes its owner's colour. With onlyPlayer set, land of
    // another owner or of none turns grey 0xA8A8A8.
    const struct {
        int32_t id;
        bool land;
        const CLandedTitle* owner;
        bool onlyPlayer;
        uint32_t colour;
    } cases[] = {
        {0, true, &mine, false, 0x000000},    {-3, true, &mine, true, 0x000000},
        {5, false, nullptr, false, 0xFFFFFF}, {5, false, &mine, true, 0xFFFFFF},
        {7, true, &mine, false, 0xFF0000},    {7, true, &theirs, false, 0x0000FF},
        {7, true, &mine, true, 0xFF0000},     {7, true, &theirs, true, 0xA8A8A8},
        {7, true, nullptr, true, 0xA8A8A8},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(MapPictureColour(entry.id, entry.land, entry.owner, &mine, entry.onlyPlayer), entry.colour)
            << entry.id << " " << entry.land << " " << entry.onlyPlayer;
    }
}

}  // namespace
