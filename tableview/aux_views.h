#pragma once
// Small windows that show data of the current table beside the main grid:
// - CSubGridView hosts one grid (a tab of the sub-grid bar showing a sub-table or a
//   related table) and passes its edits on to its owner grid;
// - CTextView shows the text of one cell in a multi-line edit and writes it back (33460);
// - CViewFrame is a small frame with a tool bar (save, cut, copy, paste) around a
//   CTextView; the file view embeds one.
// - CFileView is a tab of the sub-grid bar showing a memo cell: its CViewFrame fills it.

#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "grid/grid_defs.h"
#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"

class CGridCtrl;
class CODatabase;
class QPlainTextEdit;

// The child id of a sub-grid view's grid and of a text view's edit.
constexpr UINT ID_SUB_GRID = 1680;
constexpr UINT ID_TEXT_VIEW_EDIT = 568;
// Writes a text view's text back into its cell.
constexpr UINT ID_SAVE_TEXT = 33460;
// The recalculation command a sub-grid's edit asks of its owner.
constexpr UINT ID_OWNER_RECALC = 105;

class CSubGridView : public QWidget, public IGridOwner {
  Q_OBJECT

 public:
  // Makes the view's grid as a child of the view; null when it cannot.
  using GridFactory = std::function<CGridCtrl*(QWidget* parent)>;
  // The default grid: the detail rows of a master record (CORelationDefCtrl).
  static GridFactory DefaultGrid();

  // Creates the grid with `factory` over the view (id 1680). A null factory makes no grid
  // and still succeeds; a factory that gives no grid makes the creation fail
  // (IsCreated() FALSE).
  explicit CSubGridView(GridFactory factory = DefaultGrid(), QWidget* parent = nullptr);

  BOOL IsCreated() const { return m_bCreated; }
  CGridCtrl* GetGrid() const;

  // The grid that hears of this grid's edits; not owned (null: nobody).
  QPointer<CGridCtrl> m_pOwner;
  // The cell of the owner written back after an edit; -1: none.
  int m_nFieldIndex = -1;
  int m_nRecordIndex = -1;

  // Fits the grid to the view; a two-column record grid gets column 0 sized to its texts
  // and column 1 the rest, at least 80 pixels.
  void FitGrid();

  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;
  // A changed cell (0x7F1) goes on to the owner, posted.
  void OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<CGridCtrl> m_pGrid;  // child widget
  BOOL m_bCreated = TRUE;
};

class CTextView : public QWidget, public CView {
  Q_OBJECT

 public:
  explicit CTextView(QWidget* parent = nullptr);

  void SetText(const CString& text);
  CString GetText() const;
  // The cell the text came from: a table of `database` (observed; it must outlive the
  // view or be given again), a field and a record.
  void SetTextSource(const CString& table, const CString& field, int record, CODatabase* database);
  const CString& GetSourceTable() const { return m_strTable; }

  // Writes the whole text into the source cell, through to the database of a
  // database-backed document. FALSE, writing nothing, without a source database, when
  // the table is no longer there, or when the record lies outside its rows. A text that
  // changed the cell is posted to the owner as a changed cell (0x7F1), so the table's
  // window shows it at once.
  BOOL OnSaveText();

  // The grid that hears of a written cell; not owned (null: nobody).
  QPointer<CGridCtrl> m_pOwner;

  QPlainTextEdit* GetEdit() const { return m_pEdit; }

 protected:
  // The edit fills the view.
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPlainTextEdit* m_pEdit = nullptr;  // child widget
  CString m_strTable;
  CString m_strField;
  int m_nRecord = -1;
  CODatabase* m_pDatabase = nullptr;
};

class CViewFrame : public QMainWindow, public CFrameWnd {
  Q_OBJECT

 public:
  explicit CViewFrame(QWidget* parent = nullptr);

  CView* GetActiveView() const override { return m_pTextView; }
  CTextView* GetTextView() const { return m_pTextView; }
  QToolBar* GetToolBar() const { return m_pToolBar; }

  void SetText(const CString& text);
  void SetTextSource(const CString& table, const CString& field, int record, CODatabase* database);

 private:
  CTextView* m_pTextView = nullptr;  // child widget
  QToolBar* m_pToolBar = nullptr;    // child widget
};

class CFileView : public QWidget {
  Q_OBJECT

 public:
  // Makes the view and its frame, shown and filling the view.
  explicit CFileView(QWidget* parent = nullptr);

  // The frame; lives as long as the view.
  CViewFrame* GetFrame() const { return m_pFrame; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CViewFrame* m_pFrame = nullptr;  // child widget
};
