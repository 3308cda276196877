#pragma once

// Installs the handler that reports an unhandled crash to the user.
void InstallCrashHandler();
