// The flow design dialogs: the template's name and steps, one step, one condition.

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "platform/ui/tests/modal_script.h"
#include "workflow/flow_design_dlg.h"
#include "workflow/judge_opinion_dlg.h"
#include "workflow/tests/workflow_fixture.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

namespace {

using FlowDesignTest = WorkflowTest;

// 申请者 and 申请者部门负责人, code page 936.
#define TV_APPLICANT "\xC9\xEA\xC7\xEB\xD5\xDF"
// Adjacent literals are joined by the compiler, so this is the applicant's text followed by the
// further characters.
#define TV_APPLICANT_HEAD TV_APPLICANT "\xB2\xBF\xC3\xC5\xB8\xBA\xD4\xF0\xC8\xCB"

// Finds a control by its object name, which is the decimal id, and fills it according to its kind.
// A control of another kind is left as it is. The ASSERT leaves only this helper, so the calling
// script goes on after a failure.
void SetText(QDialog* dialog, UINT id, const CString& text) {
  QWidget* w = dialog->findChild<QWidget*>(QString::number(id));
  ASSERT_NE(w, nullptr) << id;
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(ToQString(text));
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->setPlainText(ToQString(text));
  if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setEditText(ToQString(text));
}

// Returns the entries offered in the drop-down list, not the text in the edit field. The id must
// belong to a combo box, as the pointer is used unchecked.
CStringArray ComboItems(QDialog* dialog, UINT id) {
  auto* combo = dialog->findChild<QComboBox*>(QString::number(id));
  CStringArray out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(FromQString(combo->itemText(i)));
  return out;
}

// Sets nothing but the names and leaves the other members at their defaults. Names may repeat,
// which the test of offered targets relies on.
std::unique_ptr<CFlowMachine> Steps(std::initializer_list<const char*> names) {
  auto steps = std::make_unique<CFlowMachine>();
  for (const char* name : names) {
    auto step = std::make_unique<CFlowItem>();
    step->m_name = name;
    steps->Append(std::move(step));
  }
  return steps;
}

// Dialogs are modal, so a script for one has to be registered before the call that opens it. The
// step dialog's script is therefore nested in that of the design dialog and runs inside the Click
// that opens it.
TEST_F(FlowDesignTest, TheDesignNeedsAStorableNameAndHandsBackItsSteps) {
  CFlowMachine flow;
  flow.m_name = "old";
  auto first = std::make_unique<CFlowItem>();
  first->m_name = "first";
  flow.Append(std::move(first));
  // Added through the step dialog: a notification of everybody.
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) {
    auto* tables = dialog->findChild<QComboBox*>("1158");
    EXPECT_EQ(FromQString(tables->itemText(0)), "Orders");
    EXPECT_EQ(Entries(dialog->findChild<QListWidget*>("1216")), CStringArray{"first"});
    WhenDialogShows(IDD_FLOW_STEP, [](QDialog* step) {
      SetText(step, 1018, "tell");
      step->findChild<QRadioButton*>("1016")->setChecked(true);
      auto* choice = step->findChild<QComboBox*>("1218");
      choice->setCurrentIndex(2);
      // Setting the index in code does not emit activated, which Qt sends only for a choice made
      // by the user. Emitting it by hand runs the dialog's reaction to that choice; index 2 ends
      // up as the target "All".
      emit choice->activated(2);
      step->accept();
    });
    Click(dialog, 1182);
    // Click returns only once the step dialog has closed, so the new step is already in the list.
    EXPECT_EQ(Entries(dialog->findChild<QListWidget*>("1216")), (CStringArray{"first", "tell"}));
    SetText(dialog, 1018, "");
    dialog->accept();  // refused: no name
    CString tooLong;
    // Builds 51 characters, one more than the 50 that the message names as the limit.
    for (int i = 0; i < 51; ++i) tooLong += "x";
    SetText(dialog, 1018, tooLong);
    dialog->accept();  // refused: longer than the store keeps
    SetText(dialog, 1018, "approval");
    SetText(dialog, 1158, "Orders");
    dialog->accept();
  });
  ASSERT_TRUE(DesignFlow(flow, m_doc.get(), nullptr));
  // Two refusals, two messages: the empty name first, then the long one. The third accept passes
  // and adds none.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], Text(IDS_ENTER_FLOW_NAME));
  EXPECT_NE(Messages()[1].Find("50"), -1);
  EXPECT_EQ(flow.m_name, "approval");
  EXPECT_EQ(flow.m_tableName, "Orders");
  ASSERT_EQ(flow.GetItemCount(), 2);
  EXPECT_EQ(flow.GetItem(1)->m_stepType, "Notify");
  EXPECT_EQ(flow.GetItem(1)->m_notifyTargets, "All");
  // A step from the dialog has three answer targets, empty ones included, even when its type is
  // Notify and asks for no answer.
  EXPECT_EQ(flow.GetItem(1)->m_answerTargets, (CStringArray{"", "", ""}));

  // Cancel hands nothing back.
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) {
    Highlight(dialog->findChild<QListWidget*>("1216"), "first");
    Click(dialog, 1184);  // deleted after the question
    dialog->reject();
  });
  EXPECT_FALSE(DesignFlow(flow, m_doc.get(), nullptr));
  // The step was deleted in the dialog, yet the flow still has both. The dialog's changes reach
  // the caller's flow only on OK.
  EXPECT_EQ(flow.GetItemCount(), 2);
}

