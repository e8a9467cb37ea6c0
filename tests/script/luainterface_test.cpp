// Tests of CLuaState and CLuaInterface: protected runs, the error log line, the call trace, the shared
// interpreter, the sandbox and the panic handler.
#include "brennagardlib/script/luainterface.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// The global of the interpreter as a number (0 when it is none).
double GetNumber(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : 0.0;
    lua_pop(state, 1);
    return value;
}

bool IsNil(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    const bool nil = lua_isnil(state, -1);
    lua_pop(state, 1);
    return nil;
}

std::string g_capturedTrace;

// A C function that Lua code calls to capture the call trace at that point.
int CaptureTrace(lua_State* state) {
    g_capturedTrace = CLuaInterface::BuildTraceback(state);
    return 0;
}

class LuaInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        m_directory = std::filesystem::temp_directory_path() /
                      ("luainterface_test_" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override {
        CLuaInterface::DestroyStates();
        SetLogSink(nullptr);
        std::filesystem::remove_all(m_directory);
    }

    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = (m_directory / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The texts of the lines logged as Lua errors.
    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_file == "luainterface" && line.m_line == 110) texts.push_back(line.m_text);
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
    std::filesystem::path m_directory;
};

TEST_F(LuaInterfaceTest, StateZeroIsTheOnlyStateAndIsShared) {
    CLuaState* state = CLuaInterface::GetState(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(CLuaInterface::GetState(0), state);
    EXPECT_EQ(CLuaInterface::GetState(1), nullptr);
    EXPECT_EQ(CLuaInterface::GetState(-1), nullptr);
    EXPECT_FALSE(state->IsSandboxed());

    // A source text and a later call by name reach the same globals.
    EXPECT_EQ(state->RunString("x = 1"), 0);
    EXPECT_EQ(state->RunString("function bump() x = x + 41 end"), 0);
    EXPECT_EQ(CLuaInterface::GetState(0)->CallGlobal("bump"), 0);
    EXPECT_EQ(GetNumber(state->GetLuaState(), "x"), 42.0);
    EXPECT_TRUE(ErrorTexts().empty());

    // The standard libraries are there for the console.
    EXPECT_FALSE(IsNil(state->GetLuaState(), "os"));
    EXPECT_FALSE(IsNil(state->GetLuaState(), "io"));

    // Destroying the table starts over with a fresh interpreter.
    CLuaInterface::DestroyStates();
    EXPECT_TRUE(IsNil(CLuaInterface::GetState(0)->GetLuaState(), "x"));
}

TEST_F(LuaInterfaceTest, ErrorsAreLoggedWithTheExactLine) {
    CLuaState* state = CLuaInterface::GetState(0);
    lua_State* lua = state->GetLuaState();
    const int top = lua_gettop(lua);

    EXPECT_NE(state->CallGlobal("undefined_function"), 0);
    EXPECT_NE(state->RunString("error('plain failure', 0)"), 0);
    // A message that names a script file of the game can be reloaded: no suffix.
    EXPECT_NE(state->RunString("error('bad value in script\\\\ai\\\\plans.lua', 0)"), 0);
    // "script\" must come first: a ".lua" before it does not count.
    EXPECT_NE(state->RunString("error('x.lua then script\\\\', 0)"), 0);
    // A number as the error value is reported as text.
    EXPECT_NE(state->RunString("error(7, 0)"), 0);

    const std::vector<std::string> texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "\nLUA Error: attempt to call a nil value - no script source to reload\n");
    EXPECT_EQ(texts[1], "\nLUA Error: plain failure - no script source to reload\n");
    EXPECT_EQ(texts[2], "\nLUA Error: bad value in script\\ai\\plans.lua\n");
    EXPECT_EQ(texts[3], "\nLUA Error: x.lua then script\\ - no script source to reload\n");
    EXPECT_EQ(texts[4], "\nLUA Error: 7 - no script source to reload\n");
    for (const SLogLine& line : m_lines) {
        EXPECT_EQ(line.m_category, static_cast<uint32_t>(LOGCAT_KERNEL_RELEASE));
    }
    EXPECT_EQ(lua_gettop(lua), top);
}

TEST_F(LuaInterfaceTest, CompileErrorIsReportedAsItIs) {
    CLuaState* state = CLuaInterface::GetState(0);
    EXPECT_EQ(state->RunString("x = = 1"), LUA_ERRSYNTAX);
    const std::vector<std::string> texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("unexpected symbol near '='"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("attempt to call"), std::string::npos) << texts[0];
}

TEST_F(LuaInterfaceTest, ErrorValuesThatAreNoTextAreNotLoggedAndLeaveNoStackBehind) {
    CLuaState* state = CLuaInterface::GetState(0);
    lua_State* lua = state->GetLuaState();
    const int top = lua_gettop(lua);
    // Many failing runs in a row must not fill the stack.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(state->RunString("error({})"), LUA_ERRRUN);
    }
    EXPECT_EQ(lua_gettop(lua), top);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(LuaInterfaceTest, TracebackListsTheActiveLevelsOutermostFirst) {
    CLuaState* state = CLuaInterface::GetState(0);
    lua_State* lua = state->GetLuaState();
    lua_register(lua, "capture", CaptureTrace);
    g_capturedTrace.clear();
    ASSERT_EQ(state->RunString("function outer()\n  capture()\nend\nouter()"), 0);

    const std::string source = "function outer()\n  capture()\nend\nouter()";
    EXPECT_EQ(g_capturedTrace, source + ":4\n" + "\touter - " + source + ":2\n" + "\t\tcapture - =[C]:-1\n");
    // After the protected call has returned no level is active.
    EXPECT_EQ(CLuaInterface::BuildTraceback(lua), "");
}

