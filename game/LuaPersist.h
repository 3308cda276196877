#pragma once
// Saving and restoring a graph of Lua values (tables, Lua functions with
// their prototypes and upvalues, coroutines, userdata, strings, numbers,
// booleans) as a stream of value records, with shared references and
// cycles kept. Values named in a permanents table are written as their
// names, and a metatable's "__persist" field may take over a value's own
// persistence.
extern "C" {
#include <lua.h>
}

// Expects exactly [permanents table (value -> name), root value] on the
// stack and writes the root as one value record through the writer. Leaves
// the stack as it found it. Errors (values that cannot be written, a
// failing writer) are raised as Lua errors.
void persist(lua_State* L, lua_Writer writer, void* ud);

// Expects exactly [permanents table (name -> value)] on the stack, reads one
// value record from the reader and leaves [permanents table, rebuilt root].
// The whole input is checked: a truncated or damaged stream raises a Lua
// error and leaves no half-built value behind on the stack.
void unpersist(lua_State* L, lua_Reader reader, void* ud);

// The same, reading the stream where it lies in memory, which must stay as
// it is until the call returns.
void unpersist(lua_State* L, const void* data, size_t size);
