#pragma once
#include <string>

#include "core/Types.h"

// Handler strings of objects and animations hold Lua text. All but
// on_update get the first "{0}" replaced by the owner's registry ID.

// The text with its first "{0}" (only the first) replaced by the ID, "%i".
std::string FormatHandlerText(const std::string& handler, i32 id);
// Runs the text through the script manager; an empty text does nothing.
void RunHandlerText(const std::string& text);
