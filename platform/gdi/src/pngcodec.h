// PNG coding through libpng's simplified interface, which keeps its error jump inside the
// library: no jump ever crosses a frame of ours.
#pragma once

#include <cstddef>
#include <vector>

#include "pixel.h"

// Decodes to 0xAARRGGBB pixels, top row first. False (ERROR_INVALID_DATA) for data that is not
// a PNG or is damaged; ERROR_INVALID_PARAMETER beyond the layer's size limits.
bool DecodePng(const BYTE* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels);
// Encodes the surface's colours as an 8-bit RGB PNG.
bool EncodePng(const Surface& surface, std::vector<BYTE>* out);
// The PNG signature.
bool LooksLikePng(const BYTE* data, size_t size);
