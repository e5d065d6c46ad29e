#pragma once
// The records, codes and ids the grid window shares with its cells, its editors and its
// owner: cell and range ids, the notification records with the system's list-view
// codes, the grid's private messages and commands, and the cell state bits.

#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/logfont.h"

class QWidget;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A cell: row and column; (-1, -1) is no cell.
struct CCellID {
  int row = -1;
  int col = -1;
  constexpr CCellID() = default;
  constexpr CCellID(int r, int c) : row(r), col(c) {}
  // Both coordinates 0 or above (the grid checks them against its size: IsValid).
  constexpr bool IsValid() const { return row >= 0 && col >= 0; }
  friend constexpr bool operator==(const CCellID&, const CCellID&) = default;
};

// A block of cells, both ends included; all -1 is no range.
class CCellRange {
 public:
  constexpr CCellRange() = default;
  constexpr CCellRange(int minRow, int minCol, int maxRow, int maxCol)
      : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol) {}

  void Set(int minRow = -1, int minCol = -1, int maxRow = -1, int maxCol = -1) {
    *this = CCellRange(minRow, minCol, maxRow, maxCol);
  }
  // All four 0 or above and each minimum at most its maximum (the grid adds its size:
  // CGridCtrl::IsValidRange).
  constexpr bool IsValid() const {
    return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMinRow <= m_nMaxRow &&
           m_nMinCol <= m_nMaxCol;
  }
  constexpr bool InRange(int row, int col) const {
    return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
  }
  constexpr bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
  // Whether `other` lies wholly inside this range.
  constexpr bool Contains(const CCellRange& other) const {
    return other.m_nMinRow >= m_nMinRow && other.m_nMaxRow <= m_nMaxRow && other.m_nMinCol >= m_nMinCol &&
           other.m_nMaxCol <= m_nMaxCol;
  }
  constexpr CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
  constexpr int GetRowSpan() const { return m_nMaxRow - m_nMinRow + 1; }
  constexpr int GetColSpan() const { return m_nMaxCol - m_nMinCol + 1; }

  constexpr int GetMinRow() const { return m_nMinRow; }
  constexpr int GetMinCol() const { return m_nMinCol; }
  constexpr int GetMaxRow() const { return m_nMaxRow; }
  constexpr int GetMaxCol() const { return m_nMaxCol; }
  void SetMinRow(int v) { m_nMinRow = v; }
  void SetMinCol(int v) { m_nMinCol = v; }
  void SetMaxRow(int v) { m_nMaxRow = v; }
  void SetMaxCol(int v) { m_nMaxCol = v; }

  friend constexpr bool operator==(const CCellRange&, const CCellRange&) = default;

 private:
  int m_nMinRow = -1;
  int m_nMinCol = -1;
  int m_nMaxRow = -1;
  int m_nMaxCol = -1;
};

// Cell state bits.
constexpr UINT GCS_FOCUSED = 0x01;
constexpr UINT GCS_SELECTED = 0x02;
constexpr UINT GCS_DROPHILITED = 0x04;
constexpr UINT GCS_READONLY = 0x08;
constexpr UINT GCS_FIXED = 0x10;
constexpr UINT GCS_FIXEDROW = 0x20;
constexpr UINT GCS_FIXEDCOL = 0x40;
constexpr UINT GCS_MODIFIED = 0x80;

// A colour, format or margin of this value means "the default cell's".
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Grid lines.
constexpr int GRIDLINES_NONE = 0;
constexpr int GRIDLINES_HORZ = 1;
constexpr int GRIDLINES_VERT = 2;
constexpr int GRIDLINES_BOTH = 3;

// Auto-size styles (0: the grid's own).
constexpr UINT AUTOSIZE_DEFAULT = 0;
constexpr UINT AUTOSIZE_HEADER = 1;
constexpr UINT AUTOSIZE_DATA = 2;
constexpr UINT AUTOSIZE_BOTH = 3;

// Which fields of a GridItem count.
constexpr UINT GI_TEXT = 0x0001;
constexpr UINT GI_IMAGE = 0x0002;
constexpr UINT GI_PARAM = 0x0004;
constexpr UINT GI_STATE = 0x0008;
constexpr UINT GI_BKCLR = 0x0010;
constexpr UINT GI_FGCLR = 0x0020;
constexpr UINT GI_FORMAT = 0x0040;
constexpr UINT GI_FONT = 0x0080;
constexpr UINT GI_MARGIN = 0x0100;
constexpr UINT GI_ALL = 0x01FF;

