// CString of the framework layer: an owned, always terminated byte string in code page 1252.
// The text library, the path helpers and the registry accessor fill it through GetBuffer and
// ReleaseBuffer. Every CString owns its own block, so a buffer handed out never reaches a copy.
#pragma once

class CString {
 public:
  CString();
  CString(const char* text);  // NOLINT: converts implicitly, as callers expect
  CString(const CString& other);
  CString(CString&& other) noexcept;
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);

  // The text, terminated; it may hold zero bytes before GetLength() when a caller released a
  // buffer with an explicit length.
  operator const char*() const { return m_pData; }  // NOLINT: implicit, as callers expect

  int GetLength() const { return m_nLength; }
  bool IsEmpty() const { return m_nLength == 0; }
  void Empty();

  // Returns a writable block of at least minLength + 1 bytes that holds the current text; the
  // caller writes into it and then calls ReleaseBuffer. A negative length counts as 0.
  char* GetBuffer(int minLength);
  // Ends a GetBuffer: the length becomes newLength (cut to the block), or the length of the
  // terminated text when newLength is negative; the text is terminated at that length.
  void ReleaseBuffer(int newLength = -1);

 private:
  void Assign(const char* text, int length);
  void Release();

  char* m_pData;  // the text; points at a shared empty string while nothing is allocated
  int m_nLength;  // bytes of text before the terminator
  int m_nAlloc;   // bytes the block holds beyond the terminator; 0 = no block of our own
};
