/*
 * Lets the user edit a flow through three nested modal dialogs: the flow with its list of steps,
 * one step, and one condition of a step. DesignFlow clones the steps into the first dialog and
 * writes back only after OK, so Cancel leaves the caller's flow as it was. A step travels through
 * LoadStep into the step dialog's own fields and back through SaveStep. The dialogs call
 * UpdateData(TRUE) before they validate or open a dialog that needs what was typed. Rows of the
 * step list and items of m_designSteps keep the same order, so a row number is also a step number.
 */
#include "workflow/flow_design_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "formula/builder/formula_builder_dlg.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/list_select_dlg.h"
#include "users/users_controls.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

namespace {

// These keywords are what a step stores; the user sees translated texts instead. Applicant or All
// alone can be the whole notify target, while Applicant and DepCharge also occur as entries of a
// comma list.
constexpr char kApplicant[] = "Applicant";
constexpr char kAll[] = "All";
constexpr char kDepCharge[] = "DepCharge";
// The values are the indexes of combo box 1218 and must follow the order in which the step
// dialog's constructor adds its entries.
enum NotifyChoice { kNobody = 0, kTheApplicant = 1, kEverybody = 2, kNamed = 3 };

// The step types in the order of their radio buttons 1014 to 1017.
const char* const kStepKinds[] = {"ManualJudge", "ConJudge", "Notify", "Other"};

QPlainTextEdit* MakeMultiLineEdit(UINT id) {
  auto* edit = MakeQtChild<QPlainTextEdit>();
  CDialog::SetControlId(edit, id);
  // Tab would otherwise be typed into the text instead of moving to the next control.
  edit->setTabChangesFocus(true);
  return edit;
}

// The first item added to an empty combo box becomes current, and an editable box then shows its
// text. The dialogs therefore fill their boxes before they hand over to CDialog::OnInitDialog.
void FillCombo(QComboBox* box, const CStringArray& texts) {
  box->clear();
  for (const CString& text : texts) box->addItem(ToQString(text));
}

// The entries of a comma list: each comma ends one; text after the last comma is none.
CStringArray CommaEntries(const CString& list) {
  CStringArray out;
  int start = 0;
  // For "ab,c," the commas at 2 and 4 give "ab" and "c"; for "ab,c" only "ab" is returned. Two
  // commas in a row give an empty entry.
  for (int comma = list.Find(','); comma >= 0; comma = list.Find(',', start)) {
    out.push_back(list.Mid(start, comma - start));
    start = comma + 1;
  }
  return out;
}

}  // namespace

// ---- design dialog (428) ------------------------------------------------------------------

CFlowDesignDlg::CFlowDesignDlg(QWidget* parent) : CDialog(IDD_FLOW_DESIGN, parent) {
  setWindowTitle(WorkflowText(IDD_FLOW_DESIGN, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  // One number is both the key of the label text and the control id that DoDataExchange uses, so
  // the two change together.
  form->addRow(WorkflowText(IDD_FLOW_DESIGN, 1018), MakeLineEdit(1018));
  form->addRow(WorkflowText(IDD_FLOW_DESIGN, 1158), MakeEditableCombo(1158));
  auto* steps = MakeListBox(1216);
  auto* row = MakeQtChild<QHBoxLayout>();
  row->addWidget(Labelled(WorkflowText(IDD_FLOW_DESIGN, 1216), steps), 1);
  auto* buttons = MakeQtChild<QVBoxLayout>();
  connect(AddButton(buttons, 1182, WorkflowText(IDD_FLOW_DESIGN, 1182)), &QPushButton::clicked, this,
          [this] { OnAddStep(); });
  connect(AddButton(buttons, 1183, WorkflowText(IDD_FLOW_DESIGN, 1183)), &QPushButton::clicked, this,
          [this] { OnEditStep(); });
  connect(AddButton(buttons, 1184, WorkflowText(IDD_FLOW_DESIGN, 1184)), &QPushButton::clicked, this,
          [this] { OnDeleteStep(); });
  buttons->addStretch(1);
  row->addLayout(buttons);
  layout->addLayout(row, 1);
  auto* remarks = MakeMultiLineEdit(1079);
  remarks->setMaximumHeight(60);
  layout->addWidget(Labelled(WorkflowText(IDD_FLOW_DESIGN, 1079), remarks));
  layout->addWidget(CreateOkCancelButtons());
  connect(steps, &QListWidget::itemDoubleClicked, this, [this] { OnEditStep(); });
  resize(380, 360);
}

BOOL CFlowDesignDlg::OnInitDialog() {
  auto* tables = GetDlgItem<QComboBox>(1158);
  tables->clear();
  // Without a database the box offers no names, but it is editable and a table name can still be
  // typed.
  if (m_designDatabase != nullptr) {
    for (const CString& name : m_designDatabase->TableNamesToRead()) tables->addItem(ToQString(name));
  }
  auto* steps = GetDlgItem<QListWidget>(1216);
  steps->clear();
  // Rows are added in step order; OnEditStep and OnDeleteStep use the row number as the index into
  // m_designSteps.
  for (int i = 0; i < m_designSteps.GetItemCount(); ++i) steps->addItem(ToQString(m_designSteps.GetItemName(i)));
  return CDialog::OnInitDialog();
}

void CFlowDesignDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1018, m_flowName);
  DDX_Text(dx, 1158, m_linkedTable);
  DDX_Text(dx, 1079, m_remarks);
}

