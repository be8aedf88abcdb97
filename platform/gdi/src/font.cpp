// Logical fonts: the face files found through fontconfig, metrics from their tables by fixed
// integer formulas (never from hinting, so every machine lays out alike), the stock fonts, and
// glyphs rendered grey by FreeType into glyph sets shared by the fonts of one file and scale.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "fontobject.h"
#include "penbrush.h"
#include "platform/base/codepage.h"

// Turns a caller's font description into a registered font object and answers questions about its
// name, metrics, widths and glyphs. Both create calls build the narrow and the wide description
// and meet in CreateFont, which picks a face file, computes the metrics and then attaches a glyph
// set, in that order, because the set is found by the scale the metrics step stores. Advances and
// glyph images are worked out on first request and cached in the set, so a const font still
// changes shared state. The face files, stock fonts and recently used sets live in one
// process-wide Faces object filled on first need. The query functions look up the DC, take its
// current font and copy values out of it.
void ShareGlyphSet(FontObject* font);

// What the fonts of one face file at one scale share: the advances and the glyphs, rendered on
// a size object of the file's rendering face. Code points below 256 are looked up in arrays.
struct GlyphSet {
  // The file, the two ratios and the italic flag are the key ShareGlyphSet compares. They must not
  // change once the set is shared, since the cached values below depend on them.
  int file = -1;
  int64_t num = 1, den = 1, xNum = 1, xDen = 1;
  bool italic = false;
  FT_Size size = nullptr;  // on the file's rendering face, made on the first glyph
  size_t bytes = 0;        // of the glyph images
  std::array<int, 256> lowAdvances;
  std::unordered_map<char32_t, int> advances;
  // Points into glyphs below; null means the character has not been asked for yet.
  std::array<const GlyphImage*, 256> lowGlyphs{};
  std::unordered_map<char32_t, const GlyphImage*> glyphsByChar;
  // Owns the images. An unordered_map keeps its elements in place when it grows, so the pointers
  // held by the two lookups above stay valid as long as nothing is erased here.
  std::unordered_map<uint32_t, GlyphImage> glyphs;  // by glyph index

  // Minus one marks an advance not yet measured; zero could not, as it is a possible advance.
  GlyphSet() { lowAdvances.fill(-1); }
  ~GlyphSet() {
    // The size belongs to a rendering face in TheFaces(), which is never destroyed, so the face is
    // still there whenever the last font lets go of its set.
    if (size) FT_Done_Size(size);
  }
  // A copy would release the same FT_Size twice and point into the other set's glyphs.
  GlyphSet(const GlyphSet&) = delete;
  GlyphSet& operator=(const GlyphSet&) = delete;
};

namespace {

// Sizes beyond this are drawn and measured as this: a glyph cell stays a few megabytes.
constexpr int64_t kMaxPixels = 2048;

// The order is that of the families array in FacesReady, and the values index Faces::files.
enum FaceFile { kSans, kSansBold, kMono, kMonoBold, kFileCount };

// The glyph sets shared last are kept for the fonts made after (a font holds its own set
// besides): up to this many and, beyond the first, this many bytes of glyph images.
constexpr size_t kKeptSets = 16;
// 16 MiB.
constexpr size_t kKeptBytes = size_t{16} << 20;

// One face file in memory with the table values ComputeMetrics needs, all in font units.
struct FaceData {
  // FreeType reads from this buffer without copying it, so it must stay unchanged as long as the
  // two faces exist.
  std::vector<unsigned char> bytes;
  FT_Face reference = nullptr;  // unscaled: the tables and hmtx advances
  // Kept apart from reference because Render changes the active size and the transform, which must
  // not reach the advances.
  FT_Face render = nullptr;     // for the glyphs: one size object per glyph set
  int units = 2048;
  int winAscent = 0;
  int winDescent = 0;
  int xAvg = 1;
  int maxAdvance = 0;
  int underlinePos = 0;
  int underlineThick = 0;
  int strikePos = 0;
  int strikeThick = 0;
};

// The state shared by all fonts. tried and ok remember the outcome of the single load, and a stock
// slot is null until that font is first asked for.
struct Faces {
  bool tried = false;
  bool ok = false;
  FT_Library library = nullptr;
  FaceData files[kFileCount];
  GdiObject* stock[DEFAULT_GUI_FONT + 1] = {};
  std::vector<std::shared_ptr<GlyphSet>> kept;  // the most recently shared first
};

// Allocated once and never deleted, so code that runs while the process exits can still use the
// faces.
Faces& TheFaces() {
  static Faces* faces = new Faces;
  return *faces;
}

// The file of exactly this family in the upright normal width; no substitute.
std::string FindFaceFile(const char* family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_BOOK);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  // Both substitution steps have to run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Fontconfig answers with the nearest font it has, which may be another family, so the result is
  // checked below before it is accepted.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (!match) return file;
  FcChar8* name = nullptr;
  FcChar8* path = nullptr;
  int weight = 0;
  int slant = -1;
  // Set beforehand so that a match that states no width counts as normal.
  int width = FC_WIDTH_NORMAL;
  FcPatternGetInteger(match, FC_WIDTH, 0, &width);
  // The family must be equal to the letter. Bold needs the exact weight, while the regular face
  // may lie anywhere from book to medium, since the same style can be labelled with different
  // weights in that range.
  if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
      FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(name), family) == 0 && slant == FC_SLANT_ROMAN &&
      width == FC_WIDTH_NORMAL &&
      (bold ? weight == FC_WEIGHT_BOLD : weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM))
    file = reinterpret_cast<const char*>(path);
  // The path string belongs to the match, so it was copied into file before this.
  FcPatternDestroy(match);
  return file;
}

