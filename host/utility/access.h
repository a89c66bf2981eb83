#pragma once
// The C run-time's file access test as the host calls it: 0 when the path
// can be reached with the mode (0 exists, 2 write, 4 read, 6 both), else
// the system's error number.
int _access_s(const char* path, int mode);
