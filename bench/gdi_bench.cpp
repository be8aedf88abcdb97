// The drawing layer's heavy paths: a full-HD BitBlt between two 32-bit sections (a back buffer
// copied out), PATINVERT over the same area (focus and tracking rectangles), and CombineRgn
// gathering 1,000 rectangles into one region (an update region of many invalidations).
#include <benchmark/benchmark.h>

#include <random>

#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A memory device context with its own full-HD bitmap selected for as long as the object lives.
// The pixel pointer is not kept, because the benchmarks draw through the device context alone.
struct Buffer {
  Buffer() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    // A negative height asks for a top-down bitmap, with the first row in memory at the top. At 32
    // bits a row takes 1920 * 4 = 7,680 bytes, the whole bitmap 8,294,400.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Buffer() {
    // The original bitmap goes back first, because a bitmap should not be deleted while it is
    // selected into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
};

void BM_BitBltFullHd(benchmark::State& state) {
  Buffer from, to;
  // The raster operation comes from the registered argument. SRCCOPY overwrites the target, while
  // SRCINVERT must also read it to xor the two.
  for (auto _ : state) benchmark::DoNotOptimize(BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, static_cast<DWORD>(state.range(0))));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BitBltFullHd)->Arg(SRCCOPY)->Arg(SRCINVERT)->Unit(benchmark::kMillisecond);

void BM_PatInvertFullHd(benchmark::State& state) {
  Buffer b;
  HBRUSH brush = CreateSolidBrush(RGB(0x55, 0xAA, 0x55));
  SelectObject(b.dc, brush);
  // PATINVERT xors the brush into the pixels, so every second pass restores the earlier picture
  // and the work stays the same.
  for (auto _ : state) benchmark::DoNotOptimize(PatBlt(b.dc, 0, 0, kWidth, kHeight, PATINVERT));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  // A stock brush takes the place of the created one so that it is no longer selected when it is
  // deleted.
  SelectObject(b.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}
BENCHMARK(BM_PatInvertFullHd)->Unit(benchmark::kMillisecond);

void BM_CombineRgn1000Rects(benchmark::State& state) {
  // The fixed seed repeats the same rectangles in every run.
  std::mt19937 rng(1);
  // The largest corner is 1870 across and 1030 down, so with a size of at most 50 each rectangle
  // stays within 1920 by 1080.
  std::uniform_int_distribution<int> x(0, kWidth - 50), y(0, kHeight - 50), size(1, 50);
  std::vector<HRGN> parts;
  for (int i = 0; i < 1000; ++i) {
    const int l = x(rng), t = y(rng);
    parts.push_back(CreateRectRgn(l, t, l + size(rng), t + size(rng)));
  }
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  for (auto _ : state) {
    // Emptied for each pass; otherwise the second pass would add rectangles that the region
    // already covers.
    SetRectRgn(all, 0, 0, 0, 0);
    for (HRGN p : parts) CombineRgn(all, all, p, RGN_OR);
    benchmark::DoNotOptimize(all);
  }
  for (HRGN p : parts) DeleteObject(p);
  DeleteObject(all);
}
BENCHMARK(BM_CombineRgn1000Rects)->Unit(benchmark::kMillisecond);

}  // namespace