void CFlowDesignDlg::OnOK() {
  // The checks below work on the fields, so the controls are read first. Each refusal returns
  // without EndDialog, which leaves the dialog open with the input intact.
  if (!UpdateData(TRUE)) return;
  if (m_flowName.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_FLOW_NAME, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The instance table keeps a name in fewer characters than the others: a longer one
  // would leave the flow's instances unstored.
  if (!CFlowStore::IsFlowNameStorable(m_flowName)) {
    CString text;
    // The string-table text is itself the format, so it must keep a placeholder that fits the
    // limit passed here.
    text.Format(LoadResString(IDS_FLOW_NAME_TOO_LONG).GetString(), CFlowStore::kMaxFlowNameChars);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

void CFlowDesignDlg::OnAddStep() {
  // Brings the table name as it now stands in the box into m_linkedTable, which the step dialog
  // needs for its conditions.
  if (!UpdateData(TRUE)) return;
  CFlowStepDlg dlg(this);
  dlg.m_stepTable = m_linkedTable;
  dlg.m_stepDatabase = m_designDatabase;
  // Lent so that the step dialog can offer the names of the other steps as targets; the new step
  // joins them only after OK.
  dlg.m_stepMachine = &m_designSteps;
  if (dlg.DoModal() != IDOK) return;
  auto step = std::make_unique<CFlowItem>();
  dlg.SaveStep(*step, TRUE);
  // The row is added first because the move below empties the pointer. Both additions go to the
  // end, which keeps rows and steps aligned.
  GetDlgItem<QListWidget>(1216)->addItem(ToQString(step->m_name));
  m_designSteps.Append(std::move(step));
}

void CFlowDesignDlg::OnEditStep() {
  auto* steps = GetDlgItem<QListWidget>(1216);
  const int row = steps->currentRow();
  // The row is tested before currentItem() is used, since that is null when no row is current.
  CFlowItem* step = row >= 0 && steps->currentItem()->isSelected() ? m_designSteps.GetItem(row) : nullptr;
  if (step == nullptr || !UpdateData(TRUE)) return;
  CFlowStepDlg dlg(this);
  dlg.m_stepTable = m_linkedTable;
  dlg.m_stepDatabase = m_designDatabase;
  dlg.m_stepMachine = &m_designSteps;
  // Has to come before DoModal: OnInitDialog derives the answer targets, the notify choice and the
  // condition rows from the loaded fields.
  dlg.LoadStep(*step);
  if (dlg.DoModal() != IDOK) return;
  // A copy, because SaveStep may overwrite the name it is compared with.
  const CString before = step->m_name;
  dlg.SaveStep(*step, FALSE);
  if (step->m_name != before) steps->item(row)->setText(ToQString(step->m_name));
}

void CFlowDesignDlg::OnDeleteStep() {
  auto* steps = GetDlgItem<QListWidget>(1216);
  const int row = steps->currentRow();
  // The question comes last, so it is asked only when there is a highlighted step to delete.
  if (row < 0 || !steps->currentItem()->isSelected() || !AskDelete()) return;
  // The saved row number serves both removals; taking the item out of the list can make another
  // row current.
  m_designSteps.RemoveItem(row);
  std::unique_ptr<QListWidgetItem> taken(steps->takeItem(row));  // out of the list: ours to free
}

BOOL DesignFlow(CFlowMachine& flow, CODatabase* database, QWidget* parent) {
  CFlowDesignDlg dlg(parent);
  dlg.m_designDatabase = database;
  dlg.m_flowName = flow.m_name;
  dlg.m_linkedTable = flow.m_tableName;
  for (int i = 0; i < flow.GetItemCount(); ++i) dlg.m_designSteps.Append(flow.GetItem(i)->Clone());
  if (dlg.DoModal() != IDOK) return FALSE;
  // The steps are replaced as a whole, not merged, so CFlowItem pointers taken from the flow
  // before the call no longer belong to it after OK.
  flow.RemoveAllItems();
  flow.m_name = dlg.m_flowName;
  flow.m_tableName = dlg.m_linkedTable;
  for (int i = 0; i < dlg.m_designSteps.GetItemCount(); ++i) flow.Append(dlg.m_designSteps.GetItem(i)->Clone());
  return TRUE;
}

// ---- step dialog (429) --------------------------------------------------------------------

CFlowStepDlg::CFlowStepDlg(QWidget* parent) : CDialog(IDD_FLOW_STEP, parent) {
  setWindowTitle(WorkflowText(IDD_FLOW_STEP, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);

  auto* top = MakeQtChild<QHBoxLayout>();
  top->addWidget(MakeQtChild<QLabel>(WorkflowText(IDD_FLOW_STEP, 1018)));
  top->addWidget(MakeLineEdit(1018), 1);
  auto* end = MakeQtChild<QCheckBox>(WorkflowText(IDD_FLOW_STEP, 1228));
  SetControlId(end, 1228);
  top->addWidget(end);
  layout->addLayout(top);

  auto* kinds = MakeQtChild<QGroupBox>(WorkflowText(IDD_FLOW_STEP, "kind"));
  auto* kindRow = MakeQtChild<QHBoxLayout>(kinds);
  // The group keeps the four types exclusive. When m_stepKind matches none of them no button is
  // checked, and OnOK refuses until one is.
  auto* group = MakeQtChild<QButtonGroup>(this);
  for (UINT id = 1014; id <= 1017; ++id) {
    auto* radio = MakeQtChild<QRadioButton>(WorkflowText(IDD_FLOW_STEP, id));
    SetControlId(radio, id);
    group->addButton(radio);
    kindRow->addWidget(radio);
  }
  layout->addWidget(kinds);
  auto* description = MakeMultiLineEdit(1029);
  description->setMaximumHeight(50);
  layout->addWidget(Labelled(WorkflowText(IDD_FLOW_STEP, 1029), description));

  auto* notify = MakeQtChild<QHBoxLayout>();
  notify->addWidget(MakeQtChild<QLabel>(WorkflowText(IDD_FLOW_STEP, 1218)));
  auto* choice = MakeQtChild<QComboBox>();
  SetControlId(choice, 1218);
  for (const char* key : {"none", "applicant", "all", "named"}) choice->addItem(WorkflowText(IDD_FLOW_STEP, key));
  notify->addWidget(choice);
  // Read-only because the text is a list with keywords and commas that OnChooseNamed writes.
  notify->addWidget(MakeLineEdit(1052, true), 1);
  connect(AddButton(notify, 1182, WorkflowText(IDD_FLOW_STEP, 1182)), &QPushButton::clicked, this,
          [this] { OnChooseNamed(); });
  layout->addLayout(notify);
  // The activated signal comes only from a choice by the user. Setting the index in OnInitDialog
  // does not raise it, so opening a step does not run OnNotifyChoice over the loaded target.
  connect(choice, &QComboBox::activated, this, [this](int index) { OnNotifyChoice(index); });

  auto* manual = MakeQtChild<QGroupBox>(WorkflowText(IDD_FLOW_STEP, "manual"));
  auto* manualGrid = MakeQtChild<QGridLayout>(manual);
  int cell = 0;
  for (UINT id : {1222u, 1223u, 1224u, 1225u}) {
    // Two label and box pairs share a grid row: cell 1 (1223) lands in row 0, columns 2 and 3, and
    // cell 2 (1224) in row 1, columns 0 and 1.
    manualGrid->addWidget(MakeQtChild<QLabel>(WorkflowText(IDD_FLOW_STEP, id)), cell / 2, (cell % 2) * 2);
    manualGrid->addWidget(MakeEditableCombo(id), cell / 2, (cell % 2) * 2 + 1);
    ++cell;
  }
  layout->addWidget(manual);

  auto* conditions = MakeQtChild<QGroupBox>(WorkflowText(IDD_FLOW_STEP, "condition"));
  auto* conditionRow = MakeQtChild<QHBoxLayout>(conditions);
  auto* list = MakeReportList(1220, IDS_CONDITION_TITLES, {162, 108});
  list->setMinimumHeight(80);
  conditionRow->addWidget(list, 1);
  auto* conditionButtons = MakeQtChild<QVBoxLayout>();
  connect(AddButton(conditionButtons, 1183, WorkflowText(IDD_FLOW_STEP, 1183)), &QPushButton::clicked, this,
          [this] { OnAddCondition(); });
  connect(AddButton(conditionButtons, 1184, WorkflowText(IDD_FLOW_STEP, 1184)), &QPushButton::clicked, this,
          [this] { OnEditCondition(); });
  connect(AddButton(conditionButtons, 1185, WorkflowText(IDD_FLOW_STEP, 1185)), &QPushButton::clicked, this,
          [this] { OnDeleteCondition(); });
  conditionButtons->addStretch(1);
  conditionRow->addLayout(conditionButtons);
  layout->addWidget(conditions, 1);
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditCondition(); });

  auto* other = MakeQtChild<QGroupBox>(WorkflowText(IDD_FLOW_STEP, "other"));
  auto* otherRow = MakeQtChild<QHBoxLayout>(other);
  for (UINT id : {1227u, 1226u}) {
    otherRow->addWidget(MakeQtChild<QLabel>(WorkflowText(IDD_FLOW_STEP, id)));
    otherRow->addWidget(MakeEditableCombo(id), 1);
  }
  layout->addWidget(other);
  layout->addWidget(CreateOkCancelButtons());
  resize(460, 520);
}

void CFlowStepDlg::LoadStep(const CFlowItem& step) {
  m_stepName = step.m_name;
  m_stepDescription = step.m_description;
  m_stepKind = step.m_stepType;
  m_stepAnswers = step.m_answerTargets;
  // The step has one handler field but the dialog two boxes for it. The step type decides which
  // box receives it; for types other than ManualJudge and Other both stay empty.
  m_approver = step.m_stepType == "ManualJudge" ? step.m_handler : CString();
  m_stepNotify = step.m_notifyTargets;
  m_endStepBox = step.m_endStep;
  m_otherTargetBox = step.m_otherTarget;
  m_otherHandler = step.m_stepType == "Other" ? step.m_handler : CString();
  m_stepConditions.RemoveAll();
  // Copied entry by entry into the dialog's own map, so adding or deleting conditions does not
  // touch the step before SaveStep.
  step.m_conditions.ForEach([this](const CString& key, const CString& value) { m_stepConditions.SetAt(key, value); });
}

void CFlowStepDlg::SaveStep(CFlowItem& step, BOOL isNew) const {
  if (isNew || step.m_name != m_stepName) step.m_name = m_stepName;
  step.m_description = m_stepDescription;
  step.m_stepType = m_stepKind;
  step.m_answerTargets = m_stepAnswers;
  step.m_handler = m_approver;
  // The approver written above is replaced for this type only: with approver A and other handler
  // B, an Other step stores B and a ManualJudge step stores A.
  if (m_stepKind.CompareNoCase("Other") == 0) step.m_handler = m_otherHandler;
  step.m_notifyTargets = m_stepNotify;
  step.m_endStep = m_endStepBox;
  step.m_otherTarget = m_otherTargetBox;
  // Emptied first, or conditions deleted in the dialog would survive in the step.
  step.m_conditions.RemoveAll();
  m_stepConditions.ForEach([&step](const CString& key, const CString& value) { step.m_conditions.SetAt(key, value); });
}

BOOL CFlowStepDlg::OnInitDialog() {
  // Remembers the name the step had on opening, by which it is left out of its own target choices
  // below.
  m_openedName = m_stepName;
  for (UINT id = 1014; id <= 1017; ++id) {
    GetDlgItem<QRadioButton>(id)->setChecked(m_stepKind == kStepKinds[id - 1014]);
  }
  // Answers are told apart by position: agree, disagree, study. A shorter array leaves the
  // remaining targets unchanged.
  if (!m_stepAnswers.empty()) m_agreeTarget = m_stepAnswers[0];
  if (m_stepAnswers.size() > 1) m_disagreeTarget = m_stepAnswers[1];
  if (m_stepAnswers.size() > 2) m_studyTarget = m_stepAnswers[2];
  // Whatever is neither empty nor a single keyword counts as a named list: "applicant" selects the
  // applicant entry, while "Applicant," with its comma stays a list.
  int choice = kNamed;
  if (m_stepNotify.IsEmpty()) {
    choice = kNobody;
  } else if (m_stepNotify.CompareNoCase(kApplicant) == 0) {
    choice = kTheApplicant;
  } else if (m_stepNotify.CompareNoCase(kAll) == 0) {
    choice = kEverybody;
  } else {
    m_namedList = m_stepNotify;
  }
  GetDlgItem<QComboBox>(1218)->setCurrentIndex(choice);
  if (m_stepDatabase != nullptr) {
    const CStringArray people = FlowHandlerChoices(m_stepDatabase);
    FillCombo(GetDlgItem<QComboBox>(1225), people);
    FillCombo(GetDlgItem<QComboBox>(1227), people);
  }
  if (m_stepMachine != nullptr) {
    const CStringArray targets = OtherStepNames(m_stepMachine, m_openedName);
    // These four boxes take step names; 1225 and 1227 take the handler choices filled in above.
    for (UINT id : {1222u, 1223u, 1224u, 1226u}) FillCombo(GetDlgItem<QComboBox>(id), targets);
  }
  FillConditionList();
  return CDialog::OnInitDialog();
}

void CFlowStepDlg::FillConditionList() {
  auto* list = GetDlgItem<QTreeWidget>(1220);
  list->clear();
  // An item constructed with the list as its parent is appended as the last row and owned by the
  // list, so no separate call adds it.
  m_stepConditions.ForEach([list](const CString& condition, const CString& target) {
    SetRowTexts(MakeQtChild<QTreeWidgetItem>(list), {condition, target});
  });
}

void CFlowStepDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1018, m_stepName);
  DDX_Check(dx, 1228, m_endStepBox);
  DDX_Text(dx, 1029, m_stepDescription);
  DDX_Text(dx, 1052, m_namedList);
  DDX_Text(dx, 1222, m_agreeTarget);
  DDX_Text(dx, 1223, m_disagreeTarget);
  DDX_Text(dx, 1224, m_studyTarget);
  DDX_Text(dx, 1225, m_approver);
  DDX_Text(dx, 1227, m_otherHandler);
  DDX_Text(dx, 1226, m_otherTargetBox);
  // The radio buttons are only read here. OnInitDialog sets them, so passing fields to the
  // controls leaves the chosen type alone.
  if (dx->m_bSaveAndValidate) {
    // Emptied first so that no checked button yields an empty type, which OnOK rejects.
    m_stepKind.Empty();
    for (UINT id = 1014; id <= 1017; ++id) {
      if (GetDlgItem<QRadioButton>(id)->isChecked()) m_stepKind = kStepKinds[id - 1014];
    }
  }
}

