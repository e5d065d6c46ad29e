/*
 * Lets the user choose grouping columns and statistics in two grids that list the same readable
 * fields row by row. OnInitDialog turns the preset lists into check marks and drop-down texts, and
 * OnOK turns these back into parallel lists of names, unit codes and keywords. The helpers above
 * the class translate between stored codes or keywords and the localized labels in the cells.
 * m_offered ties a grid row to its field index in the table, so it must be filled before the rows
 * are built.
 */
#include "tabletools/group_stat_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "grid/check_cell.h"
#include "grid/grid_ctrl.h"
#include "model/field.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

namespace {

constexpr UINT kSubtotalText = 33870, kTotalText = 33871;

// The statistics: label (string id) and keyword, in the order of the drop-down cells.
struct StatWord {
  UINT label;
  const char* keyword;
};
// The first entry is also the fallback for an unknown keyword or label, so moving it changes the
// default statistic as well as the list order.
constexpr StatWord kStatWords[] = {
    {33858, "SUM"}, {33859, "AVERAGE"}, {33861, "MIN"}, {33860, "MAX"}, {33862, "COUNT"}};
// The date units: label (string id) by code 0 day .. 4 year; the list shows them from
// year to day.
constexpr UINT kUnitLabels[] = {33876, 33875, 33874, 33873, 33872};

// A code above 4 gives an empty text, which leaves the unit cell blank instead of reading past the
// array.
CString UnitLabel(UINT code) {
  return code < std::size(kUnitLabels) ? LoadResString(kUnitLabels[code]) : CString();
}

// Reverse of UnitLabel. A blank or unknown label gives 0, so a date column checked without
// choosing a unit is grouped by day.
UINT UnitCode(const CString& label) {
  for (UINT code = 0; code < std::size(kUnitLabels); ++code) {
    if (label == LoadResString(kUnitLabels[code])) return code;
  }
  return 0;
}

// An empty keyword matches no entry and yields the SUM label; OnInitDialog relies on this for
// columns without a preset.
CString StatLabel(const CString& keyword) {
  for (const StatWord& word : kStatWords) {
    if (keyword == word.keyword) return LoadResString(word.label);
  }
  return LoadResString(kStatWords[0].label);
}

CString StatKeyword(const CString& label) {
  for (const StatWord& word : kStatWords) {
    if (label == LoadResString(word.label)) return word.keyword;
  }
  return kStatWords[0].keyword;
}

CGridCtrl* MakeFieldGrid() {
  auto* grid = MakeQtChild<CGridCtrl>();
  grid->setMinimumSize(200, 180);
  return grid;
}

void PrepareFieldGrid(CGridCtrl* grid, int rows) {
  grid->SetColumnCount(2);
  grid->SetRowCount(rows);
  grid->SetListMode(TRUE);
  grid->SetGridLines(GRIDLINES_NONE);
  grid->SetColumnWidth(0, 110);
  grid->SetColumnWidth(1, 69);
  // The list is wider than its two columns where the dialog grows: what lies beyond them
  // is the list's own background, not the grid's grey.
  grid->SetGridBkColor(::GetSysColor(COLOR_WINDOW));
}

void MakeCheckCell(CGridCtrl* grid, int row, const CString& name, bool checked) {
  grid->SetCellType(row, 0, RUNTIME_CLASS(CCheckCell));
  grid->SetItemText(row, 0, name);
  // The read-only bit is added to the state already there, so the name cannot be edited and the
  // cell's other state bits survive.
  grid->SetItemState(row, 0, grid->GetItemState(row, 0) | GCS_READONLY);
  if (auto* cell = dynamic_cast<CCheckCell*>(grid->GetCell(row, 0))) cell->SetCheck(checked ? TRUE : FALSE);
}

void MakeListCell(CGridCtrl* grid, int row, const std::vector<CString>& options, const CString& text) {
  // The type has to be set first: the cast below succeeds only on a CComboCell, and without it the
  // options would not be set.
  grid->SetCellType(row, 1, RUNTIME_CLASS(CComboCell));
  if (auto* cell = dynamic_cast<CComboCell*>(grid->GetCell(row, 1))) {
    cell->SetOptions(options);
    cell->m_dwStyle = CBS_DROPDOWNLIST;
  }
  grid->SetItemText(row, 1, text);
}

// A cell that is missing or of another type counts as unchecked.
bool IsChecked(CGridCtrl* grid, int row) {
  const auto* cell = dynamic_cast<const CCheckCell*>(grid->GetCell(row, 0));
  return cell != nullptr && cell->GetCheck();
}

// The position of `name` among the first `count` entries of `names`; -1 when absent.
int IndexIn(const CStringArray& names, std::size_t count, const CString& name) {
  // The count is cut to the list's length, so the end never lies beyond the array.
  const auto end = names.begin() + static_cast<std::ptrdiff_t>(std::min(count, names.size()));
  const auto found = std::find(names.begin(), end, name);
  return found == end ? -1 : static_cast<int>(found - names.begin());
}

}  // namespace

