// Tests of CChecksum: the file sum, directory patterns, the display form, comparison, serialisation
// and the application's data checksum. The expected sums were computed once by an independent script.
#include "brennagardlib/core/checksum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Byte i is (first + i * step) modulo 256, so the content can be rebuilt exactly from three
// numbers. Bytes(256, 0, 1) holds each byte value once; Bytes(3000, 3, 7) runs 3, 10, 17 and so
// on, wrapping past 255.
std::string Bytes(int count, int first, int step) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((first + i * step) % 256);
    return bytes;
}

// Gives each test an empty directory of its own and records the log, so that a test can also check
// that nothing was reported.
class ChecksumTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink writes into m_lines, a member of the fixture, so TearDown has to take it out
        // before the fixture is destroyed.
        SetLogSink(new CRecordingLogSink(&m_lines));
        // The test's name is part of the path, which keeps the files of one test out of the sums
        // of another.
        m_directory =
            std::filesystem::temp_directory_path() /
            ("checksum_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left files here, and the directory tests would add
        // them to their sums.
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override {
        SetLogSink(nullptr);
        std::filesystem::remove_all(m_directory);
    }

    // Returns the full path, ready for the checksum calls. A stream does not create missing
    // directories, so the parents are made first.
    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::filesystem::path path = m_directory / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps "\n" a single byte on Windows too; a translated line end would change
        // the sums. The temporary stream closes at the end of the statement, so the file is
        // complete when the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // The folder of the directory tests: files matched by "*.txt" in either case, files of other
    // extensions, an empty file, one of several blocks, a subdirectory and a ".svn" one.
    std::string MakeFolder() {
        WriteFile("data/a.txt", "abc");
        WriteFile("data/B.TXT", "Hello, world!\n");
        WriteFile("data/c.csv", "x,y\n");
        WriteFile("data/empty.txt", "");
        WriteFile("data/big.txt", Bytes(3000, 3, 7));
        WriteFile("data/Sub/d.txt", "nested");
        WriteFile("data/Sub/e.bin", Bytes(256, 0, 1));
        WriteFile("data/.svn/f.txt", "ignored");
        return (m_directory / "data").string();
    }

    std::vector<std::string> m_lines;
    std::filesystem::path m_directory;
};

// The high 16 bits hold the plain sum of the bytes, the low 16 bits the sum of its running values,
// both reduced by 65535. For "abc" the running values are 97, 195 and 294: the high half is 294,
// the low half 97 + 195 + 294 = 586. A high half above 32767 makes the result negative, as for the
// 3000 bytes.
TEST_F(ChecksumTest, FileSums) {
    struct SCase {
        const char* m_name;
        std::string m_content;
        int32_t m_expected;
    };
    const SCase cases[] = {
        {"abc", "abc", 294 * 65536 + 586},
        {"empty", "", 0},
        {"one 255", std::string(1, '\xff'), 255 * 65536 + 255},
        // After 257 bytes of 255 both sums stand at 65535 exactly; the 258th wraps by 65535.
        {"257 x 255", std::string(257, '\xff'), -1},
        {"258 x 255", std::string(258, '\xff'), 255 * 65536 + 255},
        {"hello", "Hello, world!\n", 76752100},
        {"three blocks", Bytes(3000, 3, 7), -704022947},
        {"every byte", Bytes(256, 0, 1), 2139138730},
    };
    for (const SCase& entry : cases) {
        EXPECT_EQ(CChecksum::ComputeFileChecksum(WriteFile(entry.m_name, entry.m_content)), entry.m_expected)
            << entry.m_name;
    }
    // A missing file gives 0, the same as an empty one, and the next check shows that it is not
    // logged either.
    EXPECT_EQ(CChecksum::ComputeFileChecksum((m_directory / "missing").string()), 0);
    EXPECT_TRUE(m_lines.empty());
}

