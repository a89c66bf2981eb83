#pragma once
// Message texts by number: the host's own table, and the tables that
// plug-ins register while they are loaded. A plug-in's table is searched
// before the host's, the most recently loaded plug-in first.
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

std::optional<std::string> FindMessage(UINT id);
// The text of a message, or "message N" when no table has it.
std::string MessageText(UINT id);

// Replaces %1 .. %9 with the inserts (an insert not given becomes empty); other text stays.
std::string InsertArguments(std::string_view text, const std::vector<std::string>& inserts);

// The host's own table, sorted by number.
const std::vector<MessageEntry>& HostMessages();

}  // namespace host
