/*
 * Lets the user compose row and column items, runs them over m_pTable and shows the resulting
 * table. The two tree lists are the only store of the items: adding, editing, deleting and reading
 * settings change the lists, and CurrentSettings collects from them what OnStart and
 * OnSaveSettings use. A bool picks the list in the shared handlers, true for row items. The range
 * and the summary flag go through DoDataExchange, so OnStart and OnSaveSettings call
 * UpdateData(TRUE) before collecting. The finished table is owned by m_pResult while the grid
 * shows it.
 */
#include "tabletools/universal_stat_dlg.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/stat_item_dlg.h"
#include "tabletools/stat_result.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The lines of a list: column items name, kind, field, condition; row items name and
// condition.
constexpr int kColumnItemColumns = 4;
constexpr int kRowItemColumns = 2;
// Their widths in pixels: 名称, 类型, 汇总字段, 条件; 名称, 条件.
constexpr int kColumnItemWidths[kColumnItemColumns] = {101, 50, 100, 153};
constexpr int kRowItemWidths[kRowItemColumns] = {100, 153};

// The position of each text is a contract: OnEditItem and CurrentSettings read the name from
// column 0 and the condition from column 1.
QStringList RowTexts(const CStatRowItem& item) { return {ToQString(item.name), ToQString(item.condition)}; }

// Here the condition sits in column 3, after kind and summed field; a change of order has to be
// made in OnEditItem, CurrentSettings, the headings and the widths too.
QStringList ColumnTexts(const CStatColumnItem& item) {
  return {ToQString(item.name), ToQString(item.kind), ToQString(item.sumField), ToQString(item.condition)};
}

CString TextOf(const QTreeWidgetItem* line, int column) { return FromQString(line->text(column)); }

}  // namespace

CUniversalStatDlg::CUniversalStatDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("万能统计"));
  auto* top = MakeQtChild<QVBoxLayout>(this);
  auto* lists = MakeQtChild<QHBoxLayout>();
  top->addLayout(lists);
  // One loop builds both groups; the row flag chooses headings and widths and is handed to the
  // button handlers.
  const struct {
    bool row;
    const char* caption;
    UINT list, add, edit, remove;
  } groups[] = {{false, "列统计项目", kColumnItems, kAddColumn, kEditColumn, kDeleteColumn},
                {true, "行统计项目", kRowItems, kAddRow, kEditRow, kDeleteRow}};
  for (const auto& g : groups) {
    auto* box = MakeQtChild<QGroupBox>(QString::fromUtf8(g.caption));
    auto* boxLayout = MakeQtChild<QVBoxLayout>(box);
    auto* list = AddControl(boxLayout, g.list, MakeQtChild<QTreeWidget>());
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers;
    const int columns = g.row ? kRowItemColumns : kColumnItemColumns;
    // The heading strings need consecutive ids from IDS_STAT_COLUMN_NAME on. A row item's second
    // column takes offset 3 and so skips the two headings that only column items have.
    for (int c = 0; c < columns; ++c) {
      // 名称, then 条件 for a row item; 名称, 类型, 汇总字段, 条件 for a column item.
      const UINT id = IDS_STAT_COLUMN_NAME + static_cast<UINT>(g.row && c == 1 ? 3 : c);
      headers << ToQString(LoadResString(id));
    }
    list->setHeaderLabels(headers);
    // Adds up to 404 pixels for the column items and 253 for the row items.
    int total = 0;
    for (int c = 0; c < columns; ++c) {
      const int width = g.row ? kRowItemWidths[c] : kColumnItemWidths[c];
      list->setColumnWidth(c, width);
      total += width;
    }
    // Wide enough to show every column, "条件" the last, without scrolling.
    list->setMinimumWidth(total + 2 * list->frameWidth());
    const bool row = g.row;
    // OnEditItem works on the list's selection, not on the item the signal delivers.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, row] { OnEditItem(row); });
    auto* buttons = MakeQtChild<QHBoxLayout>();
    boxLayout->addLayout(buttons);
    const std::pair<UINT, const char*> actions[] = {{g.add, "增加"}, {g.edit, "修改"}, {g.remove, "删除"}};
    for (const auto& [id, text] : actions) {
      auto* button = AddControl(buttons, id, MakeQtChild<QPushButton>(QString::fromUtf8(text)));
      // g is captured by value because the array and the loop variable are gone by the time a
      // button is clicked. The form id = id copies the structured binding into a variable of the
      // lambda's own.
      connect(button, &QPushButton::clicked, this, [this, row, id = id, g] {
        if (id == g.add)
          OnAddItem(row);
        else if (id == g.edit)
          OnEditItem(row);
        else
          OnDeleteItem(row);
      });
    }
    lists->addWidget(box);
  }

  auto* rangeRow = MakeQtChild<QHBoxLayout>();
  top->addLayout(rangeRow);
  rangeRow->addWidget(MakeLabel(QStringLiteral("统计范围:")));
  AddControl(rangeRow, kRange, MakeQtChild<QLineEdit>());
  auto* builder = AddControl(rangeRow, kRangeBuilder, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(builder, &QPushButton::clicked, this, [this] { OnRangeBuilder(); });
  AddControl(rangeRow, kAddSummaryRow, MakeQtChild<QCheckBox>(QStringLiteral("附加汇总栏")));

  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0);
  SetControlId(m_pGrid, kGrid);
  m_pGrid->SetTableDef(nullptr);  // no result yet: no stray heading
  m_pGrid->setMinimumSize(560, 200);
  top->addWidget(m_pGrid, 1);

  auto* actions = MakeQtChild<QHBoxLayout>();
  top->addLayout(actions);
  const std::pair<UINT, const char*> commands[] = {{kStart, "开始统计"},
                                                   {kReadSettings, "读取设置"},
                                                   {kSaveSettings, "保存设置"},
                                                   {kSaveResult, "保存结果"},
                                                   {IDCANCEL, "关闭"}};
  for (const auto& [id, text] : commands) {
    auto* button = AddControl(actions, id, MakeQtChild<QPushButton>(QString::fromUtf8(text)));
    connect(button, &QPushButton::clicked, this, [this, id = id] {
      switch (id) {
        case kStart: OnStart(); break;
        case kReadSettings: OnReadSettings(); break;
        case kSaveSettings: OnSaveSettings(); break;
        case kSaveResult: OnSaveResult(); break;
        // IDCANCEL is the one command that gets here.
        default: reject();
      }
    });
  }
}