// AddFile adds the file's sum to the data part modulo 2^32. Twice 2139138730 is 4278277460, which
// reads as -16689836 in a signed 32-bit value. A missing file adds 0, and the executable part
// stays untouched.
TEST_F(ChecksumTest, AddFileWrapsAroundIn32Bits) {
    const std::string path = WriteFile("every byte", Bytes(256, 0, 1));
    CChecksum checksum("test");
    checksum.AddFile(path);
    checksum.AddFile(path);
    EXPECT_EQ(checksum.GetData(), static_cast<int32_t>(2u * 2139138730u));
    checksum.AddFile((m_directory / "missing").string());
    EXPECT_EQ(checksum.GetData(), static_cast<int32_t>(2u * 2139138730u));
    EXPECT_EQ(checksum.GetExecutable(), 0);
}

// The expected values are the sums of the matching files added together, so the order in which the
// disc lists them has no effect. For "?.txt" they are a.txt and B.TXT: 19268170 + 76752100 =
// 96020270. Adding big.txt's -704022947 gives the -608002677 of "*.txt"; empty.txt adds 0.
TEST_F(ChecksumTest, DirectoryPatterns) {
    const std::string folder = MakeFolder();
    struct SCase {
        std::string m_pattern;
        bool m_subdirectories;
        int32_t m_expected;
    };
    const SCase cases[] = {
        // a.txt, B.TXT, empty.txt and big.txt.
        {folder + "\\*.txt", false, -608002677},
        {folder + "\\*.TXT", false, -608002677},
        // Every file of the top level; the subdirectories add nothing.
        {folder + "\\*.*", false, -588668693},
        // With subdirectories: every file but those under ".svn".
        {folder + "\\*.*", true, 1592611960},
        // "?" stands for one character.
        {folder + "\\?.txt", false, 96020270},
        {folder + "\\*.xyz", false, 0},
        {folder + "\\missing\\*.txt", false, 0},
        // Separators of the disc are accepted as well.
        {folder + "/*.txt", false, -608002677},
    };
    for (const SCase& entry : cases) {
        CChecksum checksum("test");
        // Starting from 100 instead of 0 shows that AddDirectory adds to the data already there,
        // and that a pattern without matches leaves it as it was.
        checksum.SetData(100);
        checksum.AddDirectory(entry.m_pattern, entry.m_subdirectories);
        // The addition is done unsigned because signed overflow is undefined in C++, while
        // unsigned values wrap as the checksum does.
        EXPECT_EQ(checksum.GetData(), static_cast<int32_t>(100u + static_cast<uint32_t>(entry.m_expected)))
            << entry.m_pattern << " " << entry.m_subdirectories;
    }
}

// "Sub/loop" points back to "data", the directory the walk starts from. The total equals that of
// the same folder without the link, so the walk ends and the files reached again through the link
// are not counted twice.
TEST_F(ChecksumTest, DirectoryWalkSurvivesALinkBackToItsParent) {
    const std::string folder = MakeFolder();
    std::filesystem::create_directory_symlink(m_directory / "data", m_directory / "data" / "Sub" / "loop");
    CChecksum checksum("test");
    checksum.AddDirectory(folder + "\\*.*", true);
    EXPECT_EQ(checksum.GetData(), 1592611960);
}

// The form is the name, a space and four letters in brackets, made from the executable and data
// parts added in 32 bits. In the last case 2147483647 + 5 wraps to -2147483644.
TEST_F(ChecksumTest, DisplayForm) {
    struct SCase {
        int32_t m_executable;
        int32_t m_data;
        const char* m_expected;
    };
    const SCase cases[] = {
        {0, 0, "1.0 (AAAA)"},
        {0, -1, "1.0 (BBBB)"},
        {1000, 335, "1.0 (JFFA)"},
        {123456789, 0, "1.0 (BDFG)"},
        {0, -987654321, "1.0 (RCPD)"},
        // The sum wraps around.
        {2147483647, 5, "1.0 (UIUY)"},
    };
    for (const SCase& entry : cases) {
        CChecksum checksum("1.0");
        checksum.SetExecutable(entry.m_executable);
        checksum.SetData(entry.m_data);
        EXPECT_EQ(checksum.ToString(), entry.m_expected);
    }
    // A default checksum has an empty name, so the text begins with the separating space.
    EXPECT_EQ(CChecksum().ToString(), " (AAAA)");
}

