/*
 * Edits a database's relations, kept as "table@field|table@field" strings with a parallel list of
 * cascade flags, as rows of a grid. OnInitDialog splits the strings into cells, the grid's
 * end-of-edit hook keeps each field list in step with its chosen table, and OnOK joins the cells
 * again and replaces both lists. m_pDatabase has to be set before the dialog initialises, or the
 * grid stays without rows to edit. The database is not written to before OnOK.
 */
#include "tabletools/table_relation_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "grid/check_cell.h"
#include "grid/grid_cell_base.h"
#include "grid/grid_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The grid tells the dialog when an edit of a cell ends.
class CRelationGrid : public CGridCtrl {
 public:
  std::function<void(int, int)> m_onEndEdit;

  // The base class runs first because the handler reads the chosen table back from the cell.
  void OnEndEditCell(int row, int col, const CString& text) override {
    CGridCtrl::OnEndEditCell(row, col, text);
    if (m_onEndEdit) m_onEndEdit(row, col);
  }
};

// "table@field" cut at the first "@" (a whole character); false without one.
bool SplitEnd(const CString& end, CString* table, CString* field) {
  // "A@x@y" gives table "A" and field "x@y". On failure the outputs keep their old values.
  const int at = end.Find('@');
  if (at < 0) return false;
  *table = end.Left(at);
  *field = end.Mid(at + 1);
  return true;
}

}  // namespace

CTableRelationDlg::CTableRelationDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("表间关联"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* grid = MakeQtChild<CRelationGrid>();
  // The column test is needed because OnTableChosen empties the cell at col + 1: run for kField1,
  // it would wipe the name of table 2.
  grid->m_onEndEdit = [this](int row, int col) {
    if (col == kTable1 || col == kTable2) OnTableChosen(row, col);
  };
  m_pGrid = grid;
  // Tab past the last cell and Enter in the last row add a relation row, as the button does.
  m_pGrid->MapCommand(ID_ADD_ROW, [this] { OnAdd(); });
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(560, 220);
  layout->addWidget(m_pGrid, 1);
  auto* note = MakeLabel(QStringLiteral(
      "注意事项:"
      "如A表要通过关联方式取B表的数据，那么B表应放于表1位置列，A表应放于表2位置列，并且建议B表的关列数据都具"
      "唯一性，"
      "当A表和B表的关联列有两列以上时，要将B表具有数据唯一性的关联列排在数据没有唯一性的关联列的前面。"));
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = MakeQtChild<QHBoxLayout>();
  layout->addLayout(buttons);
  auto* add = AddControl(buttons, kAdd, MakeQtChild<QPushButton>(QStringLiteral("添加")));
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  auto* remove = AddControl(buttons, kDelete, MakeQtChild<QPushButton>(QStringLiteral("删除")));
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  buttons->addStretch(1);
  buttons->addWidget(CreateOkCancelButtons());
}

void CTableRelationDlg::SetTableCell(int row, int col, const CString& table) {
  auto* cell = dynamic_cast<CComboCell*>(m_pGrid->GetCell(row, col));
  if (cell == nullptr) return;
  std::vector<CString> names;
  for (int i = 0; i < m_pDatabase->GetTableCount(); ++i) names.push_back(m_pDatabase->GetTableName(i));
  cell->SetOptions(names);
  cell->m_dwStyle = CBS_DROPDOWNLIST;
  // The text is set even when the database has no such table, so an outdated relation stays
  // visible; OnOK drops it if it is left that way.
  m_pGrid->SetItemText(row, col, table);
}

void CTableRelationDlg::SetFieldOptions(int row, int col, const CString& table) {
  auto* cell = dynamic_cast<CComboCell*>(m_pGrid->GetCell(row, col));
  if (cell == nullptr) return;
  std::vector<CString> names;
  if (const COTableDef* t = m_pDatabase->FindTable(table)) {
    for (const auto& field : t->m_fields) names.push_back(field->GetName());
    // The empty entry lets a chosen field be cleared again, and OnOK skips a row with an empty
    // field. An unknown table gets an empty list.
    names.emplace_back();
  }
  cell->SetOptions(names);
  cell->m_dwStyle = CBS_DROPDOWNLIST;
}

