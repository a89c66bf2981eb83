#pragma once
// What a run makes for itself alone (a file written beside its target, a
// report, a private folder and all it holds) goes when the run is told to
// stop: from the moment such a path is made until it is removed, a SIGINT,
// SIGTERM or SIGHUP removes it and then ends the process as the signal
// would have ended it. One table for the whole process, in a library of its
// own so that libhost, the translators and the plug-ins share it. The
// handler is in place from the moment the library is loaded, over each of
// these signals whose action is the default one; with nothing held it does
// just what the default action does. A signal that was ignored stays so.
#include <signal.h>

#include <string>

namespace host {

// While it lives, the stopping signals wait for this thread: a path made
// or removed in its scope and its entry in the table change as one step.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t m_earlier;
};

// One entry of the table: a path that a stopping signal removes while it is held.
class RemovedOnStop {
public:
    enum class Kind { File, Folder };

    RemovedOnStop() = default;
    // Forgets the path; it stays where it is.
    ~RemovedOnStop() { Release(); }
    RemovedOnStop(const RemovedOnStop&) = delete;
    RemovedOnStop& operator=(const RemovedOnStop&) = delete;

    // Holds `path` (made just now, under StopSignalsHeld): a stopping signal
    // removes it, a folder with everything in it (no link is followed). False
    // when the table is full or the path too long; a stopping signal then
    // leaves it, but RemoveNow still removes it.
    bool Hold(const char* path, Kind kind);
    // The path no longer needs removing (it was moved or kept).
    void Release();
    // Removes the path now, held in the table or not, then releases it.
    void RemoveNow();
    bool IsHeld() const { return m_slot >= 0; }

private:
    int m_slot = -1;
    std::string m_path;
    Kind m_kind = Kind::File;
};

// Removes every path this process holds; safe in a signal handler. For a
// process about to end by a stopping signal outside the handler.
void RemoveHeldPaths();

}  // namespace host
