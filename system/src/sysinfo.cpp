// The kept system versions. Both are read on first use and kept for the process; the window
// utilities ask them for every font and painter, so the lookups must stay cheap.
#include "system/sysinfo.h"

#include <atomic>
#include <cstring>

#include "platform/kernel/kernel.h"

namespace {

std::atomic<uint32_t> g_kernelVersion{0};
std::atomic<uint32_t> g_osVersion{0};

uint16_t WordAt(const unsigned char* data, size_t offset) {
  return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// The product version behind the fixed-file-info signature, which follows the key
// "VS_VERSION_INFO" within 18 words; 0 for a resource of another form.
uint32_t ReadProductVersion(const unsigned char* data, size_t size) {
  constexpr size_t kHeader = 6;  // length, value length, type
  const char key[] = "VS_VERSION_INFO";
  const size_t keyEnd = kHeader + 2 * sizeof key;
  if (size < keyEnd) return 0;
  for (size_t i = 0; i < sizeof key; ++i) {
    if (WordAt(data, kHeader + 2 * i) != static_cast<unsigned char>(key[i])) return 0;
  }
  constexpr size_t kSearchWords = 18;
  constexpr size_t kProductOffset = 16;  // dwProductVersionMS after the signature
  for (size_t w = 0; w < kSearchWords; ++w) {
    const size_t at = keyEnd + 2 * w;
    if (at + kProductOffset + 4 > size) break;
    const uint32_t signature = WordAt(data, at) | (static_cast<uint32_t>(WordAt(data, at + 2)) << 16);
    if (signature != VS_FFI_SIGNATURE) continue;
    const uint32_t minor = WordAt(data, at + kProductOffset);
    const uint32_t major = WordAt(data, at + kProductOffset + 2);
    return major << 16 | minor;
  }
  return 0;
}

}  // namespace

uint32_t GetKernelVersion() {
  const uint32_t kept = g_kernelVersion.load(std::memory_order_acquire);
  if (kept != 0) return kept;
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  if (kernel == nullptr) return 0;
  HRSRC found = FindResourceA(kernel, MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION);
  if (found == nullptr) return 0;
  HGLOBAL loaded = LoadResource(kernel, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return 0;
  const uint32_t version =
      ReadProductVersion(static_cast<const unsigned char*>(data), SizeofResource(kernel, found));
  if (version != 0) g_kernelVersion.store(version, std::memory_order_release);
  return version;
}

uint32_t GetOsVersion() {
  const uint32_t kept = g_osVersion.load(std::memory_order_acquire);
  if ((kept >> 16) != 0) return kept;
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  const uint32_t version = (info.dwMajorVersion & 0xFFFF) << 16 | (info.dwMinorVersion & 0xFFFF);
  g_osVersion.store(version, std::memory_order_release);
  return version;
}

void ForgetSystemVersions() {
  g_kernelVersion.store(0, std::memory_order_release);
  g_osVersion.store(0, std::memory_order_release);
}
