// A click in the table view's grid: the main frame's docking windows follow the clicked
// record.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/group_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "grid/data_cell.h"
#include "grid/record_ctrl.h"
#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/number_text.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/ui/qt_text.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/table_grid_find.h"
#include "tableview/aux_views.h"

namespace {

// The field a data cell of the grid shows; -1 for any other cell.
int CellField(COTableDefCtrl* grid, int row, int col) {
  auto* cell = dynamic_cast<CDataCell*>(grid->GetCell(row, col));
  return cell != nullptr ? cell->GetFieldIndex() : -1;
}

}  // namespace

void CDataView::OnCellClick(int row, int col) {
  // Binding a tab's grid may move this grid's focus again: that click is the same one.
  // A press on the row-number column moves the focus into the data columns: the release
  // reports the click where it was (eventFilter).
  if (m_bFollowing || m_bRowHeaderPress) return;
  m_bFollowing = true;
  FollowCell(row, col);
  m_bFollowing = false;
}

void CDataView::FollowGridClicks() {
  if (GetGrid() != nullptr) GetGrid()->viewport()->installEventFilter(this);
}

bool CDataView::eventFilter(QObject* watched, QEvent* event) {
  COTableDefCtrl* grid = GetGrid();
  const QEvent::Type type = event->type();
  if (grid != nullptr && watched == grid->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const CCellID cell = grid->GetCellFromPt(CPoint(at.x(), at.y()));
    const bool rowHeader =
        cell.row >= grid->GetFixedRowCount() && cell.col >= 0 && cell.col < grid->GetFixedColumnCount();
    if (type == QEvent::MouseButtonPress) {
      // The grid selects the row and focuses its first data cell: not a click on that cell.
      m_bRowHeaderPress = rowHeader;
    } else if (m_bRowHeaderPress) {
      m_bRowHeaderPress = false;
      if (rowHeader && !m_bFollowing) {
        m_bFollowing = true;
        FollowCell(cell.row, cell.col);
        m_bFollowing = false;
      }
    }
  }
  return CGridView::eventFilter(watched, event);
}

void CDataView::FollowCell(int row, int col) {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  if (grid == nullptr || frame == nullptr) return;
  if (col < grid->GetFixedColumnCount()) {
    if (frame->m_wndSubGridBar != nullptr) {
      frame->m_wndSubGridBar->RemoveTabsFrom(0, &CSubGridView::staticMetaObject);
      frame->m_wndSubGridBar->hide();
    }
    grid->setFocus();
    FollowFindBar();
    return;
  }
  COTableDef* table = grid->GetTableDef();
  const int fieldIndex = table != nullptr ? CellField(grid, row, col) : -1;
  COField* field = fieldIndex >= 0 ? table->GetField(fieldIndex) : nullptr;
  if (field == nullptr) return;
  const int record = grid->GetRowRecordIndex(row);
  SetFocusCell(record >= 0 ? field->GetName() : CString(), record);

  // The box numbers the user's own rows, as the status pane does.
  const int number = record >= 0 ? table->UserRecordNumber(record) : -1;
  frame->ShowInRowBox(number);

  // The trees show this view's document and table.
  if (CTableTreeView* tree = frame->m_pTableTree; tree != nullptr && tree->GetActiveDataView() != this) {
    m_pTree = tree;
    tree->SetActiveDataView(this);
    if (CDataDoc* doc = GetDataDoc()) {
      tree->SetDocument(doc);
      if (tree->GetFolders() != &doc->GetFolders()) {
        tree->SetFolders(&doc->GetFolders());
        FindTreeItem(tree, table->GetName(), nullptr, TRUE, TRUE);
      }
    }
  }
  if (frame->m_pGroupView != nullptr && frame->m_pGroupView->GetOwner() != this) frame->ShowGroupsOf(this);

  ShowRecord(record);
  ShowPicture(record, field);

  HandleCell(row, col);
  grid->setFocus();
  grid->EnsureVisible(row, col);
  FollowFindBar();
}

