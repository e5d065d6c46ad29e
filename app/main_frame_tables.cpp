// What the main frame's bars let go of when a table is deleted or its fields change, or
// its document closes: the sub-grid bar's tabs, the grid bars and the find bar may hold a
// table, a sub-table of one of its cells, or a grid showing it; the picture and note bars
// show a record's picture and a table's description.

#include <QTimer>
#include <vector>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "grid/database_grid_ctrl.h"
#include "grid/record_ctrl.h"
#include "model/table_def.h"
#include "model/table_holders.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_text.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/table_grid_find.h"
#include "tableview/aux_views.h"

namespace {

// TRUE when `shown` is `table` or, with `subTables`, a sub-table held (at any depth) by
// one of its cells.
bool Shows(const COTableDef* shown, const COTableDef* table, bool subTables) {
  if (shown == table) return shown != nullptr;
  for (const COTableDef* t = shown != nullptr ? shown->m_parentTable : nullptr; subTables && t != nullptr;
       t = t->m_parentTable) {
    if (t == table) return true;
  }
  return false;
}

COTableDef* TableOf(CGridCtrl* grid) {
  auto* bound = dynamic_cast<CODatabaseGridCtrl*>(grid);
  return bound != nullptr ? bound->GetTableDef() : nullptr;
}

}  // namespace

void CMainFrame::ForgetTable(COTableDef* table, BOOL deleted) {
  if (table == nullptr) return;
  // A sub-grid tab goes when it shows a sub-table of the table (whose field may go), or,
  // for a deleted table, the table itself or a record of it.
  if (m_wndSubGridBar != nullptr) {
    const QMetaObject* kind = &CSubGridView::staticMetaObject;
    bool stale = false;
    for (int n = 0; n < m_wndSubGridBar->CountViewsOf(kind); ++n) {
      auto* view = static_cast<CSubGridView*>(m_wndSubGridBar->GetViewOf(n, kind));
      COTableDef* shown = TableOf(view->GetGrid());
      if (deleted ? Shows(shown, table, true) || Shows(TableOf(view->m_pOwner.data()), table, true)
                  : shown != table && Shows(shown, table, true))
        stale = true;
    }
    if (stale) DropSubGridTabs();
  }
  // The grid bars let go of it the same way, each on its own.
  for (int i = 0; i < static_cast<int>(m_wndGridBar.size()); ++i) {
    CSubGridView* view = GetGridBarView(i);
    if (view == nullptr) continue;
    COTableDef* shown = TableOf(view->GetGrid());
    if (deleted ? Shows(shown, table, true) || Shows(TableOf(view->m_pOwner.data()), table, true)
                : shown != table && Shows(shown, table, true)) {
      if (auto* grid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid())) grid->SetTableDef(nullptr);
      view->m_pOwner = nullptr;
    }
  }
  // The record bar lets go of a table that goes; after a change of fields it is rebuilt.
  if (CORecordCtrl* record = GetRecordGrid();
      record != nullptr && deleted && Shows(record->GetTableDef(), table, true)) {
    EmptyRecordBar();
  }
  // The find bar forgets a table that goes, or a sub-table whose field may.
  if (m_wndFindBar != nullptr) {
    CFindReplaceDlg* form = m_wndFindBar->GetForm();
    if (form != nullptr && Shows(form->m_pTable, table, true) && (deleted || form->m_pTable != table))
      PointFindForm(form, nullptr, CString());
  }
}

void CMainFrame::DropSubGridTabs() {
  const QMetaObject* kind = &CSubGridView::staticMetaObject;
  for (int n = 0; n < m_wndSubGridBar->CountViewsOf(kind); ++n) {
    auto* view = static_cast<CSubGridView*>(m_wndSubGridBar->GetViewOf(n, kind));
    if (auto* grid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid())) grid->SetTableDef(nullptr);
    view->m_pOwner = nullptr;
  }
  if (m_wndSubGridBar->RemoveTabsFrom(0, kind) == 0 && m_wndSubGridBar->GetTabCount() == 0)
    m_wndSubGridBar->hide();
}

namespace {

class CLetGoHolder : public CTableHolder {
 public:
  explicit CLetGoHolder(CMainFrame* frame) : m_frame(frame) {}
  void TableGoing(COTableDef* /*table*/) override {
    // The grids have let go by themselves; closing tabs and hiding bars moves the focus,
    // which must not happen in the middle of the deletion.
    if (m_asked) return;
    m_asked = true;
    QTimer::singleShot(0, m_frame, [this] {
      m_asked = false;
      m_frame->ForgetLetGoTables();
    });
  }
  void TableRefilled(COTableDef* /*table*/) override {}

 private:
  CMainFrame* m_frame;
  bool m_asked = false;
};

}  // namespace

