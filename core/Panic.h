#pragma once
#include <string>

// Shows an internal fault to the user: a message box captioned "Panic",
// without owner, topmost and brought to the foreground. The caller then
// fails its operation and the game goes on.
void Panic(const char* text);
void Panic(const std::string& text);
