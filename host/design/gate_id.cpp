/*
 * Turns a gate letter into its index: "c" or "C" gives 2, no suffix 0.
 */
#include "design/instance.h"

int CSymbolInstance::GetGateId(const char* suffix) {
    if (!suffix || !*suffix) return 0;
    if (suffix[1]) return -1;
    const char c = suffix[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}