void CDataView::ShowPicture(int record, COField* field) {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  CImageBar* image = frame != nullptr ? frame->m_wndImageBar : nullptr;
  COTableDef* table = grid != nullptr ? grid->GetTableDef() : nullptr;
  if (image == nullptr || table == nullptr) return;
  image->ShowPicture(CString(), CString(), grid->GetFilesFolder());
  if (record < 0) return;  // a summary or group row shows no picture
  // The clicked picture cell, else the record's first picture field the user may read (a
  // column hidden from him is no fallback: its picture and its name would show).
  const bool autoShow = table->m_autoShowPicture != 0;
  auto showPicture = [&](COField* picture, bool fill) {
    if (fill) {
      CString value;
      table->GetCellText(picture->GetName(), record, &value, 0);
      image->ShowPicture(value, picture->GetName(), grid->GetFilesFolder());
      image->setWindowTitle(ToQString(picture->GetName()));
    }
    if (fill && autoShow) {
      frame->ShowBar(image);
    } else {
      image->hide();
    }
  };
  auto readablePicture = [table](COField* f) {
    return f->GetType() == kFieldPicture && MayReadColumn(table, f);
  };
  if (field != nullptr && readablePicture(field)) {
    showPicture(field, true);
    return;
  }
  COField* first = nullptr;
  for (int i = 0; i < table->GetFieldCount() && first == nullptr; ++i) {
    if (readablePicture(table->GetField(i))) first = table->GetField(i);
  }
  showPicture(first, first != nullptr && autoShow);
}

void CDataView::HandleCell(int row, int col) {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  CTabSizingBar* bar = frame != nullptr ? frame->m_wndSubGridBar : nullptr;
  COTableDef* table = grid != nullptr ? grid->GetTableDef() : nullptr;
  if (bar == nullptr || table == nullptr || CellField(grid, row, col) < 0) return;
  const bool autoSubTable = table->m_autoShowSubTable != 0;
  const bool autoMemo = table->m_autoShowMemo != 0;
  const int record = grid->GetRowRecordIndex(row);
  if (record < 0) {
    bar->RemoveTabsFrom(0, &CSubGridView::staticMetaObject);
    bar->hide();
    return;
  }
  m_barsTable = table->GetName();
  const bool gridBarHidden = frame->m_wndGridBar[0] == nullptr || frame->m_wndGridBar[0]->isHidden();
  CODatabase* database = table->GetDatabase();
  const CString files = grid->GetFilesFolder();
  const CString documentPath = grid->GetDocumentPath();
  int subTables = 0;
  int memos = 0;
  // Every 格中表 window in sight has been given this record from now on, also one it has
  // nothing for (below), so that BarsFollowFocusRecord does not give it again.
  for (std::size_t index = 0; index < frame->m_wndGridBar.size(); ++index) {
    CGridBar* gridBar = frame->m_wndGridBar[index];
    if (gridBar == nullptr || gridBar->isHidden()) continue;
    gridBar->m_pOwner = this;
    gridBar->m_nField = -1;
    gridBar->m_nRecord = record;
  }
  // The sub-table windows ("格中表窗口") that show show the record's first sub-tables and
  // related tables, one each, as the tabs do; their bars know the record and field.
  auto gridBarView = [&](int index, int field) -> CSubGridView* {
    CSubGridView* view = frame->GetGridBarView(index);
    if (view == nullptr || frame->m_wndGridBar[index]->isHidden()) return nullptr;
    frame->m_wndGridBar[index]->m_pOwner = this;
    frame->m_wndGridBar[index]->m_nField = field;
    frame->m_wndGridBar[index]->m_nRecord = record;
    return view;
  };
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    COField* field = table->GetField(i);
    const CString name = field->GetName();
    const CString right = table->GetFieldRight(name);
    if (right.Find("Hide") >= 0) continue;
    if (field->GetType() == kFieldSubTable && table->MayViewFieldContent(field)) {
      if (subTables == 0 && gridBarHidden && autoSubTable) frame->ShowBar(bar);
      const bool editable =
          right != "ReadOnly" && table->CanModify(CString()) && field->GetFormula().IsEmpty();
      // A column never designed has no structure yet: the click shows no table rather than
      // making the default one, so that 设计格中表 still starts from its own template.
      COTableDef* subTable = field->m_subTableTemplate != nullptr || field->PeekSubTable(record) != nullptr
                                 ? table->GetSubTable(name, record, 0)
                                 : nullptr;
      auto showSubTable = [&](CSubGridView* tab) {
        auto* tabGrid = tab != nullptr ? qobject_cast<CORelationDefCtrl*>(tab->GetGrid()) : nullptr;
        if (tabGrid == nullptr) return;
        tabGrid->SetMaster(CString(), -1);
        tabGrid->SetTableDef(nullptr);
        if (subTable != nullptr) tabGrid->SetTableDef(subTable, 0, subTable->m_currentView);
        tabGrid->SetEditable(editable ? TRUE : FALSE);
        tabGrid->SetFilesFolder(files);
        tabGrid->SetDocumentPath(documentPath);
        tab->m_nFieldIndex = i;
        tab->m_nRecordIndex = record;
        tab->m_pOwner = grid;
        tab->update();
      };
      showSubTable(qobject_cast<CSubGridView*>(
          bar->SetTabView(subTables, name, CTabSizingBar::ClassOf<CSubGridView>())));
      showSubTable(gridBarView(subTables, i));
      ++subTables;
    } else if (field->GetType() == kFieldMemo && autoMemo && table->MayViewFieldContent(field)) {
      if (memos == 0 && gridBarHidden) frame->ShowBar(bar);
      auto* tab = qobject_cast<CFileView*>(bar->SetTabView(memos, name, CTabSizingBar::ClassOf<CFileView>()));
      if (tab != nullptr && tab->GetFrame() != nullptr) {
        CString text;
        table->GetCellText(name, record, &text, 0);
        tab->GetFrame()->SetText(text);
        tab->GetFrame()->SetTextSource(table->GetName(), name, record, database);
        tab->GetFrame()->GetTextView()->m_pOwner = grid;
        tab->GetFrame()->update();
      }
      ++memos;
    }
  }

  if (database != nullptr) {
    for (const CString& name : database->RelatedTablesToRead(table->GetName())) {
      // A table he may not open shows no tab: to him it is not there.
      COTableDef* other = database->FindTableToRead(name);
      if (other == nullptr || std::find(table->m_reservedTexts.begin(), table->m_reservedTexts.end(), name) ==
                                  table->m_reservedTexts.end())
        continue;
      if (subTables == 0 && gridBarHidden && autoSubTable) frame->ShowBar(bar);
      // The tab's grid finds the related rows through its index of the link field: a
      // click on a large table costs the rows shown, not a pass over the related table.
      auto showRelated = [&](CSubGridView* tab) {
        auto* tabGrid = tab != nullptr ? qobject_cast<CORelationDefCtrl*>(tab->GetGrid()) : nullptr;
        if (tabGrid == nullptr) return;
        tabGrid->SetMaster(table->GetName(), record);
        tabGrid->SetTableDef(other, 2, CString());
        tabGrid->SetFilesFolder(files);
        tabGrid->SetDocumentPath(documentPath);
        tab->m_nFieldIndex = -1;
        tab->m_nRecordIndex = record;
        tab->m_pOwner = grid;
      };
      showRelated(qobject_cast<CSubGridView*>(
          bar->SetTabView(subTables, name, CTabSizingBar::ClassOf<CSubGridView>())));
      showRelated(gridBarView(subTables, -1));
      ++subTables;
    }
  }
  // A 格中表 window in sight beyond what the record has, still showing another table's
  // cell, shows nothing: a line typed there would be stored into this table's record. One
  // showing a related table keeps following that table's record.
  for (int index = subTables; index < static_cast<int>(frame->m_wndGridBar.size()); ++index) {
    CSubGridView* view = frame->GetGridBarView(index);
    if (view == nullptr || frame->m_wndGridBar[index]->isHidden() || view->m_nFieldIndex < 0) continue;
    if (auto* tabGrid = qobject_cast<CORelationDefCtrl*>(view->GetGrid())) {
      tabGrid->SetMaster(CString(), -1);
      tabGrid->SetTableDef(nullptr);
    }
    view->m_nFieldIndex = -1;
    view->m_nRecordIndex = record;
    view->m_pOwner = grid;
  }
  bar->RemoveTabsFrom(subTables, &CSubGridView::staticMetaObject);
  bar->RemoveTabsFrom(memos, &CFileView::staticMetaObject);
  if (subTables + memos == 0 || (!autoSubTable && !autoMemo)) bar->hide();
}