void CMainFrame::ForgetLetGoTables() {
  auto letGo = [](CSubGridView* view) {
    auto* grid = view != nullptr ? dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid()) : nullptr;
    return grid != nullptr && grid->WasLetGo();
  };
  if (m_wndSubGridBar != nullptr) {
    const QMetaObject* kind = &CSubGridView::staticMetaObject;
    for (int n = 0; n < m_wndSubGridBar->CountViewsOf(kind); ++n) {
      if (letGo(static_cast<CSubGridView*>(m_wndSubGridBar->GetViewOf(n, kind)))) {
        DropSubGridTabs();
        break;
      }
    }
  }
  for (int i = 0; i < static_cast<int>(m_wndGridBar.size()); ++i) {
    if (CSubGridView* view = GetGridBarView(i); letGo(view)) view->m_pOwner = nullptr;
  }
  if (letGo(GetRecordView())) EmptyRecordBar();
  if (m_wndFindBar != nullptr) {
    CFindReplaceDlg* form = m_wndFindBar->GetForm();
    if (form != nullptr && form->m_pGrid != nullptr && form->m_pTable == nullptr)
      PointFindForm(form, nullptr, CString());
  }
}

void CMainFrame::MakeLetGoHolder() { m_letGoHolder = std::make_unique<CLetGoHolder>(this); }

void CMainFrame::TableChanged(COTableDef* table) {
  if (CORecordCtrl* record = GetRecordGrid();
      record != nullptr && table != nullptr && record->GetTableDef() == table)
    record->RefreshGrid();
  if (table == nullptr || m_wndSubGridBar == nullptr) return;
  const QMetaObject* kind = &CSubGridView::staticMetaObject;
  for (int n = 0; n < m_wndSubGridBar->CountViewsOf(kind); ++n) {
    auto* view = static_cast<CSubGridView*>(m_wndSubGridBar->GetViewOf(n, kind));
    auto* grid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid());
    if (grid != nullptr && grid->GetTableDef() == table) grid->RefreshGrid();
  }
}

void CMainFrame::EmptyRecordBar() {
  CSubGridView* view = GetRecordView();
  if (view == nullptr) return;
  if (CORecordCtrl* record = GetRecordGrid()) record->SetTableDef(nullptr);
  view->m_pOwner = nullptr;
  m_wndRecordBar->m_pOwner = nullptr;
  m_wndRecordBar->hide();
}

void CMainFrame::EmptyImageBar() {
  if (m_wndImageBar == nullptr) return;
  m_wndImageBar->ShowPicture(CString(), CString(), CString());
  m_wndImageBar->setWindowTitle(ToQString(LoadResString(IDS_IMAGEBAR)));
  m_wndImageBar->hide();
}

void CMainFrame::ForgetDocument(CDataDoc* doc) {
  if (CDataView* active = GetActiveDataView(); active != nullptr && active->GetDataDoc() != doc) return;
  EmptyImageBar();
  EmptyRecordBar();
  EmptySubGridBar();
  for (int i = 0; i < static_cast<int>(m_wndGridBar.size()); ++i) {
    if (CSubGridView* view = GetGridBarView(i)) {
      if (auto* grid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid())) grid->SetTableDef(nullptr);
      view->m_pOwner = nullptr;
    }
  }
  SetNoteText(CString());
  ShowGroupsOf(nullptr);
  if (m_wndFindBar != nullptr) PointFindForm(m_wndFindBar->GetForm(), nullptr, CString());
}

void CMainFrame::EmptySubGridBar() {
  if (m_wndSubGridBar == nullptr) return;
  m_wndSubGridBar->RemoveTabsFrom(0, &CSubGridView::staticMetaObject);
  m_wndSubGridBar->RemoveTabsFrom(0, &CFileView::staticMetaObject);
  m_wndSubGridBar->hide();
}

void CMainFrame::ForgetGrid(CGridCtrl* owner) {
  if (owner == nullptr) return;
  std::vector<CSubGridView*> views;
  for (int i = 0; i < static_cast<int>(m_wndGridBar.size()); ++i) {
    if (CSubGridView* view = GetGridBarView(i)) views.push_back(view);
  }
  if (m_wndSubGridBar != nullptr) {
    const QMetaObject* kind = &CSubGridView::staticMetaObject;
    for (int n = 0; n < m_wndSubGridBar->CountViewsOf(kind); ++n)
      views.push_back(static_cast<CSubGridView*>(m_wndSubGridBar->GetViewOf(n, kind)));
  }
  for (CSubGridView* view : views) {
    if (view->m_pOwner.data() != owner) continue;
    if (auto* grid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid())) grid->SetTableDef(nullptr);
    view->m_pOwner = nullptr;
  }
}
