// Tests of icons and cursors from resources (PNG and DIB), from bitmaps and from bits, and of
// PNG snapshots of bitmaps.
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "canvas.h"
#include "testsupport/files.h"

namespace {

// A PNG of BGRA pixels, top row first.
std::vector<BYTE> Png(int width, int height, const std::vector<uint32_t>& pixels) {
  png_image image;
  // libpng's simplified API needs the structure zeroed and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // Bytes in the order B, G, R, A are a little-endian uint32_t of the form 0xAARRGGBB, which is
  // how the tests write their pixels.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer the call only reports the size needed; the second call writes the data and
  // updates size, to which the vector is then trimmed.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<BYTE> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

void Append(std::vector<BYTE>* out, const void* data, size_t size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  out->insert(out->end(), p, p + size);
}

// An icon resource in the DIB form: header of doubled height, the 32-bit image, the AND mask;
// both bottom-up. image and mask are given top row first.
std::vector<BYTE> DibIcon32(int width, int height, const std::vector<uint32_t>& image,
                            const std::vector<BYTE>& mask) {
  std::vector<BYTE> out;
  // The height counts image and mask together, so a 2x2 icon declares 4 rows.
  BITMAPINFOHEADER h{sizeof h, width, height * 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  Append(&out, &h, sizeof h);
  for (int y = height - 1; y >= 0; --y) Append(&out, &image[y * width], width * 4);
  // Mask rows are padded to 32 bits: a width of 2 still takes 4 bytes.
  const size_t maskStride = ((width + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<BYTE> row(maskStride, 0);
    // The leftmost pixel is the highest bit, so x = 1 sets 0x40. A set bit keeps the destination.
    for (int x = 0; x < width; ++x)
      if (mask[y * width + x]) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    Append(&out, row.data(), row.size());
  }
  return out;
}

// A monochrome cursor resource: hot spot, 1-bit image with a black-and-white table, AND mask.
std::vector<BYTE> MonoCursor(WORD hotX, WORD hotY) {
  // The result is 116 bytes: 4 of hot spot, 40 of header, 8 of colour table, then 32 each for
  // image and mask. CutOrLyingResourcesFail picks its cuts by this layout.
  std::vector<BYTE> out;
  const WORD spot[2] = {hotX, hotY};
  Append(&out, spot, 4);
  BITMAPINFOHEADER h{sizeof h, 8, 16, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  Append(&out, &h, sizeof h);
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  Append(&out, table, sizeof table);
  // All rows are alike, so the bottom-up order makes no difference here.
  for (int y = 0; y < 8; ++y) {
    const BYTE row[4] = {static_cast<BYTE>(0xF0), 0, 0, 0};  // image: left half white
    Append(&out, row, 4);
  }
  for (int y = 0; y < 8; ++y) {
    const BYTE row[4] = {0x0F, 0, 0, 0};  // mask: right half keeps the destination
    Append(&out, row, 4);
  }
  return out;
}

}  // namespace

TEST(Icons, APngIconDrawsOnlyItsOpaquePixels) {
  std::vector<uint32_t> pixels(16, 0x00000000);  // transparent
  pixels[0] = 0xFFFF0000;                        // opaque red
  pixels[5] = 0xFF0000FF;                        // opaque blue
  // Index 10 is (2, 2) in the 4x4 image, and drawing at (1, 1) moves it to (3, 3).
  pixels[10] = 0x80000000;                       // half black
  std::vector<BYTE> png = Png(4, 4, pixels);
  HICON icon = CreateIconFromResourceEx(png.data(), static_cast<DWORD>(png.size()), TRUE, 0x30000, 0, 0, 0);
  ASSERT_NE(icon, nullptr);
  Canvas c(6, 6, RGB(0, 255, 0));
  ASSERT_TRUE(DrawIconEx(c.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.At(1, 1), kRed);
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 255));
  // Black at alpha 128 over green leaves 255 - 128 = 127 of the green.
  EXPECT_EQ(c.At(3, 3), RGB(0, 127, 0));
  EXPECT_EQ(c.At(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(c.At(4, 4), RGB(0, 255, 0));
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));

  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // An icon has no hot spot of its own, so its centre is reported: 4 / 2 = 2.
  EXPECT_EQ(info.xHotspot, 2u);
  ASSERT_NE(info.hbmColor, nullptr);
  BITMAP bm{};
  GetObjectA(info.hbmMask, sizeof bm, &bm);
  // With a separate colour bitmap the mask has the plain height, unlike the doubled one of a
  // monochrome cursor.
  EXPECT_EQ(bm.bmHeight, 4);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // GetIconInfo hands over bitmaps that the caller must delete; the icon itself stays alive.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  // The icon is still valid here, so it is the brush argument that makes the call fail.
  EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), DI_NORMAL));
  EXPECT_TRUE(DestroyIcon(icon));
  // A destroyed handle is rejected both by a second destroy and by drawing.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(Icons, ADibIconsMaskKeepsTheDestination) {
  // 32-bit without alpha: the mask decides; with any alpha the alpha does.
  std::vector<uint32_t> image = {0x00FF0000, 0x00000000, 0x000000FF, 0x00000000};
  const std::vector<BYTE> mask = {0, 1, 0, 1};
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    std::vector<uint32_t> pixels = image;
    if (alpha) pixels[0] |= 0xFF000000u;  // only this pixel is opaque
    std::vector<BYTE> res = DibIcon32(2, 2, pixels, mask);
    HICON icon = CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), TRUE, 0x30000, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    Canvas c(2, 2, RGB(0, 255, 0));
    ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.At(0, 0), kRed);
    EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));
    // The blue pixel tells the two rules apart. Its mask bit is 0 and its alpha is 0, so the mask
    // alone shows it, but once another pixel has alpha it becomes transparent.
    EXPECT_EQ(c.At(0, 1), alpha ? RGB(0, 255, 0) : RGB(0, 0, 255));
    EXPECT_EQ(c.At(1, 1), RGB(0, 255, 0));

    Canvas masked(2, 2, RGB(0, 255, 0));
    // DI_MASK ANDs just the mask onto the destination: 0 gives black, 1 leaves the green. The
    // alpha plays no part.
    ASSERT_TRUE(DrawIconEx(masked.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
    EXPECT_EQ(masked.At(0, 0), kBlack);
    EXPECT_EQ(masked.At(1, 0), RGB(0, 255, 0));
    DestroyIcon(icon);
  }
}

