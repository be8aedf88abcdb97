// Speed of decoding an HTML page to text and of encoding text in URL form, of a growing in-place
// replacement into buffers of rising size (its work buffer follows the result, not the size),
// and of reading IP addresses.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "textlib/html.h"
#include "textlib/iptext.h"
#include "textlib/replace.h"

namespace {

std::string Page(size_t length) {
  std::string page;
  while (page.size() < length) {
    page += "<p class=\"x\">Gr&uuml;&szlig;e &amp; Preise in &euro;:<br>\r\n  caf\xC3\xA9 "
            "&#228;&#xE4; 100%20&lt;b&gt;</p>\n";
  }
  page.resize(length);
  return page;
}

void BM_HtmlToTextA(benchmark::State& state) {
  const std::string page = Page(static_cast<size_t>(state.range(0)));
  std::vector<char> dest(page.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(HtmlToTextA(page.data(), static_cast<int>(page.size()), dest.data(),
                                         static_cast<int>(dest.size()), 0x7F7, nullptr));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_HtmlToTextA)->Arg(1 << 10)->Arg(64 << 10);

void BM_TextToHtmlUrlForm(benchmark::State& state) {
  const std::string text = Page(static_cast<size_t>(state.range(0)));
  std::vector<char> dest(text.size() * 3 + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextToHtmlA(text.data(), static_cast<int>(text.size()), dest.data(),
                                         static_cast<int>(dest.size()), 0x24, nullptr));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextToHtmlUrlForm)->Arg(1 << 10)->Arg(64 << 10);

// A 4 KiB line grown in place; the time stays flat as the buffer's size rises to 64 MiB.
void BM_ReplaceInPlaceGrowing(benchmark::State& state) {
  std::vector<char> buffer(static_cast<size_t>(state.range(0)));
  const std::string line(4096, 'x');
  for (auto _ : state) {
    std::copy(line.begin(), line.end(), buffer.begin());
    buffer[line.size()] = 0;
    benchmark::DoNotOptimize(
        StrReplaceInPlaceA(buffer.data(), "x", "yz", static_cast<int>(buffer.size())));
  }
}
BENCHMARK(BM_ReplaceInPlaceGrowing)->Arg(16 << 10)->Arg(1 << 20)->Arg(64 << 20);

void BM_TextToIpA(benchmark::State& state) {
  const char* texts[] = {"192.168.100.200/24", "2001:db8::ff00:42:8329/64", "[fe80::1]:8080",
                         "::ffff:10.1.2.3"};
  IpAddress16 address;
  int number;
  for (auto _ : state) {
    for (const char* t : texts) benchmark::DoNotOptimize(TextToIpA(t, &address, &number, 0x04));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_TextToIpA);

}  // namespace
