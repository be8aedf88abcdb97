// Bitmaps and DIBs, icons and cursors, the system colours, and PNG files of bitmaps.
// Widths and heights run from 1 to 32,767 with at most 2^28 pixels; a header, table, mask or
// size that does not hold fails with ERROR_INVALID_PARAMETER or ERROR_INVALID_DATA.
#pragma once

#include "platform/gdi/types.h"

// Bitmaps: 1 plane of 1 or 32 bits, rows WORD-aligned.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// The DC's format: monochrome while a memory DC holds its first bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// Icons and cursors.
HICON CreateIcon(HMODULE module, int width, int height, BYTE planes, BYTE bitCount,
                 const BYTE* andBits, const BYTE* xorBits);
HCURSOR CreateCursor(HMODULE module, int xHotspot, int yHotspot, int width, int height,
                     const void* andPlane, const void* xorPlane);
HICON CreateIconIndirect(PICONINFO info);
HICON CreateIconFromResourceEx(BYTE* data, DWORD size, BOOL icon, DWORD version, int width,
                               int height, UINT flags);
BOOL GetIconInfo(HICON icon, PICONINFO info);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

// System colours: the classic table; a system-colour brush follows the table.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors);

// PNG files of bitmaps at program paths. The snapshot is RGB; a loaded file becomes a 32-bit
// top-down DIB section with its alpha in the fourth byte.
BOOL SaveBitmapPng(HBITMAP bitmap, LPCSTR path);
HBITMAP LoadBitmapPng(LPCSTR path);
