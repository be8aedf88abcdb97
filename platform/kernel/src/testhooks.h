// The layer's side of the write recorder that tests install (testing.h).
#pragma once

#include "platform/base/base.h"

// Reports one WriteFile of size bytes to the recorder, when one is installed.
void NoteWriteForTesting(DWORD size);
