/*
 * Side views that edit data belonging to some other grid or table. Edits in a hosted grid travel
 * upward: the grid calls its view, which checks the sender and queues a message to the owner grid.
 * The text view instead writes straight into the table, found again by name at save time, and then
 * queues a cell-changed message to its owner. Owners are held in QPointers and tested again on
 * delivery, so an owner may be destroyed while a message waits. The frame and file view only wrap
 * the text view with a tool bar and keep it fitted.
 */
#include "tableview/aux_views.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QToolBar>
#include <algorithm>

#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/paste_gate.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kTextFontPixels = 14;

// Tool bar 413.
ToolBarData TextToolBar() {
  // The four edit and save ids are the ones CTextView's constructor maps and enables, so a change
  // to either list needs the other.
  return {{ID_SAVE_TEXT, {}}, {0, {}}, {ID_EDIT_CUT, {}}, {ID_EDIT_COPY, {}}, {ID_EDIT_PASTE, {}}};
}

}  // namespace

// ---- CSubGridView ----------------------------------------------------------------------

CSubGridView::GridFactory CSubGridView::DefaultGrid() {
  return [](QWidget* parent) -> CGridCtrl* { return MakeQtChild<CORelationDefCtrl>(parent); };
}

CSubGridView::CSubGridView(GridFactory factory, QWidget* parent) : QWidget(parent) {
  if (!factory) return;
  CGridCtrl* grid = factory(this);
  // The size is raised to at least 1 by 1, so a view not yet laid out never passes an empty
  // rectangle.
  if (grid == nullptr ||
      !grid->Create(CRect(0, 0, std::max(width(), 1), std::max(height(), 1)), this, ID_SUB_GRID)) {
    m_bCreated = FALSE;
    return;
  }
  // Set only after Create succeeded. Until then the sender checks in OnGridNotify and
  // OnGridMessage drop whatever the new grid reports, and FitGrid does nothing.
  m_pGrid = grid;
  grid->show();
}

CGridCtrl* CSubGridView::GetGrid() const { return m_pGrid.data(); }

void CSubGridView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitGrid();
}

void CSubGridView::FitGrid() {
  CGridCtrl* grid = m_pGrid.data();
  if (grid == nullptr) return;
  // A record grid keeps its value column to its width itself.
  grid->setGeometry(0, 0, width(), height());
  // Setting an unchanged geometry repaints nothing, so the repaint is requested explicitly.
  grid->viewport()->update();
}

// Returns 0 on every path. The recalculation is requested for any finished edit of this grid, even
// when no owner cell is stored afterwards.
LRESULT CSubGridView::OnGridNotify(CGridCtrl* grid, NMHDR* hdr) {
  if (grid != m_pGrid || hdr->idFrom != ID_SUB_GRID || hdr->code != LVN_ENDLABELEDIT) return 0;
  CGridCtrl* owner = m_pOwner.data();
  if (owner == nullptr) return 0;
  owner->PostCommand(ID_OWNER_RECALC);
  int fieldIndex = m_nFieldIndex, recordIndex = m_nRecordIndex;
  // A sub-table knows the cell that holds it now: the owner's rows may have been sorted or
  // deleted since the tab was filled, and the kept record would name another row.
  const auto* tableGrid = qobject_cast<COTableDefCtrl*>(grid);
  // Example: the kept cell is field 2, record 5, and a sort moved the holding row to 1; the
  // message then carries 2 and 1. The field index is looked up by name in the parent table. Other
  // grids, and tables without a parent, use the kept pair, and a kept field of -1 stores nothing.
  if (COTableDef* shown = tableGrid != nullptr ? tableGrid->GetTableDef() : nullptr;
      shown != nullptr && fieldIndex >= 0 && shown->m_parentTable != nullptr) {
    COField* holder = nullptr;
    int row = -1;
    if (shown->FindHoldingCell(holder, row) && holder != nullptr) {
      fieldIndex = shown->m_parentTable->GetFieldIndex(holder->GetName());
      recordIndex = row;
    } else {
      recordIndex = -1;  // no longer held: nothing of the owner's to store
    }
  }
  if (fieldIndex >= 0 && recordIndex >= 0) {
    const WPARAM field = static_cast<WPARAM>(fieldIndex);
    const LPARAM record = recordIndex;
    // Queued, so the owner stores the value from the event loop after this notification has
    // returned, not in the middle of the grid's edit.
    QMetaObject::invokeMethod(
        owner,
        [target = QPointer<CGridCtrl>(owner), field, record] {
          if (target) target->OnGridMessage(WM_GRID_STOREVALUE, field, record);
        },
        Qt::QueuedConnection);
  }
  return 0;
}

void CSubGridView::OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) {
  if (grid != m_pGrid || message != WM_GRID_CELLCHANGED || m_pOwner == nullptr) return;
  QMetaObject::invokeMethod(
      m_pOwner.data(),
      [target = m_pOwner, message, wParam, lParam] {
        if (target) target->OnGridMessage(message, wParam, lParam);
      },
      Qt::QueuedConnection);
}

