// The component start-up.
#include "brennagardlib/core/com.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// The first request for the shared object performs the start, so its flag is already set when the
// object is returned.
TEST(ComInitializerTest, FirstRequestStartsAndLaterRequestsShareTheObject) {
    CComInitializer* com = CComInitializer::GetInstance();
    EXPECT_TRUE(com->StartedByUs());
    EXPECT_EQ(CComInitializer::GetInstance(), com);
}

// Feeds start results in directly, without starting anything again. The object is shared by the
// whole program, so the successful result comes after the "already started" one and leaves the
// flag set for other tests.
TEST(ComInitializerTest, StartResultsDecideTheFlagOrThrow) {
    CComInitializer* com = CComInitializer::GetInstance();
    com->ApplyStartResult(CComInitializer::RESULT_ALREADY_STARTED);
    EXPECT_FALSE(com->StartedByUs());
    com->ApplyStartResult(CComInitializer::RESULT_STARTED);
    EXPECT_TRUE(com->StartedByUs());

    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    try {
        com->ApplyStartResult(0x80004005u);
        ADD_FAILURE() << "no exception";
    } catch (const CComInitException& e) {
        EXPECT_EQ(e.GetDescriptionText(), "Com initialization failed!");
        EXPECT_EQ(e.GetFile(), "com");
    }
    // The sink points at the local lines, so it is removed before the test returns.
    SetLogSink(nullptr);
    // The failure is logged twice with the same text under two categories, 4096 and 3, before the
    // exception leaves.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "4096 com: Com Initialisation failed with error code hex = 0x80004005 long = 80004005\n",
                  "3 com: Com Initialisation failed with error code hex = 0x80004005 long = 80004005\n"}));
}

}  // namespace
