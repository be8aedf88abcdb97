// URL and UNC path splitting in 8 and 16 bits, one template; every part is decoded by the HTML
// text decoder of html.h.
#include "textlib/url.h"

#include "charunit.h"
#include "textlib/charclass.h"
#include "textlib/html.h"
#include "textlib/inttext.h"

using textlib_detail::SpanClass;

namespace {

// Used by both Decode overloads, so a part is decoded alike in 8 and 16 bits.
constexpr DWORD kPartFlags = HTML_UTF8 | HTML_ESCAPES;

// The Decode and ReadPort overloads let the templates below pick the 8 or 16 bit library call by
// pointer type.
void Decode(const char* part, int length, char* dest, int size) {
  HtmlToTextA(part, length, dest, size, kPartFlags, nullptr);
}
void Decode(const WCHAR* part, int length, WCHAR* dest, int size) {
  HtmlToTextW(part, length, dest, size, kPartFlags, nullptr);
}
int ReadPort(const char* text, int n) {
  return TextToIntNA(text, n, 0, nullptr);
}
int ReadPort(const WCHAR* text, int n) {
  return TextToIntNW(text, n, 0, nullptr);
}

template <class Ch>
bool IsSeparator(Ch c) {
  return c == '/' || c == '\\';
}

// Without a separator this gives the index of the terminator, so callers test url at the result
// before stepping past it.
template <class Ch>
int NextSeparator(const Ch* url, int from) {
  while (url[from] != 0 && !IsSeparator(url[from])) ++from;
  return from;
}

template <class Ch>
bool IsDrive(const Ch* at) {
  // The letter test comes first: it fails on the terminator, so at[1] is not read beyond the end
  // of the text.
  return (SpanClass(at[0]) & (CC_UPPER | CC_LOWER)) && at[1] == ':';
}

// Null pointers mark parts the caller does not want. User, password and scheme carry no size, so
// their buffers must hold the URL_*_SIZE units passed to Decode.
template <class Ch>
struct UrlParts {
  Ch* host;
  int hostSize;
  Ch* user;
  Ch* password;
  int* port;
  Ch* scheme;
  Ch* path;
  int pathSize;
  Ch* rest;
  int restSize;
};

template <class Ch>
int SplitPath(const Ch* url, int start, const UrlParts<Ch>& out, int bits) {
  bits |= URL_PATH;
  int end = start;
  // Without a rest buffer the path runs to the terminator and keeps any '?' or '#' text.
  if (out.rest != nullptr) {
    while (url[end] != 0 && !(SpanClass(url[end]) & (CC_QUESTION | CC_HASH))) ++end;
  } else {
    while (url[end] != 0) ++end;
  }
  if (out.path != nullptr) {
    const Ch* p = url + start;
    // A relative path ("." not followed by a backslash) keeps its own beginning.
    const bool relative = p[0] == '.' && p[1] != '\\';
    if (!relative && out.pathSize > 1) {
      out.path[0] = '/';
      Decode(p, end - start, out.path + 1, out.pathSize - 1);
    } else {
      Decode(p, end - start, out.path, out.pathSize);
    }
  }
  // Reached only with a rest buffer, as otherwise end is at the terminator. The mark stays in the
  // text: "/a?b#c" gives the rest "?b#c".
  if (url[end] != 0) {
    bits |= URL_REST;
    int last = end;
    while (url[last] != 0) ++last;
    Decode(url + end, last - end, out.rest, out.restSize);
  }
  return bits;
}

// Returns the URL_* bits of the parts found, also for those with a null pointer. Outputs of absent
// parts are left untouched, so the bits must be checked first.
template <class Ch>
int SplitT(const Ch* url, const UrlParts<Ch>& out) {
  int bits = 0;
  const int s = NextSeparator(url, 0);
  int authStart;
  int authEnd;
  if (s > 0 && url[s - 1] == ':' && url[s] == '/' && url[s + 1] == '/') {
    bits |= URL_SCHEME;
    if (out.scheme) Decode(url, s - 1, out.scheme, URL_SCHEME_SIZE);
    authStart = s + 2;
    if (IsDrive(url + authStart)) return SplitPath(url, authStart, out, bits);
    authEnd = NextSeparator(url, authStart);
  } else if (IsSeparator(url[0]) && IsSeparator(url[1])) {
    authStart = 2;
    authEnd = NextSeparator(url, authStart);
  } else if (IsSeparator(url[0])) {
    // An empty authority at 0 gives no host, and the path then starts at 1, behind the separator.
    authStart = authEnd = 0;
  } else {
    authStart = 0;
    authEnd = s;
  }
  // "c:\x" would otherwise be read as host "c"; it becomes the path "/c:\x".
  if (authEnd - authStart >= 2 && IsDrive(url + authStart)) {
    return SplitPath(url, authStart, out, bits);
  }

  int hostStart = authStart;
  int at = -1;
  for (int i = authStart; i < authEnd; ++i) {
    // The last '@' wins while the first colon splits: "a:b@c@h" gives user "a", password "b@c" and
    // host "h".
    if (url[i] == '@') at = i;
  }
  if (at >= 0) {
    bits |= URL_USER;
    int colon = authStart;
    while (colon < at && url[colon] != ':') ++colon;
    if (out.user) Decode(url + authStart, colon - authStart, out.user, URL_USER_SIZE);
    if (colon < at) {
      bits |= URL_PASSWORD;
      if (out.password) Decode(url + colon + 1, at - colon - 1, out.password, URL_PASSWORD_SIZE);
    }
    hostStart = at + 1;
  }
  int hostEnd = hostStart;
  // Colons inside brackets do not end the host: "[::1]:80" gives host "[::1]", brackets included,
  // and port 80.
  if (hostStart < authEnd && url[hostStart] == '[') {
    while (hostEnd < authEnd && url[hostEnd] != ']') ++hostEnd;
    if (hostEnd < authEnd) ++hostEnd;
  } else {
    while (hostEnd < authEnd && url[hostEnd] != ':') ++hostEnd;
  }
  if (hostEnd > hostStart) {
    bits |= URL_HOST;
    if (out.host) Decode(url + hostStart, hostEnd - hostStart, out.host, out.hostSize);
  }
  if (hostEnd + 1 < authEnd && url[hostEnd] == ':' && (SpanClass(url[hostEnd + 1]) & CC_DIGIT)) {
    bits |= URL_PORT;
    const int port = ReadPort(url + hostEnd + 1, authEnd - hostEnd - 1);
    if (out.port) *out.port = port;
  }
  // Tells "h" from "h/": only the latter sets URL_PATH.
  if (url[authEnd] == 0) return bits;
  return SplitPath(url, authEnd + 1, out, bits);
}

}  // namespace

int UrlSplitA(const char* url, char* host, int hostSize, char* user, char* password, int* port,
              char* scheme, char* path, int pathSize, char* rest, int restSize) {
  return SplitT(url, UrlParts<char>{host, hostSize, user, password, port, scheme, path, pathSize,
                                    rest, restSize});
}
int UrlSplitW(const WCHAR* url, WCHAR* host, int hostSize, WCHAR* user, WCHAR* password, int* port,
              WCHAR* scheme, WCHAR* path, int pathSize, WCHAR* rest, int restSize) {
  return SplitT(url, UrlParts<WCHAR>{host, hostSize, user, password, port, scheme, path, pathSize,
                                     rest, restSize});
}
