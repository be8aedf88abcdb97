// Fuzz target: the hive file reader on any bytes. A file it accepts must write back to the
// same bytes, since the format has exactly one form for each tree.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hive_file.h"
#include "platform/base/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qfreg::Tree tree;
  if (qfreg::ReadHiveFile(bytes, &tree) == ERROR_SUCCESS && qfreg::WriteHiveFile(tree) != bytes)
    std::abort();
  return 0;
}
