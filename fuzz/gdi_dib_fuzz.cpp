// Fuzz target of the DIB and icon readers. Input: one byte choosing the road, then
//  - DIB road: a 16-bit length, that many bytes of BITMAPINFO (header, masks, table), then the
//    bits; the BITMAPINFO is copied into a zero-padded block of the largest size any reader may
//    take, the bits into a block of exactly the size the header announces;
//  - icon road: the resource bytes, copied to an exact-size block (a read beyond it is caught
//    by the sanitizer), with the size, icon or cursor and the requested size from the selector.
// Whatever is made is drawn with and read back in every depth.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Header (at most 124), three masks and a full table of 256 entries.
constexpr size_t kInfoCapacity = 124 + 12 + 256 * 4;
constexpr int64_t kMaxFuzzPixels = 1 << 16;

HDC g_dc;
HBITMAP g_target;

void Setup() {
  if (g_dc) return;
  g_dc = CreateCompatibleDC(nullptr);
  g_target = CreateBitmap(64, 64, 1, 32, nullptr);
  SelectObject(g_dc, g_target);
}

// Reads the section back in every depth and draws on it.
void Exercise(HBITMAP bitmap) {
  BITMAP bm{};
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT r{1, 1, bm.bmWidth - 1, bm.bmHeight - 1};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, bm.bmWidth, bm.bmHeight);
  BitBlt(dc, 1, 0, bm.bmWidth, bm.bmHeight, dc, 0, 1, SRCINVERT);
  BitBlt(g_dc, 0, 0, 64, 64, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (WORD bits : {1, 4, 8, 16, 24, 32}) {
    std::vector<BYTE> info(kInfoCapacity, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = bm.bmWidth;
    h->biHeight = bits % 8 ? -bm.bmHeight : bm.bmHeight;
    h->biPlanes = 1;
    h->biBitCount = bits;
    const size_t stride = ((static_cast<size_t>(bm.bmWidth) * bits + 31) / 32) * 4;
    std::vector<BYTE> out(stride * bm.bmHeight);
    GetDIBits(g_dc, bitmap, 0, bm.bmHeight, out.data(), reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  }
}

void DibRoad(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t infoLength = data[0] | (data[1] << 8);
  data += 2, size -= 2;
  if (infoLength > size || infoLength > kInfoCapacity) return;
  std::vector<BYTE> info(kInfoCapacity, 0);
  if (infoLength) std::memcpy(info.data(), data, infoLength);
  data += infoLength, size -= infoLength;
  BITMAPINFOHEADER h;
  std::memcpy(&h, info.data(), sizeof h);
  const int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  if (width < 0 || width * height > kMaxFuzzPixels || h.biBitCount > 32) return;
  const size_t stride = ((static_cast<size_t>(width) * h.biBitCount + 31) / 32) * 4;
  std::vector<BYTE> bits(stride * static_cast<size_t>(height), 0);
  if (!bits.empty()) std::memcpy(bits.data(), data, std::min(bits.size(), size));
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());

  void* sectionBits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  if (section) {
    if (!bits.empty()) std::memcpy(sectionBits, bits.data(), bits.size());
    Exercise(section);
    DeleteObject(section);
  }
  // The bands and the source rectangle come from the last bytes of the bits.
  const BYTE* tail = bits.size() >= 4 ? bits.data() + bits.size() - 4 : nullptr;
  const int srcX = tail ? static_cast<int8_t>(tail[0]) : 0, srcY = tail ? static_cast<int8_t>(tail[1]) : 0;
  const UINT start = tail ? tail[2] % 8 : 0;
  const UINT lines = static_cast<UINT>(height) > start ? static_cast<UINT>(height) - start : 0;
  SetDIBitsToDevice(g_dc, -3, 2, static_cast<DWORD>(width), static_cast<DWORD>(height), srcX, srcY, start,
                    lines, bits.data(), bmi, DIB_RGB_COLORS);
  // GetDIBits into the fuzzed format, from the fixed target.
  std::vector<BYTE> outInfo(info);
  std::vector<BYTE> out(bits.size());
  GetDIBits(g_dc, g_target, 0, static_cast<UINT>(height), out.data(), reinterpret_cast<BITMAPINFO*>(outInfo.data()),
            DIB_RGB_COLORS);
}

void IconRoad(uint8_t selector, const uint8_t* data, size_t size) {
  std::vector<BYTE> exact(data, data + size);
  const int cx = (selector & 0x30) == 0x30 ? 5 : 0, cy = cx;
  HICON icon = CreateIconFromResourceEx(exact.data(), static_cast<DWORD>(exact.size()), (selector & 0x40) == 0,
                                        0x30000, cx, cy, 0);
  if (!icon) return;
  DrawIconEx(g_dc, 3, 3, icon, 0, 0, 0, nullptr, DI_NORMAL);
  DrawIconEx(g_dc, -5, 7, icon, 9, 4, 0, nullptr, DI_MASK);
  ICONINFO ii{};
  if (GetIconInfo(icon, &ii)) {
    if (ii.hbmColor) Exercise(ii.hbmColor);
    HICON copy = CreateIconIndirect(&ii);
    DestroyIcon(copy);
    DeleteObject(ii.hbmMask);
    DeleteObject(ii.hbmColor);
  }
  DestroyIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  Setup();
  const uint8_t selector = data[0];
  if (selector & 0x80) {
    IconRoad(selector, data + 1, size - 1);
  } else {
    DibRoad(data + 1, size - 1);
  }
  return 0;
}
