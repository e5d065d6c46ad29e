#pragma once
// CReporterCtrl: the window on which a report is designed. It shows the bands of a
// report one below the other, each with its label strip on the left, draws their
// objects, scrolls, keeps the selection, resizes bands by dragging their borders, hands
// mouse input inside a band to the current tool (report_tools.h) and carries out the
// designer's commands (report_commands.cpp): alignment, sizes, gaps, stacking order,
// locking, table lines and structure, inserting a table, the automatic report, .orp
// import and export, the clipboard and the preview. It prints as its base does.
//
// The report is not owned: the designer owns the working copy it hands over.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/cmd_target.h"
#include "platform/ui/print_preview.h"
#include "reports/print/report_printer.h"

class CReportObj;
class CReportRgn;
class CTableFrame;
class CXorOverlay;

// The clipboard format of copied report objects.
inline constexpr const char* kReportClipboardFormat = "RepObj";

class CReporterCtrl : public QAbstractScrollArea, public CReportPrinter, public CCmdTarget {
  Q_OBJECT

 public:
  explicit CReporterCtrl(QWidget* parent = nullptr);
  ~CReporterCtrl() override;

  // Lays the report out, empties the selection and makes the first band current.
  void SetReportData(CReporterData* report) override;

  // ---- what the objects ask of their canvas --------------------------------------------
  CPoint GetScrollPosition() const override;
  bool IsSelected(const CReportObj* object) const override;
  void InvalidateRect(const CRect& clientPixels) override;
  void InvalidateAll() override;
  bool IsShiftDown() const override;

  // ---- bands and selection --------------------------------------------------------------
  // The band whose top <= y < bottom (units), else null.
  CReportRgn* BandFromPoint(int y) const;
  // A point (units) in a band's label strip within 3 pixels of its bottom, or of its top
  // when that is not 0.
  bool HitBandBoundary(const CPoint& point) const;
  CReportRgn* GetCurrentBand() const { return m_currentBand; }
  void SetCurrentBand(CReportRgn* band) { m_currentBand = band; }
  // Without `add` the selection is emptied first (each object leaving it is told); an
  // object not yet selected is appended. Null only empties.
  void Select(CReportObj* object, bool add);
  void Deselect(CReportObj* object);
  void ClearSelection();
  // Selects every object of the current band that the rectangle (units) touches.
  void SelectInRect(const CRect& rect, bool add);
  // Clones the selection into the current band; the clones become the selection.
  void CloneSelection();
  // Appends `object` to the current band (nothing without one); the band owns it.
  CReportObj* AddToBand(std::unique_ptr<CReportObj> object);
  // Moves a band's object by (dx, dy) units, as a mouse drag does. When its top would
  // then lie in another band, that band takes it at the same place on the page, grows to
  // hold it and becomes the current band: it is selected and printed there from then on.
  void MoveObjectBy(CReportObj* object, int dx, int dy);
  CReportObj* GetFirstSelected() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  const std::vector<CReportObj*>& GetSelection() const { return m_selection; }
  // The first selected object whose bound rectangle holds the point (band units).
  CReportObj* SelectedFromPoint(const CPoint& point) const;
  // The first selected object when it is a table, else null.
  CTableFrame* GetSelectedTable() const;

