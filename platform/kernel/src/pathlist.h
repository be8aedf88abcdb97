// The PATH variable in the program's form: the system's list (':' separated, machine paths)
// becomes a ';' separated list of C:\ paths in code page 1252. Used by GetEnvironmentVariableA.
#pragma once

#include <string>

// True for the name of the search path variable.
bool IsSearchPathVariable(const char* name);

// The program's form of a PATH value given in UTF-8. Entries that have no 1252 form or hold a
// ';' are left out; an empty entry (the current folder) becomes ".".
std::string SearchPathInProgramForm(const char* value);