void CDataView::ShowRecord(int record) {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  COTableDef* table = grid != nullptr ? grid->GetTableDef() : nullptr;
  CORecordCtrl* recordGrid = frame != nullptr ? frame->GetRecordGrid() : nullptr;
  if (table == nullptr || recordGrid == nullptr) return;
  // The record grid takes the focus with a table; the keys stay where the user had them.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  recordGrid->SetTableDef(table, 0, CString());
  if (focus != nullptr && !frame->m_wndRecordBar->isAncestorOf(focus)) focus->setFocus();
  recordGrid->SetFilesFolder(grid->GetFilesFolder());
  recordGrid->SetDocumentPath(grid->GetDocumentPath());
  CSubGridView* recordView = frame->GetRecordView();
  recordView->m_pOwner = grid;
  recordView->m_nRecordIndex = record;
  frame->m_wndRecordBar->m_pOwner = this;
  frame->m_wndRecordBar->m_nRecord = record;
  recordGrid->SetRecord(record);
  if (table->m_autoShowRecord != 0) {
    frame->ShowBar(frame->m_wndRecordBar);
  } else {
    // Hiding the bar that holds the focus would pass it to the next window in the chain,
    // which may be another document's, and make that window the active one.
    if (frame->m_wndRecordBar->isAncestorOf(QApplication::focusWidget())) grid->setFocus();
    frame->m_wndRecordBar->hide();
  }
}

