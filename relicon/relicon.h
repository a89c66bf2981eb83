#pragma once
// relicon's one export. kortconv is linked against it and calls it for every
// DOS-era design file; the name carries its argument type.
//
// getVELM translates the file at `path` (a zero-terminated 8-bit path) into
// the transfer file beside it, named like it with the extension ".qtx". When
// the file cannot be read or the transfer file cannot be written, it leaves
// no transfer file and writes the error code into "dbg.txt" in the current
// folder instead. It returns nothing and throws nothing.
#define RELICON_API __attribute__((visibility("default")))

RELICON_API void getVELM(const char* path);
