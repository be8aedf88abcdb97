// CString of the framework layer: construction, copying and the get-buffer/release-buffer road.
// Each string owns its block (no sharing between copies), so writing through GetBuffer never
// changes another string.
#include "platform/mfc/cstring.h"

#include <cstring>

namespace {
char g_emptyString[1] = {0};
}

CString::CString() : m_pData(g_emptyString), m_nLength(0), m_nAlloc(0) {}

CString::CString(const char* text) : CString() {
  if (text) Assign(text, static_cast<int>(std::strlen(text)));
}

CString::CString(const CString& other) : CString() {
  Assign(other.m_pData, other.m_nLength);
}

CString::CString(CString&& other) noexcept
    : m_pData(other.m_pData), m_nLength(other.m_nLength), m_nAlloc(other.m_nAlloc) {
  other.m_pData = g_emptyString;
  other.m_nLength = 0;
  other.m_nAlloc = 0;
}

CString::~CString() {
  Release();
}

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.m_pData, other.m_nLength);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    Release();
    m_pData = other.m_pData;
    m_nLength = other.m_nLength;
    m_nAlloc = other.m_nAlloc;
    other.m_pData = g_emptyString;
    other.m_nLength = 0;
    other.m_nAlloc = 0;
  }
  return *this;
}

CString& CString::operator=(const char* text) {
  if (!text) {
    Empty();
  } else if (text >= m_pData && text <= m_pData + m_nLength) {
    // A text inside our own block: copy it out first, the block is replaced below.
    CString copy(text);
    *this = static_cast<CString&&>(copy);
  } else {
    Assign(text, static_cast<int>(std::strlen(text)));
  }
  return *this;
}

void CString::Empty() {
  Release();
}

char* CString::GetBuffer(int minLength) {
  if (minLength < m_nLength) minLength = m_nLength;
  if (minLength < 0) minLength = 0;
  if (m_nAlloc == 0 || minLength > m_nAlloc) {
    char* block = new char[static_cast<size_t>(minLength) + 1];
    std::memcpy(block, m_pData, static_cast<size_t>(m_nLength) + 1);
    if (m_nAlloc != 0) delete[] m_pData;
    m_pData = block;
    m_nAlloc = minLength;
  }
  return m_pData;
}

void CString::ReleaseBuffer(int newLength) {
  if (m_nAlloc == 0) return;  // no GetBuffer before: the shared empty string stays as it is
  if (newLength < 0) {
    // The written text may lack a terminator: look no further than the block.
    const void* end = std::memchr(m_pData, 0, static_cast<size_t>(m_nAlloc) + 1);
    newLength = end ? static_cast<int>(static_cast<const char*>(end) - m_pData) : m_nAlloc;
  }
  if (newLength > m_nAlloc) newLength = m_nAlloc;
  m_nLength = newLength;
  m_pData[newLength] = 0;
}

void CString::Assign(const char* text, int length) {
  if (length <= 0) {
    Empty();
    return;
  }
  if (m_nAlloc < length) {
    char* block = new char[static_cast<size_t>(length) + 1];
    Release();
    m_pData = block;
    m_nAlloc = length;
  }
  std::memmove(m_pData, text, static_cast<size_t>(length));
  m_pData[length] = 0;
  m_nLength = length;
}

void CString::Release() {
  if (m_nAlloc != 0) delete[] m_pData;
  m_pData = g_emptyString;
  m_nLength = 0;
  m_nAlloc = 0;
}