// Name, data and executable take part in the comparison, and the name is compared with case. The
// minimum value does not take part: setting it leaves the two equal.
TEST_F(ChecksumTest, Equality) {
    CChecksum a("Version 1.1");
    a.SetExecutable(668);
    a.SetData(667);
    CChecksum b = a;
    EXPECT_TRUE(a.IsEqual(b));
    b.SetMinValue(CFixedPoint(3));
    EXPECT_TRUE(a.IsEqual(b));
    b.SetName("version 1.1");
    EXPECT_FALSE(a.IsEqual(b));
    // Copying a again undoes the previous change, so that just one field differs in each check.
    b = a;
    b.SetData(668);
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.SetExecutable(667);
    EXPECT_FALSE(a.IsEqual(b));
}

// Writes a checksum without and then with a minimum value, and reads the second text back.
TEST_F(ChecksumTest, WritesAndReadsItsFields) {
    CChecksum original("Version 1.1");
    original.SetExecutable(-5);
    original.SetData(123456);

    CByteBuffer text;
    {
        // The inner scope destroys the writer before the buffer is read. The buffer is a local of
        // the test, so its file gets false as the last argument; the allocated input buffers
        // further down are passed with true and are not deleted here.
        CWriter writer(new CMemoryFile(&text, true, CFile::MODE_TEXT, false), true);
        writer.WriteRoot(original);
    }
    const std::string written(reinterpret_cast<const char*>(text.GetData()), text.GetSize());
    // The root form: the statements at the top level, closed by the root's "}".
    EXPECT_EQ(written, "executable=-5\ndata=123456\nname=\"Version 1.1\"\n}\n");

    // The raw value counts thousandths: 1500 is written as 1.500. The first text has no minValue
    // line because the value had not been set.
    original.SetMinValue(CFixedPoint::FromRaw(1500));
    CByteBuffer withMinimum;
    {
        CWriter writer(new CMemoryFile(&withMinimum, true, CFile::MODE_TEXT, false), true);
        writer.WriteRoot(original);
    }
    const std::string content(reinterpret_cast<const char*>(withMinimum.GetData()), withMinimum.GetSize());
    EXPECT_EQ(content, "executable=-5\ndata=123456\nname=\"Version 1.1\"\nminValue=1.500\n}\n");

    CChecksum read;
    {
        CByteBuffer* input = new CByteBuffer(withMinimum.GetBytes());
        CParser parser(new CTextLexer(new CMemoryFile(input, false, CFile::MODE_TEXT, true), true),
                       "UNNAMED_SESSION", true);
        read.Read(parser);
    }
    EXPECT_TRUE(read.IsEqual(original));
    // IsEqual ignores the minimum value, so it needs a check of its own.
    EXPECT_EQ(read.GetMinValue().GetRaw(), 1500);
    EXPECT_TRUE(m_lines.empty());
}

// The unknown key carries a block, which has to be skipped up to its closing brace; otherwise its
// numbers would be taken for keys and "name" after it could be lost. The error does not stop the
// reading.
TEST_F(ChecksumTest, UnknownKeyIsReportedAndSkipped) {
    CChecksum read;
    CByteBuffer* input = new CByteBuffer();
    input->AppendString("data=7\nbogus={ 1 2 }\nname=\"n\"\n");
    {
        CParser parser(new CTextLexer(new CMemoryFile(input, false, CFile::MODE_TEXT, true), true),
                       "UNNAMED_SESSION", true);
        read.Read(parser);
    }
    EXPECT_EQ(read.GetData(), 7);
    EXPECT_EQ(read.GetName(), "n");
    // An assertion that ends the test, since the next line indexes the first entry.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("Unexpected token: bogus"), std::string::npos) << m_lines[0];
}

