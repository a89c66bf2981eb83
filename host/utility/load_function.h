#pragma once
// Late binding to a function of a shared library, as the host's programs
// find their helper libraries. A Windows library name ("Init.dll") names the
// shared library of the same stem ("Init.so"); it is looked for first in the
// program folder (GetProgramPath), then where the system's loader looks.
using HMODULE = void*;
using FARPROC = void (*)();

// Loads the library and finds the function; false when either fails (module
// and function are then null, and a library loaded for nothing is unloaded).
bool LoadFunction(const char* library, HMODULE& module, const char* function, FARPROC& address);
