#include "tabletools/table_grid_find.h"

#include <QPointer>
#include <memory>
#include <utility>

#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/find_replace_dlg.h"

namespace {

// IFindReplaceGrid over a table grid. The grid may go first: the target then answers as a
// grid without a table.
class CTableGridFindTarget : public IFindReplaceGrid {
 public:
  explicit CTableGridFindTarget(COTableDefCtrl* grid) : m_grid(grid) {}

  COTableDef* GetFindTable() override;
  int FindColumnByFieldName(const CString& name) override;
  BOOL GetFocusRecord(int col, int* record) override;
  int FindRowOfRecord(int record, int col) override;
  void ShowFoundCell(int row, int col) override;
  void RefreshGrid() override;
  void CancelFilter() override;
  void OnCellReplaced(const CString& field, int record, const FieldValue& before) override;

 private:
  QPointer<COTableDefCtrl> m_grid;
};

// The find window's target, owned by the window it serves (a Qt child object).
class COwnedFindTarget : public QObject, public CTableGridFindTarget {
 public:
  COwnedFindTarget(COTableDefCtrl* grid, QObject* owner) : QObject(owner), CTableGridFindTarget(grid) {}
};

// Points `dialog` at `grid`: a new target (the previous one goes), the context of the
// formula builder, the preselected field; the lists refilled.
void Point(CFindReplaceDlg* dialog, COTableDefCtrl* grid, const CString& field) {
  if (auto* old = dynamic_cast<COwnedFindTarget*>(dialog->m_pGrid)) {
    dialog->m_pGrid = nullptr;
    delete old;
  }
  if (grid) dialog->m_pGrid = MakeQtChild<COwnedFindTarget>(grid, dialog);  // owned by the dialog
  COTableDef* table = grid ? grid->GetTableDef() : nullptr;
  dialog->m_pTable = table;
  dialog->m_pDatabase = table ? table->GetDatabase() : nullptr;
  dialog->m_initialField = field;
  dialog->m_currentRecord = -1;
  dialog->FillLists();
}

}  // namespace

COTableDef* CTableGridFindTarget::GetFindTable() { return m_grid ? m_grid->GetTableDef() : nullptr; }

int CTableGridFindTarget::FindColumnByFieldName(const CString& name) {
  return m_grid ? m_grid->FindColumnByFieldName(name) : -1;
}

BOOL CTableGridFindTarget::GetFocusRecord(int col, int* record) {
  (void)col;  // a row shows one record in every column
  return m_grid ? m_grid->GetFocusRecord(record) : FALSE;
}

int CTableGridFindTarget::FindRowOfRecord(int record, int col) {
  return m_grid ? m_grid->FindRowOfRecord(record, col) : -1;
}

void CTableGridFindTarget::ShowFoundCell(int row, int col) {
  if (m_grid) m_grid->ShowFoundCell(row, col);
}

void CTableGridFindTarget::RefreshGrid() {
  if (!m_grid) return;
  // The table already holds what find, filter and replace changed: no reload, which
  // would also take a filter's flags away again on a database-backed table.
  m_grid->SetReloadFlag(FALSE);
  m_grid->RefreshGrid();
}

void CTableGridFindTarget::CancelFilter() {
  if (m_grid) m_grid->CancelFilter();
}

void CTableGridFindTarget::OnCellReplaced(const CString& field, int record, const FieldValue& before) {
  if (m_grid) m_grid->OnCellReplaced(field, record, before);
}

void ShowTableGridFind(COTableDefCtrl* grid, const CString& field) {
  if (!grid || !grid->GetTableDef()) return;
  auto* dialog = qobject_cast<CFindReplaceDlg*>(grid->GetFindWindow());
  if (!dialog) {
    dialog = MakeQtChild<CFindReplaceDlg>(CFindReplaceDlg::IDD, grid);  // owned by the grid
    grid->SetFindWindow(dialog);
  }
  Point(dialog, grid, field);
  dialog->show();
  dialog->raise();
}

void PointFindForm(CFindReplaceDlg* form, COTableDefCtrl* grid, const CString& field) {
  if (form) Point(form, grid, field);
}

void FollowClickedGrids(CFindReplaceDlg* form, std::function<bool()> shown) {
  if (!form) {
    COTableDefCtrl::SetCellClickObserver(nullptr);
    return;
  }
  QPointer<CFindReplaceDlg> target(form);
  COTableDefCtrl::SetCellClickObserver(
      [target, shown = std::move(shown)](COTableDefCtrl* grid, int, int col) {
        if (!target) return;
        const CString field = col >= 1 ? grid->GetItemText(0, col) : CString();
        const bool follow = shown && shown() && !field.IsEmpty() && grid->GetTableDef() != nullptr;
        PointFindForm(target, follow ? grid : nullptr, follow ? field : CString());
      });
}