void CFlowStepDlg::OnNotifyChoice(int index) {
  switch (index) {
    case kNobody:
      m_stepNotify.Empty();
      m_namedList.Empty();
      // The control is cleared along with the field; otherwise the next UpdateData(TRUE) would
      // read the old names back. The other choices leave the names in place, ready for a return to
      // the named list.
      GetDlgItem<QLineEdit>(1052)->clear();
      break;
    case kTheApplicant: m_stepNotify = kApplicant; break;
    case kEverybody: m_stepNotify = kAll; break;
    default: m_stepNotify.Empty(); break;  // taken from the named list at OK
  }
}

void CFlowStepDlg::OnChooseNamed() {
  const CString applicant = LoadResString(IDS_APPLICANT);
  const CString applicantHead = LoadResString(IDS_APPLICANT_HEAD);
  CListSelectDlg chooser(this);
  chooser.m_requireHighlight = FALSE;
  // The chooser works with display texts. The keywords in the stored list are translated to them
  // before it opens and back again after OK.
  chooser.m_candidates = {applicant, applicantHead};
  if (m_stepDatabase != nullptr) {
    const CString suffix = LoadResString(IDS_HEAD_SUFFIX);
    for (const auto& department : m_stepDatabase->m_departments)
      chooser.m_candidates.push_back(department->m_name + suffix);
    for (const auto& user : m_stepDatabase->m_users) chooser.m_candidates.push_back(user->m_name);
  }
  // The entries read as the flow reads them when it notifies: the two keywords in any case.
  for (const CString& entry : CommaEntries(m_namedList)) {
    if (entry.CompareNoCase(kApplicant) == 0) {
      // Several spellings of the keyword, such as "Applicant" and "applicant", end up as one
      // checked entry.
      AppendUniqueNoCase(chooser.m_checked, applicant);
    } else if (entry.CompareNoCase(kDepCharge) == 0) {
      chooser.m_checked.push_back(applicantHead);
    } else {
      chooser.m_checked.push_back(entry);
    }
  }
  if (chooser.DoModal() != IDOK) return;
  m_namedList.Empty();
  // Checking the applicant, the applicant's head and an entry "clerk", in that order, gives
  // "Applicant,DepCharge,clerk,".
  for (const CString& entry : chooser.m_checked) {
    if (entry.CompareNoCase(applicant) == 0) {
      m_namedList += kApplicant;
    } else if (entry.CompareNoCase(applicantHead) == 0) {
      m_namedList += kDepCharge;
    } else {
      m_namedList += entry;
    }
    // The comma follows the last entry too, because CommaEntries ignores text that no comma ends.
    m_namedList += ",";
  }
  // The control must show the new list at once, since the next UpdateData(TRUE) takes m_namedList
  // from it.
  GetDlgItem<QLineEdit>(1052)->setText(ToQString(m_namedList));
}