CGroupStatDlg::CGroupStatDlg(QWidget* parent)
    : CDialog(IDD, parent),
      m_strSubtotalCaption(LoadResString(kSubtotalText)),
      m_strTotalCaption(LoadResString(kTotalText)) {
  setWindowTitle(QStringLiteral("分组统计"));
  auto* top = MakeQtChild<QVBoxLayout>(this);
  auto* grids = MakeQtChild<QHBoxLayout>();
  top->addLayout(grids);
  const std::pair<UINT, const char*> gridCaptions[] = {{kGroupGrid, "根据以下列分组:"},
                                                       {kStatGrid, "根据以下列统计:"}};
  for (const auto& [id, caption] : gridCaptions) {
    auto* column = MakeQtChild<QVBoxLayout>();
    column->addWidget(MakeLabel(QString::fromUtf8(caption)));
    CGridCtrl* grid = AddControl(column, id, MakeFieldGrid());
    (id == kGroupGrid ? m_pGroupGrid : m_pStatGrid) = grid;
    grids->addLayout(column);
  }

  auto* options = MakeQtChild<QHBoxLayout>();
  top->addLayout(options);
  auto* sort = MakeQtChild<QGroupBox>(QStringLiteral("排序"));
  auto* sortLayout = MakeQtChild<QVBoxLayout>(sort);
  auto* sortGroup = MakeQtChild<QButtonGroup>(this);
  const std::pair<UINT, const char*> sortButtons[] = {
      {kAscending, "升序"}, {kDescending, "降序"}, {kUnsorted, "不排序"}};
  // Parallel to sortButtons: the position of a button selects the value it stores.
  const int sortModes[] = {1, 0, -1};
  for (int i = 0; i < 3; ++i) {
    auto* button = AddControl(sortLayout, sortButtons[i].first,
                              MakeQtChild<QRadioButton>(QString::fromUtf8(sortButtons[i].second)));
    sortGroup->addButton(button);
    const int mode = sortModes[i];
    // The mode is stored at the click, not in DoDataExchange, so m_nSortMode can have changed
    // after a cancel too; callers should read it only after OK.
    connect(button, &QRadioButton::clicked, this, [this, mode] { m_nSortMode = mode; });
  }
  options->addWidget(sort);
  auto* captions = MakeQtChild<QGroupBox>(QStringLiteral("标题"));
  auto* captionLayout = MakeQtChild<QGridLayout>(captions);
  captionLayout->addWidget(MakeLabel(QStringLiteral("小计行:")), 0, 0);
  auto* subtotal = MakeQtChild<QLineEdit>();
  SetControlId(subtotal, kSubtotalCaption);
  captionLayout->addWidget(subtotal, 0, 1);
  captionLayout->addWidget(MakeLabel(QStringLiteral("总计行:")), 1, 0);
  auto* total = MakeQtChild<QLineEdit>();
  SetControlId(total, kTotalCaption);
  captionLayout->addWidget(total, 1, 1);
  options->addWidget(captions, 1);
  top->addWidget(CreateOkCancelButtons());
}

