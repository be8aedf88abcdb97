// The layer's translation of the system's errno values into the error codes of GetLastError.
// Used by every area of the layer that calls the system.
#pragma once

#include "platform/base/base.h"

// The code for an errno value (ERROR_GEN_FAILURE for one without a closer match).
DWORD ErrorFromErrno(int errnoValue);

// SetLastError(ErrorFromErrno(errnoValue)).
void SetLastErrorFromErrno(int errnoValue);
