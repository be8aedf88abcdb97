// Test hooks of the drawing layer: a recorder of the calls made on one DC from outside the
// layer (the drawing the layer does for itself is not recorded).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/types.h"

struct RecordedGdiCall {
  std::string name;   // the function, e.g. "FillRect"
  POINT point;        // its position argument, if any
  RECT rect;          // its rectangle argument, if any
  DWORD flags;        // its flags or raster operation, if any
};

// Starts (or restarts) recording on the DC; FALSE for a handle that is not a DC.
BOOL StartGdiRecording(HDC dc);
// Ends recording and returns what was recorded since the start.
std::vector<RecordedGdiCall> StopGdiRecording(HDC dc);