  // Set by every change made through the canvas; the designer clears it when saving.
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified = true) { m_modified = modified; }

  // The shape of the tool that gets the next press: 0 select, 1 line, 2 rectangle, 3
  // rounded rectangle, 4 ellipse, 25 data object.
  static void SetToolShape(int shape);
  static int GetToolShape();

  // The width in pixels of the caller's grid column that shows a field, or -1 when no
  // column shows it; unset when there is no grid (the automatic report then lays every
  // field out in fixed steps).
  void SetColumnWidthSource(std::function<int(const CString& field)> source) {
    m_columnWidth = std::move(source);
  }

  // ---- the clipboard and deleting (set the modified flag) -----------------------------
  // With two or more objects the question 34274 comes first.
  void DeleteSelection();
  void CopySelection();
  void CutSelection();
  // Pastes the objects on the clipboard into the current band once the clipboard's bytes
  // arrive (ReadClipboardFor: another program's clipboard is read without waiting for it).
  void PasteObjects();
  // Pastes `bytes` (the clipboard's format), read into a list of their own first: only
  // boxes, lines and tables are taken, and the whole list or nothing. FALSE without a
  // current band or bytes, or when they cannot be read.
  BOOL PasteObjectBytes(const QByteArray& bytes);
  // Whether the clipboard may hold objects, known without asking another program that
  // holds it (ClipboardMayOffer).
  static bool ClipboardHasObjects();

  // ---- commands (report_commands.cpp) --------------------------------------------------
  // Writes the report as a .orp file; the file error is shown, FALSE, on failure.
  BOOL ExportReport(const CString& path);
  // Reads a .orp file into the report. The file is read in full before anything
  // changes, so a damaged one leaves the report as it was (its error is shown, FALSE).
  BOOL ImportReport(const CString& path);
  // Rebuilds the report from the table's fields after the field list; Cancel there
  // leaves the bands as they were.
  void AutoReport();
  // The custom-table dialog, then a new table in the current band.
  void InsertTable();
  // Makes a table of rows x columns cells, each column `columnWidth` and each row
  // `rowHeight` units, at (150, 0) of the current band and selects it; null without a
  // band or when the model refuses the size.
  CTableFrame* InsertTable(int rows, int columns, int columnWidth, int rowHeight);
  // The settings sheet (paper, bands, columns) over the report; after OK the report takes
  // them, the selection is emptied and the first band becomes current.
  void EditReportSettings();
  // The properties of the first selected object; the settings when none is selected.
  void EditProperties();
  // The property dialog of a box or table cell (185) or a line (187); nothing for other
  // objects. TRUE after OK (the report is then modified and repainted).
  bool EditObjectProperties(CReportObj* object);
  // Opens the preview of the printout (a running one gets the focus).
  void ShowPreview();
  bool IsPreviewRunning() const { return m_preview != nullptr; }
  CPrintPreviewWnd* GetPreview() const { return m_preview; }
  // Closes a running preview.
  void ClosePreview();
  // The canvas or its designer goes: the preview lets go of the canvas at once and
  // closes, touching no window (CPrintPreviewWnd::SourceGone).
  void DropPreview();
  // The split-cell dialog for the current cell of the selected table.
  void SplitCurrentCell();
  // Equal row heights (rows) or column widths of the selected table; 34166 when the
  // size would be below 1.2 mm or above 2.5 m.
  void EqualTableSizes(bool rows);

  // Told the mouse position (screen coordinates) on every move over the canvas: the
  // rulers' markers follow it.
  void SetMouseMoveListener(std::function<void(const QPoint& global)> listener) {
    m_mouseListener = std::move(listener);
  }

  // Scroll bars after a layout change.
  void RecalcScrollBars();
  void OnPreviewClosed() override;

 protected:
  QWidget* GetDialogParent() override { return window(); }
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 public:
  // The canvas point (units) of a client point (pixels).
  CPoint ClientToCanvas(const QPoint& client) const;
  // The overlay on which tools draw their drag feedback.
  CXorOverlay* GetOverlay() const { return m_overlay; }
  // Runs the canvas's key handling for a virtual key (tests and the key event).
  void OnKeyDown(UINT key, bool ctrl, bool shift);

 private:
  void MapCommands();
  void DrawBands(CDC* dc);
  void DrawCellSelection(CDC* dc);
  void MoveSelectionBy(int dx, int dy);

  CReportRgn* m_currentBand = nullptr;
  std::vector<CReportObj*> m_selection;
  bool m_modified = false;
  // 0 none, 6 over a band border, 7 dragging one.
  int m_dragMode = 0;
  CReportRgn* m_resizedBand = nullptr;
  QPoint m_downPoint;
  QPoint m_lastPoint;
  bool m_buttonDown = false;
  std::function<int(const CString&)> m_columnWidth;
  std::function<void(const QPoint&)> m_mouseListener;
  QPointer<CPrintPreviewWnd> m_preview;
  CXorOverlay* m_overlay = nullptr;
};
