#include "tabletools/table_design_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "formula/db_expression.h"
#include "grid/long_operation.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/design_names.h"
#include "tabletools/ops/ops_progress.h"
#include "tabletools/tabletools_strings.h"

namespace {

// Field types by position in the type box.
constexpr FieldType kTypeOfPosition[] = {kFieldText,    kFieldDouble, kFieldDateTime,      kFieldLogical,
                                         kFieldPicture, kFieldMemo,   kFieldExternalFile, kFieldSubTable,
                                         kFieldInternalFile};

QPushButton* MakeButton(QBoxLayout* layout, UINT id, const QString& text) {
  return AddControl(layout, id, MakeQtChild<QPushButton>(text));
}

}  // namespace

CTableDesignDlg::CTableDesignDlg(QWidget* parent) : CDialog(IDD, parent) {
  m_strCaption = LoadResString(IDS_DESIGN_TABLE_CAPTION);
  auto* layout = MakeQtChild<QHBoxLayout>(this);

  auto* left = MakeQtChild<QVBoxLayout>();
  layout->addLayout(left);
  left->addWidget(MakeLabel(QStringLiteral("字段列表(&L):")));
  m_list = AddControl(left, kFieldList, MakeQtChild<QListWidget>());
  auto* moves = MakeQtChild<QHBoxLayout>();
  left->addLayout(moves);
  connect(MakeButton(moves, kUp, QStringLiteral("↑")), &QPushButton::clicked, this, [this] { OnMove(-1); });
  connect(MakeButton(moves, kDown, QStringLiteral("↓")), &QPushButton::clicked, this, [this] { OnMove(1); });
  // Two arrows of the template that do nothing; kept hidden.
  MakeButton(moves, kLeft, QStringLiteral("←"))->hide();
  MakeButton(moves, kRight, QStringLiteral("→"))->hide();
  auto* edits = MakeQtChild<QHBoxLayout>();
  left->addLayout(edits);
  connect(MakeButton(edits, kAdd, QStringLiteral("添加")), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(MakeButton(edits, kInsert, QStringLiteral("插入")), &QPushButton::clicked, this, [this] { OnInsert(); });
  connect(MakeButton(edits, kDelete, QStringLiteral("删除")), &QPushButton::clicked, this, [this] { OnDelete(); });

  auto* right = MakeQtChild<QVBoxLayout>();
  layout->addLayout(right);
  auto* grid = MakeQtChild<QGridLayout>();
  right->addLayout(grid);
  auto addEdit = [&](int row, const QString& label, UINT id, UINT button) {
    grid->addWidget(MakeLabel(label), row, 0);
    auto* edit = MakeQtChild<QLineEdit>();
    SetControlId(edit, id);
    grid->addWidget(edit, row, 1);
    if (button != 0) {
      auto* b = MakeQtChild<QPushButton>(QStringLiteral("…"));
      SetControlId(b, button);
      b->setFixedWidth(28);
      grid->addWidget(b, row, 2);
      connect(b, &QPushButton::clicked, this, [this, button] { OnFormulaButton(button == kValidationButton); });
    }
    return edit;
  };
  QLineEdit* name = addEdit(0, QStringLiteral("字段名称(&N):"), kName, 0);
  grid->addWidget(MakeLabel(QStringLiteral("数据类型(&T):")), 1, 0);
  m_type = MakeQtChild<QComboBox>();
  SetControlId(m_type, kType);
  grid->addWidget(m_type, 1, 1);
  QLineEdit* formula = addEdit(2, QStringLiteral("计算公式(&F):"), kFormula, kFormulaButton);
  QLineEdit* validation = addEdit(3, QStringLiteral("验证公式(&V):"), kValidation, kValidationButton);
  QLineEdit* defaults = addEdit(4, QStringLiteral("默认数据(&D):"), kDefault, 0);
  auto* sizeLabel = MakeLabel(QStringLiteral("字段大小(&S):"));
  SetControlId(sizeLabel, kSizeLabel);
  grid->addWidget(sizeLabel, 5, 0);
  auto* size = MakeQtChild<QLineEdit>();
  SetControlId(size, kSize);
  grid->addWidget(size, 5, 1);
  auto* checks = MakeQtChild<QGridLayout>();
  right->addLayout(checks);
  auto addCheck = [&](UINT id, const QString& text, int row, int column) {
    auto* check = MakeQtChild<QCheckBox>(text);
    SetControlId(check, id);
    checks->addWidget(check, row, column);
    connect(check, &QCheckBox::clicked, this, [this, id] { WriteChecksBack(id); });
  };
  addCheck(kRequired, QStringLiteral("必填字段(&K)"), 0, 0);
  addCheck(kMultiLine, QStringLiteral("多行显示"), 0, 1);
  addCheck(kShowIcon, QStringLiteral("显示图标"), 1, 0);
  addCheck(kShowPicture, QStringLiteral("显示图片"), 1, 1);
  right->addStretch();
  right->addWidget(CreateOkCancelButtons());

  connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { ShowEntry(); });
  connect(m_type, &QComboBox::activated, this, [this](int position) { OnTypeChosen(position); });
  for (QLineEdit* edit : {formula, validation, defaults}) {
    connect(edit, &QLineEdit::textEdited, this, [this] { WriteTextsBack(); });
  }
  connect(size, &QLineEdit::textEdited, this, [this] { m_sizeEdited = true; });
  // Message boxes shown while the focus leaves would take the focus again: the checks
  // run once the focus change is over.
  name->installEventFilter(this);
  size->installEventFilter(this);
  setMinimumWidth(560);
}

