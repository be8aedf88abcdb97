// The wizard clean-up's tables are data copied byte for byte from generated files: a changed
// character (an umlaut saved in another code page, a lost escape) would silently stop a row
// from matching, so their counts and bytes are pinned here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "wizard_tables.h"

namespace {

uint64_t Fnv(uint64_t h, const char* s) {
  for (const char* p = s;; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 0x100000001b3ull;
    if (*p == '\0') return h;
  }
}

struct Table {
  const char* name;
  const char* const* rows;
  int count;
  uint64_t checksum;
};

TEST(WizardTables, HoldTheirRowsByteForByte) {
  const Table tables[] = {
      {"PaintBodyPatterns", PaintBodyPatterns, 19, 0x80b4803871d1e94full},
      {"PaintBodyTemplate", PaintBodyTemplate, 31, 0x84fa152432fb8e74ull},
      {"AboutMapPatterns", AboutMapPatterns, 1, 0x3decc77d35ae71caull},
      {"AboutClassPatterns", AboutClassPatterns, 16, 0x88552bb887088999ull},
      {"AboutCallPatternsA", AboutCallPatternsA, 4, 0x4118912e236e71ccull},
      {"AboutCallPatternsB", AboutCallPatternsB, 4, 0x2453d0728d2d7ea8ull},
      {"AboutCallTemplateA", AboutCallTemplateA, 4, 0x861de9252d4fc552ull},
      {"AboutCallTemplateB", AboutCallTemplateB, 6, 0x8cb4628e8c1bc41cull},
      {"WizardCommentRows", WizardCommentRows, 173, 0xa35728a939169e04ull},
  };
  for (const Table& t : tables) {
    int n = 0;
    uint64_t h = 0xcbf29ce484222325ull;
    for (; t.rows[n] != nullptr; ++n) h = Fnv(h, t.rows[n]);
    EXPECT_EQ(n, t.count) << t.name;
    EXPECT_EQ(h, t.checksum) << t.name;
  }
  int pairs = 0;
  uint64_t h = 0xcbf29ce484222325ull;
  for (; WizardReplacements[pairs].search != nullptr; ++pairs)
    h = Fnv(Fnv(h, WizardReplacements[pairs].search), WizardReplacements[pairs].replacement);
  EXPECT_EQ(pairs, 11);
  EXPECT_EQ(h, 0x1168bc0265dd366cull);
}

TEST(WizardTables, AreCodePage1252) {
  EXPECT_STREQ(WizardCommentRows[1], "// \xFC" "berladen zum Zeichnen dieser Ansicht");
  EXPECT_EQ(PaintBodyPatterns[14][0], '\xA7');
  EXPECT_EQ(WizardReplacements[10].replacement[0], '\x01');
  EXPECT_NE(std::strstr(WizardCommentRows[145], "Jorun Halvik"), nullptr);
}

}  // namespace