void CDataView::ShowBarsOfFocusCell() {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  if (grid == nullptr || frame == nullptr) return;
  const CCellID cell = grid->GetFocusCell();
  const bool dataCell = grid->GetTableDef() != nullptr && cell.row >= grid->GetFixedRowCount() &&
                        cell.row < grid->GetRowCount() && cell.col >= grid->GetFixedColumnCount() &&
                        cell.col < grid->GetColumnCount() && CellField(grid, cell.row, cell.col) >= 0;
  if (dataCell) {
    HandleCell(cell.row, cell.col);
    const int record = grid->GetRowRecordIndex(cell.row);
    ShowRecord(record);
    ShowPicture(record, grid->GetTableDef()->GetField(CellField(grid, cell.row, cell.col)));
  } else {
    frame->EmptySubGridBar();
    frame->EmptyRecordBar();
    frame->EmptyImageBar();
  }
  FollowFindBar();
}

void CDataView::BarsFollowFocusRecord() {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  if (grid == nullptr || frame == nullptr || grid->GetTableDef() == nullptr || m_bFollowing ||
      QApplication::activeModalWidget() != nullptr || grid->GetTableDef()->GetName() != m_barsTable)
    return;
  const CCellID cell = grid->GetFocusCell();
  if (!grid->IsValid(cell) || cell.row < grid->GetFixedRowCount() || cell.col < grid->GetFixedColumnCount() ||
      CellField(grid, cell.row, cell.col) < 0 || grid->IsCellEditing(cell.row, cell.col))
    return;
  const int record = grid->GetRowRecordIndex(cell.row);
  if (record < 0) return;
  bool stale = false;
  for (std::size_t index = 0; index < frame->m_wndGridBar.size() && !stale; ++index) {
    const CGridBar* gridBar = frame->m_wndGridBar[index];
    stale = gridBar != nullptr && !gridBar->isHidden() &&
            (gridBar->m_pOwner != this || gridBar->m_nRecord != record);
  }
  if (CTabSizingBar* tabs = frame->m_wndSubGridBar; tabs != nullptr && !tabs->isHidden()) {
    const QMetaObject* kind = &CSubGridView::staticMetaObject;
    for (int n = 0; n < tabs->CountViewsOf(kind) && !stale; ++n) {
      const auto* view = static_cast<CSubGridView*>(tabs->GetViewOf(n, kind));
      stale = view->m_pOwner.data() == grid && view->m_nRecordIndex != record;
    }
  }
  if (CGridBar* recordBar = frame->m_wndRecordBar; recordBar != nullptr && !recordBar->isHidden())
    stale = stale || (recordBar->m_pOwner == this && recordBar->m_nRecord != record);
  if (!stale) return;
  m_bFollowing = true;
  ShowBarsOfFocusCell();
  m_bFollowing = false;
}

void CDataView::FollowFindBar() {
  CMainFrame* frame = GetMainFrame();
  CFindReplaceDlg* form =
      frame != nullptr && frame->m_wndFindBar != nullptr ? frame->m_wndFindBar->GetForm() : nullptr;
  COTableDefCtrl* grid = GetGrid();
  if (form == nullptr || grid == nullptr) return;
  COTableDef* table = grid->GetTableDef();
  const int col = grid->GetFocusCell().col;
  const int fieldIndex = table != nullptr && col >= 1 ? CellField(grid, 0, col) : -1;
  const CString field = fieldIndex >= 0 ? table->GetFieldName(fieldIndex) : CString();
  if (!frame->m_wndFindBar->isHidden() && !field.IsEmpty()) {
    if (form->m_pTable != table || form->m_initialField != field) PointFindForm(form, grid, field);
  } else if (form->m_pTable != nullptr || form->m_pGrid != nullptr || !form->m_initialField.IsEmpty()) {
    PointFindForm(form, nullptr, CString());
  }
}

void CDataView::ReleaseAuxWindows() {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return;
  frame->EmptyRecordBar();
  // The tabs show tables and texts of this view's document, which may go with it.
  frame->ForgetGrid(GetGrid());
  frame->EmptySubGridBar();
  if (frame->m_wndFindBar != nullptr) PointFindForm(frame->m_wndFindBar->GetForm(), nullptr, CString());
}
