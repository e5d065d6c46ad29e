/*
 * Edits one trigger held in m_trigger, which the caller fills beforehand and reads after OK. The
 * boxes depend on each other: the active table decides the passive tables and active fields, the
 * active field's type and the kind decide the results, and the passive table decides the passive
 * fields. Handlers write a choice into m_trigger first, then refill the dependent boxes from it.
 * Name and automatic adding go through DoDataExchange instead, and OnOK reads the table and field
 * boxes once more before it accepts the trigger.
 */
#include "tabletools/trigger_prop_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/alarm_dlg.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/related_tables.h"
#include "tabletools/ops/trigger_results.h"
#include "tabletools/tabletools_strings.h"

namespace {

// Selects the entry spelled exactly like `stored`; an empty text selects the first
// entry (a new trigger starts on the first of everything), an unknown one nothing.
void SelectStored(QComboBox* box, const CString& stored) {
  // With an empty box there is no first entry to take, so the index becomes -1.
  if (stored.IsEmpty()) {
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    return;
  }
  // MatchFixedString alone ignores case, so the second flag is needed for an exact spelling.
  // findText returns -1 if nothing matches, which clears the selection.
  box->setCurrentIndex(box->findText(ToQString(stored), Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// Turns "nothing selected" into an empty text, the form OnOK tests for.
CString SelectedText(const QComboBox* box) {
  return box->currentIndex() >= 0 ? FromQString(box->currentText()) : CString();
}

}  // namespace

CTriggerPropDlg::CTriggerPropDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("触发属性"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid);
  // Each call takes two grid columns, the label at column and the control at column + 1, so pairs
  // start at 0 and 2. The ID must be set here because Combo and GetDlgItem find the controls by
  // it.
  auto add = [&](QWidget* w, UINT id, const char* label, int row, int column) {
    SetControlId(w, id);
    grid->addWidget(MakeLabel(QString::fromUtf8(label)), row, column);
    grid->addWidget(w, row, column + 1);
  };
  add(MakeQtChild<QLineEdit>(), kName, "触发名称:", 0, 0);
  add(MakeQtChild<QComboBox>(), kKind, "触发类型:", 0, 2);
  add(MakeQtChild<QComboBox>(), kActiveTable, "主动表:", 1, 0);
  add(MakeQtChild<QComboBox>(), kPassiveTable, "被动表:", 1, 2);
  add(MakeQtChild<QComboBox>(), kActiveField, "主动字段:", 2, 0);
  add(MakeQtChild<QComboBox>(), kPassiveField, "被动字段:", 2, 2);
  add(MakeQtChild<QComboBox>(), kResult, "被动结果:", 3, 0);
  add(MakeQtChild<QCheckBox>(), kAutoAdd, "自动添加:", 3, 2);
  auto* alarms = MakeQtChild<QTreeWidget>();
  SetControlId(alarms, kAlarms);
  alarms->setRootIsDecorated(false);
  alarms->setHeaderLabels({ToQString(LoadResString(IDS_ALARM_CONDITION)), ToQString(LoadResString(IDS_ALARM_TEXT))});
  alarms->setColumnWidth(0, 141);
  layout->addWidget(alarms);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  connect(AddControl(row, kAddAlarm, MakeQtChild<QPushButton>(QStringLiteral("增加报警"))), &QPushButton::clicked,
          this, [this] { OnAddAlarm(); });
  connect(AddControl(row, kDeleteAlarm, MakeQtChild<QPushButton>(QStringLiteral("删除报警"))),
          &QPushButton::clicked, this, [this] { OnDeleteAlarm(); });
  row->addStretch();
  row->addWidget(CreateOkCancelButtons());
  connect(alarms, &QTreeWidget::itemDoubleClicked, this,
          [this, alarms](QTreeWidgetItem* item) { OnEditAlarm(alarms->indexOfTopLevelItem(item)); });
  // activated reports user choices only. Filling a box or calling setCurrentIndex from code runs
  // none of these handlers, so code that changes a selection must update m_trigger itself.
  connect(Combo(kActiveTable), &QComboBox::activated, this, [this](int i) { OnActiveTableChosen(i); });
  connect(Combo(kPassiveTable), &QComboBox::activated, this, [this](int i) { OnPassiveTableChosen(i); });
  connect(Combo(kActiveField), &QComboBox::activated, this, [this](int i) { OnActiveFieldChosen(i); });
  connect(Combo(kPassiveField), &QComboBox::activated, this, [this](int i) { OnPassiveFieldChosen(i); });
  connect(Combo(kKind), &QComboBox::activated, this, [this](int i) { OnKindChosen(i); });
  connect(Combo(kResult), &QComboBox::activated, this, [this](int i) { OnResultChosen(i); });
}

QComboBox* CTriggerPropDlg::Combo(UINT id) const { return GetDlgItem<QComboBox>(id); }

// Reads m_trigger.m_activeTable, so callers set it first; they also make sure m_pDatabase is not
// null. Only the boxes are reset: the passive table and active field named in m_trigger stay until
// a new choice or OnOK replaces them.
void CTriggerPropDlg::FillForActiveTable() {
  QComboBox* passive = Combo(kPassiveTable);
  QComboBox* fields = Combo(kActiveField);
  passive->clear();
  fields->clear();
  // The tables related to exactly this one (the database's own list matches by prefix).
  const CStringArray related = ExactlyRelatedTables(*m_pDatabase, m_trigger.m_activeTable);
  for (const CString& name : related) passive->addItem(ToQString(name));
  if (COTableDef* table = m_pDatabase->FindTableExact(m_trigger.m_activeTable)) {
    for (const auto& field : table->m_fields) fields->addItem(ToQString(field->GetName()));
  }
  // Adding to an empty box selects its first item, so both selections are cleared after filling.
  passive->setCurrentIndex(-1);
  fields->setCurrentIndex(-1);
}

// Offers the results that fit the current field type and kind. List 0 means there are none, and
// the box stays empty at index -1; otherwise the first entry is selected. m_passiveResult is not
// touched, so callers bring it into line.
void CTriggerPropDlg::FillResults() {
  QComboBox* results = Combo(kResult);
  results->clear();
  UINT list = TriggerResultList(m_trigger.m_passiveFieldType, m_trigger.m_kind);
  if (list != 0) FillComboFromStringList(results, list);
  results->setCurrentIndex(results->count() > 0 ? 0 : -1);
}

// Needs m_trigger.m_passiveTable set and a non-null database. A table that is not found leaves the
// box empty.
void CTriggerPropDlg::FillPassiveFields() {
  QComboBox* fields = Combo(kPassiveField);
  fields->clear();
  if (COTableDef* table = m_pDatabase->FindTableExact(m_trigger.m_passiveTable)) {
    for (const auto& field : table->m_fields) fields->addItem(ToQString(field->GetName()));
  }
  fields->setCurrentIndex(-1);
}

void CTriggerPropDlg::FillAlarms() {
  auto* alarms = GetDlgItem<QTreeWidget>(kAlarms);
  alarms->clear();
  // Only complete pairs become rows: three conditions and two texts give two rows. Row i is alarm
  // i in both lists, which editing and deleting rely on.
  const std::size_t rows = std::min(m_trigger.m_alarmConditions.size(), m_trigger.m_alarmTexts.size());
  for (std::size_t i = 0; i < rows; ++i) {
    MakeQtChild<QTreeWidgetItem>(alarms, QStringList{ToQString(m_trigger.m_alarmConditions[i]),
                                                     ToQString(m_trigger.m_alarmTexts[i])});
  }
}

// The steps follow the dependencies between the boxes: each name is settled in m_trigger before
// the box that depends on it is filled. Stored names are selected where the lists contain them,
// and a new trigger gets first entries. Without a database the boxes stay empty.
BOOL CTriggerPropDlg::OnInitDialog() {
  for (UINT id : {kKind, kActiveTable, kPassiveTable, kActiveField, kPassiveField, kResult}) Combo(id)->clear();
  if (m_pDatabase != nullptr) {
    QComboBox* active = Combo(kActiveTable);
    for (const CString& name : m_pDatabase->TableNamesToRead()) active->addItem(ToQString(name));
    SelectStored(active, m_trigger.m_activeTable);
    // A stored table that is not in the list leaves nothing selected, and the dependent table and
    // field boxes stay empty.
    if (active->currentIndex() >= 0) {
      m_trigger.m_activeTable = SelectedText(active);
      FillForActiveTable();
    }
    QComboBox* activeField = Combo(kActiveField);
    SelectStored(activeField, m_trigger.m_activeField);
    m_trigger.m_activeField = SelectedText(activeField);
    COTableDef* table = m_pDatabase->FindTableExact(m_trigger.m_activeTable);
    // Despite its name, the member takes the type of the active field here, or 0 without a table
    // or field. FillResults needs it, so it is set first.
    m_trigger.m_passiveFieldType =
        table != nullptr && !m_trigger.m_activeField.IsEmpty() ? table->GetFieldType(m_trigger.m_activeField) : 0;
    FillResults();
    if (TriggerResultList(m_trigger.m_passiveFieldType, m_trigger.m_kind) == 0) m_trigger.m_passiveResult.Empty();
    // The return value serves as the index of the stored result in the box just filled; the text
    // itself is not wanted, hence the null pointer.
    Combo(kResult)->setCurrentIndex(
        Combo(kResult)->count() > 0
            ? GetTriggerResultText(m_trigger.m_passiveFieldType, m_trigger.m_kind, m_trigger.m_passiveResult, nullptr)
            : -1);
    QComboBox* passive = Combo(kPassiveTable);
    SelectStored(passive, m_trigger.m_passiveTable);
    m_trigger.m_passiveTable = SelectedText(passive);
    FillPassiveFields();
    SelectStored(Combo(kPassiveField), m_trigger.m_passiveField);
    FillComboFromStringList(Combo(kKind), IDS_TRIGGER_KINDS);
    // Entries of the kind box stand at the index equal to m_kind; a value outside 0 to 2 selects
    // nothing.
    Combo(kKind)->setCurrentIndex(m_trigger.m_kind >= 0 && m_trigger.m_kind <= 2 ? m_trigger.m_kind : -1);
    FillAlarms();
  }
  return CDialog::OnInitDialog();
}

// Covers only the name and the check box; the combo boxes reach m_trigger through their handlers
// and OnOK.
void CTriggerPropDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_trigger.m_name);
  DDX_Check(dx, kAutoAdd, m_trigger.m_autoAdd);
}

