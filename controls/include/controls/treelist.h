// The TreeList window class: a tree view whose rows carry cells in further columns. Programs
// drive it with the tree-view messages (ANSI records), the TLM_ messages and TLM_OPTION below;
// the folder picker's tree also calls its window procedure directly from a worker thread.
#pragma once

#include "platform/user/user.h"

// ---------------------------------------------------------------------------------------------
// Item handles: item numbers (1-based, below 2^24), never pointers. Special handles are compared
// on their low 32 bits, so 0xFFFF0000 and its sign-extended spelling both name the root.
struct TREEITEM__;
using HTREEITEM = TREEITEM__*;

#define TREELIST_HANDLE(v) (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(v)))
#define TVI_ROOT TREELIST_HANDLE(0xFFFF0000u)
#define TVI_FIRST TREELIST_HANDLE(0xFFFF0001u)
#define TVI_LAST TREELIST_HANDLE(0xFFFF0002u)
#define TVI_SORT TREELIST_HANDLE(0xFFFF0003u)
#define TLI_AFTERPARENT TREELIST_HANDLE(0xFFFF0005u)   // right after hParent, as its sibling
#define TLI_BEFOREPARENT TREELIST_HANDLE(0xFFFF0006u)  // right before hParent, as its sibling
#define TLI_SORTCB TREELIST_HANDLE(0xFFFF0007u)        // sorted by the caller's compare function
#define TLI_FOCUS TREELIST_HANDLE(0xFFFF0008u)         // TVM_ENSUREVISIBLE: the focus item
#define TLI_AFTERFIXED TREELIST_HANDLE(0xFFFF0009u)    // TVM_DELETEITEM: top level after fixed rows
#define TLI_AFTERCHILD(n) TREELIST_HANDLE(0xFFE00000u + static_cast<UINT>(n))

// Items are numbered below this bound (TLM_SETCELLTEXTCOLOR packs column << 24).
#define TREELIST_MAXITEMS 0x1000000u

#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1)))
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)
#define I_CHILDRENCALLBACK (-1)

// ---------------------------------------------------------------------------------------------
// Window class and styles.
#define TREELIST_CLASSNAME "TreeList"
// Registers the class once per process; later calls return 1 at once. 0 when it fails.
BOOL RegisterTreeListClass(HINSTANCE instance);

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_SINGLEEXPAND 0x0400
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
#define TVS_NONEVENHEIGHT 0x4000
#define TLS_DRAGITEMS 0x8000  // items can be moved inside the control by dragging

// Extended styles (TVM_SETEXTENDEDSTYLE).
#define TVS_EX_MULTISELECT 0x00000002
#define TVS_EX_SCROLLNOTIFY 0x00000008
#define TVS_EX_NOHSCROLL 0x00000020
#define TVS_EX_TABTOPARENT 0x00000040
#define TVS_EX_HIDDENITEMS 0x00000200
#define TVS_EX_VSCROLLALWAYS 0x00000400
#define TVS_EX_COLUMNNOTIFY 0x00000800
#define TVS_EX_HEADERDRAGDROP 0x00001000
#define TVS_EX_RADIOCHECKS 0x00002000
#define TVS_EX_ODDHEIGHT 0x00004000
#define TVS_EX_BITCHECKBOX 0x00008000
#define TVS_EX_GRIDLINES 0x00010000
#define TVS_EX_ALTERNATECOLOR 0x00020000
#define TVS_EX_SUBSELECT 0x00040000
#define TVS_EX_FULLROWMARK 0x00080000
#define TVS_EX_TOOLTIPNOTIFY 0x00100000
#define TVS_EX_ITEMEXPANDIMAGE 0x00200000
#define TVS_EX_NOINCREMENTALSEARCH 0x00400000
#define TVS_EX_NOCOLUMNRESIZE 0x00800000
#define TVS_EX_HIDEHEADERS 0x01000000
#define TVS_EX_GRAYEDDISABLE 0x02000000
#define TVS_EX_FULLROWINDENT 0x04000000
#define TVS_EX_FIXEDCOLSIZE 0x08000000
#define TVS_EX_HOMEENDSELECT 0x10000000
#define TVS_EX_SHAREIMAGELISTS 0x20000000
#define TVS_EX_EDITCLICK 0x40000000
#define TVS_EX_NOCURSORSET 0x80000000