bool CTableDesignDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && isVisible()) {
    if (watched == GetDlgItem(kName)) {
      // A click on another field of the list shows that field before the check runs.
      const int index = GetSelection();
      const CString typed = FromQString(GetDlgItem<QLineEdit>(kName)->text());
      QTimer::singleShot(0, this, [this, index, typed] { OnNameKillFocus(index, typed); });
    } else if (watched == GetDlgItem(kSize)) {
      QTimer::singleShot(0, this, [this] { OnSizeKillFocus(); });
    }
  }
  return CDialog::eventFilter(watched, event);
}

BOOL CTableDesignDlg::OnInitDialog() {
  m_items.clear();
  m_list->clear();
  m_type->clear();
  m_sizeEdited = false;
  if (m_pTableDef != nullptr) {
    CStringArray types = ListItemsOf(LoadResString(IDS_FIELD_TYPES));
    CODatabase* database = m_pTableDef->GetDatabase();
    // Files kept inside the database need a database to keep them.
    if (database == nullptr || database->m_connectionString.IsEmpty()) types.resize(std::min<std::size_t>(types.size(), 8));
    for (const CString& type : types) m_type->addItem(ToQString(type));
    for (const auto& field : m_pTableDef->m_fields) {
      // A column hidden from the user is not his to see here either; the table keeps it
      // (ApplyFieldList).
      if (!m_pTableDef->CanUserReadField(field->GetName())) continue;
      m_items.push_back(MakeFieldDesignItem(field.get()));
      m_list->addItem(ToQString(field->GetName()));
    }
  }
  CDialog::OnInitDialog();
  if (!m_items.empty()) SelectEntry(std::clamp(m_nInitialSelection, 0, static_cast<int>(m_items.size()) - 1));
  else ShowEntry();
  setWindowTitle(ToQString(m_strCaption));
  return TRUE;
}

void CTableDesignDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_strName);
  DDX_Text(dx, kDefault, m_strDefault);
  DDX_Text(dx, kFormula, m_strFormula);
  DDX_Check(dx, kRequired, m_bRequired);
  DDX_Text(dx, kValidation, m_strValidation);
  DDX_Check(dx, kShowIcon, m_bShowIcon);
  DDX_Check(dx, kShowPicture, m_bShowPicture);
  DDX_Check(dx, kMultiLine, m_bMultiLine);
  DDX_Text(dx, kSize, m_nSize);
  DDV_MinMaxInt(dx, m_nSize, 0, 255);
}

int CTableDesignDlg::GetSelection() const { return m_list->currentRow(); }

void CTableDesignDlg::SelectEntry(int index) {
  m_list->setCurrentRow(index);
  ShowEntry();
}

int CTableDesignDlg::TypePosition(FieldType type) {
  switch (type) {
    case kFieldText: return 0;
    case kFieldInteger:
    case kFieldLong:
    case kFieldDouble:
    case kFieldFloat: return 1;
    case kFieldDateTime: return 2;
    case kFieldLogical: return 3;
    case kFieldPicture: return 4;
    case kFieldMemo: return 5;
    case kFieldExternalFile: return 6;
    case kFieldSubTable: return 7;
    case kFieldInternalFile: return 8;
    default: return -1;
  }
}