void CTriggerPropDlg::OnActiveTableChosen(int index) {
  if (m_pDatabase == nullptr) return;
  m_trigger.m_activeTable = index >= 0 ? FromQString(Combo(kActiveTable)->itemText(index)) : CString();
  FillForActiveTable();
}

// The new name must be stored before FillPassiveFields, which looks the table up by it.
void CTriggerPropDlg::OnPassiveTableChosen(int index) {
  if (m_pDatabase == nullptr) return;
  m_trigger.m_passiveTable = index >= 0 ? FromQString(Combo(kPassiveTable)->itemText(index)) : CString();
  FillPassiveFields();
}

void CTriggerPropDlg::OnActiveFieldChosen(int index) {
  if (m_pDatabase == nullptr) return;
  m_trigger.m_activeField = index >= 0 ? FromQString(Combo(kActiveField)->itemText(index)) : CString();
  COTableDef* table = m_pDatabase->FindTableExact(m_trigger.m_activeTable);
  m_trigger.m_passiveFieldType =
      table != nullptr && !m_trigger.m_activeField.IsEmpty() ? table->GetFieldType(m_trigger.m_activeField) : 0;
  // A new field type can change the possible results, so the unchanged kind is applied again to
  // refill them and store the first one.
  OnKindChosen(Combo(kKind)->currentIndex());
}

