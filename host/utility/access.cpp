/*
 * Translates the C run-time's mode bits into one access(2) call; 6 requires W_OK and R_OK
 * together.
 */
#include "utility/access.h"

#include <unistd.h>

#include <cerrno>

int _access_s(const char* path, int mode) {
    if (!path) return EINVAL;
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return ::access(path, how) == 0 ? 0 : errno;
}
