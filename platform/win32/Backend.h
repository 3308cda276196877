#pragma once
// Which backend the platform layer runs on, chosen once per process.
//
//   ENGINE_PLATFORM=simulated  -> the simulated backend: no window system,
//                                 every platform fact settable and observable
//                                 through platform/win32/Simulation.h;
//   anything else / unset      -> the real backend (SDL2 for windows, events,
//                                 display modes and message boxes; POSIX for
//                                 files, threads, time and the instance lock).
//
// Files, folders, threads and the instance lock act on the real system in
// both backends. The variable is read on the first call and never again, so
// set it before the first call into the layer.
bool PlatformIsSimulated();

// Other environment variables the layer honours (read at each use):
//   ENGINE_MESSAGEBOX=stderr  real backend: MessageBoxA only prints
//                             "caption: text" to stderr and returns IDOK
//                             (every box is printed there in any case);
//   XDG_RUNTIME_DIR, TMPDIR   folder of the instance lock files (else /tmp);
//   XDG_DATA_HOME, HOME       SHGetFolderPathA(CSIDL_APPDATA): $XDG_DATA_HOME,
//                             else $HOME/.local/share.