TEST(Icons, ACursorKeepsItsHotSpotAndAMonochromeOneHasNoColourBitmap) {
  std::vector<BYTE> res = MonoCursor(3, 5);
  // FALSE marks the data as a cursor, whose resource begins with the hot spot.
  HCURSOR cursor = CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), FALSE, 0x30000, 0, 0, 0);
  ASSERT_NE(cursor, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 5u);
  EXPECT_EQ(info.hbmColor, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(info.hbmMask, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 16);  // AND mask above, image below

  // The bitmaps go back in through CreateIconIndirect and draw the same.
  HICON again = CreateIconIndirect(&info);
  ASSERT_NE(again, nullptr);
  // The copy made by CreateIconIndirect must not depend on this bitmap, since both handles are
  // drawn after it is gone.
  DeleteObject(info.hbmMask);
  for (HICON icon : {cursor, again}) {
    Canvas c(8, 8, kRed);
    ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // On the left the mask is 0 and the image white; on the right the mask is 1 and the image
    // black, so the red shows through.
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(5, 0), kRed);
  }
  // Scaled on creation.
  HCURSOR big = CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), FALSE, 0x30000, 16, 16, 0);
  // Overwrites info, whose mask handle was deleted above, with a new bitmap that has to be deleted
  // in turn.
  ASSERT_TRUE(GetIconInfo(big, &info));
  GetObjectA(info.hbmMask, sizeof bm, &bm);
  // Twice the requested 16, since the image is stacked under the mask.
  EXPECT_EQ(bm.bmHeight, 32);
  DeleteObject(info.hbmMask);
  DestroyCursor(big);
  DestroyCursor(cursor);
  DestroyIcon(again);
}