// Reads the whole file, opens it twice and copies the table values. Any failure returns false,
// which makes FacesReady give up on all the files.
bool LoadFace(FT_Library library, const std::string& path, FaceData* data) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so the position is the file size; -1 stands for a file that
  // could not be opened.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) return false;
  data->bytes.resize(static_cast<size_t>(size));
  if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(data->bytes.data()), size)) return false;
  if (FT_New_Memory_Face(library, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0,
                         &data->reference) ||
      FT_New_Memory_Face(library, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0, &data->render))
    return false;
  FT_Face f = data->reference;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  // The em size, the sum of the two heights and the average width are divisors in ComputeMetrics,
  // so a zero in any of them rejects the file here.
  if (!os2 || !post || !hhea || f->units_per_EM == 0 || os2->xAvgCharWidth <= 0 ||
      os2->usWinAscent + os2->usWinDescent == 0)
    return false;
  data->units = f->units_per_EM;
  data->winAscent = os2->usWinAscent;
  data->winDescent = os2->usWinDescent;
  data->xAvg = os2->xAvgCharWidth;
  data->maxAdvance = hhea->advance_Width_Max;
  // The table counts upwards, so a line below the baseline is negative there: -130 becomes 130.
  data->underlinePos = -post->underlinePosition;  // below the baseline
  data->underlineThick = post->underlineThickness;
  data->strikePos = os2->yStrikeoutPosition;
  data->strikeThick = os2->yStrikeoutSize;
  return true;
}

// Loads the four files once; false (with one line on stderr, the first time) when any is
// missing.
bool FacesReady() {
  Faces& faces = TheFaces();
  if (faces.tried) return faces.ok;
  // Set before the work, so a failure is remembered as well and later calls return false without
  // searching again.
  faces.tried = true;
  const char* families[kFileCount] = {"DejaVu Sans", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Sans Mono"};
  bool ok = FcInit() && FT_Init_FreeType(&faces.library) == 0;
  // Stops at the first file that fails; one missing face makes all of them unavailable.
  for (int i = 0; ok && i < kFileCount; ++i) {
    const std::string path = FindFaceFile(families[i], i == kSansBold || i == kMonoBold);
    ok = !path.empty() && LoadFace(faces.library, path, &faces.files[i]);
  }
  // The files are in memory now; fontconfig's caches are not needed again.
  FcFini();
  if (!ok)
    std::fprintf(stderr, "quellform: the DejaVu Sans fonts were not found; install fonts-dejavu-core\n");
  faces.ok = ok;
  return ok;
}

// Compares without regard to case for the letters A to Z only; other characters must be equal.
bool SameFace(const std::u16string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
    char d = b[i];
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    if (c != static_cast<unsigned char>(d)) return false;
  }
  return true;
}