// A flow is made from its start, as it runs: the first step leads to a step not made yet,
// typed by name, and the next step's name box offers that name. The first step stays
// where the flow starts.
TEST_F(FlowDesignTest, AFlowIsMadeFromItsStartNamingTheStepsStillToBeMade) {
  CFlowMachine flow;
  QStringList offered;
  // The names offered are collected through a reference while the dialogs run and checked after
  // DesignFlow has returned.
  WhenDialogShows(IDD_FLOW_DESIGN, [&offered](QDialog* dialog) {
    SetText(dialog, 1018, "purchase");
    SetText(dialog, 1158, "Orders");
    WhenDialogShows(IDD_FLOW_STEP, [](QDialog* step) {
      SetText(step, 1018, "check");
      step->findChild<QRadioButton*>("1014")->setChecked(true);
      EXPECT_EQ(ComboItems(step, 1222), CStringArray{}) << "no step is made yet";
      // Controls 1222 to 1224 hold the three answer targets and 1225 the handler. The target need
      // not be an existing step, so a flow can be made from its start onwards.
      SetText(step, 1222, "tell");  // accepted as typed
      SetText(step, 1223, "tell");
      SetText(step, 1225, "bob");
      SaveScreenshot(step, "flow_step_first.png");
      step->accept();
    });
    Click(dialog, 1182);
    WhenDialogShows(IDD_FLOW_STEP, [&offered](QDialog* step) {
      auto* name = step->findChild<QLineEdit*>("1018");
      // Ends the script if the name box has no completer, since the next line goes through it to
      // the model.
      ASSERT_NE(name->completer(), nullptr);
      QAbstractItemModel* model = name->completer()->model();
      for (int row = 0; row < model->rowCount(); ++row) offered << model->index(row, 0).data().toString();
      SetText(step, 1018, "tell");
      step->findChild<QRadioButton*>("1016")->setChecked(true);
      step->findChild<QCheckBox*>("1228")->setChecked(true);
      step->accept();
    });
    Click(dialog, 1182);
    dialog->accept();
  });
  ASSERT_TRUE(DesignFlow(flow, m_doc.get(), nullptr));
  // "tell" was named as a target twice but is offered once, and "check" is not offered because
  // that step has been made.
  EXPECT_EQ(offered, QStringList{QStringLiteral("tell")});
  ASSERT_EQ(flow.GetItemCount(), 2);
  EXPECT_EQ(flow.GetItemName(0), "check") << "the flow starts where it was made first";
  EXPECT_EQ(flow.GetItem(0)->m_answerTargets, (CStringArray{"tell", "tell", ""}));
  EXPECT_EQ(flow.GetItemName(1), "tell");
  EXPECT_TRUE(StepNamesNotMade(&flow).empty()) << "every step led to is made";
}

