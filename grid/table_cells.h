#pragma once
// The table cells with their own look or editor, all data cells: the money ledger cell
// (an amount digit by digit under 分 角 元 十 ...), the check cell of logical fields, the
// combo cell with the field's candidate values, and the date-time cell with its in-place
// date-time picker.

#include <QDateTimeEdit>
#include <QPointer>
#include <vector>

#include "grid/data_cell.h"
#include "grid/inplace_editor.h"

class CChinaMoneyCell : public CDataCell {
  DECLARE_DYNCREATE(CChinaMoneyCell)

 public:
  static constexpr int kColumnWidth = 10;
  static constexpr int kMaxColumns = 15;

 protected:
  // An empty cell of column 0 stays empty (no record index).
  CString DisplayText(int row, int col) const override { (void)row, (void)col; return GetText(); }
  void DrawFocusEdgeMark(CDC* dc, const CRect& rect) override;
  void DrawContents(CDC* dc, int row, int col, CRect rect) override;
};

class CGridCellCheck : public CDataCell {
  DECLARE_DYNCREATE(CGridCellCheck)

 public:
  CGridCellCheck();
  // Sets the state and the text "1" / "0"; the previous state.
  int SetCheck(int checked);
  int GetCheck() const { return m_bChecked; }
  // The box of the cell drawn in `rect`: drawing and clicks use the same square.
  CRect GetCheckBoxRect(const CRect& rect) const;
  const CRect& GetDrawnRect() const { return m_Rect; }

  BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase = TRUE) override;
  BOOL GetTextRect(CRect* rect) override {
    (void)rect;
    return FALSE;
  }
  // A space toggles the box and stores the state, as a double click does.
  bool TakesSpaceKey() const override { return true; }
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  BOOL PrintCell(CDC* dc, int row, int col, CRect rect) override;
  void OnClick(CPoint point) override;
  void OnClickDown(CPoint point) override;
  void OnDblClick(CPoint point) override;

 private:
  // The field's two display texts (checked, unchecked), when it has exactly two.
  bool DisplayTexts(CString& checked, CString& unchecked) const;
  // Puts the text the cell shows for its state into its text ("***" for a hidden field,
  // the field's display text, else none); true when a box is drawn instead. Drawing and
  // printing keep the stored text and put it back after.
  bool ShowStateAsText();
  // Toggles and stores the state through the table.
  void ToggleAndStore();
  void InvalidateDrawn() const;

  int m_bChecked = 0;
  CRect m_Rect;
};

class CGridCellCombo : public CDataCell {
  DECLARE_DYNCREATE(CGridCellCombo)

 public:
  DWORD GetStyle() const { return m_dwStyle; }
  QWidget* GetEditWnd() const override;
  BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase = TRUE) override;
  CSize GetCellExtent(CDC* dc) override;
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  // The options the field's candidate source gives for the cell's record: a fixed
  // list, the distinct texts of a table's column, or a formula's "|a|b|" list.
  std::vector<CString> CandidateOptions() const;

  std::vector<CString> m_Options;  // kept for callers; the cell's own operations do not read it
  DWORD m_dwStyle = 2;            // CBS_DROPDOWN
};

class CGridCellDateTime;

// The in-place date-time picker of a date-time cell: spin arrows, the cell's value.
// Typed digits fill the sections (year, month, day or hour, minute, second) from the one
// typing began in; a full section or a separator ("-", "/", ".", ":", a space, 年, 月,
// 日) moves on to the next, so 2024-01-15, 2024/1/15, 20240115 and 2024年1月15日 all
// give that date.
class CCellDateTimeCtrl : public QDateTimeEdit, public IInPlaceEditor {
  Q_OBJECT

 public:
  // Opens over `rect` on the date serial `serial` (today when invalid).
  CCellDateTimeCtrl(CGridCtrl* grid, double serial, const CRect& rect, DWORD style, UINT id, int row, int col);
  void EndEdit() override { EndWithKey(m_nLastChar); }
  void SendChar(UINT ch) override;
  // The picker's value as a date serial; midnight for a picker that shows no time.
  double GetSerial() const;
  void SetExitOnArrows(bool exit) { m_bExitOnArrows = exit; }
  // True once the edit ended on typed text that is no date (or time) the picker can
  // read; the edit then reports that text, and the cell refuses it.
  bool IsUnreadable() const { return m_bUnreadable; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void EndWithKey(UINT key);
  // Adds typed characters and shows the value they make so far.
  void TypeText(const QString& text);
  // Puts the typed text into the sections, from the one typing began in, over the value
  // typing began on. False (the value left as it was) when the text holds a character
  // that is neither digit nor separator, more digits than sections, a section out of its
  // range, or, with `complete`, a typed year of other than four digits.
  bool ApplyTyped(bool complete);

  QPointer<CGridCtrl> m_pGrid;
  int m_nRow;
  int m_nCol;
  UINT m_nID;
  UINT m_nLastChar = 0;
  bool m_bExitOnArrows = false;
  bool m_bEnded = false;
  bool m_bDateOnly = true;
  bool m_bUnreadable = false;
  QString m_typed;            // typed since the last key that was not typing
  QDateTime m_typingStart;    // the value typing began on
  int m_nTypingSection = 0;   // the section typing began in
};

// Date-time picker styles.
constexpr WORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr WORD DTS_UPDOWN = 0x0001;
constexpr WORD DTS_LONGDATEFORMAT = 0x0004;
constexpr WORD DTS_TIMEFORMAT = 0x0009;

class CGridCellDateTime : public CDataCell {
  DECLARE_DYNCREATE(CGridCellDateTime)

 public:
  CGridCellDateTime();
  // Stores the value and sets the text by the field's display kind ("***" for a field the
  // user may not see); an invalid value empties the text and the value.
  void SetTime(double serial);
  double GetTime() const { return m_dSerial; }
  bool IsNull() const { return m_bNull; }
  void SetStyle(WORD style) { m_wStyle = style == 100 ? DTS_LONGDATEFORMAT : style; }
  WORD GetStyle() const { return m_wStyle; }

  QWidget* GetEditWnd() const override { return m_pEditWnd.data(); }
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  BOOL ValidateEdit(const CString& text) override;
  void EndEdit() override;
  void OnEndEdit() override;

 private:
  double m_dSerial = 0;
  bool m_bNull = false;
  WORD m_wStyle = 0;
};