// The kind of face; together with the weight it decides the file. kSymbol uses none.
enum class Face { kSans, kMono, kSymbol };

// A known name wins over the pitch and family bits: "Arial" with FIXED_PITCH is still sans. The
// bits decide only for other names, so an unknown name with FIXED_PITCH or FF_MODERN becomes mono
// and the rest sans.
Face ChooseFace(const std::u16string& name, BYTE pitchAndFamily) {
  for (const char* sans : {"MS Sans Serif", "MS Shell Dlg", "Tahoma", "Arial", "System"})
    if (SameFace(name, sans)) return Face::kSans;
  for (const char* mono : {"Courier New", "Courier", "Fixedsys", "Terminal"})
    if (SameFace(name, mono)) return Face::kMono;
  if (SameFace(name, "Marlett")) return Face::kSymbol;
  return (pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN ? Face::kMono
                                                                                       : Face::kSans;
}

// The name may fill the whole array without a terminator, so the length is bounded by LF_FACESIZE
// as well.
std::u16string FaceOf(const WCHAR* name) {
  size_t n = 0;
  while (n < LF_FACESIZE && name[n]) ++n;
  return std::u16string(name, n);
}

// Widened before the sign is changed, because the lowest LONG has no positive counterpart in 32
// bits. The result lies between 0 and kMaxPixels.
int64_t Magnitude(LONG v) {
  const int64_t m = v < 0 ? -static_cast<int64_t>(v) : v;
  return m < kMaxPixels ? m : kMaxPixels;
}

// Fills the metrics from logW, symbol and file, which must be set before. It also stores the
// scales num/den and xNum/xDen, which Advance, Render and the glyph set's key are based on.
void ComputeMetrics(FontObject* f) {
  const LOGFONTW& lf = f->logW;
  const int64_t width = Magnitude(lf.lfWidth);
  // The symbol face has a cell as wide as high unless a width is given, and reads no tables, so it
  // works without the face files. Its scales stay at 1/1.
  if (f->symbol) {
    const int64_t h = lf.lfHeight == 0 ? 12 : Magnitude(lf.lfHeight);
    f->ascent = f->em = static_cast<int>(h);
    f->descent = 0;
    f->aveWidth = f->maxWidth = static_cast<int>(width ? width : h);
    f->underlinePos = 0;
    f->strikePos = static_cast<int>(h / 2);
    return;
  }
  const FaceData& d = TheFaces().files[f->file];
  const int64_t u = d.units, a = d.winAscent, ds = d.winDescent;
  // A positive height is that of the whole cell. With an ascent of 1900, a descent of 500 and 2048
  // units per em, a height of 16 gives ascent 13, descent 3 and em 14.
  if (lf.lfHeight > 0) {
    const int64_t h = Magnitude(lf.lfHeight);
    f->ascent = static_cast<int>(RoundDiv(a * h, a + ds));
    // The remainder, not a rounding of its own, so that ascent and descent always add up to the
    // height asked for.
    f->descent = static_cast<int>(h - f->ascent);
    f->em = static_cast<int>(RoundDiv(h * u, a + ds));
    f->num = h;
    f->den = a + ds;
  } else {
    // A negative height is that of the em, and zero means 12. With the same tables, -12 gives
    // ascent 11, descent 3 and em 12, so the cell is 14 high.
    const int64_t e = lf.lfHeight == 0 ? 12 : Magnitude(lf.lfHeight);
    f->ascent = static_cast<int>(RoundDiv(a * e, u));
    f->descent = static_cast<int>(RoundDiv(ds * e, u));
    f->em = static_cast<int>(e);
    f->num = e;
    f->den = u;
  }
  // A given width replaces only the horizontal scale: width / xAvg makes the average width come
  // out as exactly the width asked for.
  if (width) {
    f->xNum = width;
    f->xDen = d.xAvg;
  } else {
    f->xNum = f->num;
    f->xDen = f->den;
  }
  f->aveWidth = static_cast<int>(RoundDiv(d.xAvg * f->xNum, f->xDen));
  f->maxWidth = static_cast<int>(RoundDiv(d.maxAdvance * f->xNum, f->xDen));
  // RoundDiv is meant for positive values, so the magnitude is rounded and the sign put back
  // afterwards.
  auto rows = [f](int units) {
    const int64_t m = units < 0 ? -static_cast<int64_t>(units) : units;
    const int64_t r = RoundDiv(m * f->num, f->den);
    return static_cast<int>(units < 0 ? -r : r);
  };
  // At least one row, or the line would vanish in small fonts.
  f->underlineThick = std::max(1, rows(d.underlineThick));
  f->strikeThick = std::max(1, rows(d.strikeThick));
  // The stroke is centred on the table's position, so its top is half a thickness higher.
  f->underlinePos = rows(d.underlinePos) - f->underlineThick / 2;
  f->strikePos = rows(d.strikePos);
  if (f->underlinePos < 0) f->underlinePos = 0;
  // Moves the underline up until it ends within the descent; when it is thicker than the descent
  // it starts at the baseline.
  if (f->underlinePos + f->underlineThick > f->descent)
    f->underlinePos = std::max(0, f->descent - f->underlineThick);
}

void ToAnsiFace(const LOGFONTW& w, LOGFONTA* a) {
  // The two structures have the same layout up to the face name, so everything before it is copied
  // in one piece.
  std::memcpy(a, &w, offsetof(LOGFONTA, lfFaceName));
  // Clearing the array and converting at most LF_FACESIZE - 1 bytes leaves a terminator in every
  // case.
  std::memset(a->lfFaceName, 0, sizeof a->lfFaceName);
  const std::u16string face = FaceOf(w.lfFaceName);
  if (!face.empty())
    WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(face.data()), static_cast<int>(face.size()),
                        a->lfFaceName, LF_FACESIZE - 1, nullptr, nullptr);
}

