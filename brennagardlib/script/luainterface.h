// CLuaState and CLuaInterface: the embedded Lua 5.1 interpreters and the protected running of Lua code.
#pragma once

#include <cstddef>
#include <string>

#include "brennagardlib/core/exception.h"

struct lua_State;

// Raised by the panic handler of every interpreter made here when a Lua error happens outside
// protected mode. Lua would otherwise end the process; the exception hands the failure to the caller
// instead. An interpreter that raised it should not be used any more.
class CLuaPanicException : public CException {
public:
    CLuaPanicException(int line, const std::string& file, const std::string& description)
        : CException(line, file, description) {}
};

// One Lua interpreter. Every run is protected: a Lua error never reaches the program; it is logged
// with CLuaInterface::ReportError and answered with the non-zero Lua status. The stack is left as it
// was found after every run.
//
// A sandboxed interpreter runs data that a mod may have replaced (the Lua defines): it has only the
// base library without file loading and chunk loading (dofile, loadfile, load, loadstring), and the
// string, table and math libraries; nothing that reaches the shell, the files, native code or the
// debug library. It also refuses precompiled chunks, whose loading can corrupt the interpreter.
class CLuaState {
public:
    enum ELibraries {
        LIBRARIES_STANDARD,  // every standard library (luaL_openlibs)
        LIBRARIES_SANDBOX    // base (no dofile, loadfile, load, loadstring), string, table, math
    };

    // A new interpreter with the given libraries and a panic handler that raises CLuaPanicException.
    // Raises CLuaPanicException when no interpreter can be made (out of memory).
    explicit CLuaState(ELibraries libraries);
    CLuaState(const CLuaState&) = delete;
    CLuaState& operator=(const CLuaState&) = delete;
    // Closes the interpreter.
    ~CLuaState();

    // The interpreter.
    lua_State* GetLuaState() const { return m_state; }
    // True for a sandboxed interpreter.
    bool IsSandboxed() const { return m_sandboxed; }

    // Compiles the source text and runs it (no arguments, no results). 0 on success; otherwise the
    // error (a compile error included) has been reported and its Lua status is returned.
    int RunString(const std::string& source);
    // Calls the global function of that name (no arguments, no results). The lua_pcall status; a
    // non-zero status has been reported (also the error for calling a nil value).
    int CallGlobal(const std::string& name);
    // Reads the whole file, compiles it as one chunk named by the path and runs it; when that
    // succeeds and functionName is not empty, CallGlobal(functionName) follows. Returns the status of
    // compiling or running the chunk (not that of the function call). A file that cannot be opened
    // raises CFileException ("Could not open file: " and the path).
    int RunFile(const std::string& path, const std::string& functionName);

private:
    // Compiles a chunk onto the stack; in a sandbox a precompiled chunk is refused with an error
    // message instead. The Lua status.
    int Load(const char* data, size_t size, const std::string& chunkName);

    lua_State* m_state;
    bool m_sandboxed;
};

// The process-wide table of interpreters and the error reporting shared by all of them. Index 0 is
// the only interpreter of the table; the developer console uses it, and its globals persist from one
// run to the next.
class CLuaInterface {
public:
    // The interpreter at the index, made with the standard libraries on first request; null for any
    // index but 0.
    static CLuaState* GetState(int index);
    // Runs the file in interpreter 0 (CLuaState::RunFile).
    static int RunFile(const std::string& path, const std::string& functionName);
    // Closes every interpreter of the table; a later GetState makes a fresh one.
    static void DestroyStates();

    // Reports the error value on the top of the stack: when it is a string (or a number) it is popped
    // and logged as "\nLUA Error: ", the message, "\n" and the call trace. A message that names no
    // "script\...lua" file gets " - no script source to reload" appended. Any other value is left.
    static void ReportError(lua_State* state);
    // The active call levels, outermost first, one line each: indent, the function name and " - "
    // when it has one, the source, ":" and the current line; one more tab of indent per level.
    // Empty when no call is active.
    static std::string BuildTraceback(lua_State* state);
};
