// The program's entry point: one instance at a time, the command line, the
// crash handler, then the application's start-up, frame loop and shutdown.
// The exit status is 0 after a start-up that went well, 1 after one that
// told the player of a failure; a manager that cannot start ends the
// process at once with 1. A second copy that is refused ends with 0: it
// found the game already running, and nothing failed.
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CrashHandler.h"
#include "platform/win32/windows.h"

int main(int argc, char** argv)
{
    FreeConsole();

    CreateMutexA(nullptr, TRUE, "Ulx_Quorvane");
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
        MessageBoxA(nullptr, "Another copy of game already running", "Quorvane", MB_OK);
        return 0;
    }

    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    InstallCrashHandler();

    auto* application = new CApplication(arguments);
    application->Run();
    const int status = application->HasStartFailed() ? 1 : 0;
    delete application;
    return status;
}