COTableDef* CFlowStepDlg::LinkedTable() const {
  COTableDef* table = m_stepDatabase != nullptr ? m_stepDatabase->FindTable(m_stepTable) : nullptr;
  // The message is shown here for a null database and an unknown table alike, so callers simply
  // return on nullptr.
  if (table == nullptr) AfxMessageBox(IDS_NO_FLOW_TABLE, MB_OK | MB_ICONEXCLAMATION);
  return table;
}

void CFlowStepDlg::OnAddCondition() {
  // Makes m_stepName the name now in the box, which is then excluded from the condition's targets.
  if (!UpdateData(TRUE)) return;
  COTableDef* table = LinkedTable();
  if (table == nullptr) return;
  CConditionFlowDlg dlg(this);
  dlg.m_conditionTable = table;
  dlg.m_conditionMachine = m_stepMachine;
  dlg.m_excludedStep = m_stepName;
  if (dlg.DoModal() != IDOK) return;
  auto* list = GetDlgItem<QTreeWidget>(1220);
  // A condition written again keeps its one entry (and row) with the later target.
  if (m_stepConditions.PLookup(dlg.m_conditionText) != nullptr) {
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      if (FromQString(list->topLevelItem(row)->text(0)) == dlg.m_conditionText)
        SetRowTexts(list->topLevelItem(row), {dlg.m_conditionText, dlg.m_conditionTarget});
    }
  } else {
    SetRowTexts(MakeQtChild<QTreeWidgetItem>(list), {dlg.m_conditionText, dlg.m_conditionTarget});
  }
  // Stored only after the lookup above: the other way round the condition would always be found
  // and a new one would never get its row.
  m_stepConditions.SetAt(dlg.m_conditionText, dlg.m_conditionTarget);
}