void CTriggerPropDlg::OnPassiveFieldChosen(int index) {
  m_trigger.m_passiveField = index >= 0 ? FromQString(Combo(kPassiveField)->itemText(index)) : CString();
}

// Index -1 keeps the old kind. The refill selects the first result without a signal, so
// OnResultChosen is called directly to store it; a result picked earlier is replaced.
void CTriggerPropDlg::OnKindChosen(int index) {
  if (index >= 0) m_trigger.m_kind = static_cast<short>(index);
  FillResults();
  OnResultChosen(Combo(kResult)->currentIndex());
}

// The box shows a text, but the trigger stores the keyword at the same index, so both lists must
// run in the same order. With three keywords, index 2 stores the last one, while -1 or 3 stores an
// empty text.
void CTriggerPropDlg::OnResultChosen(int index) {
  std::vector<CString> keywords = TriggerResultKeywords(m_trigger.m_passiveFieldType, m_trigger.m_kind);
  m_trigger.m_passiveResult = index >= 0 && index < static_cast<int>(keywords.size()) ? keywords[index] : CString();
}

void CTriggerPropDlg::OnAddAlarm() {
  CAlarmDlg dlg(this);
  dlg.m_pTable = m_pDatabase != nullptr ? m_pDatabase->FindTableExact(m_trigger.m_passiveTable) : nullptr;
  if (dlg.DoModal() != IDOK) return;
  // Both lists as long as the rows shown, so a new alarm's two texts stay paired.
  const std::size_t rows = std::min(m_trigger.m_alarmConditions.size(), m_trigger.m_alarmTexts.size());
  // With three conditions and two texts both lists are cut to two, and the new pair becomes the
  // third entry of each.
  m_trigger.m_alarmConditions.resize(rows);
  m_trigger.m_alarmTexts.resize(rows);
  m_trigger.m_alarmConditions.push_back(dlg.m_condition);
  m_trigger.m_alarmTexts.push_back(dlg.m_text);
  FillAlarms();
}