void CTableDesignDlg::ShowOptionalControls(int position, bool typeJustChosen) {
  for (UINT id : {kShowIcon, kShowPicture, kMultiLine, kSizeLabel, kSize}) GetDlgItem(id)->hide();
  switch (position) {
    case 0:
      for (UINT id : {kMultiLine, kSizeLabel, kSize}) GetDlgItem(id)->show();
      break;
    case 1:
    case 5: GetDlgItem(kMultiLine)->show(); break;
    case 4:
      GetDlgItem(kShowIcon)->show();
      GetDlgItem(kShowPicture)->show();
      break;
    case 6: GetDlgItem(kShowIcon)->show(); break;
    case 8:
      if (!typeJustChosen) GetDlgItem(kShowIcon)->show();
      break;
    default: break;
  }
}

void CTableDesignDlg::ShowEntry() {
  int index = GetSelection();
  if (index < 0 || index >= static_cast<int>(m_items.size())) {
    ShowOptionalControls(-1, false);
    return;
  }
  const FieldDesignItem& item = m_items[index];
  m_strName = item.name;
  int position = TypePosition(item.type);
  if (position >= 0 && position < m_type->count()) m_type->setCurrentIndex(position);
  ShowOptionalControls(position, false);
  m_nSize = std::clamp(item.size, 2, 255);
  m_strDefault = item.defaultData;
  m_strFormula = item.formula;
  m_bRequired = item.required;
  m_bMultiLine = item.multiLine;
  m_bShowIcon = item.displayMode == 1;
  m_bShowPicture = item.displayMode == 2;
  m_strValidation = item.validation;
  m_sizeEdited = false;
  UpdateData(FALSE);
}

void CTableDesignDlg::WriteTextsBack() {
  int index = GetSelection();
  if (index < 0) return;
  // The texts are read one by one, so the size box's range check does not hold them up.
  m_strFormula = FromQString(GetDlgItem<QLineEdit>(kFormula)->text());
  m_strValidation = FromQString(GetDlgItem<QLineEdit>(kValidation)->text());
  m_strDefault = FromQString(GetDlgItem<QLineEdit>(kDefault)->text());
  m_items[index].formula = m_strFormula;
  m_items[index].validation = m_strValidation;
  m_items[index].defaultData = m_strDefault;
}

void CTableDesignDlg::WriteChecksBack(UINT clicked) {
  int index = GetSelection();
  if (index < 0) return;
  auto checked = [this](UINT id) { return GetDlgItem<QCheckBox>(id)->isChecked() ? 1 : 0; };
  FieldDesignItem& item = m_items[index];
  switch (clicked) {
    case kRequired: item.required = m_bRequired = checked(kRequired); break;
    case kMultiLine: item.multiLine = m_bMultiLine = checked(kMultiLine); break;
    case kShowIcon:
      m_bShowIcon = checked(kShowIcon);
      item.displayMode = m_bShowIcon;
      if (m_bShowIcon) {
        GetDlgItem<QCheckBox>(kShowPicture)->setChecked(false);
        m_bShowPicture = 0;
      }
      break;
    case kShowPicture:
      m_bShowPicture = checked(kShowPicture);
      item.displayMode = m_bShowPicture ? 2 : 0;
      if (m_bShowIcon) {
        GetDlgItem<QCheckBox>(kShowIcon)->setChecked(false);
        m_bShowIcon = 0;
      }
      break;
    default: break;
  }
}

void CTableDesignDlg::OnSizeKillFocus() {
  int index = GetSelection();
  if (index < 0 || !m_sizeEdited) return;
  CDataExchange dx(this, TRUE);
  int size = m_nSize;
  DDX_Text(&dx, kSize, size);
  DDV_MinMaxInt(&dx, size, 0, 255);
  if (dx.Failed()) return;
  m_nSize = m_items[index].size = size;
  m_sizeEdited = false;
}

