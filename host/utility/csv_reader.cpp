/*
 * Splits a comma-separated file into records, reading it forward a character at a time. Open
 * measures the file and rewinds it past any byte-order mark; each NextLine then replaces the
 * current fields, which GetField serves until the next call. The line counter moves with the
 * reading, so Rewind resets both together.
 */
#include "utility/csv_reader.h"

#include <string>

#include "utility/regular_file.h"

bool CCsvReader::Open(const char* path) {
    Close();
    // A fifo, device or folder is no file to read: refused before a read waits.
    m_file = path ? host::OpenRegularFileStream(path) : nullptr;
    if (!m_file) return false;
    // When the seek fails, the length stays at the 0 that Close set. The seek leaves the position
    // at the end, hence the Rewind below.
    if (std::fseek(m_file, 0, SEEK_END) == 0) m_length = std::ftell(m_file);
    if (m_length < 0) m_length = 0;
    Rewind();
    return true;
}

void CCsvReader::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_fields.clear();
    m_lineNumber = 0;
    m_length = 0;
}

void CCsvReader::Rewind() {
    m_fields.clear();
    m_lineNumber = 0;
    if (!m_file) return;
    std::rewind(m_file);
    unsigned char bom[3] = {};
    // A file shorter than three bytes, or one starting with other bytes, goes back to the start so
    // that no data is lost.
    if (std::fread(bom, 1, 3, m_file) != 3 || bom[0] != 0xEF || bom[1] != 0xBB || bom[2] != 0xBF) std::rewind(m_file);
}

std::int64_t CCsvReader::GetPosition() const { return m_file ? std::ftell(m_file) : 0; }

int CCsvReader::ReadChar() { return m_file ? std::fgetc(m_file) : EOF; }

namespace {

void TrimBlanks(std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // The tail goes first: cutting the front would shift the text and make the positions found
    // stale.
    text.erase(text.find_last_not_of(" \t") + 1);
    text.erase(0, first);
}

}  // namespace

int CCsvReader::NextLine() {
    m_fields.clear();
    for (;;) {
        int c = ReadChar();
        if (c == EOF) return 0;
        std::vector<std::string> fields(1);
        bool quoted = false;      // inside a quoted part of the field
        bool wasQuoted = false;   // the field began with a quote
        bool sawText = false;     // the record holds anything but a line end
        for (;; c = ReadChar()) {
            if (c == EOF) break;
            if (quoted) {
                if (c == '"') {
                    // One character of lookahead tells a doubled quote from a closing one:
                    // "a""b",c gives a"b and c. After a closing quote, the character read ahead is
                    // handled below as unquoted input.
                    const int next = ReadChar();
                    if (next == '"') {
                        fields.back() += '"';
                        continue;
                    }
                    quoted = false;
                    if (next == EOF) break;
                    c = next;
                } else {
                    if (c == '\n') ++m_lineNumber;
                    fields.back() += static_cast<char>(c);
                    continue;
                }
            }
            if (c == '\n') break;
            if (c == '\r') continue;
            // Blanks, commas and quotes count as text: a line holding just a space is a record
            // with one empty field, not a blank line.
            sawText = true;
            if (c == ',') {
                if (!wasQuoted) TrimBlanks(fields.back());
                fields.emplace_back();
                wasQuoted = false;
            } else if (c == '"' && !wasQuoted && fields.back().find_first_not_of(" \t") == std::string::npos) {
                // Blanks before the opening quote are dropped here, since TrimBlanks is skipped
                // for quoted fields to keep the blanks within the quotes.
                fields.back().clear();
                quoted = wasQuoted = true;
            } else if (!wasQuoted || c != ' ') {
                // Text after a closing quote (other than blanks) stays part of the field.
                fields.back() += static_cast<char>(c);
            }
        }
        ++m_lineNumber;
        if (!wasQuoted) TrimBlanks(fields.back());
        if (!sawText) {
            // A last record without a line end has text and is still returned; the next call then
            // gives 0.
            if (c == EOF) return 0;
            continue;
        }
        for (std::string& field : fields) m_fields.emplace_back(field.data(), static_cast<int>(field.size()));
        return static_cast<int>(m_fields.size());
    }
}

CString CCsvReader::GetField(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fields.size())) return CString();
    return m_fields[static_cast<std::size_t>(index)];
}