CUniversalStatDlg::~CUniversalStatDlg() {
  // The grid outlives m_pResult during destruction, so it has to let go of the table first.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

// The item lists are not exchanged here; their lines are read and written directly.
void CUniversalStatDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kRange, m_strRange);
  DDX_Check(dx, kAddSummaryRow, m_bAddSummaryRow);
}

QTreeWidget* CUniversalStatDlg::List(bool row) const {
  return GetDlgItem<QTreeWidget>(row ? kRowItems : kColumnItems);
}

CString CUniversalStatDlg::SettingsPath() const {
  // A path set by the caller is used as it stands, and no folder is created for it.
  if (!m_strSettingsPath.IsEmpty()) return m_strSettingsPath;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Kestrune/Tavelin");
  // Creates missing parent folders too. This runs for reading as well as saving, so the folder can
  // appear before any settings are stored.
  QDir().mkpath(folder);
  return FromQString(folder + QStringLiteral("/dsetting.ini"));
}

void CUniversalStatDlg::OnAddItem(bool row) {
  if (m_pTable == nullptr) return;
  CStatItemDlg dlg(this);
  dlg.m_pTable = m_pTable;
  dlg.m_bRowMode = row;
  // Cancelling leaves the list untouched.
  if (dlg.DoModal() != IDOK) return;
  const QStringList texts =
      row ? RowTexts({dlg.m_strName, dlg.m_strCondition})
          : ColumnTexts({dlg.m_strName, dlg.m_strKind, dlg.m_strSumField, dlg.m_strCondition});
  // The tree takes ownership of the line. New items go to the end, and the order of the lines is
  // the order in which OnStart hands them to the builder.
  List(row)->addTopLevelItem(MakeQtChild<QTreeWidgetItem>(texts));
}

void CUniversalStatDlg::OnEditItem(bool row) {
  if (m_pTable == nullptr) return;
  const QList<QTreeWidgetItem*> selected = List(row)->selectedItems();
  if (selected.isEmpty()) {
    ShowMessage(IDS_CHOOSE_STAT_ITEM);
    return;
  }
  // The list keeps Qt's default single selection, so the front entry is the only one.
  QTreeWidgetItem* line = selected.front();
  // The dialog edits copies of the line's texts, so the line changes only after OK.
  CStatItemDlg dlg(this);
  dlg.m_pTable = m_pTable;
  dlg.m_bRowMode = row;
  dlg.m_strName = TextOf(line, 0);
  if (row) {
    dlg.m_strCondition = TextOf(line, 1);
  } else {
    dlg.m_strKind = TextOf(line, 1);
    dlg.m_strSumField = TextOf(line, 2);
    dlg.m_strCondition = TextOf(line, 3);
  }
  if (dlg.DoModal() != IDOK) return;
  const QStringList texts =
      row ? RowTexts({dlg.m_strName, dlg.m_strCondition})
          : ColumnTexts({dlg.m_strName, dlg.m_strKind, dlg.m_strSumField, dlg.m_strCondition});
  // The bound follows the texts, two for a row item and four for a column item.
  for (int c = 0; c < texts.size(); ++c) line->setText(c, texts[c]);
}

