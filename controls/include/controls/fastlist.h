// FastList: a report-style list window whose rows hold only an lParam and a state word. Cell
// texts come from the owner through a callback each time they are needed, so the file list can
// show hundreds of thousands of entries bound directly to a CFileList's element array. This
// header is the control's whole contract: class, styles, messages, option slots, records.
#pragma once

#include <cstdint>

#include "platform/user/listview.h"
#include "platform/user/user.h"
#include "system/filelist.h"

#define FASTLIST_CLASS "FastList"

// Registers the class once per process; 1, or 0 when the registration failed.
int RegisterFastListClass(HINSTANCE instance);
LRESULT CALLBACK FastListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Window style bits of the control's own (the list-view ones are in listview.h).
#define FLWS_CARETINVIEW 0x0008      // the caret row is scrolled into view after each change
#define FLWS_EVENHEIGHT 0x0400       // an automatic row height is rounded up to even
#define FLWS_KEEPCARETLOOK 0x400000  // column 0 of the caret row keeps its selected look

// Extended style bits (LVM_SETEXTENDEDLISTVIEWSTYLE) beyond the standard ones.
#define FLX_COLUMNSCHANGED 0x00000100  // FLN_COLUMNSCHANGED is sent
#define FLX_ALWAYSVSCROLL 0x00000200   // the vertical bar is always shown
#define FLX_ODDHEIGHTS 0x00000400      // FLM_SETROWHEIGHT keeps odd heights (= LVS_EX_INFOTIP)
#define FLX_SCROLLNOTIFY 0x00002000    // FLN_SCROLL before every scroll
#define FLX_EDITARROWS 0x00004000
#define FLX_RIGHTKEEPSSEL 0x00008000
#define FLX_NOCLICKCARET 0x00020000
#define FLX_CLICKEDIT 0x00040000
#define FLX_TABTOPARENT 0x00080000
#define FLX_CHECKS01 0x00100000
#define FLX_ALTROWS 0x00200000
#define FLX_CELLCARET 0x00400000
#define FLX_NOSEARCH 0x00800000
#define FLX_NORESIZE 0x01000000
#define FLX_GREYDISABLED 0x02000000
#define FLX_NOHSCROLL 0x04000000
#define FLX_RESIZENEXT 0x08000000
#define FLX_NODELETENOTIFY 0x10000000  // deleting rows sends no LVN_DELETEITEM
#define FLX_NOCHANGENOTIFY 0x20000000  // no LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM
#define FLX_NOBEGINDRAG 0x40000000
#define FLX_NOTIPS 0x80000000u

// Insert flags: bits 24-26 of LVITEMA.mask, of an array-change kind and of an append count.
#define FLIF_SCROLLINTOVIEW 0x01000000u
#define FLIF_FOLLOWEND 0x02000000u
#define FLIF_DEFERRED 0x04000000u
#define FLIF_MASK 0x07000000u

// Row flags (bits 16-23 of a saved state value).
#define FLRF_CARET 0x01   // only in a saved value: the row was the caret row
#define FLRF_SELECT 0x02  // select this row at the next deferred update
#define FLRF_HOT 0x08
#define FLRF_FOCUS 0x40  // focus-row marker

// Kinds of FastListArrayChanged (low byte), with FLAC_BEFORE on the call before the change.
#define FLAC_INSERT 1
#define FLAC_DELETE 2
#define FLAC_REORDER 3
#define FLAC_UPDATE 4
#define FLAC_SAVESTATES 5
#define FLAC_BEFORE 0x80000000u

// Timers of the control.
#define FL_TIMER_UPDATE 14609
#define FL_TIMER_TIP 14610

// ---------------------------------------------------------------------------------------------
// Private messages.
#define FLM_SETROWPARAM 0x109B
#define FLM_GETROWPARAM 0x109C
#define FLM_SETFOCUSCELL 0x109D
#define FLM_SETSTATERANGE 0x109E
#define FLM_UPDATE 0x109F
#define FLM_BINDARRAY 0x10A0
#define FLM_SETCOLUMNKIND 0x10A2
#define FLM_APPENDROWS 0x10A4
#define FLM_APPENDRANGE 0x10A6
#define FLM_SCROLLTOROW 0x10A7
#define FLM_REDRAWCELLS 0x10A8
#define FLM_OPTION 0x10A9
#define FLM_DELETEROWS 0x10AA
#define FLM_ROWACTION 0x10AB
#define FLM_GETCOLUMNCOUNT 0x10AC
#define FLM_ENDEDIT 0x10AD
#define FLM_GETCELLCOLOR 0x10AE
#define FLM_GETCELLBKCOLOR 0x10AF
#define FLM_GETFULLROWCOUNT 0x10B0
#define FLM_SETROWHEIGHT 0x10B1
#define FLM_GETROWHEIGHT 0x10B2
#define FLM_SELECTROW 0x10B4
#define FLM_ISCELLVISIBLE 0x10B6

// LVM_GETNEXTITEM's private codes and FLM_ROWACTION's codes.
#define FLNI_HOTCOLUMN 0x100
#define FLNI_CARETCOLUMN 0x101
#define FLNI_FOCUSROW 0x102
#define FLNI_FOCUSCOLUMN 0x103
#define FLNI_NEXTONPAGE 0x105
#define FLNI_PREVONPAGE 0x106
#define FLNI_BELOWPAGE 0x107
#define FLNI_CARETROW 0x108
#define FLNI_HOTROW 0x109
#define FLNI_TOPROW 0x10A

