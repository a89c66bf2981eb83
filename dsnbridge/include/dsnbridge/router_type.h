#pragma once
// The router a DSN file is written for, or a session file was written by.

// Marks the classes the autorouter drivers link against.
#define DSNBRIDGE_EXPORT __attribute__((visibility("default")))

enum ESpecctraRouterType {
    RouterTypeSpecctra = 0,
    RouterTypeQuillpath = 1,
    RouterTypeAutoRouter = 2,
};