void CTriggerPropDlg::OnEditAlarm(int row) {
  // Rejects -1 and rows past the shorter list, so both lists can be indexed below.
  if (row < 0 || row >= static_cast<int>(std::min(m_trigger.m_alarmConditions.size(), m_trigger.m_alarmTexts.size()))) {
    return;
  }
  COTableDef* passive = m_pDatabase != nullptr ? m_pDatabase->FindTableExact(m_trigger.m_passiveTable) : nullptr;
  if (passive == nullptr) {
    ShowMessage(IDS_PASSIVE_TABLE_MISSING);
    return;
  }
  CAlarmDlg dlg(this);
  dlg.m_pTable = passive;
  dlg.m_condition = m_trigger.m_alarmConditions[row];
  dlg.m_text = m_trigger.m_alarmTexts[row];
  if (dlg.DoModal() != IDOK) return;
  // Written back only after OK, so cancelling leaves the pair as it was.
  m_trigger.m_alarmConditions[row] = dlg.m_condition;
  m_trigger.m_alarmTexts[row] = dlg.m_text;
  FillAlarms();
}

void CTriggerPropDlg::OnDeleteAlarm() {
  auto* alarms = GetDlgItem<QTreeWidget>(kAlarms);
  int row = alarms->indexOfTopLevelItem(alarms->currentItem());
  if (row < 0) return;
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  // A shown row lies within both lists, even if their lengths differ, so both erasures are valid
  // and the remaining pairs stay aligned.
  m_trigger.m_alarmConditions.erase(m_trigger.m_alarmConditions.begin() + row);
  m_trigger.m_alarmTexts.erase(m_trigger.m_alarmTexts.begin() + row);
  FillAlarms();
}

void CTriggerPropDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_trigger.m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_NAME);
    return;
  }
  // The trigger is what the boxes show: a new trigger starts on the first entry of each
  // box without anything having been chosen, and a box refilled for another table shows
  // nothing of the name chosen before.
  m_trigger.m_activeTable = SelectedText(Combo(kActiveTable));
  m_trigger.m_passiveTable = SelectedText(Combo(kPassiveTable));
  m_trigger.m_activeField = SelectedText(Combo(kActiveField));
  m_trigger.m_passiveField = SelectedText(Combo(kPassiveField));
  // Still empty if a new trigger's first result was only displayed, never chosen; the shown index
  // then supplies the keyword. With nothing selected it stays empty and the check below refuses
  // the trigger.
  if (m_trigger.m_passiveResult.IsEmpty()) OnResultChosen(Combo(kResult)->currentIndex());
  // Catches boxes cleared by a refill: after a new passive table is chosen, its field box shows
  // nothing until the user picks a field, so OK is refused.
  if (m_trigger.m_activeTable.IsEmpty() || m_trigger.m_passiveTable.IsEmpty() || m_trigger.m_activeField.IsEmpty() ||
      m_trigger.m_passiveField.IsEmpty() || m_trigger.m_passiveResult.IsEmpty()) {
    ShowMessage(IDS_TRIGGER_INCOMPLETE);
    return;
  }
  EndDialog(IDOK);
}
