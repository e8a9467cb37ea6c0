// The game description: defaults, its seven statements, reading them back, and equality by address.
#include "brennagardlib/session/sessioninfo.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scriptmemoryio.h"

namespace {

// Sets each field to something other than its default, so that a lost field shows up after reading
// back. The numeric address is the same as the text: C0, A8, 01, 14 is 192.168.1.20.
CSessionInfo Evening() {
    CChecksum version("1.2");
    return CSessionInfo("Hiro's table", "192.168.1.20", 1966, "Evening Game", 0xC0A80114u, 3, 1, 2, version,
                        true);
}

}  // namespace

TEST(SessionInfoTest, DefaultsAndTheSessionsOwnDescription) {
    const CSessionInfo blank;
    EXPECT_EQ(blank.GetSessionName(), "INVALID");
    EXPECT_EQ(blank.GetGameName(), "NO_GAME");
    EXPECT_EQ(blank.GetBasicType(), 2);
    EXPECT_EQ(blank.GetStatus(), 0);
    // This constructor differs from the default one in more than its arguments: it also sets the
    // game name and raises the status from 0 to 1.
    const CSessionInfo own("", 666, 2);
    EXPECT_EQ(own.GetGameName(), "Default Game");
    EXPECT_EQ(own.GetStatus(), 1);
    EXPECT_EQ(own.GetPort(), 666);
}

TEST(SessionInfoTest, SevenStatementsWithoutABlockReadBackInBothForms) {
    const std::string text = WriteText([](CWriter& writer) { Evening().Write(writer); });
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    // The written order.
    const char* const keys[] = {"port",         "type",    "string_address", "status",
                                "session_name", "address", "basic_type"};
    // Each search starts behind the previous match, which enforces the order and keeps keys apart
    // that contain one another: "address" is sought after "session_name" and so cannot match
    // inside "string_address". Both "key=" and "key =" are accepted.
    size_t at = 0;
    for (const char* key : keys) {
        const size_t found = text.find(std::string(key) + "=", at) != std::string::npos
                                 ? text.find(std::string(key) + "=", at)
                                 : text.find(std::string(key) + " =", at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found + 1;
    }
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        const CByteBuffer bytes = WriteToMemory(binary, [](CWriter& writer) { Evening().Write(writer); });
        // Starts from the defaults, so a field that was not written keeps its default and can be
        // told from one that was read.
        CSessionInfo read;
        ParserOver(bytes, binary)->ReadObject(read);
        EXPECT_EQ(read.GetSessionName(), "Hiro's table");
        EXPECT_EQ(read.GetAddress(), "192.168.1.20");
        EXPECT_EQ(read.GetNumericAddress(), 0xC0A80114u);
        EXPECT_EQ(read.GetPort(), 1966);
        EXPECT_EQ(read.GetType(), 3);
        EXPECT_EQ(read.GetBasicType(), 1);
        EXPECT_EQ(read.GetStatus(), 2);
        // What stays on this machine comes back at its default.
        EXPECT_EQ(read.GetGameName(), "NO_GAME");
        // Evening() passes true and a named version, so these defaults show that neither is
        // written.
        EXPECT_FALSE(read.GetFlag());
        EXPECT_EQ(read.GetVersion().GetName(), "");
    }
    // Keys in another order, and one unknown key skipped.
    CSessionInfo read;
    // The unknown key is skipped together with its value, or the port after it would not be read.
    // Keys that are absent are no error.
    TextParser("basic_type = 0 colour = 5 port = 7 string_address = \"host\"")->ReadObject(read);
    EXPECT_EQ(read.GetBasicType(), 0);
    EXPECT_EQ(read.GetPort(), 7);
    EXPECT_EQ(read.GetAddress(), "host");
}

TEST(SessionInfoTest, EqualByAddressTextPortAndAddressOnly) {
    const CSessionInfo base = Evening();
    CSessionInfo renamed = base;
    renamed.SetSessionName("another name");
    renamed.SetGameName("another game");
    renamed.SetType(9);
    renamed.SetStatus(9);
    EXPECT_EQ(renamed, base);
    // Each entry changes one field on a fresh copy, so a failure names the field that equality
    // ignores.
    const struct {
        const char* what;
        void (*change)(CSessionInfo&);
    } differences[] = {
        {"address text", [](CSessionInfo& info) { info.SetAddress("10.0.0.1"); }},
        {"port", [](CSessionInfo& info) { info.SetPort(1967); }},
        {"address", [](CSessionInfo& info) { info.SetNumericAddress(1); }},
    };
    for (const auto& d : differences) {
        CSessionInfo other = base;
        d.change(other);
        EXPECT_NE(other, base) << d.what;
    }
}
