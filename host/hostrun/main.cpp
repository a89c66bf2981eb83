// hostrun: the stand-in host program. It loads the suite's plug-ins from the
// build's plug-in folder and calls their entry points as the host would.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "hostrun/commands.h"
#include "hostrun/plugin_calls.h"
#include "hostrun/session.h"
#include "utility/file_size_signal.h"

namespace {

// Printed on stdout when help is asked for and on stderr after a missing or unknown command. The
// plug-in list under import repeats ImportPluginOrder, and the exit codes are written out as
// numbers, so a change to either has to be made here as well.
const char kUsage[] =
    "usage: hostrun COMMAND ... [--answers FILE] [--settings FILE]\n"
    "  import FILE [--plugin NAME] [--into BASE]\n"
    "                                import FILE with the first plug-in that accepts it\n"
    "                                (vlmport, dsnbridge, tessellan, ultimate, carvelin,\n"
    "                                morvaleport, linkroll) or with NAME; print None,\n"
    "                                Aborted or Completed\n"
    "  stats FILE [--plugin NAME] [--into BASE]\n"
    "                                import, then print the design's summary (key: value)\n"
    "  dump FILE [--plugin NAME] [--into BASE]\n"
    "                                import, then print the whole design\n"
    "  render FILE OUT.svg [--plugin NAME] [--into BASE]\n"
    "                                import, then draw the design into OUT.svg as the\n"
    "                                host's window shows it; exit 73 when OUT cannot be written\n"
    "    --into BASE                 import BASE first and FILE into that design\n"
    "  export --plugin NAME IN OUT   import IN, then export it with NAME to OUT\n"
    "                                (a plug-in whose export takes only the design, such\n"
    "                                as sarnex, proposes OUT with its own extension)\n"
    "    import and export: exit 0 Completed, 1 Aborted, 2 None, 3 no plug-in accepts the file\n"
    "  command --plugin NAME ENTRY FILE\n"
    "                                import FILE, call NAME's design command ENTRY\n"
    "                                (e.g. ChangeRouterSettings) on it, then print the design;\n"
    "                                exit 0, or 3 when the plug-in or its entry is missing\n"
    "  command --plugin NAME ENTRY   call NAME's command ENTRY that makes its own design\n"
    "                                (e.g. TessellanImport with --answers), then print\n"
    "                                every design it left open; exit 0, 1 when it made\n"
    "                                none, 3 when the plug-in or its entry is missing\n"
    "    command: exit 64 when ENTRY takes the other form or is no command (an import,\n"
    "    export or zip entry); the message names the form that calls it\n"
    "  zip add ARCHIVE FILE [NAME]   add FILE to ARCHIVE (as NAME)\n"
    "  zip extract ARCHIVE NAME      extract NAME into the current folder\n"
    "  zip test ARCHIVE NAME         is NAME in ARCHIVE\n"
    "  zip remove ARCHIVE NAME       remove NAME from ARCHIVE\n"
    "    zip commands print true or false; exit 0 for true, 1 for false\n"
    "options:\n"
    "  --settings FILE               the settings file (default: env HOST_SETTINGS,\n"
    "                                else ~/.config/exchange-suite/settings.ini, ~ from\n"
    "                                HOME or the user database); one that is there but\n"
    "                                cannot be read is a usage error\n"
    "  --answers FILE                answers for dialogs and message boxes, one per line:\n"
    "                                  dialog ID        starts the answer for one showing of\n"
    "                                                   dialog template ID\n"
    "                                  text ID VALUE    types VALUE into control ID\n"
    "                                  check ID 0|1     sets a check box or radio button\n"
    "                                  select ID INDEX  picks combo box entry INDEX (from 0)\n"
    "                                  drop PATH        drops file PATH on the dialog (the drops\n"
    "                                                   before one press arrive together)\n"
    "                                  press BUTTON     presses a button (1 OK, 2 Cancel);\n"
    "                                                   more text/check/select/press lines\n"
    "                                                   follow if the dialog stays open\n"
    "                                  messagebox BUTTON answers the next message box\n"
    "                                                   (1 OK, 2 Cancel, 6 Yes, 7 No)\n"
    "                                  cancel N         the user cancels at the N-th progress check\n"
    "                                  cancel N titled TEXT  the user cancels at the N-th check of\n"
    "                                                   the progress dialogs that have shown a\n"
    "                                                   title holding TEXT (\"cancel 1 titled\n"
    "                                                   Starting the router\" stops a routing run)\n"
    "                                  selected net|part NAME  selects a net or a part before\n"
    "                                                   the design command\n"
    "                                  # comment\n"
    "                                unanswered dialogs keep their values and get OK\n"
    "environment: SUITE_PLUGIN_DIR (plug-in folder), HOST_PROGRAM_DIR (program folder)\n"
    "messages, errors, reports and message boxes go to stderr\n"
    "exit code 64: usage error; 71: a plug-in's entry point stopped on an exception\n"
    "(its message says which and why), whatever the command's result\n";

// One command word and the function that runs it. The function gets the words after the command
// name, once the session options have been applied.
struct Command {
    const char* name;
    int (*run)(const hostrun::Args&);
};

// A command exists only through its row here: main compares the whole word with regard to case,
// and anything else is reported as unknown. The help text is separate and needs its own entry for
// a new command.
const Command kCommands[] = {
    {"zip", hostrun::RunZip},       {"import", hostrun::RunImport}, {"stats", hostrun::RunStats},
    {"dump", hostrun::RunDump},     {"export", hostrun::RunExport}, {"command", hostrun::RunDesignCommand},
    {"render", hostrun::RunRender},
};

// Sets up the session, runs the command and settles the exit code. The args are a copy, so what
// ApplySessionOptions changes in them reaches the command but not the caller's list.
int RunCommand(const Command& command, hostrun::Args args) {
    std::string error;
    // Comes before the command, so a bad session option ends the run with a usage error before the
    // command has touched a file or a plug-in.
    if (!hostrun::ApplySessionOptions(args, &error)) {
        std::fprintf(stderr, "hostrun: %s\n", error.c_str());
        return hostrun::kExitUsage;
    }
    // Has to be in place before the command runs, because plug-ins can put up messages while they
    // import or export.
    hostrun::ShowHostMessagesOnStderr();
    // The code can be 0 although a plug-in raised: if one candidate's file test throws and the
    // next candidate accepts and completes the import, the command itself succeeds. The check that
    // follows overrides that 0.
    int code = command.run(args);
    // The plug-in said what went wrong; the caller learns that it did.
    if (hostrun::PluginRaised()) code = hostrun::kExitPluginRaised;
    // Carriage return and the erase sequence clear the terminal line the cursor is on, so the
    // shell prompt does not land on leftover text. A stderr sent to a file or pipe gets no control
    // characters.
    if (::isatty(STDERR_FILENO) == 1) std::fputs("\r\033[K", stderr);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Called ahead of everything else so that it holds for every command. On POSIX a write past
    // the process's file size limit raises SIGXFSZ, which by default ends the process.
    host::FailWritesPastTheSizeLimit();
    // The count is tested first, so argv[1] is not read when there is no command. A missing
    // command is a usage error with exit 64; asking for help is a success with exit 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? hostrun::kExitUsage : 0;
    }
    // At least two arguments are certain here, so argv + 2 is at most the end: "hostrun dump
    // a.vlm" gives one word, and "hostrun dump" gives an empty list, which the command's own
    // parser then judges.
    hostrun::Args args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // Exceptions from plug-in entries called through Guarded are caught there and end in
        // kExitPluginRaised. What arrives here was thrown outside such a call, for example a
        // failed allocation in hostrun's own code, and gets the separate code 70.
        try {
            return RunCommand(command, args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hostrun: %s\n", e.what());
            return 70;
        } catch (...) {
            // A thrown value that is not a std::exception has no message to print.
            std::fprintf(stderr, "hostrun: unexpected exception\n");
            return 70;
        }
    }
    // Reached only when no row matched, since a matching command returns from inside the loop.
    std::fprintf(stderr, "hostrun: unknown command '%s'\n%s", argv[1], kUsage);
    return hostrun::kExitUsage;
}
