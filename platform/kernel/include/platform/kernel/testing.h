// Fault injection for tests of callers' failure roads: makes the layer's writes to files fail
// as a full disk would. Only tests call it; it costs one atomic load per write otherwise.
#pragma once

#include <cstdint>

// After bytesBeforeFault more bytes have been written through the layer (WriteFile and the
// layer's streams), every write fails with errnoValue. A negative count switches it off.
void SetWriteFaultForTesting(int64_t bytesBeforeFault, int errnoValue);