// ---------------------------------------------------------------------------------------------
// Records.

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
// Own mask bits.
#define TVIF_SUBITEM 0x00008000          // the cell of the column in cChildren
#define TVIF_SUBSTATE32 0x00002000       // with TVIF_SUBITEM: the whole 32-bit cell state
#define TVIF_OTHERTHREAD 0x00010000      // window work is queued, no item callbacks asked
#define TVIF_PARAMFOLLOWS 0x10000000     // sorted insert: a caller LPARAM follows the record
#define TVIF_TEXTPTR 0x80000000          // TVM_GETITEMA: return the stored text's address
// Scope and condition bits of TLM_SETITEMSCOPED and TLM_COUNTITEMS.
#define TVIF_IFHIGHSAME 0x00010000       // condition on item bit j == state bit j (j 16..31)
#define TVIF_IFLOWSAME 0x00020000        // condition on item bit i == state bit i + 16
#define TVIF_RESTORE 0x00040000          // take the named low bits from the item's high half
#define TVIF_SAVE 0x00080000             // save the item's low bits into the record's high half
#define TVIF_SCOPESIBLINGS 0x00100000
#define TVIF_SCOPESELF 0x00200000
#define TVIF_SCOPEANCESTORS 0x00400000
#define TVIF_SCOPEDESCENDANTS 0x02000000

#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_EXPANDPARTIAL 0x0080
#define TVIS_OVERLAYMASK 0x0F00
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000
#define TLIS_HIDDEN 0x4000  // hidden row with TVS_EX_HIDDENITEMS
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;  // with TVIF_SUBITEM: the column
  LPARAM lParam;
};
using LPTVITEMA = TVITEMA*;

struct TVINSERTSTRUCTA {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMA item;  // TLI_SORTCB: hItem carries the compare function, lParam its value
};
using LPTVINSERTSTRUCTA = TVINSERTSTRUCTA*;

// A sorted insert with TVIF_PARAMFOLLOWS: the new item's lParam at the next aligned offset.
struct TreeListInsertParam {
  TVINSERTSTRUCTA insert;
  LPARAM lParam;
};

// Compare function of the insert position TLI_SORTCB; a result < 0 puts the new item before the
// sibling.
using TreeListInsertCompare = int(CALLBACK*)(HWND window, HTREEITEM sibling, LPCSTR siblingText,
                                             LPCSTR newText, LPARAM siblingLParam,
                                             LPARAM recordLParam);

struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
};
using LPNMTREEVIEWA = NMTREEVIEWA*;

struct NMTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
};

using PFNTVCOMPARE = int(CALLBACK*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};

// TLM_SORTCHILDRENCB: a result > 0 puts item after the pivot.
using TreeListSortCompare = int(CALLBACK*)(HWND window, HTREEITEM item, HTREEITEM pivot,
                                           LPARAM itemLParam, LPARAM pivotLParam,
                                           LPARAM userValue);
struct TreeListSortInfo {
  HTREEITEM hParent;
  TreeListSortCompare lpfnCompare;
  LPARAM lParam;
};

// TLM_FINDITEM.
#define TLFIND_TEXT 0x00000001
#define TLFIND_PARAM 0x00000004
#define TLFIND_STATE 0x00000008
#define TLFIND_DEPTHMASK 0x0000FF00     // depth limit + 1, 0 = none
#define TLFIND_BASELEVELMASK 0x00FF0000  // written by the control
#define TLFIND_LISTEDONLY 0x01000000
#define TLFIND_CHILDREN 0x02000000
#define TLFIND_AFTERSTART 0x04000000
#define TLFIND_NOCASE 0x08000000
#define TLFIND_SUBTREES 0x10000000
#define TLFIND_CONTINUE 0x20000000
struct TreeListFindInfo {
  UINT flags;
  UINT column;
  UINT state;
  UINT stateMask;
  LPARAM lParam;
  LPCSTR text;
};

