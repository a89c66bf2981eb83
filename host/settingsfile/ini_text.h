#pragma once
// The text of a file of [section] lines and name=value lines, read line by
// line and edited one key at a time. An edit changes only the lines of the
// key or section it names; every other line (comments, blank lines, lines a
// reader passes over, other keys) stays as it was and where it was, so that
// what a user or another program wrote into the file survives our writes.
// The settings store's file and the profile files share it, each with its
// own reading of a line. Section and key names compare without regard to
// ASCII case.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct IniLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::string name;   // the section's or the key's, as the reader takes it
    std::string value;  // a key's
};

struct IniSyntax {
    // Reads one line, given without its line end (LF or CR LF).
    IniLine (*readLine)(std::string_view line);
    // The line of a key, without its line end.
    std::string (*keyLine)(std::string_view name, std::string_view value);
    // Ends the lines an edit adds.
    const char* lineEnd;
};

// Every line of the text as the syntax reads it, in order.
std::vector<IniLine> ReadIniLines(std::string_view text, const IniSyntax& syntax);

// The text with every line of `key` in the sections named `section` given
// the value (the key keeps the spelling it has there), or taken out when
// there is no value. A key that is not there yet follows the last key of
// the first such section, or opens a new section at the end of the text.
std::string EditIniKey(std::string_view text, const IniSyntax& syntax, std::string_view section, std::string_view key,
                       const std::optional<std::string>& value);

// The text without the sections named `section`, each from its own line up
// to the next section's.
std::string RemoveIniSection(std::string_view text, const IniSyntax& syntax, std::string_view section);

}  // namespace host
