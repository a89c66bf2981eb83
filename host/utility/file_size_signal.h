#pragma once
// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default
// action ends the process mid-write and leaves its temporary file behind.
// Ignored, the write fails with EFBIG ("File too large") instead, and the
// writer says so and cleans up as after any failed write (a full disk).
// Every program of the suite that writes calls this first. Header only, for
// the translators too; the programs it starts inherit the setting.
#include <csignal>

namespace host {

inline void FailWritesPastTheSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace host