// File names do not enter the sums, so each file has content that tells whether it was counted.
// The two map files count without a ".txt" extension; a.txt, B.TXT, big.txt and d.txt are found by
// the pattern.
TEST_F(ChecksumTest, GameDataCoversTheDataFoldersTheMapAndTheExecutable) {
    // A game folder: "*.txt" files of the covered directories, files that are not covered, and the
    // map files.
    WriteFile("game/common/a.txt", "abc");
    WriteFile("game/common/skip.csv", "x,y\n");
    WriteFile("game/events/B.TXT", "Hello, world!\n");
    WriteFile("game/decisions/big.txt", Bytes(3000, 3, 7));
    WriteFile("game/history/wars/d.txt", "nested");
    WriteFile("game/history/other/skip.txt", "not covered");
    WriteFile("game/gfx/skip.txt", "not covered");
    WriteFile("game/map/default.map", Bytes(256, 0, 1));
    WriteFile("game/map/cache/time", std::string(1, '\xff'));

    const std::filesystem::path previous = std::filesystem::current_path();
    // AddGameData takes no path and looks for the folders under the current directory, so the test
    // has to stand in "game" while it runs. The old directory is put back before TearDown removes
    // the tree.
    std::filesystem::current_path(m_directory / "game");
    CChecksum checksum("1.0");
    checksum.AddGameData();
    std::filesystem::current_path(previous);

    // The sums of the six covered files; the executable's own file comes on top.
    const uint32_t files =
        19268170u + 76752100u + static_cast<uint32_t>(-704022947) + 42141923u + 2139138730u + 16711935u;
    // The running test program is itself part of the data sum. Its sum changes with each build, so
    // it is computed here; an empty path counts as 0.
    const std::string executable = CSystem::GetInstance()->GetExecutablePath();
    const uint32_t expected =
        files + static_cast<uint32_t>(executable.empty() ? 0 : CChecksum::ComputeFileChecksum(executable));
    EXPECT_EQ(checksum.GetData(), static_cast<int32_t>(expected));
    EXPECT_EQ(checksum.GetExecutable(), 0);

    // The time taken is the one line; the application logs the result.
    ASSERT_EQ(m_lines.size(), 1u);
    // A result of 0 means that the line begins with this text, the log category coming first.
    EXPECT_EQ(
        m_lines[0].find(std::to_string(LOGCAT_TIMING) + " checksum: Creating checksum for all files took "),
        0u);
    // " seconds.\n" is 10 characters long; the time before it varies from run to run and is not
    // checked.
    EXPECT_EQ(m_lines[0].substr(m_lines[0].size() - 10), " seconds.\n");
}

// The expected sum has "abc", "nested", B.TXT and the mod's one byte 255. The mod has no
// default.map, and as "map" is replaced the game's file does not stand in for it, so that file
// adds nothing.
TEST_F(ChecksumTest, GameDataTakesTheModsDirectoriesAsTheSettingsSay) {
    WriteFile("game/common/a.txt", "abc");
    WriteFile("game/events/B.TXT", "Hello, world!\n");
    WriteFile("game/map/default.map", Bytes(256, 0, 1));
    WriteFile("game/map/cache/time", "replaced by the mod");
    // The mod extends "common" (both folders count) and replaces "map" (only its files count).
    WriteFile("game/mod/test.mod", "name = \"Test\"\nextend = common\nreplace = map\n");
    WriteFile("game/mod/test/common/d.txt", "nested");
    WriteFile("game/mod/test/map/cache/time", std::string(1, '\xff'));

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_directory / "game");
    // The system object and the settings are global. They are set up after the change of
    // directory, and below they are released in the reverse order before the old directory is
    // restored.
    CSystem::SetInstance(new CWinSystem);
    CreateDirectorySettings();
    ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("test"));
    CChecksum checksum("1.0");
    checksum.AddGameData();
    const std::string executable = CSystem::GetInstance()->GetExecutablePath();
    const int32_t executableSum = CChecksum::ComputeFileChecksum(executable);
    CDirectorySettings::DestroyInstance();
    CSystem::ReleaseInstance();
    std::filesystem::current_path(previous);

    // Checked after the clean-up, because a failed ASSERT returns at once and would leave the
    // globals and the current directory changed for later tests.
    ASSERT_FALSE(executable.empty());
    EXPECT_NE(executableSum, 0);
    const uint32_t expected =
        19268170u + 42141923u + 76752100u + 16711935u + static_cast<uint32_t>(executableSum);
    EXPECT_EQ(checksum.GetData(), static_cast<int32_t>(expected));
}

}  // namespace