TEST_F(FlowDesignTest, AStepOpensAsSavedAndNeedsANameAndAType) {
  // Two steps are called "judge", like the step being edited. Both must be missing from the
  // targets, which leaves "tell" and "file".
  std::unique_ptr<CFlowMachine> steps = Steps({"judge", "tell", "judge", "file"});
  CFlowItem step;
  step.m_name = "judge";
  step.m_stepType = "ManualJudge";
  step.m_handler = "Sales\xB8\xBA\xD4\xF0\xC8\xCB";
  // Only two targets are given. The third box must then open empty, and saving fills the list up
  // to three.
  step.m_answerTargets = {"tell", "file"};
  step.m_notifyTargets = "Applicant,bob,";
  step.m_endStep = 1;
  CFlowStepDlg dlg;
  dlg.m_stepDatabase = m_doc.get();
  dlg.m_stepMachine = steps.get();
  dlg.m_stepTable = "Orders";
  // Loading comes before the dialog runs: the members it sets are what the controls show when the
  // dialog opens.
  dlg.LoadStep(step);
  int result = RunModal(dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(1014)->isChecked());
    EXPECT_TRUE(dlg.GetDlgItem<QCheckBox>(1228)->isChecked());
    EXPECT_EQ(FromQString(dlg.GetDlgItem<QComboBox>(1222)->currentText()), "tell");
    EXPECT_EQ(FromQString(dlg.GetDlgItem<QComboBox>(1223)->currentText()), "file");
    EXPECT_EQ(FromQString(dlg.GetDlgItem<QComboBox>(1224)->currentText()), "");
    // "Applicant,bob," is a list of named people, which is entry 3 of this choice, and the list
    // itself appears in box 1052.
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(1218)->currentIndex(), 3);
    EXPECT_EQ(FromQString(dlg.GetDlgItem<QLineEdit>(1052)->text()), "Applicant,bob,");
    SaveScreenshot(&dlg, "flow_step.png");
    // The step itself is offered as no target, nor is another step of its name.
    EXPECT_EQ(ComboItems(&dlg, 1222), (CStringArray{"tell", "file"}));
    EXPECT_EQ(ComboItems(&dlg, 1225),
              (CStringArray{TV_APPLICANT_HEAD, "Sales\xB8\xBA\xD4\xF0\xC8\xCB", "Admin", "ann", "bob"}));
    SetText(&dlg, 1018, "");
    // Refused for lack of a name. The dialog stays open, so the script can correct the name and
    // accept again.
    dlg.accept();
    SetText(&dlg, 1018, "judge again");
    dlg.GetDlgItem<QRadioButton>(1017)->setChecked(true);
    SetText(&dlg, 1227, "ann");
    SetText(&dlg, 1226, "file");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  CFlowStepDlg untyped;
  untyped.m_stepName = "x";
  // Here the script ends after the refused accept, and RunModal reports a dialog that was never
  // accepted as IDCANCEL.
  EXPECT_EQ(RunModal(untyped, [&] { untyped.accept(); }), IDCANCEL);
  EXPECT_EQ(Messages(), (std::vector<CString>{Text(IDS_ENTER_NAME), Text(IDS_CHOOSE_STEP_TYPE)}));
  dlg.SaveStep(step, FALSE);
  EXPECT_EQ(step.m_name, "judge again");
  EXPECT_EQ(step.m_stepType, "Other");
  EXPECT_EQ(step.m_handler, "ann");  // the handler of an "Other" step
  EXPECT_EQ(step.m_otherTarget, "file");
  // The answer targets survive the change of type from ManualJudge to Other, so switching back
  // would not lose them.
  EXPECT_EQ(step.m_answerTargets, (CStringArray{"tell", "file", ""}));
  EXPECT_EQ(step.m_notifyTargets, "Applicant,bob,");
}