// Notification codes to the owner (the system's list-view values).
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int LVN_ITEMCHANGING = -100;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int LVN_BEGINDRAG = -109;
constexpr int LVN_ODCACHEHINT = -113;
constexpr int LVN_GETDISPINFO = -150;

// The grid's private messages; each carries two plain integers.
constexpr UINT WM_COMMAND = 0x0111;  // the click report to the owner: wParam = control id
constexpr UINT WM_GRID_CELLCHANGED = 0x7F1;
constexpr UINT WM_GRID_GOTORECORD = 0x7F2;
constexpr UINT WM_GRID_HEADERTIP = 0x7F3;
constexpr UINT WM_GRID_FOCUSRECORD = 0x7F4;
constexpr UINT WM_GRID_ROWINFOCHANGED = 0x7F5;
constexpr UINT WM_GRID_COLUMNSIZED = 0x7F6;  // a column width was dragged: wParam the column
constexpr UINT WM_GRID_STOREVALUE = 0x81AA;

// Commands the grid sends itself or its parent.
constexpr UINT ID_RECALC_GRID = 105;        // recalculate formula columns and statistics rows
constexpr UINT ID_FILL_GRID_DATA = 32771;   // refill the grid from its table
constexpr UINT ID_ADD_ROW = 33450;          // add a row at the end

// The control id of every in-place editor.
constexpr UINT IDC_INPLACE_CONTROL = 8;

// The first character of an edit that a click (or a double-click, or a typed space)
// started; an edit started by F2 has VK_END.
constexpr UINT EDIT_START_CLICK = 1;

// Typed characters whose codes (33 to 40) are also the paging and arrow keys carry this
// flag when they start an edit, so that the editor types them instead of taking them for
// keys. EditStartChar strips it.
constexpr UINT EDIT_TYPED_CHAR = 0x80000000u;
constexpr UINT EditStartChar(UINT ch) { return ch & ~EDIT_TYPED_CHAR; }
constexpr bool IsTypedEditChar(UINT ch) { return (ch & EDIT_TYPED_CHAR) != 0; }

// Virtual keys the grid and its editors handle.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F2 = 0x71;

// The head of every notification: the window that sends it, its control id, the code.
struct NMHDR {
  QWidget* hwndFrom = nullptr;
  UINT idFrom = 0;
  int code = 0;
};

// The plain notification: a cell.
struct GridNotify {
  NMHDR hdr;
  int iRow = -1;
  int iColumn = -1;
};

// One cell's contents, as the display request asks for them and editors report them.
struct GridItem {
  int row = -1;
  int col = -1;
  UINT mask = 0;
  UINT nState = 0;
  UINT nFormat = 0;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT;
  COLORREF crFgClr = CLR_DEFAULT;
  LPARAM lParam = 0;
  LOGFONT lfFont;
  UINT nMargin = 0;
  CString strText;
};

// The display request (LVN_GETDISPINFO) and the end-of-edit report (LVN_ENDLABELEDIT,
// lParam = the key that ended the edit).
struct GridDispInfo {
  NMHDR hdr;
  GridItem item;
  int recordIndex = 0;
};

// The cache hint (LVN_ODCACHEHINT): the cells about to be read, then all -1 when done.
struct GridCacheHint {
  NMHDR hdr;
  CCellRange range;
};

class CGridCtrl;

// The window a grid reports to: the owner set on the grid, else its nearest ancestor
// that implements this.
class CCmdTarget;

class IGridOwner {
 public:
  virtual ~IGridOwner() = default;
  // A sent WM_NOTIFY: `hdr` points at a GridNotify, GridDispInfo or GridCacheHint by its
  // code. Negative answers refuse what the code allows refusing.
  virtual LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) = 0;
  // A posted message: WM_COMMAND after a click, WM_GRID_FOCUSRECORD in list mode.
  virtual void OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)grid, (void)message, (void)wParam, (void)lParam;
  }
  // The target whose route the grid's cell menu sends its commands along (a route that
  // reaches the grid itself); null: the grid's own handlers.
  virtual CCmdTarget* GetCommandRoute() { return nullptr; }
};
