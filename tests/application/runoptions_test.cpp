// kalrun's command line: every option, the kalgame spellings and the refusals.
#include "source/application/runoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Nearly every number and text here differs from the value a parse without arguments leaves, so a
// match shows that the option was stored. Dashed and plain spellings are mixed in one call.
TEST(RunOptionsTest, ReadsEveryOptionWithOrWithoutADash) {
    SRunOptions options;
    std::string error;
    // The mod words have to stay last, since the name takes all arguments after -mod, joined by a
    // space.
    ASSERT_TRUE(ParseRunOptions({"load=old", "-days=12", "save=new", "autosave=3", "seed=-7", "draws=99",
                                 "-threads=2", "parallel_min=0", "randomlog", "-timing", "noai",
                                 "logprefix=a", "logpostfix=b", "settings=s.txt", "-mod", "big", "mod"},
                                options, error))
        << error;
    EXPECT_EQ(options.load, "old");
    EXPECT_EQ(options.days, 12);
    EXPECT_EQ(options.save, "new");
    EXPECT_EQ(options.autosave, 3);
    EXPECT_EQ(options.seed, -7);
    EXPECT_EQ(options.draws, 99);
    EXPECT_EQ(options.startup.threadCount, 2);
    // Zero is a real setting here, distinct from the -1 that stands when the option is absent.
    EXPECT_EQ(options.startup.parallelMin, 0);
    EXPECT_TRUE(options.startup.randomLog);
    EXPECT_TRUE(options.timing);
    EXPECT_TRUE(options.noAI);
    EXPECT_EQ(options.startup.logPrefix, "a");
    EXPECT_EQ(options.startup.logPostfix, "b");
    EXPECT_EQ(options.startup.settingsFile, "s.txt");
    // Everything behind -mod is the mod's name, as kalgame reads it.
    EXPECT_EQ(options.mod, "big mod");
}

TEST(RunOptionsTest, DefaultsAreAYearOfANewGameOnAllThreadsWithoutASave) {
    SRunOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({}, options, error));
    EXPECT_TRUE(options.load.empty());
    EXPECT_EQ(options.days, 365);
    EXPECT_TRUE(options.save.empty());
    // Since autosave=0 is refused on the command line, 0 can only mean that the option was not
    // given.
    EXPECT_EQ(options.autosave, 0);
    EXPECT_EQ(options.seed, 0);
    EXPECT_EQ(options.draws, 0);
    EXPECT_EQ(options.startup.threadCount, -1);
    EXPECT_EQ(options.startup.parallelMin, -1);
}

TEST(RunOptionsTest, RefusesBadOptionsNamingThem) {
    // Each inner list is one whole command line. The seed is one above the largest signed 32-bit
    // number, 2147483647, and the -mod after a valid days=3 has no name behind it.
    const std::vector<std::string> bad[] = {
        {"days=-1"},       {"days=1x"},        {"days="},     {"days=99999999999"}, {"days=+3"},
        {"autosave=0"},    {"threads=0"},      {"draws=-1"},  {"seed=2147483648"},  {"save="},
        {"save=a/b"},      {"load=..\\x"},     {"load=.."},   {"frobnicate"},       {"frob=1"},
        {"randomlog=yes"}, {"days=3", "-mod"}, {"settings="}, {"parallel_min=-1"},  {"parallel_min="},
    };
    for (const std::vector<std::string>& arguments : bad) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check
        // below.
        SRunOptions options;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(arguments, options, error)) << arguments.front();
        EXPECT_FALSE(error.empty()) << arguments.front();
    }
    SRunOptions options;
    std::string error;
    // The first argument is valid, so the message must quote the one that failed, in full.
    ParseRunOptions({"days=2", "days=x"}, options, error);
    EXPECT_EQ(error, "bad option 'days=x'");
}

}  // namespace
