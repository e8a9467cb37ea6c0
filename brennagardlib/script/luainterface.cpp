// CLuaState and CLuaInterface: the embedded Lua 5.1 interpreters and the protected running of Lua code.
#include "brennagardlib/script/luainterface.h"

#include <lua.hpp>

#include <memory>
#include <ostream>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"

namespace {

const char* const SOURCE = "luainterface";

// Every run needs at most this many free stack slots of its own.
const int STACK_SLOTS_PER_RUN = 4;

// The interpreters of the table; index 0 is the only entry.
std::vector<std::unique_ptr<CLuaState>>& GetStateTable() {
    static std::vector<std::unique_ptr<CLuaState>> table;
    return table;
}

// Lua calls this for an error outside protected mode and would end the process when it returned.
// It never returns: the failure becomes an exception for the caller of the Lua function.
int Panic(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    const std::string message = text ? text : "(error value is not a string)";
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "LUA panic: " << message << std::endl;
    throw CLuaPanicException(__LINE__, SOURCE, "LUA panic: " + message);
}

// Opens one library the way luaL_openlibs does: its open function called with its name.
void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Opens the libraries of a new interpreter, in protected mode (lua_cpcall); the light user data is a
// bool telling whether the interpreter is a sandbox.
int OpenLibraries(lua_State* state) {
    const bool sandboxed = *static_cast<const bool*>(lua_touserdata(state, 1));
    if (!sandboxed) {
        luaL_openlibs(state);
        return 0;
    }
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    // The base library's file loaders read any file, and its chunk loaders accept precompiled code.
    static const char* const removed[] = {"dofile", "loadfile", "load", "loadstring"};
    for (const char* name : removed) {
        lua_pushnil(state);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }
    return 0;
}

// Calls the global function whose name is argument 1 (no arguments, no results).
int CallGlobalFunction(lua_State* state) {
    lua_getfield(state, LUA_GLOBALSINDEX, lua_tostring(state, 1));
    lua_call(state, 0, 0);
    return 0;
}

// Restores the stack top on leaving a run, whatever the run left behind.
class CStackGuard {
public:
    explicit CStackGuard(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
    ~CStackGuard() { lua_settop(m_state, m_top); }
    CStackGuard(const CStackGuard&) = delete;
    CStackGuard& operator=(const CStackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

}  // namespace

// ---- CLuaState ----

CLuaState::CLuaState(ELibraries libraries)
    : m_state(luaL_newstate()), m_sandboxed(libraries == LIBRARIES_SANDBOX) {
    if (!m_state) {
        throw CLuaPanicException(__LINE__, SOURCE, "LUA panic: cannot create an interpreter");
    }
    lua_atpanic(m_state, Panic);
    bool sandboxed = m_sandboxed;
    if (lua_cpcall(m_state, OpenLibraries, &sandboxed) != 0) {
        const char* text = lua_tostring(m_state, -1);
        const std::string message = text ? text : "";
        lua_close(m_state);
        m_state = nullptr;
        throw CLuaPanicException(__LINE__, SOURCE, "LUA panic: cannot open the libraries: " + message);
    }
}

CLuaState::~CLuaState() {
    if (m_state) lua_close(m_state);
}

int CLuaState::Load(const char* data, size_t size, const std::string& chunkName) {
    if (m_sandboxed && size > 0 && data[0] == LUA_SIGNATURE[0]) {
        lua_pushstring(m_state, (chunkName + ": precompiled chunks are not accepted").c_str());
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(m_state, data, size, chunkName.c_str());
}

int CLuaState::RunString(const std::string& source) {
    if (!lua_checkstack(m_state, STACK_SLOTS_PER_RUN)) return LUA_ERRMEM;
    CStackGuard guard(m_state);
    int status = Load(source.data(), source.size(), source);
    if (status == 0) {
        status = lua_pcall(m_state, 0, 0, 0);
    }
    // A compile error is reported as it is; calling the message in its place would only report the
    // error of calling a string value.
    if (status != 0) CLuaInterface::ReportError(m_state);
    return status;
}

int CLuaState::CallGlobal(const std::string& name) {
    if (!lua_checkstack(m_state, STACK_SLOTS_PER_RUN)) return LUA_ERRMEM;
    CStackGuard guard(m_state);
    // The global is looked up inside the protected call: a metatable on the globals may raise errors.
    lua_pushcfunction(m_state, CallGlobalFunction);
    lua_pushlstring(m_state, name.data(), name.size());
    const int status = lua_pcall(m_state, 1, 0, 0);
    if (status != 0) CLuaInterface::ReportError(m_state);
    return status;
}

int CLuaState::RunFile(const std::string& path, const std::string& functionName) {
    CByteBuffer buffer;
    {
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        file.ReadAll(buffer);
    }
    if (!lua_checkstack(m_state, STACK_SLOTS_PER_RUN)) return LUA_ERRMEM;
    CStackGuard guard(m_state);
    static const char empty = '\0';
    const char* data = buffer.GetSize() > 0 ? reinterpret_cast<const char*>(buffer.GetData()) : &empty;
    int status = Load(data, buffer.GetSize(), path);
    if (status == 0) {
        status = lua_pcall(m_state, 0, 0, 0);
    }
    if (status != 0) {
        CLuaInterface::ReportError(m_state);
        return status;
    }
    if (!functionName.empty()) {
        CallGlobal(functionName);
    }
    return status;
}

// ---- CLuaInterface ----

CLuaState* CLuaInterface::GetState(int index) {
    std::vector<std::unique_ptr<CLuaState>>& table = GetStateTable();
    if (table.empty()) table.resize(1);
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    if (!table[static_cast<size_t>(index)]) {
        table[static_cast<size_t>(index)].reset(new CLuaState(CLuaState::LIBRARIES_STANDARD));
    }
    return table[static_cast<size_t>(index)].get();
}

int CLuaInterface::RunFile(const std::string& path, const std::string& functionName) {
    return GetState(0)->RunFile(path, functionName);
}

void CLuaInterface::DestroyStates() { GetStateTable().clear(); }

void CLuaInterface::ReportError(lua_State* state) {
    if (!lua_isstring(state, -1)) return;
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string message(text, length);
    lua_pop(state, 1);
    const std::string trace = BuildTraceback(state);

    // Errors of the game's own script files name them; the console can offer to reload those.
    const size_t script = message.find("script\\");
    if (script == std::string::npos || message.find(".lua", script + 7) == std::string::npos) {
        message += " - no script source to reload";
    }
    Log(SOURCE, 110, LOGCAT_KERNEL_RELEASE) << "\nLUA Error: " << message << "\n" << trace;
}

std::string CLuaInterface::BuildTraceback(lua_State* state) {
    lua_Debug record;
    int levels = 0;
    while (lua_getstack(state, levels, &record)) ++levels;

    std::string trace;
    std::string indent;
    for (int level = levels - 1; level >= 0; --level) {
        if (!lua_getstack(state, level, &record) || !lua_checkstack(state, 1)) continue;
        lua_getinfo(state, "nSluf", &record);
        lua_pop(state, 1);  // the function that "f" pushed
        trace += indent;
        if (record.name) {
            trace += record.name;
            trace += " - ";
        }
        trace += record.source ? record.source : "";
        trace += ":";
        trace += std::to_string(record.currentline);
        trace += "\n";
        indent += '\t';
    }
    return trace;
}
