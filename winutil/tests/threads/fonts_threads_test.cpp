// The font cache and the GUI fonts asked from several threads at once: every thread gets the
// same fonts and the cache holds each font once.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "fontcache.h"
#include "winutil/fonts.h"

namespace {

TEST(FontCacheThreads, ConcurrentRequestsShareTheFonts) {
  FreeFontCache();
  constexpr int kThreads = 6, kFonts = 24;
  std::vector<std::vector<HFONT>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < kFonts; ++i) {
        LOGFONTA lf{};
        lf.lfHeight = -8 - (i + t) % kFonts;  // each thread in another order
        std::strcpy(lf.lfFaceName, "Tahoma");
        seen[t].push_back(GetCachedFont(&lf));
      }
      for (int n = 0; n < 4; ++n) seen[t].push_back(GetGuiFont((n + t) % 4));
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kFonts; ++i) {
      ASSERT_NE(seen[t][i], nullptr);
      EXPECT_EQ(seen[t][i], seen[0][(i + t) % kFonts]) << t << " " << i;
    }
    for (int n = 0; n < 4; ++n) EXPECT_EQ(seen[t][kFonts + n], GetGuiFont((n + t) % 4));
  }
  // The four GUI fonts are four more entries (their faces are not Tahoma).
  EXPECT_EQ(FontCacheCountForTesting(), static_cast<size_t>(kFonts + 4));
  FreeFontCache();
}

}  // namespace