// TLM_SETCELLCOLOR.
struct TreeListCellColor {
  BYTE kind;    // bit 0: 1 text colour, 0 background; bit 1: redraw through the queue
  BYTE column;  // > 254: all columns
  BYTE reserved[2];
  INT color;    // -1 clears
};

// ---------------------------------------------------------------------------------------------
// Tree-view messages.
#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_EDITLABELA (TV_FIRST + 14)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_CREATEDRAGIMAGE (TV_FIRST + 18)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)
#define TVM_GETISEARCHSTRINGA (TV_FIRST + 23)
#define TVM_SETTOOLTIPS (TV_FIRST + 24)
#define TVM_GETTOOLTIPS (TV_FIRST + 25)
#define TVM_SETINSERTMARK (TV_FIRST + 26)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_SETINSERTMARKCOLOR (TV_FIRST + 37)
#define TVM_GETINSERTMARKCOLOR (TV_FIRST + 38)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_SETLINECOLOR (TV_FIRST + 40)
#define TVM_GETLINECOLOR (TV_FIRST + 41)
#define TVM_SETEXTENDEDSTYLE (TV_FIRST + 44)
#define TVM_GETEXTENDEDSTYLE (TV_FIRST + 45)
#define CCM_GETUNICODEFORMAT 0x2006

// TVM_DELETEITEM modes (wParam).
#define TLDEL_NORELIST 0x87
#define TLDEL_CHILDREN 0x88
#define TLDEL_DEFERRED 0x89
#define TLDEL_CHILDRENDEFERRED 0x8A

// TVM_EXPAND actions and own bits.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVE_EXPANDPARTIAL 0x4000
#define TVE_COLLAPSERESET 0x8000
#define TLE_DEFERRED 0x02000000        // queued, 1 returned
#define TLE_NONOTIFY 0x04000000        // no expand notifications while it runs
#define TLE_WITHSIBLINGS 0x08000000    // with TLE_SUBTREE: the following siblings too
#define TLE_SUBTREE 0x10000000         // the item and its whole subtree
#define TLE_PARENT 0x20000000          // act on the item's parent
#define TLE_KEEPPARTIAL 0x40000000     // an expanded item is not expanded partially again
#define TLE_ANCESTORS 0x80000000       // the same action on every ancestor

// TVM_GETNEXTITEM codes.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A
#define TLGN_NEXTSELECTED 11
#define TLGN_HOTCOLUMN 12
#define TLGN_CARETCOLUMN 13
#define TLGN_FIRSTUNFIXEDVISIBLE 14
#define TLGN_FOCUS 15
#define TLGN_FOCUSCOLUMN 16
#define TLGN_NEXTSELECTEDINSUBTREE 17
#define TLGN_LASTCHILD 18
#define TLGN_NEXTITEM 19
#define TLGN_FIRSTUNFIXED 20
#define TLGN_NEXTCHECKED 21
#define TLGN_LEVEL 22
#define TLGN_NTHCHILD(n) (0x6A000000u + static_cast<UINT>(n))    // n < 0x400000
#define TLGN_NTHSIBLING(n) (0x6B000000u + static_cast<UINT>(n))

