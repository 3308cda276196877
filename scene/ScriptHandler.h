#pragma once
#include <string>

#include "core/Types.h"

// Handler strings of objects and animations hold Lua text. All but
// on_update get the first "{0}" replaced by the owner's registry ID.

// The text with its first "{0}" (only the first) replaced by the ID, "%i".
std::string FormatHandlerText(const std::string& handler, i32 id);
// Runs the text through the script manager, which registers its runner
// here (this floor cannot reach it); an empty text, or one with no runner,
// does nothing.
using HandlerRunner = void (*)(const std::string& text);
void SetHandlerRunner(HandlerRunner runner);
void RunHandlerText(const std::string& text);
