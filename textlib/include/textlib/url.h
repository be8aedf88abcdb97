// Splitting a URL (scheme "://" user:password@host:port/path?query), a UNC path (two
// backslashes, server, share, path) or a plain path into its parts, each decoded from %HH
// escapes and UTF-8 ('+' stays '+').
#pragma once

#include "platform/base/types.h"

// Result bits: which parts were present.
inline constexpr int URL_HOST = 0x01;
inline constexpr int URL_USER = 0x02;      // an at sign in the authority
inline constexpr int URL_PASSWORD = 0x04;  // a ':' in the user information
inline constexpr int URL_PORT = 0x08;
inline constexpr int URL_SCHEME = 0x10;    // the text before "://"
inline constexpr int URL_PATH = 0x20;
inline constexpr int URL_REST = 0x40;      // a '?' or '#' after the path

// Buffer sizes in characters, terminators included, of the parts without a size argument.
inline constexpr int URL_SCHEME_SIZE = 16;
inline constexpr int URL_USER_SIZE = 64;
inline constexpr int URL_PASSWORD_SIZE = 64;

// Every buffer and the port may be null: that part is then not written (its bit is still set).
// A part that does not fit is cut. The path is written with a '/' in front (when pathSize > 1)
// unless it begins with '.' and no '\\' follows; without a rest buffer the path takes the query
// as well. A drive letter after "://" or at the start begins the path. Result: the bits found.
int UrlSplitA(const char* url, char* host, int hostSize, char* user, char* password, int* port,
              char* scheme, char* path, int pathSize, char* rest, int restSize);
int UrlSplitW(const WCHAR* url, WCHAR* host, int hostSize, WCHAR* user, WCHAR* password, int* port,
              WCHAR* scheme, WCHAR* path, int pathSize, WCHAR* rest, int restSize);
