// Copies of a text without the white space (tab, blank, CR, LF) at its ends; trimming in place
// and the bounded copy functions build on it.
#pragma once

#include "platform/base/types.h"

// Copies the source without its leading and trailing tab, blank, CR and LF and terminates the
// copy; returns its length. The destination may be the source buffer itself or overlap it; it
// needs room for the source's length plus the terminator.
int StrCopyTrimA(char* dest, const char* src);
