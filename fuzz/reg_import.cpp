// Fuzz target: the REGEDIT4 reader of quellform-reg import on any bytes. Every value it accepts
// must write back to lines that read again to the same value.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "regfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<regtool::RegKeyBlock> blocks;
  int line;
  std::string error;
  if (!regtool::ParseRegFile(text, &blocks, &line, &error)) return 0;
  for (const regtool::RegKeyBlock& block : blocks) {
    for (const regtool::RegValue& v : block.values) {
      if (v.remove) continue;
      std::string again = regtool::FileHeader() + "[HKCU\\k]\r\n";
      if (!regtool::ValueLines(v.name, v.type, v.data, &again)) continue;
      std::vector<regtool::RegKeyBlock> back;
      if (!regtool::ParseRegFile(again, &back, &line, &error) || back.size() != 1 ||
          back[0].values.size() != 1 || back[0].values[0].data != v.data ||
          back[0].values[0].type != v.type || back[0].values[0].name != v.name)
        std::abort();
    }
  }
  return 0;
}