void CFlowStepDlg::OnEditCondition() {
  auto* list = GetDlgItem<QTreeWidget>(1220);
  const int row = HighlightedRow(list);
  if (row < 0 || !UpdateData(TRUE)) return;
  COTableDef* table = LinkedTable();
  if (table == nullptr) return;
  // The item is held by pointer because its row number can change below: if row 3 is edited and
  // row 1 removed, the item is then at row 2.
  QTreeWidgetItem* item = list->topLevelItem(row);
  const CString old = FromQString(item->text(0));
  CConditionFlowDlg dlg(this);
  dlg.m_conditionTable = table;
  dlg.m_conditionMachine = m_stepMachine;
  dlg.m_excludedStep = m_stepName;
  dlg.m_conditionText = old;
  dlg.m_conditionTarget = FromQString(item->text(1));
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_conditionText != old) {
    // The condition text is the map's key, so a changed text means a new entry and the old one has
    // to go.
    m_stepConditions.RemoveKey(old);
    // Another row of the new text goes: the map holds the condition once.
    for (int other = list->topLevelItemCount() - 1; other >= 0; --other) {
      if (other != row && FromQString(list->topLevelItem(other)->text(0)) == dlg.m_conditionText)
        RemoveRow(list, other);
    }
  }
  m_stepConditions.SetAt(dlg.m_conditionText, dlg.m_conditionTarget);
  SetRowTexts(item, {dlg.m_conditionText, dlg.m_conditionTarget});
}