BOOL CGroupStatDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  switch (m_nSortMode) {
    case 1: GetDlgItem<QRadioButton>(kAscending)->setChecked(true); break;
    case 0: GetDlgItem<QRadioButton>(kDescending)->setChecked(true); break;
    case -1: GetDlgItem<QRadioButton>(kUnsorted)->setChecked(true); break;
    default: break;
  }
  if (m_pTable == nullptr) return TRUE;
  // A column hidden from the user is neither offered nor named.
  m_offered.clear();
  for (int i = 0; i < m_pTable->GetFieldCount(); ++i) {
    if (MayReadColumn(m_pTable, m_pTable->GetField(i))) m_offered.push_back(i);
  }
  const int fields = static_cast<int>(m_offered.size());
  PrepareFieldGrid(m_pGroupGrid, fields);
  PrepareFieldGrid(m_pStatGrid, fields);
  std::vector<CString> units;
  // The test comes before the decrement, so the unsigned code runs 4, 3, 2, 1, 0 and stops without
  // wrapping round: year first, day last.
  for (UINT code = std::size(kUnitLabels); code-- > 0;) units.push_back(UnitLabel(code));
  std::vector<CString> statistics;
  for (const StatWord& word : kStatWords) statistics.push_back(LoadResString(word.label));
  // Only pairs of field and unit count as preset: with three fields and two units the third field
  // starts unchecked, and m_dateUnits is never read past its end.
  const std::size_t presetGroups = std::min(m_groupFields.size(), m_dateUnits.size());
  // Stricter than the grouping lists: when the lengths differ, the whole statistics preset is
  // ignored.
  const bool statPreset = m_statFields.size() == m_statKeywords.size();
  for (int i = 0; i < fields; ++i) {
    const COField* field = m_pTable->GetField(m_offered[static_cast<std::size_t>(i)]);
    const CString name = field->GetName();
    const bool isDate = field->GetType() == kFieldDateTime;
    const int group = IndexIn(m_groupFields, presetGroups, name);
    MakeCheckCell(m_pGroupGrid, i, name, group >= 0);
    // Other columns get no drop-down, as a unit has no meaning for them; OnOK records 0 for them.
    if (isDate) {
      MakeListCell(m_pGroupGrid, i, units,
                   group >= 0 ? UnitLabel(m_dateUnits[static_cast<std::size_t>(group)]) : CString());
    }
    const int stat = statPreset ? IndexIn(m_statFields, m_statFields.size(), name) : -1;
    MakeCheckCell(m_pStatGrid, i, name, stat >= 0);
    MakeListCell(m_pStatGrid, i, statistics,
                 StatLabel(stat >= 0 ? m_statKeywords[static_cast<std::size_t>(stat)] : CString()));
  }
  return TRUE;
}

void CGroupStatDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSubtotalCaption, m_strSubtotalCaption);
  DDX_Text(dx, kTotalCaption, m_strTotalCaption);
}

void CGroupStatDlg::OnOK() {
  // The lists are cleared only after the captions were exchanged, so a failed exchange leaves the
  // earlier choice intact and the dialog open.
  if (!UpdateData(TRUE)) return;
  m_groupFields.clear();
  m_dateUnits.clear();
  m_statFields.clear();
  m_statKeywords.clear();
  const int rows = std::min(m_pGroupGrid->GetRowCount(), m_pStatGrid->GetRowCount());
  // The lists are rebuilt in row order, whatever order the preset had: B, A comes back as A, B
  // when A is the earlier field.
  for (int i = 0; i < rows; ++i) {
    if (IsChecked(m_pGroupGrid, i)) {
      const CString name = m_pGroupGrid->GetItemText(i, 0);
      m_groupFields.push_back(name);
      // The row goes through m_offered, since hidden columns shift the numbering: if fields 0, 2
      // and 3 are offered, row 1 is field 2.
      const COField* field = m_pTable != nullptr && i < static_cast<int>(m_offered.size())
                                 ? m_pTable->GetField(m_offered[static_cast<std::size_t>(i)])
                                 : nullptr;
      const bool isDate = field != nullptr && field->GetType() == kFieldDateTime;
      // A unit is added for a non-date column too, because m_dateUnits must stay parallel to
      // m_groupFields.
      m_dateUnits.push_back(isDate ? UnitCode(m_pGroupGrid->GetItemText(i, 1)) : 0);
    }
    if (IsChecked(m_pStatGrid, i)) {
      m_statFields.push_back(m_pStatGrid->GetItemText(i, 0));
      m_statKeywords.push_back(StatKeyword(m_pStatGrid->GetItemText(i, 1)));
    }
  }
  EndDialog(IDOK);
}
