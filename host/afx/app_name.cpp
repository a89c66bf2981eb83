/*
 * Hands out the C library's own string, which callers must not free.
 */
#include "afx/app_name.h"

#include <cerrno>

const char* AfxGetAppName() { return program_invocation_short_name; }