void CTableDesignDlg::OnTypeChosen(int position) {
  int index = GetSelection();
  if (index < 0 || position < 0 || position >= static_cast<int>(std::size(kTypeOfPosition))) return;
  FieldDesignItem& item = m_items[index];
  item.type = kTypeOfPosition[position];
  item.size = position == 0 ? 50 : 0;
  m_type->setCurrentIndex(position);
  ShowOptionalControls(position, true);
  m_nSize = std::clamp(item.size, 2, 255);
  GetDlgItem<QLineEdit>(kSize)->setText(QString::number(m_nSize));
  m_sizeEdited = false;
}

void CTableDesignDlg::OnNameKillFocus() {
  OnNameKillFocus(GetSelection(), FromQString(GetDlgItem<QLineEdit>(kName)->text()));
}

void CTableDesignDlg::OnNameKillFocus(int index, const CString& typed) {
  if (index < 0 || index >= static_cast<int>(m_items.size()) || m_checkingName) return;
  auto* box = GetDlgItem<QLineEdit>(kName);
  FieldDesignItem& item = m_items[index];
  if (typed == item.name) return;
  // The box shows the entry only while it is still the selected one.
  const bool shown = index == GetSelection();
  auto show = [&](const CString& text) {
    if (!shown) return;
    box->setText(ToQString(text));
    m_strName = text;
  };
  m_checkingName = true;
  auto refuse = [&](UINT id, const CString& name) {
    ShowNameMessage(id, name);
    show(item.name);
    m_checkingName = false;
  };
  if (HasAnyOf(typed, kRefusedFieldChars)) ShowNameMessage(IDS_FIELD_NAME_CHARS, typed);
  CString name = StripFieldNameChars(typed);
  if (name.Find("ORowInfo") >= 0) return refuse(IDS_FIELD_NAME_ROWINFO, name);
  name.Trim(' ');
  if (shown) box->setText(ToQString(name));
  if (name.IsEmpty()) return refuse(IDS_FIELD_NAME_EMPTY, name);
  if (HasHiddenPrefix(name)) return refuse(IDS_NAME_HIDDEN_PREFIX, name);
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    // Database columns compare ignoring case, so names that differ in case only clash.
    if (i != index && m_items[i].name.CompareNoCase(name) == 0) return refuse(IDS_DUPLICATE_FIELD, name);
  }
  item.name = name;
  show(name);
  m_list->item(index)->setText(ToQString(name));
  m_checkingName = false;
}

CString CTableDesignDlg::NewEntryName(int number) const {
  // The numbered name, moved on past the numbers other lines already use.
  for (;; ++number) {
    CString name = FormatResString(IDS_NEW_FIELD_NAME, number);
    bool taken = std::any_of(m_items.begin(), m_items.end(),
                             [&](const FieldDesignItem& i) { return i.name.CompareNoCase(name) == 0; });
    if (!taken) return name;
  }
}

void CTableDesignDlg::InsertEntry(int index) {
  FieldDesignItem item;
  item.name = NewEntryName(index + 1);
  m_items.insert(m_items.begin() + index, item);
  m_list->insertItem(index, ToQString(item.name));
  SelectEntry(index);
}

void CTableDesignDlg::OnAdd() {
  if (m_pTableDef == nullptr) return;
  InsertEntry(static_cast<int>(m_items.size()));
}

void CTableDesignDlg::OnInsert() {
  int index = GetSelection();
  if (m_pTableDef == nullptr || index < 0) return;
  InsertEntry(index);
}

void CTableDesignDlg::OnDelete() {
  int index = GetSelection();
  if (index < 0) return;
  m_items.erase(m_items.begin() + index);
  std::unique_ptr<QListWidgetItem> line(m_list->takeItem(index));
  if (!m_items.empty()) SelectEntry(std::min(index, static_cast<int>(m_items.size()) - 1));
  else ShowEntry();
}

void CTableDesignDlg::OnMove(int step) {
  int index = GetSelection();
  int target = index + step;
  if (index < 0 || target < 0 || target >= static_cast<int>(m_items.size())) return;
  std::swap(m_items[index], m_items[target]);
  QListWidgetItem* line = m_list->takeItem(index);
  m_list->insertItem(target, line);
  SelectEntry(target);
}