// ---- CTextView -------------------------------------------------------------------------

CTextView::CTextView(QWidget* parent) : QWidget(parent) {
  m_pEdit = MakeQtChild<QPlainTextEdit>(this);
  m_pEdit->setObjectName(QString::number(ID_TEXT_VIEW_EDIT));
  m_pEdit->setGeometry(0, 0, 10, 10);
  m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont font = m_pEdit->font();
  font.setPixelSize(kTextFontPixels);
  m_pEdit->setFont(font);
  MapCommand(ID_SAVE_TEXT, [this] { OnSaveText(); });
  MapCommand(ID_EDIT_PASTE, [this] { PasteIntoBox(m_pEdit); });
  MapCommand(ID_EDIT_COPY, [this] { m_pEdit->copy(); });
  MapCommand(ID_EDIT_CUT, [this] { m_pEdit->cut(); });
  // The commands stay enabled even without a source cell; saving then ends in OnSaveText's FALSE,
  // which the command handler ignores.
  for (UINT id : {ID_SAVE_TEXT, ID_EDIT_PASTE, ID_EDIT_COPY, ID_EDIT_CUT})
    MapUpdate(id, [](CCmdUI* ui) { ui->Enable(TRUE); });
}

void CTextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pEdit->setGeometry(0, 0, width(), height());
}

// setPlainText replaces the whole content and clears the edit's undo history, so undo cannot bring
// back the previous cell's text.
void CTextView::SetText(const CString& text) { m_pEdit->setPlainText(ToQString(text)); }

CString CTextView::GetText() const { return FromQString(m_pEdit->toPlainText()); }

void CTextView::SetTextSource(const CString& table, const CString& field, int record, CODatabase* database) {
  m_strTable = table;
  m_strField = field;
  m_nRecord = record;
  m_pDatabase = database;
}

BOOL CTextView::OnSaveText() {
  // The text goes back into the table it came from, whatever window is active now.
  COTableDef* table = m_pDatabase != nullptr ? m_pDatabase->FindTable(m_strTable) : nullptr;
  // With 5 rows, records 0 to 4 pass and 5 fails; the initial -1 fails as well.
  if (table == nullptr || m_nRecord < 0 || m_nRecord >= table->GetRowCount(TRUE)) return FALSE;
  CString before, after;
  // The cell is read before and after the write, since comparing the two shows whether the table
  // really took a new value.
  table->GetCellText(m_strField, m_nRecord, &before, 0);
  table->SetCellText(m_strField, m_nRecord, GetText(), 1);
  table->GetCellText(m_strField, m_nRecord, &after, 0);
  // The table's window draws its cells from the table: it is told which one changed (a
  // refused or unchanged write changed none). The document sees the change in the table.
  if (after != before && m_pOwner != nullptr) {
    // The index is resolved now and captured by value, so the queued call does not depend on this
    // view still existing or keeping the same source.
    const auto field = static_cast<WPARAM>(table->GetFieldIndex(m_strField));
    QMetaObject::invokeMethod(
        m_pOwner.data(),
        [target = m_pOwner, field, record = static_cast<LPARAM>(m_nRecord)] {
          if (target) target->OnGridMessage(WM_GRID_CELLCHANGED, field, record);
        },
        Qt::QueuedConnection);
  }
  // TRUE means the write was attempted; it also comes back when the cell kept its old text.
  return TRUE;
}

// ---- CViewFrame ------------------------------------------------------------------------

CViewFrame::CViewFrame(QWidget* parent) : QMainWindow(parent) {
  // QMainWindow makes itself a top-level window even with a parent; without this flag change it
  // would open separately.
  setWindowFlags(Qt::Widget);  // a child window inside the file view
  m_pToolBar = BuildToolBar(TextToolBar(), this, this);
  m_pToolBar->setObjectName(QStringLiteral("413"));
  m_pToolBar->setMovable(true);
  m_pToolBar->setContentsMargins(1, 1, 1, 1);
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  m_pTextView = MakeQtChild<CTextView>(this);
  // The main window lays out its central widget below the tool bar, so the frame needs no resize
  // handler of its own.
  setCentralWidget(m_pTextView);
}

void CViewFrame::SetText(const CString& text) {
  if (m_pTextView != nullptr) m_pTextView->SetText(text);
}

void CViewFrame::SetTextSource(const CString& table, const CString& field, int record, CODatabase* database) {
  if (m_pTextView != nullptr) m_pTextView->SetTextSource(table, field, record, database);
}

CFileView::CFileView(QWidget* parent) : QWidget(parent) {
  m_pFrame = MakeQtChild<CViewFrame>(this);
  // A provisional size that holds until the first resizeEvent fits the frame to the view.
  m_pFrame->setGeometry(0, 0, 200, 300);
  m_pFrame->show();
}

void CFileView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pFrame->setGeometry(rect());
}
