/*
 * Strips the session options from a command's arguments while applying them, and routes the host's
 * journal and progress to stderr. On a terminal, progress is one line rewritten in place, and the
 * journal echo erases that line before printing an entry so the two do not run together. The
 * effects are process-wide: settings, scripted answers, an environment variable, the echo and the
 * progress listener.
 */
#include "hostrun/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "hostrun/options.h"
#include "panelkit/progress_dialog.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "utility/replacing_file.h"
#include "utility/settings.h"

namespace hostrun {

namespace {

void PrintEntry(const host::JournalEntry& entry) {
    switch (entry.kind) {
        case host::JournalKind::MessageBox:
            std::fprintf(stderr, "message box: %s [answer %lld]\n", entry.text.c_str(), entry.answer);
            break;
        case host::JournalKind::Error:
            // Zero means the error has no number, so none is printed.
            if (entry.number)
                std::fprintf(stderr, "error %lld: %s\n", entry.number, entry.text.c_str());
            else
                std::fprintf(stderr, "error: %s\n", entry.text.c_str());
            break;
        case host::JournalKind::Report:
            std::fprintf(stderr, "report: %s\n%s", entry.detail.c_str(), entry.text.c_str());
            // Ends the report's last line so the next message starts on its own; with empty text
            // the detail line has already done so.
            if (!entry.text.empty() && entry.text.back() != '\n') std::fputc('\n', stderr);
            break;
        case host::JournalKind::PostedMessage:
            std::fprintf(stderr, "posted message %lld (%lld, %s)\n", entry.number, entry.answer, entry.detail.c_str());
            break;
        case host::JournalKind::DialogLeftOpen:
            std::fprintf(stderr, "dialog: %s\n", entry.text.c_str());
            break;
    }
}

void ShowProgress(const host::ProgressState& state) {
    // Worked in long long to leave room for far-apart bounds and the factor 100. Lower 100, upper
    // 300 and position 150 give 50 * 100 / 200 = 25; an empty or reversed range gives 0.
    long long span = static_cast<long long>(state.upper) - state.lower;
    int percent = span > 0 ? static_cast<int>((static_cast<long long>(state.position) - state.lower) * 100 / span) : 0;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    std::fprintf(stderr, "\r\033[K%s %s %3d%%", state.title.GetString(), state.message.GetString(), percent);
    std::fflush(stderr);
}

}  // namespace

// The shortened list replaces args only on full success; after a failure, options read earlier
// stay applied.
bool ApplySessionOptions(Args& args, std::string* error) {
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word != "--answers" && word != "--settings") {
            rest.push_back(word);
            continue;
        }
        std::string file;
        if (!TakeOptionValue(args, i, file)) {
            *error = word + " needs a file";
            return false;
        }
        if (word == "--settings") {
            // A fifo would hold every read up and a device would read without end.
            if (!host::SettingsStore::Instance().UseFile(file)) {
                *error = "cannot use the settings file " + file + ": " + host::ReplacingFile::ErrorText(errno);
                return false;
            }
            // Programs started from here (kortconv with relicon) read the host's settings without libhost.
            std::error_code ec;
            // Made absolute so a program started in another folder still finds the file; if that
            // fails, the path is passed as typed.
            const auto absolute = std::filesystem::absolute(file, ec);
            ::setenv("HOST_SETTINGS", ec ? file.c_str() : absolute.c_str(), 1);
        } else if (!host::Script::LoadAnswersFile(file, error)) {
            return false;
        }
    }
    args = std::move(rest);
    return true;
}

void ShowHostMessagesOnStderr() {
    bool terminal = ::isatty(STDERR_FILENO) == 1;
    // The flag is captured by value because the echo outlives this call.
    host::Journal::SetEcho([terminal](const host::JournalEntry& entry) {
        if (terminal) std::fputs("\r\033[K", stderr);
        PrintEntry(entry);
    });
    if (terminal) host::SetProgressListener(ShowProgress);
}

}  // namespace hostrun