// Selection causes (NMTREEVIEWA.action).
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// ---------------------------------------------------------------------------------------------
// Own messages.
#define TLM_COLUMNVALUE 0x114E
#define TLM_SETITEMPARAM 0x114F
#define TLM_GETITEMPARAM 0x1150
#define TLM_COUNTITEMS 0x1151
#define TLM_BEGINDRAG 0x1152
#define TLM_SETCELLCOLOR 0x1153
#define TLM_SETTIMER 0x1154
#define TLM_RUNQUEUE 0x1155
#define TLM_SETDROPTARGET 0x1156
#define TLM_SETITEMSCOPED 0x1157
#define TLM_MOVEITEM 0x1158  // 0x1158..0x115B: before, after, first child, last child
#define TLM_MOVEITEMBEFORE 0x1158
#define TLM_MOVEITEMAFTER 0x1159
#define TLM_MOVEITEMFIRSTCHILD 0x115A
#define TLM_MOVEITEMLASTCHILD 0x115B
#define TLM_SETCOLUMNORDER 0x115C
#define TLM_GETCOLUMNORDER 0x115D
#define TLM_CARETCELL 0x115E
#define TLM_ISCELLVISIBLE 0x115F
#define TLM_OPTION 0x1160
#define TLM_SELECTSUBTREE 0x1161
#define TLM_FINDITEM 0x1163
#define TLM_GETVISIBLEROWCOUNT 0x1164
#define TLM_SETCOLUMNIMAGEBASE 0x1165
#define TLM_SETCOLUMNKIND 0x1167
#define TLM_SORTCHILDRENCB 0x1168
#define TLM_GETITEMEXTRA 0x1169
#define TLM_GETEXTRASIZE 0x116A
#define TLM_SETEXTRASIZE 0x116B
#define TLM_GETCOLUMNWIDTH 0x116C
#define TLM_SETCOLUMNWIDTH 0x116D
#define TLM_GETCOLUMN 0x116F
#define TLM_SETCOLUMN 0x1171
#define TLM_GETITEMROW 0x1172
#define TLM_GETROWCOUNT 0x1173
#define TLM_GETROWITEM 0x1174
#define TLM_GETCELLTEXTCOLOR 0x1175
#define TLM_SETCELLTEXTCOLOR 0x1176
#define TLM_GETCELLBKCOLOR 0x1177
#define TLM_SETCELLBKCOLOR 0x1178
#define TLM_HOTTRACK 0x1179
#define TLM_SELECTCELL 0x117A
#define TLM_INSERTCOLUMN 0x117C
#define TLM_DELETECOLUMN 0x117D
#define TLM_GETCOLUMNCOUNT 0x117E
#define TLM_GETHEADER 0x117F

#define TREELIST_MAXEXTRASIZE 0x1000000
#define TREELIST_MAXCOLUMNS 32

// TLM_OPTION slots: wParam = slot, | TLO_WRITE to store lParam; the previous value returns.
#define TLO_WRITE 0x80000000u
#define TLO_EXPANDEDIMAGEDELTA 1
#define TLO_NODRAGMASK 2
#define TLO_DRAGFLAGS 3
#define TLO_FIXEDROWS 4
#define TLO_NOFIXEDLINE 5
#define TLO_SELECTIONCOUNT 6
#define TLO_CLICKEDITMODE 7
#define TLO_CELLPAINTCALLBACK 8
#define TLO_CELLPAINTDATA 9
#define TLO_MINITEMHEIGHT 10
#define TLO_WNDPROC 11
#define TLO_CHECKLOCKMASK 12
#define TLO_SCROLLMARGIN 13
#define TLO_SPANCOLUMNS 14
#define TLO_AUTOFITMARGIN 15
#define TLO_EDITFIXEDONLY 16

// ---------------------------------------------------------------------------------------------
// Notifications (WM_NOTIFY to the parent, idFrom = the control's id).
// NMHDR and the NM_ codes common to all controls come with the window manager's types.
#define TVN_FIRST (0u - 400u)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_SETDISPINFOA (TVN_FIRST - 4)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define TVN_BEGINRDRAGA (TVN_FIRST - 8)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_BEGINLABELEDITA (TVN_FIRST - 10)
#define TVN_ENDLABELEDITA (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SINGLEEXPAND (TVN_FIRST - 15)

#define TLN_GETINFOTIP (0u - 432u)
#define TLN_CHECKCHANGED (0u - 433u)
#define TLN_VALUECHANGED (0u - 434u)
#define TLN_CELLKEY (0u - 435u)
#define TLN_LBUTTONUP (0u - 436u)
#define TLN_RBUTTONUP (0u - 437u)
#define TLN_COLUMNSCHANGED (0u - 438u)
#define TLN_HEADERRCLICK (0u - 439u)
#define TLN_ENDDRAG (0u - 440u)
#define TLN_SCROLL (0u - 441u)

// TLN_SCROLL.
struct NMTLSCROLL {
  NMHDR hdr;
  WORD direction;  // 0 horizontal, 1 vertical
  WORD source;
  INT offset;      // horizontal offset
  INT topRow;
};