void CTableDesignDlg::OnFormulaButton(bool validation) {
  int index = GetSelection();
  if (index < 0) return;
  WriteTextsBack();
  FieldDesignItem& item = m_items[index];
  CString formula = validation ? item.validation : item.formula;
  if (!RunFormulaBuilder(this, m_pTableDef, nullptr, FormatResString(IDS_COLUMN_FORMULA_PROMPT, item.name), formula)) {
    return;
  }
  formula.Trim();
  if (!formula.IsEmpty() &&
      !CheckFormulaText(m_pTableDef, nullptr, formula, item.name, IDS_FORMULA_ERROR, false)) {
    return;
  }
  (validation ? item.validation : item.formula) = formula;
  (validation ? m_strValidation : m_strFormula) = formula;
  GetDlgItem<QLineEdit>(validation ? kValidation : kFormula)->setText(ToQString(formula));
}

void CTableDesignDlg::OnOK() {
  if (m_pTableDef == nullptr) return;
  // What the boxes still hold goes into the selected entry first, as leaving them would.
  OnNameKillFocus();
  OnSizeKillFocus();
  WriteTextsBack();
  if (m_items.empty()) {
    ShowMessage(IDS_NEED_ONE_FIELD);
    return;
  }
  const bool subTable = m_pOwnerTable != nullptr && !m_strSubTableField.IsEmpty();
  // A sub-table's template has no name of its own (or one row's sub-table's): the question
  // names the column whose sub-tables all change.
  const CString name = subTable ? m_strSubTableField : m_pTableDef->GetName();
  if (!AskYesNo(IDS_CONFIRM_DESIGN, name)) return;
  // The template is the owning table's definition: its design right decides.
  if (subTable && !m_pOwnerTable->MayWrite(TableWrite::FieldList)) return;
  // The tables the list goes to: the table, and for a sub-table's template every sub-table
  // made so far that the user may write (the model leaves out barred rows'); an empty
  // cell is made later from the template, which has the new fields then.
  COField* holder = subTable ? m_pOwnerTable->FindField(m_strSubTableField) : nullptr;
  std::vector<COTableDef*> subTables;
  if (subTable) {
    for (const auto& following : m_pOwnerTable->SubTablesFollowing(holder, m_pTableDef, CString(), false)) {
      if (following.row >= 0) subTables.push_back(following.table);
    }
  }
  // Type changes convert every cell of their columns, seconds on a large table: they are
  // worked out first, for every table, behind a progress window whose Cancel leaves
  // every table as it was and the dialog open.
  std::vector<COTableDef*> tables{m_pTableDef};
  tables.insert(tables.end(), subTables.begin(), subTables.end());
  CFieldListPlan plan;
  {
    CLongOperation operation(this, LoadResString(IDS_DESIGN_RUNNING));
    std::uint64_t total = 0;
    for (COTableDef* table : tables) total += CountRowsConverted(table, m_items);
    std::uint64_t before = 0;
    for (COTableDef* table : tables) {
      const std::uint64_t rows = CountRowsConverted(table, m_items);
      if (!PrepareFieldList(table, m_items, plan, ProgressStep(operation.Progress(), before, rows, total)))
        return;
      before += rows;
    }
  }
  // Cells a type change would empty are said once, for every table; No leaves the
  // dialog open, to choose another type.
  CStringArray lostIn;
  if (!ConfirmCellsLost(plan.CountLost(&lostIn), lostIn)) return;
  // A formula the gate refuses is told once, not once per sub-table.
  const CWriteRefusals once;
  {
    // A database-backed table's pass reads its rows again from the file, converts them and
    // writes them back in one transaction, seconds on a large table: behind the progress
    // window, whose Cancel leaves the table and the file as they were and the dialog open.
    std::optional<CLongOperation> operation;
    if (m_pTableDef->IsDatabaseBacked()) operation.emplace(this, LoadResString(IDS_DESIGN_RUNNING));
    bool stopped = false;
    ApplyFieldList(m_pTableDef, m_items, subTable ? m_pOwnerTable : nullptr,
                   subTable ? m_strSubTableField : CString(), true, &plan,
                   operation ? operation->Progress() : OpsProgress(), &stopped);
    if (stopped) return;
  }
  if (subTable) {
    for (COTableDef* sub : subTables) ApplyFieldList(sub, m_items, nullptr, CString(), true, &plan);
    m_pOwnerTable->StoreColumn(holder);
    m_pOwnerTable->SaveTableDef();
  }
  m_items.clear();
  EndDialog(IDOK);
}

void CTableDesignDlg::OnCancel() {
  m_items.clear();
  EndDialog(IDCANCEL);
}
