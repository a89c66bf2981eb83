/*
 * Walks a text line by line, lets the syntax's readLine classify the content, and builds an edited
 * copy in which untouched lines are copied byte for byte with their own line ends. Both edits
 * track the current section through its header lines, so a line belongs to the last header above
 * it. The input is not changed; callers store the returned text.
 */
#include "settingsfile/ini_text.h"

namespace host {

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Folds A to Z alone, independent of the locale; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// One line of the text: `whole` with its line end, `content` without.
struct TextLine {
    std::string_view whole;
    std::string_view content;
};

// Calls visit for each line in order; the last line may lack a line end.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // end points past the line feed, so "a\nb\n" gives two lines and no empty third one.
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view whole = text.substr(start, end - start);
        std::string_view content = whole;
        if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        visit(TextLine{whole, content});
        start = end;
    }
}

void EndLastLine(std::string& text, const IniSyntax& syntax) {
    if (!text.empty() && text.back() != '\n') text += syntax.lineEnd;
}

}  // namespace

std::vector<IniLine> ReadIniLines(std::string_view text, const IniSyntax& syntax) {
    std::vector<IniLine> lines;
    ForEachLine(text, [&](const TextLine& line) { lines.push_back(syntax.readLine(line.content)); });
    return lines;
}

std::string EditIniKey(std::string_view text, const IniSyntax& syntax, std::string_view section, std::string_view key,
                       const std::optional<std::string>& value) {
    std::string out;
    out.reserve(text.size() + (value ? key.size() + value->size() + section.size() + 8 : 0));
    bool inSection = false;
    bool inFirstSection = false;
    bool sectionSeen = false;
    bool keyFound = false;
    // An offset into out, not into text, where a missing key would go; npos until the section has
    // been seen.
    std::size_t insertAt = std::string::npos;
    ForEachLine(text, [&](const TextLine& line) {
        const IniLine read = syntax.readLine(line.content);
        if (read.kind == IniLine::Kind::Section) {
            inSection = SameNoCase(read.name, section);
            // Relies on sectionSeen from before this header, so it has to be set first. A later
            // section of the same name turns it false, which keeps insertAt in the first one.
            inFirstSection = inSection && !sectionSeen;
            sectionSeen = sectionSeen || inSection;
            out += line.whole;
            if (inFirstSection) insertAt = out.size();
            return;
        }
        // No early exit after a match: repeated lines of the key, in repeated sections too, are
        // all rewritten or dropped.
        if (inSection && read.kind == IniLine::Kind::Key && SameNoCase(read.name, key)) {
            keyFound = true;
            // The line keeps its own line end.
            if (value) out.append(syntax.keyLine(read.name, *value)).append(line.whole.substr(line.content.size()));
        } else {
            out += line.whole;
        }
        // Moves on after key lines alone, so a new key goes before trailing blanks and comments.
        // In "[A]\nx=1\n\n[B]\n" insertAt goes from 4 to 8 and stays there, ahead of the blank
        // line.
        if (inFirstSection && read.kind == IniLine::Kind::Key) insertAt = out.size();
    });
    if (keyFound || !value) return out;
    const std::string keyLine = syntax.keyLine(key, *value);
    if (insertAt != std::string::npos) {
        std::string added = keyLine + syntax.lineEnd;
        // The line before may be the last of the text and lack a line end; without this the key
        // would be glued to it, as "x=1y=2".
        if (insertAt > 0 && out[insertAt - 1] != '\n') added.insert(0, syntax.lineEnd);
        out.insert(insertAt, added);
        return out;
    }
    // Without this a text whose last line is unfinished would have the new header appended to that
    // line.
    EndLastLine(out, syntax);
    out.append("[").append(section).append("]").append(syntax.lineEnd);
    out.append(keyLine).append(syntax.lineEnd).append(syntax.lineEnd);
    return out;
}

std::string RemoveIniSection(std::string_view text, const IniSyntax& syntax, std::string_view section) {
    std::string out;
    out.reserve(text.size());
    bool removing = false;
    ForEachLine(text, [&](const TextLine& line) {
        const IniLine read = syntax.readLine(line.content);
        // Changes only at a header, so comments and blank lines inside a removed section go with
        // it, and lines before the first header stay.
        if (read.kind == IniLine::Kind::Section) removing = SameNoCase(read.name, section);
        if (!removing) out += line.whole;
    });
    return out;
}

}  // namespace host
