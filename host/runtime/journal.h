#pragma once
// What the headless host shows the user (message boxes, errors, reports,
// posted commands, dialogs that would not close), recorded in order so that
// tests can assert on it and hostrun can print it.
#include <functional>
#include <string>
#include <vector>

namespace host {

enum class JournalKind {
    MessageBox,       // text, number = type, answer = button pressed
    Error,            // CAppError report: text, number = message number (0 for a plain text)
    Report,           // a report shown: text = its content, detail = its file
    PostedMessage,    // number = message, answer = wParam, detail = lParam as text
    DialogLeftOpen,   // a modal dialog refused every scripted button (number = template id), or
                      // scripted input went to a disabled or hidden control (detail "ignored input")
};

struct JournalEntry {
    JournalKind kind;
    std::string text;
    long long number = 0;
    long long answer = 0;
    std::string detail;
};

class Journal {
public:
    static void Record(JournalEntry entry);
    static const std::vector<JournalEntry>& Entries();
    static std::vector<JournalEntry> OfKind(JournalKind kind);
    static void Clear();
    // Called for every entry as it is recorded (hostrun prints them); null to stop.
    static void SetEcho(std::function<void(const JournalEntry&)> echo);
};

}  // namespace host