// Takes both forms of the description, because Describe later returns either one as it was stored
// here.
HFONT CreateFont(const LOGFONTW& w, const LOGFONTA& a) {
  const std::u16string face = FaceOf(w.lfFaceName);
  const Face kind = ChooseFace(face, w.lfPitchAndFamily);
  // Only the faces that come from files need them; a symbol font can be made even when the files
  // are missing.
  if (kind != Face::kSymbol && !FacesReady()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto f = std::make_unique<FontObject>();
  f->logW = w;
  f->logA = a;
  f->symbol = kind == Face::kSymbol;
  f->mono = kind == Face::kMono;
  // Two weights exist per family, so 600 and above use the bold file and anything lighter the
  // regular one.
  const bool bold = w.lfWeight >= 600;
  f->file = f->symbol ? -1 : f->mono ? (bold ? kMonoBold : kMono) : (bold ? kSansBold : kSans);
  // GetTextFace answers the name that was asked for, not the family really used; an empty name
  // shows a default for the kind chosen.
  f->faceShown = face.empty() ? (f->mono ? u"Courier New" : u"MS Sans Serif") : face;
  ComputeMetrics(f.get());
  // Must come after ComputeMetrics, as the scale is part of the key.
  if (!f->symbol) ShareGlyphSet(f.get());
  return static_cast<HFONT>(InsertGdiObject(std::move(f)));
}

}  // namespace

// Gives the font the glyph set of its file and scale: a kept one, else a new one, which is
// kept from now on.
void ShareGlyphSet(FontObject* font) {
  Faces& faces = TheFaces();
  const bool italic = font->logW.lfItalic != 0;
  auto& kept = faces.kept;
  // The ratios are compared term by term without reducing them, so equal scales written as 16/2400
  // and 2/300 would get separate sets.
  auto it = std::find_if(kept.begin(), kept.end(), [&](const std::shared_ptr<GlyphSet>& set) {
    return set->file == font->file && set->num == font->num && set->den == font->den && set->xNum == font->xNum &&
           set->xDen == font->xDen && set->italic == italic;
  });
  if (it == kept.end()) {
    auto set = std::make_shared<GlyphSet>();
    set->file = font->file;
    set->num = font->num;
    set->den = font->den;
    set->xNum = font->xNum;
    set->xDen = font->xDen;
    set->italic = italic;
    kept.insert(kept.begin(), std::move(set));
  } else {
    // Brings the set found to the front and shifts those before it back by one, which keeps the
    // list in order of last use.
    std::rotate(kept.begin(), it, it + 1);
  }
  font->set_ = kept.front();
  size_t bytes = 0;
  size_t keep = 0;
  // Counts how many sets from the front may stay. The first stays whatever its size; with sets of
  // 10, 5 and 4 MiB the third would make 19 and is dropped. Sets grow as glyphs are rendered, but
  // the limit is applied only here, when a font is created.
  while (keep < kept.size() && keep < kKeptSets && (keep == 0 || bytes + kept[keep]->bytes <= kKeptBytes))
    bytes += kept[keep++]->bytes;
  // Dropping a set here gives up only this list's reference; fonts that use it keep it alive.
  kept.resize(keep);
}

