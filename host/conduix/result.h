#pragma once
// The result of every import and export worker and entry point.
enum ConduixResult {
    ConduixNone = 0,       // nothing done: the initial value; file not opened or not recognised
    ConduixAborted = 1,    // the user cancelled, or the run stopped after an error was reported
    ConduixCompleted = 2,  // the run reached its end
};
