#pragma once
// The application's name as the class library's module state holds it:
// the running program's file name without its folder.
const char* AfxGetAppName();