FontObject::~FontObject() = default;

int FontObject::Describe(int size, void* buffer, bool wide) const {
  const int need = wide ? static_cast<int>(sizeof logW) : static_cast<int>(sizeof logA);
  // Without a buffer the answer is the size needed; with one that is too small it is 0 and nothing
  // is written.
  if (!buffer) return need;
  if (size < need) return 0;
  std::memcpy(buffer, wide ? static_cast<const void*>(&logW) : &logA, need);
  return need;
}

// The width of c in whole pixels, from the set's cache or else from the unscaled face, so hinting
// has no part in it.
int FontObject::Advance(char32_t c) const {
  if (symbol) return aveWidth;
  GlyphSet& set = *set_;
  if (c < 256 && set.lowAdvances[c] >= 0) return set.lowAdvances[c];
  if (c >= 256)
    if (auto it = set.advances.find(c); it != set.advances.end()) return it->second;
  FT_Face ref = TheFaces().files[file].reference;
  FT_Fixed units = 0;
  // FT_LOAD_NO_SCALE gives font units. A character the face lacks has index 0 and gets the width
  // of .notdef; if the call fails, units stays 0.
  FT_Get_Advance(ref, FT_Get_Char_Index(ref, c), FT_LOAD_NO_SCALE, &units);
  // At 11 pixels to 2048 units, an advance of 1251 is 6.72 and becomes 7.
  const int advance = static_cast<int>(RoundDiv(static_cast<int64_t>(units) * xNum, xDen));
  if (c < 256) set.lowAdvances[c] = advance;
  else set.advances.emplace(c, advance);
  return advance;
}

namespace {

// Renders the glyph of the index for the set into image (left empty when FreeType fails).
void Render(GlyphSet& set, uint32_t index, GlyphImage* image) {
  const FaceData& d = TheFaces().files[set.file];
  if (!set.size) {
    // On failure the pointer is cleared, so the next new glyph tries again to make the size.
    if (FT_New_Size(d.render, &set.size)) {
      set.size = nullptr;
      return;
    }
    FT_Activate_Size(set.size);
    // The em in 64ths of a pixel. For 16/2400 and 2048 units this is 874, or about 13.66 pixels,
    // so glyphs are scaled by the exact ratio and not by the rounded em.
    const FT_F26Dot6 yEm = static_cast<FT_F26Dot6>(RoundDiv(64 * d.units * set.num, set.den));
    const FT_F26Dot6 xEm = static_cast<FT_F26Dot6>(RoundDiv(64 * d.units * set.xNum, set.xDen));
    // At 72 dpi a point is a pixel. The minimum of 1 matters because FreeType takes a zero width
    // or height to mean the same as the other one.
    FT_Set_Char_Size(d.render, std::max<FT_F26Dot6>(xEm, 1), std::max<FT_F26Dot6>(yEm, 1), 72, 72);
  }
  // All sets of a file share one rendering face, so both the size and the transform are set again
  // for every glyph; otherwise the last set used would leave its own behind.
  FT_Activate_Size(set.size);
  // In 16.16 fixed point 0x366A is about 0.213, so a point 10 pixels above the baseline moves
  // right by about 2.
  FT_Matrix slant{0x10000, 0x0366A, 0, 0x10000};  // a slant of about 12 degrees
  FT_Set_Transform(d.render, set.italic ? &slant : nullptr, nullptr);
  if (FT_Load_Glyph(d.render, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) ||
      FT_Render_Glyph(d.render->glyph, FT_RENDER_MODE_NORMAL))
    return;
  const FT_Bitmap& bm = d.render->glyph->bitmap;
  // The copy below expects one byte per pixel, as only the grey mode has.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  image->left = d.render->glyph->bitmap_left;
  image->top = d.render->glyph->bitmap_top;
  image->width = static_cast<int>(bm.width);
  image->height = static_cast<int>(bm.rows);
  image->coverage.resize(static_cast<size_t>(image->width) * image->height);
  for (int y = 0; y < image->height; ++y) {
    // A negative pitch means the rows are stored bottom first, so of 10 rows the top one is found
    // 9 rows into the buffer.
    const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                             : bm.buffer + static_cast<ptrdiff_t>(image->height - 1 - y) * -bm.pitch;
    // Copies the pixels only; any padding at the end of a row is left out, so coverage is exactly
    // width times height.
    std::memcpy(&image->coverage[static_cast<size_t>(y) * image->width], row, image->width);
  }
  // This is the size ShareGlyphSet holds against kKeptBytes.
  set.bytes += image->coverage.size();
}

}  // namespace

