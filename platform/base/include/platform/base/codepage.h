// Conversion between 8-bit text (code page 1252, the program's own, or UTF-8) and 16-bit text.
// The platform layer's edges use it: file names and the console are UTF-8, the program is 1252.
#pragma once

#include "platform/base/types.h"

// Code pages. CP_ACP, the program's code page, is 1252.
#define CP_ACP 0
#define CP_UTF8 65001

// Flags of MultiByteToWideChar. 1252 text is always precomposed; MB_COMPOSITE and
// MB_USEGLYPHCHARS are not supported (ERROR_NOT_SUPPORTED).
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

// Flags of WideCharToMultiByte. A character without a 1252 form always becomes the default
// character (there is no best-fit mapping, so WC_NO_BEST_FIT_CHARS changes nothing);
// WC_COMPOSITECHECK is not supported (ERROR_NOT_SUPPORTED); WC_ERR_INVALID_CHARS is for UTF-8.
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Converts srcLength bytes of src (-1: up to and including its terminator) of code page CP_ACP,
// 1252 or CP_UTF8 into dest, which holds destSize units. Returns the units written, or with a
// destSize of 0 the units needed (dest is not used then); 0 on failure with the last error set:
// ERROR_INSUFFICIENT_BUFFER (dest too small), ERROR_INVALID_PARAMETER (another code page, a null
// or empty source, dest equal to src, a negative size), ERROR_INVALID_FLAGS, or
// ERROR_NO_UNICODE_TRANSLATION (invalid UTF-8 under MB_ERR_INVALID_CHARS; without the flag each
// invalid sequence becomes U+FFFD). Every 1252 byte has a 16-bit form: the five bytes that 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the units of the same value.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dest,
                        int destSize);

// Converts srcLength units of src (-1: up to and including its terminator) into code page
// CP_ACP, 1252 or CP_UTF8; sizes and results as MultiByteToWideChar, in bytes. For 1252 a unit
// without a 1252 form is written as *defaultChar ('?' when null) and sets *usedDefaultChar (when
// given; it is set to FALSE otherwise). For UTF-8 both pointers must be null, and an unpaired
// surrogate becomes U+FFFD, or fails with ERROR_NO_UNICODE_TRANSLATION under
// WC_ERR_INVALID_CHARS.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dest,
                        int destSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);
