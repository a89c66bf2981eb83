#pragma once
// Message texts by number, as the class library looks them up: the tables
// that plug-ins register while they are loaded, searched the most recently
// loaded first, and then the base table: the host's own texts, handed over
// when libhost is loaded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/basics.h"

namespace host {

struct MessageEntry {
    UINT id;
    const char* text;
};

void RegisterMessages(const void* owner, const MessageEntry* entries, std::size_t count);
void UnregisterMessages(const void* owner);

// The table searched after every registered one; sorted by number and kept
// by the caller for the life of the process.
void SetBaseMessages(const MessageEntry* sorted, std::size_t count);

std::optional<std::string> FindMessage(UINT id);
// The text of a message, or "message N" when no table has it.
std::string MessageText(UINT id);

// Replaces %1 .. %9 with the inserts (an insert not given becomes empty); other text stays.
std::string InsertArguments(std::string_view text, const std::vector<std::string>& inserts);

}  // namespace host
