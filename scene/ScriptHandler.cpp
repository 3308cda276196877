/*
 * Puts an ID into handler text and runs text through one registered runner.
 */
#include "scene/ScriptHandler.h"

#include "core/Utils.h"

namespace {
HandlerRunner s_runner = nullptr;
} // namespace

std::string FormatHandlerText(const std::string& handler, i32 id)
{
    std::string text = handler;
    const size_t at = text.find("{0}");
    // Only the first match is replaced: "f({0},{0})" with 7 gives "f(7,{0})".
    if (at != std::string::npos)
        text.replace(at, 3, Format("%i", id));
    return text;
}

void SetHandlerRunner(HandlerRunner runner)
{
    s_runner = runner;
}

void RunHandlerText(const std::string& text)
{
    if (text.empty() || s_runner == nullptr)
        return;
    s_runner(text);
}
