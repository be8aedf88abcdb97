// The application object: its names, taken from the program file when no name is given, and the
// process-wide pointer AfxGetApp returns.
#include "platform/mfc/winapp.h"

#include <cstdlib>
#include <cstring>

#include "platform/kernel/process.h"

namespace {

CWinApp* g_app = nullptr;

char* Copy(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* out = static_cast<char*>(std::malloc(n));
  if (out) std::memcpy(out, text, n);
  return out;
}

void Free(LPCSTR& text) {
  std::free(const_cast<char*>(text));
  text = nullptr;
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  const char* name = "";
  if (n > 0) {
    char* base = path;
    for (char* p = path; *p; p++) {
      if (*p == '\\' || *p == '/') base = p + 1;
    }
    if (char* dot = std::strrchr(base, '.'); dot && dot != base) *dot = '\0';
    name = base;
  }
  m_pszExeName = Copy(name);
  m_pszAppName = Copy(lpszAppName ? lpszAppName : name);
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
  Free(m_pszAppName);
  Free(m_pszExeName);
  Free(m_pszRegistryKey);
  Free(m_pszProfileName);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  Free(m_pszRegistryKey);
  Free(m_pszProfileName);
  if (!lpszRegistryKey) return;
  m_pszRegistryKey = Copy(lpszRegistryKey);
  m_pszProfileName = Copy(m_pszAppName ? m_pszAppName : "");
}

CWinApp* AfxGetApp() {
  return g_app;
}

BOOL CWinApp::InitInstance() {
  return FALSE;
}

int CWinApp::ExitInstance() {
  return 0;
}