void CTableRelationDlg::SetCheckCell(int row, bool checked) {
  // The grid's default cell is a combo, so the type has to change before the cast below can find a
  // check cell.
  m_pGrid->SetCellType(row, kCascade, RUNTIME_CLASS(CCheckCell));
  if (auto* cell = dynamic_cast<CCheckCell*>(m_pGrid->GetCell(row, kCascade))) cell->SetCheck(checked);
}

// Both ends start on the same table and no field text is set, so a new row left untouched fails
// the tests of OnOK and is not saved.
void CTableRelationDlg::PrepareRow(int row) {
  const CString first = m_pDatabase->GetTableName(0);
  for (int col : {kTable1, kTable2}) {
    SetTableCell(row, col, first);
    SetFieldOptions(row, col + 1, first);
  }
  SetCheckCell(row, false);
}

BOOL CTableRelationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pDatabase == nullptr) return TRUE;
  const CStringArray& relations = m_pDatabase->m_relations;
  m_pGrid->SetDefaultCellType(RUNTIME_CLASS(CComboCell));
  m_pGrid->SetColumnCount(5);
  m_pGrid->SetFixedRowCount(1);
  // One heading row and one row per relation, so 3 relations make 4 rows; with none, a single new
  // row is offered.
  m_pGrid->SetRowCount(relations.empty() ? 2 : static_cast<int>(relations.size()) + 1);
  const UINT headers[] = {IDS_RELATION_TABLE1, IDS_RELATION_FIELD, IDS_RELATION_TABLE2, IDS_RELATION_FIELD,
                          IDS_RELATION_CASCADE};
  for (int c = 0; c < 5; ++c) m_pGrid->SetItemText(0, c, LoadResString(headers[c]));
  m_pGrid->SetColumnWidth(kTable1, 120);
  m_pGrid->SetColumnWidth(kTable2, 120);
  m_pGrid->SetColumnWidth(kCascade, 75);
  // A font wider than the one the widths were chosen for widens a column to its heading
  // (its text, margins and edge lines), and the grid shows every column: no heading is
  // cut or scrolled away.
  for (int c = 0; c < 5; ++c) {
    CGridCellBase* heading = m_pGrid->GetCell(0, c);
    const int needed =
        heading->GetTextExtent(heading->GetText()).cx - 2 * static_cast<int>(heading->GetMargin()) + 2;
    if (needed > m_pGrid->GetColumnWidth(c)) m_pGrid->SetColumnWidth(c, needed);
  }
  // Room for all columns, both frame edges and a vertical scroll bar, so that the bar does not
  // cover part of the last column when it appears.
  m_pGrid->setMinimumWidth(std::max(m_pGrid->minimumWidth(),
                                    static_cast<int>(m_pGrid->GetVirtualWidth()) + 2 * m_pGrid->frameWidth() +
                                        m_pGrid->verticalScrollBar()->sizeHint().width()));
  if (relations.empty()) {
    PrepareRow(1);
  } else {
    int row = 1;
    // `row` counts apart from `i` because an entry without "|" takes no grid row. If entry 1 is
    // such a one, entry 2 lands in grid row 2 but still reads cascade flag 2.
    for (std::size_t i = 0; i < relations.size(); ++i) {
      const CString& relation = relations[i];
      const int bar = relation.Find('|');
      if (bar < 0) continue;
      const CString ends[] = {relation.Left(bar), relation.Mid(bar + 1)};
      for (int e = 0; e < 2; ++e) {
        CString table, field;
        // An end without "@" leaves its two cells alone; the other end is still shown.
        if (!SplitEnd(ends[e], &table, &field)) continue;
        const int col = e == 0 ? kTable1 : kTable2;
        SetTableCell(row, col, table);
        if (m_pDatabase->FindTable(table) != nullptr) SetFieldOptions(row, col + 1, table);
        m_pGrid->SetItemText(row, col + 1, field);
      }
      // The flag list may be shorter than the relation list; a missing flag counts as unchecked.
      SetCheckCell(row, i < m_pDatabase->m_cascadeFlags.size() && m_pDatabase->m_cascadeFlags[i] != 0);
      ++row;
    }
  }
  m_pGrid->Refresh();
  return TRUE;
}