// FLM_SETFOCUSCELL's wParam bits above the column.
#define FLFC_NOCOLUMN 0xFFFF
#define FLFC_SELECT 0x40000000u
#define FLFC_SCROLL 0x80000000u

// FLM_OPTION slots; OR FLO_WRITE into the index to write.
#define FLO_WRITE 0x80000000u
#define FLO_TEXTDATA 1
#define FLO_TEXTCALLBACK 2
#define FLO_DESTROYDATA 3
#define FLO_DESTROYCALLBACK 4
#define FLO_USERVALUE 5
#define FLO_SELCOUNT 6
#define FLO_CLICKEDIT 7
#define FLO_ATTRPALETTE 8
#define FLO_FONT3 9
#define FLO_FONT4 10
#define FLO_PLAINSTATES 11
#define FLO_BANDHEIGHT 12
#define FLO_WNDPROC 13
#define FLO_MARGINWIDTH 14
#define FLO_ROWCOLORDATA 15
#define FLO_ROWCOLORCALLBACK 16

// Notification codes.
#define FLN_CHECKCHANGED (0u - 133)
#define FLN_VALUECHANGED (0u - 134)
#define FLN_CELLKEY (0u - 135)
#define FLN_SCROLL (0u - 136)
#define FLN_GLYPHCLICK (0u - 140)
#define FLN_BANDCHANGED (0u - 141)
#define FLN_HEADERDBLCLICK (0u - 303)
#define FLN_COLUMNSCHANGED (0u - 437)
#define FLN_HEADERRCLICK (0u - 438)
#define FLN_SELCOUNTCHANGED (0u - 439)

// ---------------------------------------------------------------------------------------------
// Records.

// FLM_BINDARRAY's lParam: the owner's element array, read again at every change.
struct FastListBinding {
  char** const* elements;      // the owner's variable holding the address of its element array
  const int32_t* count;        // the owner's element count; null: the list's own row count
  void* instance;              // out: first argument of FastListArrayChanged
  FileListChangeProc changed;  // out: FastListArrayChanged
  int32_t lParamOffset;        // row lParam = element address + this offset
  int32_t stateOffset;         // offset of the element's 32-bit state word
};

// One cell asked from the owner. The text buffer the control passes has a pointer-sized slot
// right before it, cleared before each request, where a callback answering textColor -2 puts
// the address of the text's attribute array.
struct CellRequest {
  char* text;          // the control's buffer, or repointed at the owner's own text
  int32_t length;      // in: capacity; out: text length (<= 0 an empty cell)
  int32_t image;       // in -2; out: image index, -2 none, -1 space kept
  uint32_t state;      // in: the row's state; out: the cell state, OR-ed with the row state
  COLORREF bkColor;    // in -1; out: background, -1 the row's
  COLORREF textColor;  // in -1; out: text colour, -1 default, -2 attributed text
};
#define FL_COLOR_DEFAULT 0xFFFFFFFFu
#define FL_COLOR_ATTRIBUTED 0xFFFFFFFEu
#define FL_CELL_CAPACITY 2043
#define FL_PAINT_CAPACITY 252

// Fills one request per column firstColumn .. endColumn - 1. While painting, 0 means the row
// has no texts.
using FastListTextCallback = int (*)(void* userData, LPARAM rowLParam, int firstColumn,
                                     int endColumn, CellRequest* requests);
// Called once at WM_DESTROY, before the rows go, with the list locked.
using FastListDestroyCallback = void (*)(void* userData, HWND hwnd);
// Paints or colours the margin strip; -1 leaves it, another negative value a colour entry,
// else a COLORREF to fill it with.
using FastListRowColorCallback = COLORREF (*)(void* userData, LPARAM rowLParam, int rowIndex,
                                              uint32_t rowState, HDC dc, RECT* margin);

// Keeps the rows in step with a bound element array. Called twice per change: before it with
// FLAC_BEFORE in kind (takes the list's lock and keeps it) and after it with the plain kind
// (releases it). Its type is the file list's change callback.
void FastListArrayChanged(void* instance, int32_t first, int32_t count, uint32_t kind);

// FLM_SETSTATERANGE's lParam: rows first .. end - 1.
struct FastListStateRange {
  int32_t first;
  int32_t end;
  uint32_t value;
  uint32_t mask;
};

// FLN_SCROLL.
struct NMFLSCROLL {
  NMHDR hdr;
  uint16_t axis;  // 0 horizontal, 1 vertical
  uint16_t code;
  int32_t position;
  int32_t otherPosition;
};

// FLN_COLUMNSCHANGED.
struct NMFLCOLUMNS {
  NMHDR hdr;
  int32_t column;
  int32_t position;
  int32_t left;
  int32_t width;
};

// FLN_HEADERRCLICK.
struct NMFLHEADERCLICK {
  NMHDR hdr;
  POINT pt;
  UINT flags;
  int iItem;
};

// FLN_BANDCHANGED.
struct NMFLBAND {
  NMHDR hdr;
  int32_t clientWidth;
  int32_t bandHeight;
  int32_t headerHeight;  // without the band
};

// LVN_GETINFOTIPA as the control sends it: the standard record and a show delay.
struct NMFLGETINFOTIPA {
  NMLVGETINFOTIPA tip;
  uint32_t delay;  // milliseconds
};