void CUniversalStatDlg::OnDeleteItem(bool row) {
  if (m_pTable == nullptr) return;
  const QList<QTreeWidgetItem*> selected = List(row)->selectedItems();
  if (selected.isEmpty()) {
    ShowMessage(IDS_CHOOSE_STAT_ITEM);
    return;
  }
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  QTreeWidget* list = List(row);
  // takeTopLevelItem detaches the line and hands over ownership; the unique_ptr deletes it when
  // the function ends.
  std::unique_ptr<QTreeWidgetItem> gone(list->takeTopLevelItem(list->indexOfTopLevelItem(selected.front())));
}

void CUniversalStatDlg::OnRangeBuilder() {
  if (m_pTable == nullptr) return;
  // Opened on the range as it stood when the controls were last read.
  if (RunFormulaBuilder(this, m_pTable, nullptr, LoadResString(IDS_CONDITION_FORMULA_PROMPT), m_strRange))
    UpdateData(FALSE);
}

// The range comes from m_strRange, not from the edit control, so callers that want the typed text
// run UpdateData(TRUE) first. The summary-row flag is not part of the settings.
CStatSettings CUniversalStatDlg::CurrentSettings() const {
  CStatSettings settings;
  settings.range = m_strRange;
  for (int i = 0; i < List(true)->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* line = List(true)->topLevelItem(i);
    settings.rowItems.push_back({TextOf(line, 0), TextOf(line, 1)});
  }
  for (int i = 0; i < List(false)->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* line = List(false)->topLevelItem(i);
    settings.columnItems.push_back({TextOf(line, 0), TextOf(line, 1), TextOf(line, 2), TextOf(line, 3)});
  }
  return settings;
}

void CUniversalStatDlg::OnStart() {
  if (m_pTable == nullptr) return;
  UpdateData(TRUE);
  const CStatSettings settings = CurrentSettings();
  // Each list needs at least one line; when both are empty only the row message appears.
  if (settings.rowItems.empty()) {
    ShowMessage(IDS_NO_ROW_STAT_ITEM);
    return;
  }
  if (settings.columnItems.empty()) {
    ShowMessage(IDS_NO_COLUMN_STAT_ITEM);
    return;
  }
  // Incomplete items stay in the lists but are not passed on. A row item needs only a name, a
  // column item a name and a condition: of three column items, one without a condition, two reach
  // the builder.
  CStringArray rows, columns;
  for (const CStatRowItem& item : settings.rowItems) {
    if (!item.name.IsEmpty()) rows.push_back(RowItemText(item));
  }
  for (const CStatColumnItem& item : settings.columnItems) {
    if (!item.name.IsEmpty() && !item.condition.IsEmpty()) columns.push_back(ColumnItemText(item));
  }
  std::unique_ptr<COTableDef> result =
      BuildUniversalStatTable(m_pTable, &rows, &columns, m_bAddSummaryRow, m_strRange);
  // Shown before the move, because the assignment destroys the table the grid has shown so far.
  ShowStatResult(m_pGrid, result.get());
  m_pResult = std::move(result);
  UpdateData(FALSE);
}

void CUniversalStatDlg::OnReadSettings() {
  if (m_pTable == nullptr) return;
  const CStatSettings settings = ReadStatSettings(SettingsPath());
  // The settings replace the present range and items; nothing is merged.
  m_strRange = settings.range;
  List(true)->clear();
  List(false)->clear();
  for (const CStatRowItem& item : settings.rowItems)
    List(true)->addTopLevelItem(MakeQtChild<QTreeWidgetItem>(RowTexts(item)));
  for (const CStatColumnItem& item : settings.columnItems)
    List(false)->addTopLevelItem(MakeQtChild<QTreeWidgetItem>(ColumnTexts(item)));
  // Puts the range just read into the edit control.
  UpdateData(FALSE);
}

void CUniversalStatDlg::OnSaveSettings() {
  if (m_pTable == nullptr) return;
  // Brings the typed range into m_strRange, from which CurrentSettings takes it.
  UpdateData(TRUE);
  if (!WriteStatSettings(SettingsPath(), CurrentSettings()))
    ShowMessage(IDS_FILE_READ_WRITE_ERROR, SettingsPath());
}

// Hands over the table last built by OnStart, not one computed from items edited since.
void CUniversalStatDlg::OnSaveResult() { SaveStatResult(this, m_pTable, m_pResult.get()); }