// Looks up by character first and by glyph index second, so characters that share a glyph, such as
// all those the face lacks, are rendered once. The set owns the image returned.
const GlyphImage* FontObject::Glyph(char32_t c) const {
  if (symbol) return nullptr;
  GlyphSet& set = *set_;
  if (c < 256 && set.lowGlyphs[c]) return set.lowGlyphs[c];
  if (c >= 256)
    if (auto it = set.glyphsByChar.find(c); it != set.glyphsByChar.end()) return it->second;
  // Both faces were opened from the same bytes, so an index from one is valid in the other.
  const uint32_t index = FT_Get_Char_Index(TheFaces().files[file].reference, c);
  // The entry is made before rendering, so a glyph that fails stays as an empty image and is not
  // tried again.
  auto [it, added] = set.glyphs.try_emplace(index);
  if (added) Render(set, index, &it->second);
  const GlyphImage* image = &it->second;
  if (c < 256) set.lowGlyphs[c] = image;
  else set.glyphsByChar.emplace(c, image);
  return image;
}

// Characters outside this list have no shape and give kNone.
Mark FontObject::SymbolMark(char32_t c) const {
  switch (c) {
    case 'a': return Mark::kCheck;
    case 'h': return Mark::kBullet;
    case 'u': return Mark::kSmallDown;
    case '0': return Mark::kMin;
    case '1': return Mark::kMax;
    case '2': return Mark::kRestore;
    case '3': return Mark::kLeft;
    case '4': return Mark::kRight;
    case '5': return Mark::kUp;
    case '6': return Mark::kDown;
    case 'r': return Mark::kClose;
    default: return Mark::kNone;
  }
}

// Makes each stock font on first request and returns the same object from then on; null for an
// index that is no font or when creation fails.
GdiObject* StockFont(int index) {
  // The mutex is recursive, so a caller that already holds it on this thread can come in.
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  // DEFAULT_PALETTE lies between the font numbers but is not a font.
  if (index < OEM_FIXED_FONT || index > DEFAULT_GUI_FONT || index == DEFAULT_PALETTE) return nullptr;
  if (index == DEVICE_DEFAULT_FONT) index = SYSTEM_FONT;
  // A reference to the slot, so the assignment at the end fills the table.
  GdiObject*& slot = TheFaces().stock[index];
  if (slot) return slot;
  LOGFONTA a{};
  const char* face = "";
  switch (index) {
    // The positive 16 is a cell height; the negative heights below are em heights.
    case SYSTEM_FONT: face = "System", a.lfHeight = 16, a.lfWeight = FW_BOLD; break;
    case DEFAULT_GUI_FONT: face = "MS Shell Dlg", a.lfHeight = -11; break;
    case ANSI_VAR_FONT: face = "MS Sans Serif", a.lfHeight = -11; break;
    case ANSI_FIXED_FONT: face = "Courier", a.lfHeight = -13; break;
    case OEM_FIXED_FONT: face = "Terminal", a.lfHeight = -13; break;
    default: face = "Fixedsys", a.lfHeight = -13; break;
  }
  std::strcpy(a.lfFaceName, face);
  HFONT font = CreateFontIndirectA(&a);
  if (!font) return nullptr;
  slot = LookupGdiObject(font);
  slot->stock = true;
  return slot;
}

