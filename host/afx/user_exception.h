#pragma once
// CUserException: the class library's exception for a run the user stopped
// (a cancel in a progress dialog); callers catch it with the other
// class-library exceptions and end the run.
#include "afx/file.h"

class CUserException : public CException {
public:
    CString GetErrorMessage() const override { return "The operation was cancelled."; }
    [[noreturn]] static void Throw() { throw CUserException(); }
};
