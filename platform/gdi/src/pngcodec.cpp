// PNG snapshots and PNG images: coding with libpng, files at program paths.
#include "pngcodec.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "bitmapobject.h"
#include "dcobject.h"
#include "platform/gdi/bitmap.h"
#include "platform/kernel/stream.h"

// Converts between PNG bytes and 32-bit pixels, and carries bitmaps to and from files through both
// conversions. Loading goes from the file through a byte vector and DecodePng into a new DIB
// section. Saving goes from the bitmap's surface through EncodePng into a replacement stream,
// which is committed only after the full byte count was written. File reading and writing stay
// outside the GdiCall scope, which covers only the handle lookup and the pixel access.
bool LooksLikePng(const BYTE* data, size_t size) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return data && size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool DecodePng(const BYTE* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels) {
  if (!LooksLikePng(data, size)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // The header alone has been parsed here, which yields the dimensions the checks need. From this
  // point an early return has to free the libpng state first.
  if (!CheckBitmapSize(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  // Deflate packs at most 1032 bytes into one, and every row holds a filter byte and at least
  // one bit per pixel: a header claiming more than the data can hold is refused before the
  // pixels are allocated.
  const uint64_t leastRaw = uint64_t{image.height} * (1 + (uint64_t{image.width} + 7) / 8);
  // A 1000 x 1000 header needs at least 1000 * (1 + 125) = 126000 raw bytes, so a file of 122
  // bytes (at most 125904 unpacked) is refused and one of 123 bytes goes on.
  if (leastRaw > uint64_t{size} * 1032) {
    png_image_free(&image);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // Bytes in the order B, G, R, A read as 0xAARRGGBB words on a little-endian machine. The row
  // stride of 0 below asks for packed rows, top first.
  image.format = PNG_FORMAT_BGRA;
  pixels->assign(static_cast<size_t>(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
    png_image_free(&image);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

bool EncodePng(const Surface& s, std::vector<BYTE>* out) {
  std::vector<BYTE> rgb(static_cast<size_t>(s.width) * s.height * 3);
  for (int y = 0; y < s.height; ++y) {
    const uint32_t* row = s.Row(y);
    BYTE* o = &rgb[static_cast<size_t>(y) * s.width * 3];
    for (int x = 0; x < s.width; ++x) {
      // The fourth byte is dropped. Rows are fetched through Row(), so a bottom-up surface also
      // comes out top row first.
      o[3 * x] = static_cast<BYTE>(row[x] >> 16);
      o[3 * x + 1] = static_cast<BYTE>(row[x] >> 8);
      o[3 * x + 2] = static_cast<BYTE>(row[x]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(s.width);
  image.height = static_cast<png_uint_32>(s.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. The second call writes the data, and
  // the last resize trims the vector to what was written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, rgb.data(), 0, nullptr)) return false;
  out->resize(size);
  return true;
}

BOOL SaveBitmapPng(HBITMAP bitmap, LPCSTR path) {
  std::vector<BYTE> bytes;
  {
    GdiCall call;
    BitmapObject* b = FindGdi<BitmapObject>(bitmap);
    if (!b) return FALSE;
    SurfaceAccess access(b, false);
    if (!EncodePng(access.surface, &bytes)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  FILE* file = OpenReplaceStreamA(path);
  if (!file) return FALSE;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    AbortReplaceStream(file);
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return CommitReplaceStream(file);
}

HBITMAP LoadBitmapPng(LPCSTR path) {
  FILE* file = OpenStreamA(path, "rb");
  if (!file) return nullptr;
  std::vector<BYTE> bytes;
  BYTE chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread returns 0 both at the end and on an error, so ferror must be asked before the stream is
  // closed.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    SetLastError(ERROR_READ_FAULT);
    return nullptr;
  }
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!DecodePng(bytes.data(), bytes.size(), &width, &height, &pixels)) return nullptr;
  GdiCall call;
  HBITMAP handle = nullptr;
  BitmapObject* b = NewDibSection(MakeDibFormat(width, height, true, 32), &handle);
  // One copy is enough only while the section holds packed 32-bit rows, top first, as DecodePng
  // delivers them.
  if (b) std::memcpy(b->bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  return handle;
}