void CTableRelationDlg::OnAdd() {
  if (m_pDatabase == nullptr) return;
  const int row = m_pGrid->InsertRow(CString());
  if (row >= 0) PrepareRow(row);
  m_pGrid->Refresh();
}

void CTableRelationDlg::OnDelete() {
  const CCellID focus = m_pGrid->GetFocusCell();
  // Refuses the heading row and a missing focus. The last relation may be deleted, which leaves
  // only the heading.
  if (!focus.IsValid() || focus.row < 1 || focus.row >= m_pGrid->GetRowCount()) return;
  m_pGrid->DeleteRow(focus.row);
  m_pGrid->Refresh();
}

void CTableRelationDlg::OnTableChosen(int row, int col) {
  if (m_pDatabase == nullptr) return;
  // The old field belonged to the table chosen before, so it is cleared before the new list is
  // set.
  m_pGrid->SetItemText(row, col + 1, CString());
  SetFieldOptions(row, col + 1, m_pGrid->GetItemText(row, col));
  m_pGrid->Refresh();
}

void CTableRelationDlg::OnOK() {
  if (m_pDatabase == nullptr) {
    EndDialog(IDOK);
    return;
  }
  CStringArray relations;
  CDWordArray flags;
  for (int row = 1; row < m_pGrid->GetRowCount(); ++row) {
    const CString table1 = m_pGrid->GetItemText(row, kTable1), field1 = m_pGrid->GetItemText(row, kField1);
    const CString table2 = m_pGrid->GetItemText(row, kTable2), field2 = m_pGrid->GetItemText(row, kField2);
    if (table1.IsEmpty() || field1.IsEmpty() || table2.IsEmpty() || field2.IsEmpty()) continue;
    const CString end1 = table1 + "@" + field1, end2 = table2 + "@" + field2;
    if (end1 == end2) continue;
    const COTableDef* t1 = m_pDatabase->FindTable(table1);
    const COTableDef* t2 = m_pDatabase->FindTable(table2);
    // Comparing the table pointers also refuses a relation between two fields of one table, which
    // the text comparison above lets through: "A@x" and "A@y" differ as text.
    if (t1 == nullptr || t2 == nullptr || t1 == t2 || t1->GetFieldType(field1) != t2->GetFieldType(field2))
      continue;
    // Looks for the pair in both directions. Once "A@x|B@y" is taken, a later row joining B.y to
    // A.x is skipped, and the direction and cascade flag of the earlier row stand.
    if (FindStringInArray(relations, end1 + "|" + end2) >= 0 ||
        FindStringInArray(relations, end2 + "|" + end1) >= 0)
      continue;
    relations.push_back(end1 + "|" + end2);
    // The flag is added only together with its relation, so flag i belongs to relation i even when
    // rows were skipped. A cell that is no check cell counts as 0.
    const auto* check = dynamic_cast<CCheckCell*>(m_pGrid->GetCell(row, kCascade));
    flags.push_back(check != nullptr && check->GetCheck() ? 1 : 0);
  }
  // Both lists were built aside and are replaced together, so their indexes still match.
  m_pDatabase->m_relations = std::move(relations);
  m_pDatabase->m_cascadeFlags = std::move(flags);
  EndDialog(IDOK);
}