void CFlowStepDlg::OnDeleteCondition() {
  auto* list = GetDlgItem<QTreeWidget>(1220);
  const int row = HighlightedRow(list);
  if (row < 0) return;
  // The key is read from the row, so this has to happen before RemoveRow frees it.
  m_stepConditions.RemoveKey(FromQString(list->topLevelItem(row)->text(0)));
  RemoveRow(list, row);
}

void CFlowStepDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_stepName.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (m_stepKind.IsEmpty()) {
    AfxMessageBox(IDS_CHOOSE_STEP_TYPE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // All three are stored even when empty, so positions hold: a disagree target "Back" alone gives
  // {"", "Back", ""}, and OnInitDialog finds it at index 1.
  m_stepAnswers = {m_agreeTarget, m_disagreeTarget, m_studyTarget};
  // For the other choices m_stepNotify is already up to date from loading or from OnNotifyChoice.
  // An empty named list is stored as an empty target and reopens as the choice for nobody.
  if (GetDlgItem<QComboBox>(1218)->currentIndex() == kNamed) m_stepNotify = m_namedList;
  EndDialog(IDOK);
}

// ---- condition dialog (432) ---------------------------------------------------------------

CConditionFlowDlg::CConditionFlowDlg(QWidget* parent) : CDialog(IDD_CONDITION_FLOW, parent) {
  setWindowTitle(WorkflowText(IDD_CONDITION_FLOW, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  row->addWidget(Labelled(WorkflowText(IDD_CONDITION_FLOW, 1079), MakeMultiLineEdit(1079)), 1);
  auto* build = MakeQtChild<QVBoxLayout>();
  connect(AddButton(build, 1532, WorkflowText(IDD_CONDITION_FLOW, 1532)), &QPushButton::clicked, this,
          [this] { OnBuildFormula(); });
  build->addStretch(1);
  row->addLayout(build);
  layout->addLayout(row, 1);
  auto* form = MakeQtChild<QFormLayout>();
  // Control ids count per dialog: 1227 is the target here but the handler box in the step dialog.
  form->addRow(WorkflowText(IDD_CONDITION_FLOW, 1227), MakeEditableCombo(1227));
  layout->addLayout(form);
  layout->addWidget(CreateOkCancelButtons());
  resize(340, 220);
}

BOOL CConditionFlowDlg::OnInitDialog() {
  FillCombo(GetDlgItem<QComboBox>(1227), OtherStepNames(m_conditionMachine, m_excludedStep));
  return CDialog::OnInitDialog();
}

void CConditionFlowDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1079, m_conditionText);
  DDX_Text(dx, 1227, m_conditionTarget);
}

void CConditionFlowDlg::OnBuildFormula() {
  // Both fields are read first because UpdateData(FALSE) below writes both back; a target typed
  // before the builder opened would otherwise be lost.
  if (!UpdateData(TRUE)) return;
  CFormulaBuilderDlg builder(this);
  builder.m_strPrompt = LoadResString(IDS_ENTER_TARGET);
  builder.m_pTableDef = m_conditionTable;
  builder.m_pDatabase = m_conditionTable != nullptr ? m_conditionTable->GetDatabase() : nullptr;
  builder.m_strFormula = m_conditionText;
  if (builder.DoModal() != IDOK) return;
  m_conditionText = builder.m_strFormula;
  UpdateData(FALSE);
}

void CConditionFlowDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The text becomes the key and the target the value of the step's condition map, so neither may
  // be empty.
  if (m_conditionText.IsEmpty() || m_conditionTarget.IsEmpty()) {
    AfxMessageBox(IDS_FILL_IN_ALL, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}