// The data checksum's rows under every mod mode, over a fixture whose file sums are worked out by hand
// from the file sum's rule: "a" gives 97 * 65536 + 97, "ab" 195 * 65536 + (97 + 195), "abc"
// 294 * 65536 + (97 + 195 + 294).
TEST_F(ChecksumTest, GameDataRowsFollowTheModesOfTheirDirectories) {
    const uint32_t a = 97u * 65536u + 97u;
    const uint32_t ab = 195u * 65536u + 292u;
    const uint32_t abc = 294u * 65536u + 586u;
    WriteFile("game/common/a.txt", "a");
    // Subdirectories of a row's directory do not count.
    WriteFile("game/common/sub/deeper.txt", "abc");
    WriteFile("game/history/characters/c.txt", "ab");
    WriteFile("game/history/wars/w.txt", "a");
    // The mod's copy of a file of the game's: in extend mode both count.
    WriteFile("game/mod/both/common/a.txt", "abc");
    WriteFile("game/mod/both/history/titles/t.txt", "abc");
    // Lies directly in "history", which is not itself a covered directory, so it adds nothing:
    // with "replace = history" the total has one "abc", from "titles", and not two.
    WriteFile("game/mod/both/history/t.txt", "abc");

    struct SCase {
        const char* m_modFile;
        uint32_t m_expected;
    };
    // The mode of "history" governs the folders below it. Without a mod the total is common's "a",
    // characters' "ab" and wars' "a"; replacing "history" drops the last two and brings in the
    // mod's "titles".
    const SCase cases[] = {
        {nullptr, a + ab + a},
        {"extend = common\n", a + abc + ab + a},
        // None of the game's five history folders count, only the mod's.
        {"replace = history\n", a + abc},
        {"extend = common\nreplace = history\n", a + abc + abc},
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_directory / "game");
    CSystem::SetInstance(new CWinSystem);
    const std::string executable = CSystem::GetInstance()->GetExecutablePath();
    const uint32_t executableSum = static_cast<uint32_t>(CChecksum::ComputeFileChecksum(executable));
    for (const SCase& entry : cases) {
        // Fresh settings for each case, so that the modes of one mod file do not carry over to the
        // next. In the case without a mod they are created but nothing is loaded.
        CreateDirectorySettings();
        if (entry.m_modFile) {
            // Opening the file truncates it, which removes the previous case's modes. The stream
            // closes at the end of the statement, before LoadMod reads the file.
            std::ofstream("mod/both.mod") << "name = \"Both\"\n" << entry.m_modFile;
            ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("both")) << entry.m_modFile;
        }
        CChecksum checksum("1.0");
        checksum.AddGameData();
        CDirectorySettings::DestroyInstance();
        EXPECT_EQ(checksum.GetData(), static_cast<int32_t>(entry.m_expected + executableSum))
            << (entry.m_modFile ? entry.m_modFile : "no mod");
    }
    CSystem::ReleaseInstance();
    std::filesystem::current_path(previous);
}