TEST_F(LuaInterfaceTest, RunFileRunsTheChunkAndThenTheFunction) {
    const std::string good = WriteFile("good.lua", "loaded = 1\nfunction after() called = 2 end\n");
    const std::string failing =
        WriteFile("failing.lua", "loaded = 3\nfunction after() called = 4 end\nerror('stop')\n");
    CLuaState* state = CLuaInterface::GetState(0);
    lua_State* lua = state->GetLuaState();

    // An empty function name only runs the file.
    EXPECT_EQ(state->RunFile(good, ""), 0);
    EXPECT_EQ(GetNumber(lua, "loaded"), 1.0);
    EXPECT_TRUE(IsNil(lua, "called"));

    EXPECT_EQ(CLuaInterface::RunFile(good, "after"), 0);
    EXPECT_EQ(GetNumber(lua, "called"), 2.0);

    // A file that fails skips the function call; the error names the file as its chunk (which Lua
    // cuts short when it is long).
    EXPECT_EQ(state->RunFile(failing, "after"), LUA_ERRRUN);
    EXPECT_EQ(GetNumber(lua, "loaded"), 3.0);
    EXPECT_EQ(GetNumber(lua, "called"), 2.0);
    const std::vector<std::string> texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].find("\nLUA Error: [string \"" + failing.substr(0, 20)), 0u) << texts[0];
    EXPECT_NE(texts[0].find("\"]:3: stop - no script source to reload\n"), std::string::npos) << texts[0];

    // The status of the function call is not returned.
    const std::string badCall = WriteFile("badcall.lua", "function after() error('in after') end\n");
    EXPECT_EQ(state->RunFile(badCall, "after"), 0);
    EXPECT_EQ(ErrorTexts().size(), 2u);

    // An empty file is an empty chunk.
    EXPECT_EQ(state->RunFile(WriteFile("empty.lua", ""), ""), 0);
}

TEST_F(LuaInterfaceTest, RunFileOfAMissingFileRaises) {
    try {
        CLuaInterface::RunFile((m_directory / "missing.lua").string(), "");
        FAIL() << "no exception";
    } catch (const CFileException& exception) {
        EXPECT_EQ(exception.GetDescriptionText(),
                  "Could not open file: " + (m_directory / "missing.lua").string());
    }
}

TEST_F(LuaInterfaceTest, SandboxHasOnlyTheSafeLibraries) {
    CLuaState sandbox(CLuaState::LIBRARIES_SANDBOX);
    lua_State* lua = sandbox.GetLuaState();
    EXPECT_TRUE(sandbox.IsSandboxed());
    for (const char* name :
         {"os", "io", "package", "debug", "require", "module", "dofile", "loadfile", "load", "loadstring"}) {
        EXPECT_TRUE(IsNil(lua, name)) << name;
    }
    for (const char* name : {"string", "table", "math", "pairs", "tostring", "setmetatable", "pcall"}) {
        EXPECT_FALSE(IsNil(lua, name)) << name;
    }
    EXPECT_EQ(sandbox.RunString("n = math.floor(2.5) + #string.rep('a', 3) + #table.concat({'b','c'})"), 0);
    EXPECT_EQ(GetNumber(lua, "n"), 7.0);

    // Reaching the shell fails as a Lua error.
    const std::string marker = (m_directory / "marker").string();
    EXPECT_NE(sandbox.RunString("os.execute('touch " + marker + "')"), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LuaInterfaceTest, SandboxRefusesPrecompiledChunks) {
    // Make real bytecode in a full interpreter.
    CLuaState full(CLuaState::LIBRARIES_STANDARD);
    ASSERT_EQ(full.RunString("code = string.dump(function() compiled = 1 end)"), 0);
    lua_getglobal(full.GetLuaState(), "code");
    size_t size = 0;
    const char* bytes = lua_tolstring(full.GetLuaState(), -1, &size);
    const std::string path = WriteFile("compiled.lua", std::string(bytes, size));
    lua_pop(full.GetLuaState(), 1);

    CLuaState sandbox(CLuaState::LIBRARIES_SANDBOX);
    EXPECT_EQ(sandbox.RunFile(path, ""), LUA_ERRSYNTAX);
    EXPECT_TRUE(IsNil(sandbox.GetLuaState(), "compiled"));
    const std::vector<std::string> texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("precompiled chunks are not accepted"), std::string::npos);

    // The full interpreter of the console takes it.
    EXPECT_EQ(full.RunFile(path, ""), 0);
    EXPECT_EQ(GetNumber(full.GetLuaState(), "compiled"), 1.0);
}

TEST_F(LuaInterfaceTest, PanicRaisesInsteadOfEndingTheProcess) {
    CLuaState state(CLuaState::LIBRARIES_SANDBOX);
    lua_State* lua = state.GetLuaState();
    lua_pushstring(lua, "unprotected failure");
    try {
        lua_error(lua);
        FAIL() << "lua_error returned";
    } catch (const CLuaPanicException& exception) {
        EXPECT_NE(exception.GetDescriptionText().find("unprotected failure"), std::string::npos);
    }
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines.back().m_category, static_cast<uint32_t>(LOGCAT_BRENNAGARD_ERROR));
    EXPECT_EQ(m_lines.back().m_text, "LUA panic: unprotected failure\n");
}

}  // namespace