TEST(Icons, CutOrLyingResourcesFail) {
  std::vector<BYTE> res = MonoCursor(0, 0);
  // The cuts leave no data, part of the hot spot, part of the header, a header without its colour
  // table, and all but the last byte of the mask.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{20}, size_t{44}, res.size() - 1}) {
    SetLastError(0);
    EXPECT_EQ(CreateIconFromResourceEx(res.data(), static_cast<DWORD>(cut), FALSE, 0x30000, 0, 0, 0), nullptr) << cut;
    EXPECT_NE(GetLastError(), 0u) << cut;
  }
  // The resource is whole this time; the version argument alone causes the refusal.
  EXPECT_EQ(CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), FALSE, 0x20000, 0, 0, 0), nullptr);
  std::vector<BYTE> png = Png(2, 2, std::vector<uint32_t>(4, 0xFF000000));
  // The closing IEND chunk takes 12 bytes and the checksum before it 4, so 20 bytes reach 4 into
  // the compressed data.
  png.resize(png.size() - 20);  // cut inside the image data
  SetLastError(0);
  EXPECT_EQ(CreateIconFromResourceEx(png.data(), static_cast<DWORD>(png.size()), TRUE, 0x30000, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST(Icons, CreateIconFromBitsAndDrawIconAtTheDefaultSize) {
  // Each row fills a whole 16-bit word, hence two bytes per row, top row first.
  const BYTE andBits[2 * 2] = {0x80, 0, 0x00, 0};  // (0,0) keeps the destination
  const BYTE xorBits[2 * 2] = {0x00, 0, 0x40, 0};  // (1,1) white
  HICON icon = CreateIcon(nullptr, 2, 2, 1, 1, andBits, xorBits);
  ASSERT_NE(icon, nullptr);
  Canvas c(40, 40, kRed);
  // DrawIcon stretches to the default 32x32, so each source pixel becomes a 16x16 block.
  ASSERT_TRUE(DrawIcon(c.dc(), 0, 0, icon));
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(15, 15), kRed);  // the top left quarter of 32x32
  // Source pixel (1, 0) has both bits clear, which means black.
  EXPECT_EQ(c.At(16, 0), kBlack);
  EXPECT_EQ(c.At(31, 31), kWhite);
  EXPECT_EQ(c.At(32, 32), kRed);
  DestroyIcon(icon);
}

TEST(PngFiles, ASnapshotReadsBackEqual) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quellform-gdi-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "snapshot.png").string();

  Canvas c(7, 5);
  Selected brush(c.dc(), CreateSolidBrush(RGB(10, 200, 30)));
  Ellipse(c.dc(), 0, 0, 7, 5);
  // Three different channel values in one corner would reveal swapped channels or a flipped image.
  SetPixel(c.dc(), 0, 0, RGB(1, 2, 3));
  ASSERT_TRUE(SaveBitmapPng(c.bitmap(), path.c_str()));
  HBITMAP loaded = LoadBitmapPng(path.c_str());
  ASSERT_NE(loaded, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(loaded, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biHeight, -5);  // top-down
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  // At 32 bits per pixel rows need no padding, and top-down order makes y * 7 + x the right index.
  const uint32_t* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(bits[y * 7 + x] & 0xFFFFFF, c.Raw(x, y)) << x << "," << y;
  EXPECT_EQ(bits[0] >> 24, 0xFFu);  // a snapshot is opaque
  DeleteObject(loaded);

  // Any PNG loads, its alpha in the fourth byte.
  const std::vector<BYTE> alpha = Png(2, 1, {0x80102030, 0x00FFFFFF});
  testsupport::WriteAll((dir / "alpha.png").string(), std::string(alpha.begin(), alpha.end()));
  loaded = LoadBitmapPng((dir / "alpha.png").string().c_str());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(GetObjectA(loaded, sizeof ds, &ds), static_cast<int>(sizeof ds));
  // The colour comes back exactly as stored, not multiplied by its alpha.
  EXPECT_EQ(static_cast<const uint32_t*>(ds.dsBm.bmBits)[0], 0x80102030u);
  // Only the alpha is checked for the fully transparent pixel, not its colour.
  EXPECT_EQ(static_cast<const uint32_t*>(ds.dsBm.bmBits)[1] >> 24, 0u);
  DeleteObject(loaded);

  // The PNG signature is valid and the rest is not, so the failure has to come from decoding, not
  // from the first bytes.
  testsupport::WriteAll((dir / "broken.png").string(), "\x89PNG\r\n\x1a\nnot really");
  SetLastError(0);
  EXPECT_EQ(LoadBitmapPng((dir / "broken.png").string().c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadBitmapPng((dir / "missing.png").string().c_str()), nullptr);
  // The directory "no" was never created, so the file cannot be opened for writing.
  EXPECT_FALSE(SaveBitmapPng(c.bitmap(), (dir / "no" / "such.png").string().c_str()));
  std::filesystem::remove_all(dir);
}