FontObject* CurrentFont(const DcObject& dc) {
  GdiObject* font = dc.font ? dc.font : StockFont(SYSTEM_FONT);
  return font ? static_cast<FontObject*>(font) : nullptr;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  GdiCall call;
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTW w{};
  std::memcpy(&w, font, offsetof(LOGFONTW, lfFaceName));
  // Stops one short of the array, so the cleared wide name keeps its terminator.
  size_t n = 0;
  while (n < LF_FACESIZE - 1 && font->lfFaceName[n]) ++n;
  if (n) MultiByteToWideChar(1252, 0, font->lfFaceName, static_cast<int>(n), w.lfFaceName, LF_FACESIZE - 1);
  return CreateFont(w, *font);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  GdiCall call;
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTA a{};
  ToAnsiFace(*font, &a);
  return CreateFont(*font, a);
}

namespace {

// With no buffer it returns the length including the terminator, otherwise the characters copied
// without it. For "Tahoma" that is 7 with no buffer, and with a count of 4 it writes "Tah" and
// returns 3.
template <class Char>
int CopyFace(HDC dc, int count, Char* out) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return 0;
  FontObject* f = CurrentFont(*d);
  if (!f) return 0;
  std::basic_string<Char> face;
  if constexpr (sizeof(Char) == 1) {
    char buffer[LF_FACESIZE * 2] = {};
    WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(f->faceShown.data()),
                        static_cast<int>(f->faceShown.size()), buffer, sizeof buffer - 1, nullptr, nullptr);
    face = buffer;
  } else {
    face = f->faceShown;
  }
  if (!out) return static_cast<int>(face.size()) + 1;
  if (count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // count is at least 1 here, so the subtraction cannot wrap and there is always room for the
  // terminator.
  const size_t n = std::min(face.size(), static_cast<size_t>(count - 1));
  std::memcpy(out, face.data(), n * sizeof(Char));
  out[n] = 0;
  return static_cast<int>(n);
}

// Fills either form of the metrics from the DC's current font; wide affects only tmLastChar.
template <class Metrics>
BOOL FillMetrics(HDC dc, Metrics* tm, bool wide) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  if (!tm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontObject* f = CurrentFont(*d);
  if (!f) return FALSE;
  *tm = Metrics{};
  tm->tmHeight = f->height();
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  // The part of the cell beyond the em: a height of 16 with an em of 14 gives 2.
  tm->tmInternalLeading = f->height() - f->em;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = f->aveWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  tm->tmWeight = f->logW.lfWeight ? f->logW.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = wide ? 0xFFFC : 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->logW.lfItalic ? 1 : 0;
  tm->tmUnderlined = f->logW.lfUnderline ? 1 : 0;
  tm->tmStruckOut = f->logW.lfStrikeOut ? 1 : 0;
  // TMPF_FIXED_PITCH set means a proportional face.
  tm->tmPitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE |
                                           (f->symbol ? FF_DECORATIVE
                                                      : f->mono ? FF_MODERN : FF_SWISS | TMPF_FIXED_PITCH));
  tm->tmCharSet = f->symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
  return TRUE;
}

BOOL CharWidths(HDC dc, UINT first, UINT last, LPINT widths, bool wide) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  // Rejects a reversed range, byte codes above 0xFF and ranges longer than the whole of Unicode.
  if (!widths || first > last || (!wide && last > 0xFF) || last - first >= 0x110000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontObject* f = CurrentFont(*d);
  if (!f) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    char32_t cp = c;
    // Byte codes are characters of code page 1252 and must be converted first: 0x80 is the euro
    // sign, U+20AC.
    if (!wide) {
      const char byte = static_cast<char>(c);
      WCHAR unit = 0;
      MultiByteToWideChar(1252, 0, &byte, 1, &unit, 1);
      cp = unit;
    }
    widths[c - first] = f->Advance(cp);
  }
  return TRUE;
}

}  // namespace

int GetTextFaceA(HDC dc, int count, LPSTR face) { return CopyFace(dc, count, face); }
int GetTextFaceW(HDC dc, int count, LPWSTR face) { return CopyFace(dc, count, face); }
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) { return FillMetrics(dc, metrics, false); }
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) { return FillMetrics(dc, metrics, true); }
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) {
  return CharWidths(dc, first, last, widths, false);
}
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths) {
  return CharWidths(dc, first, last, widths, true);
}