// The chooser shows people under their displayed names, while the step stores keywords: the
// applicant's entry becomes "Applicant", a user keeps the name "bob", and each entry ends with a
// comma.
TEST_F(FlowDesignTest, NamedPeopleAreChosenFromTheListAndStoredAsEntries) {
  CFlowStepDlg dlg;
  dlg.m_stepDatabase = m_doc.get();
  dlg.m_stepName = "tell";
  dlg.m_stepKind = "Notify";
  int result = RunModal(dlg, [&] {
    auto* choice = dlg.GetDlgItem<QComboBox>(1218);
    choice->setCurrentIndex(3);
    emit choice->activated(3);
    // The answer must be prepared before the click, as the chooser opens and closes inside it.
    AnswerChooser({TV_APPLICANT, "bob"}, "");
    Click(&dlg, 1182);
    EXPECT_EQ(FromQString(dlg.GetDlgItem<QLineEdit>(1052)->text()), "Applicant,bob,");
    // Opened again, the chooser ticks what the list holds.
    WhenDialogShows(406, [](QDialog* chooser) {
      EXPECT_EQ(Ticked(chooser->findChild<QListWidget*>("1191")), (CStringArray{TV_APPLICANT, "bob"}));
      // Leaving the chooser by reject keeps the list as it was, so this opening only checks the
      // ticks.
      chooser->reject();
    });
    Click(&dlg, 1182);
    // A stored list's keywords in other letter case tick the same entries.
    dlg.m_namedList = "applicant,DEPCHARGE,bob,";
    WhenDialogShows(406, [](QDialog* chooser) {
      EXPECT_EQ(Ticked(chooser->findChild<QListWidget*>("1191")),
                (CStringArray{TV_APPLICANT, TV_APPLICANT_HEAD, "bob"}));
      chooser->reject();
    });
    Click(&dlg, 1182);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // The saved list is the one confirmed in the first chooser. The text put into m_namedList
  // afterwards does not reach m_stepNotify, because that chooser was rejected.
  EXPECT_EQ(dlg.m_stepNotify, "Applicant,bob,");
}

TEST_F(FlowDesignTest, ConditionsNeedTheLinkedTableAndAreKeptOncePerFormula) {
  std::unique_ptr<CFlowMachine> steps = Steps({"check", "big", "small"});
  CFlowStepDlg dlg;
  dlg.m_stepDatabase = m_doc.get();
  dlg.m_stepMachine = steps.get();
  dlg.m_stepName = "check";
  dlg.m_stepKind = "ConJudge";
  // Each call opens the condition dialog once and accepts it twice: first without a target, which
  // is refused with a message, then with one. Every use therefore adds one IDS_FILL_IN_ALL to the
  // messages counted at the end.
  auto addCondition = [&](const char* formula, const char* target) {
    WhenDialogShows(IDD_CONDITION_FLOW, [formula, target](QDialog* condition) {
      // The step being edited, "check", is not offered as the target of its own condition.
      EXPECT_EQ(ComboItems(condition, 1227), (CStringArray{"big", "small"}));
      SetText(condition, 1079, formula);
      condition->accept();  // no target yet: refused
      SetText(condition, 1227, target);
      condition->accept();
    });
    Click(&dlg, 1183);
  };
  int result = RunModal(dlg, [&] {
    // No script is registered for this click, because without a linked table only a message
    // appears and no condition dialog opens.
    Click(&dlg, 1183);  // no linked table
    dlg.m_stepTable = "Orders";
    addCondition("[Amount]>100", "big");
    addCondition("[Amount]>100", "small");  // the same formula: one entry, the later target
    addCondition("[Amount]<=100", "small");
    auto* list = dlg.GetDlgItem<QTreeWidget>(1220);
    EXPECT_EQ(Column(list, 0), (CStringArray{"[Amount]>100", "[Amount]<=100"}));
    // The first row was added with "big" and took "small" when its formula was entered again; its
    // place in the list did not change.
    EXPECT_EQ(Column(list, 1), (CStringArray{"small", "small"}));
    // Editing a formula into another one's text leaves one condition.
    Highlight(list, 0);
    WhenDialogShows(IDD_CONDITION_FLOW, [](QDialog* condition) {
      SetText(condition, 1079, "[Amount]<=100");
      // Row 0 held "[Amount]>100". Giving it the formula of row 1 would make two equal keys, so
      // the two rows become one.
      SetText(condition, 1227, "big");
      condition->accept();
    });
    Click(&dlg, 1184);
    EXPECT_EQ(Column(list, 0), CStringArray{"[Amount]<=100"});
    Highlight(list, 0);
    Click(&dlg, 1185);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    addCondition("1", "big");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // One message for the missing table, then one from each of the four addCondition calls. The edit
  // in between was complete and gave none.
  EXPECT_EQ(Messages(), (std::vector<CString>{Text(IDS_NO_FLOW_TABLE), Text(IDS_FILL_IN_ALL),
                                              Text(IDS_FILL_IN_ALL), Text(IDS_FILL_IN_ALL), Text(IDS_FILL_IN_ALL)}));
  CFlowItem step;
  dlg.SaveStep(step, TRUE);
  // Only the last condition is left: the others were merged and then deleted before OK.
  EXPECT_EQ(step.m_conditions.Entries(), (std::vector<std::pair<CString, CString>>{{"1", "big"}}));
}

}  // namespace

namespace {

// Runs the same script twice, once accepted and once not. The text is changed both times, so the
// second run shows that an edit without OK leaves m_opinion alone.
TEST_F(FlowDesignTest, TheOpinionIsTakenOnOkOnly) {
  for (bool ok : {true, false}) {
    CJudgeOpinionDlg dlg;
    dlg.m_opinion = "from the template";
    int result = RunModal(dlg, [&] {
      auto* edit = dlg.GetDlgItem<QPlainTextEdit>(1029);
      EXPECT_EQ(FromQString(edit->toPlainText()), "from the template");
      edit->setPlainText("agreed\nwith care");
      if (ok) dlg.accept();
    });
    EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
    // The edit control separates lines with "\n"; the opinion is kept with "\r\n", so the line
    // break is converted on OK.
    EXPECT_EQ(dlg.m_opinion, ok ? CString("agreed\r\nwith care") : CString("from the template"));
  }
}

}  // namespace
