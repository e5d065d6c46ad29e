// Trigger editing: a trigger made in the property dialog through the list reaches the
// database and fires; stored names select exactly their own table, never one whose name
// begins with it; OK refuses what is incomplete; alarms change only on their dialog's OK.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/alarm_dlg.h"
#include "tabletools/ops/trigger_results.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/trigger_prop_dlg.h"

namespace {

// Runs the trigger and alarm dialogs from callbacks passed to RunModal, then checks what is left
// in the dialogs' members and in the database. The fixture has four small tables with a text key
// K, T1 related to Stock and T10 to Other. Messages land in m_sink, and answers queued there reply
// to the dialogs' questions. A nested dialog is scripted with WhenDialogShows before the click
// that opens it, because that click returns after the nested dialog has closed.
std::unique_ptr<COTableDef> KeyedTable(const char* name, const char* number) {
  auto t = std::make_unique<COTableDef>(name);
  t->AddField("K", kFieldText, FALSE);
  t->AddField(number, kFieldDouble, FALSE);
  return t;
}

// Keeps the order of the box, so one comparison covers the entries, their order and the absence of
// others; an empty box gives an empty list.
QStringList Entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

class TriggerDialogTest : public ::testing::Test {
 protected:
  // T1 gets one row with key "a" and Qty 5, Stock one row with the same key and Total 100. T10 and
  // Other stay without data. A deletion trigger with "Reduce" must therefore bring Total to 95.
  void SetUp() override {
    // T10 comes first, so a choice by prefix would take it for T1.
    m_db.AddTable(KeyedTable("T10", "Qty"));
    m_db.AddTable(KeyedTable("T1", "Qty"));
    m_db.AddTable(KeyedTable("Stock", "Total"));
    m_db.AddTable(KeyedTable("Other", "Total"));
    // T1 and T10 have the same fields, so it is the relations that tell them apart: a list of
    // related tables made for T10 by mistake would offer Other instead of Stock.
    m_db.AddRelation("T1@K", "Stock@K", FALSE);
    m_db.AddRelation("T10@K", "Other@K", FALSE);
    COTableDef* orders = m_db.FindTable("T1");
    orders->SetCellText("K", 0, "a", 0);
    orders->SetCellDouble("Qty", 0, 5, 0);
    COTableDef* stock = m_db.FindTable("Stock");
    stock->SetCellText("K", 0, "a", 0);
    stock->SetCellDouble("Total", 0, 100, 0);
  }
  // The user chooses entry `text` of box `id` in the property dialog.
  static void Choose(CTriggerPropDlg* dlg, UINT id, const char* text) {
    ::Choose(dlg->GetDlgItem<QComboBox>(id), text);
  }
  // `dlg` over a stored deletion trigger of T1's Qty on Stock's Total giving `result`.
  void DeletionTrigger(CTriggerPropDlg& dlg, const char* result) {
    // Has to be filled in before RunModal, since the scripts expect the boxes to show these names
    // from their first line on. The kind matters for the result box, whose texts depend on it and
    // on the field type.
    dlg.m_pDatabase = &m_db;
    dlg.m_trigger.m_name = "Out";
    dlg.m_trigger.m_kind = kTriggerOnDelete;
    dlg.m_trigger.m_activeTable = "T1";
    dlg.m_trigger.m_activeField = "Qty";
    dlg.m_trigger.m_passiveTable = "Stock";
    dlg.m_trigger.m_passiveField = "Total";
    dlg.m_trigger.m_passiveResult = result;
  }
  CODatabase m_db;
  CRecordingUiSink m_sink;
  // Declared after m_sink: members are built in this order and destroyed in reverse, so the sink
  // exists for the whole life of the scope that points to it.
  CScopedUiSink m_scope{&m_sink};
};

// The outer script runs while the list is open, the inner one while the property dialog is. After
// both have closed, the stored trigger is compared field by field and then fired on real cells.
TEST_F(TriggerDialogTest, ATriggerMadeInTheDialogsIsStoredAndFires) {
  CTriggerListDlg list;
  list.m_pDatabase = &m_db;
  RunModal(list, [&] {
    WhenDialogShows(CTriggerPropDlg::IDD, [this](QDialog* dialog) {
      auto* dlg = static_cast<CTriggerPropDlg*>(dialog);
      // The dialog is still empty, so this OK is refused with the message for the missing name,
      // and the dialog stays open for the steps that follow.
      dlg->accept();
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ENTER_NAME)});
      dlg->GetDlgItem<QLineEdit>(CTriggerPropDlg::kName)->setText("Out");
      Choose(dlg, CTriggerPropDlg::kActiveTable, "T1");
      // Choosing the active table has filled the passive box from the relations, which is why the
      // active side is chosen before the passive one.
      EXPECT_EQ(Entries(dlg->GetDlgItem<QComboBox>(CTriggerPropDlg::kPassiveTable)), QStringList{"Stock"})
          << "only the tables related to exactly T1";
      Choose(dlg, CTriggerPropDlg::kActiveField, "Qty");
      // The kind is chosen before the result because the wording offered there depends on it:
      // "减删除值" belongs to a deletion trigger.
      Choose(dlg, CTriggerPropDlg::kKind, "删除");
      Choose(dlg, CTriggerPropDlg::kPassiveTable, "Stock");
      Choose(dlg, CTriggerPropDlg::kPassiveField, "Total");
      Choose(dlg, CTriggerPropDlg::kResult, "减删除值");
      dlg->accept();
    });
    list.GetDlgItem<QPushButton>(CTriggerListDlg::kAdd)->click();
    EXPECT_EQ(list.GetDlgItem<QTreeWidget>(CTriggerListDlg::kList)->topLevelItemCount(), 1);
    list.accept();
  });
  // An ASSERT, because the next line dereferences the pointer; a null one would bring down the
  // whole test program instead of failing this test.
  ASSERT_NE(m_db.GetTrigger(0), nullptr);
  const COTrigger& trigger = *m_db.GetTrigger(0);
  EXPECT_EQ(trigger.m_name, "Out");
  EXPECT_EQ(trigger.m_kind, kTriggerOnDelete);
  EXPECT_EQ(trigger.m_activeTable, "T1");
  EXPECT_EQ(trigger.m_activeField, "Qty");
  EXPECT_EQ(trigger.m_passiveTable, "Stock");
  EXPECT_EQ(trigger.m_passiveField, "Total");
  // What is stored is a keyword, not the Chinese text that was chosen, so "减删除值" comes back as
  // "Reduce".
  EXPECT_EQ(trigger.m_passiveResult, "Reduce");

  // The T1 row with key "a" leads to the Stock row with the same key, and its Qty is taken off
  // Total: 100 - 5 = 95.
  EXPECT_TRUE(m_db.FireTriggers("T1", 0));
  EXPECT_EQ(m_db.FindTable("Stock")->FindField("Total")->GetCellNumber(0, 0), 95.0);
}

// Opens the dialog over names that exist, then over one that is merely the beginning of existing
// names.
TEST_F(TriggerDialogTest, StoredNamesSelectTheirOwnEntryOrNothing) {
  CTriggerPropDlg dlg;
  DeletionTrigger(dlg, "Add");
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kActiveTable)->currentText(), "T1");
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kPassiveTable)->currentText(), "Stock");
    // The stored keyword "Add" is shown as its text for a deletion, and OK turns the text back
    // into the keyword, so confirming without a change leaves the trigger as it was.
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kResult)->currentText(), "加删除值");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_trigger.m_passiveResult, "Add");

  // A table that is gone selects nothing, and the trigger is incomplete.
  CTriggerPropDlg gone;
  gone.m_pDatabase = &m_db;
  gone.m_trigger.m_name = "Old";
  // "T" begins both T1 and T10 but names no table, so an exact search finds nothing and the box
  // stays at index -1.
  gone.m_trigger.m_activeTable = "T";
  gone.m_trigger.m_activeField = "Qty";
  result = RunModal(gone, [&] {
    EXPECT_EQ(gone.GetDlgItem<QComboBox>(CTriggerPropDlg::kActiveTable)->currentIndex(), -1);
    gone.accept();
    EXPECT_TRUE(gone.isVisible());
  });
  // The script ends with the dialog still open, which RunModal reports as IDCANCEL; an OK that had
  // gone through would give IDOK here.
  EXPECT_EQ(result, IDCANCEL);
  // The first dialog was confirmed without a message, so the list holds just the one from the
  // refused OK.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_TRIGGER_INCOMPLETE)});
}

// The third choice of a deletion trigger on a number is stored as "EqualDelta", as stored
// documents hold it; an "Equal" written for it before shows the same choice.
TEST_F(TriggerDialogTest, TheDeletedValueChoiceOfANumberTriggerKeepsItsStoredKeyword) {
  // `stored` is the keyword the dialog opens with and `kept` the one expected after OK. They
  // differ for "Equal" alone; "Reduce" shows that the conversion leaves other keywords as they
  // are.
  const struct {
    const char* stored;
    const char* kept;
  } cases[] = {{"EqualDelta", "EqualDelta"}, {"Equal", "EqualDelta"}, {"Reduce", "Reduce"}};
  for (const auto& c : cases) {
    CTriggerPropDlg dlg;
    DeletionTrigger(dlg, c.stored);
    CString shown;
    // Looked up by `kept`, not by `stored`, so a trigger holding "Equal" has to show the text that
    // belongs to "EqualDelta".
    GetTriggerResultText(kFieldDouble, kTriggerOnDelete, c.kept, &shown);
    RunModal(dlg, [&] {
      EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kResult)->currentText(), ToQString(shown))
          << c.stored;
      // Going to another entry and back makes the box really change, so the keyword after OK comes
      // from the entry chosen and not from a value nobody touched.
      Choose(&dlg, CTriggerPropDlg::kResult, "加删除值");
      Choose(&dlg, CTriggerPropDlg::kResult, ToQString(shown).toUtf8().constData());
      dlg.accept();
    });
    EXPECT_EQ(dlg.m_trigger.m_passiveResult, c.kept) << c.stored;
  }
  // The loop takes its expected text from this same function and would follow any change of
  // wording; the literal below is what fixes the text.
  CString text;
  GetTriggerResultText(kFieldDouble, kTriggerOnDelete, "EqualDelta", &text);
  EXPECT_EQ(text, CString::FromUtf8("等于删除值"));
}

// Deleting acts on the database at once: the script ends without an OK on the list, and the
// trigger is gone all the same.
TEST_F(TriggerDialogTest, DeletingAsksFirstAndCancelKeepsTheTrigger) {
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_name = "Out";
  m_db.AddTrigger(std::move(trigger));
  CTriggerListDlg list;
  list.m_pDatabase = &m_db;
  RunModal(list, [&] {
    auto* rows = list.GetDlgItem<QTreeWidget>(CTriggerListDlg::kList);
    rows->setCurrentItem(rows->topLevelItem(0));
    // Queued before the call, because the question is asked and answered while OnDelete runs.
    m_sink.QueueAnswer(IDNO);
    list.OnDelete();
    EXPECT_EQ(rows->topLevelItemCount(), 1);
    m_sink.QueueAnswer(IDYES);
    list.OnDelete();
    EXPECT_EQ(rows->topLevelItemCount(), 0);
  });
  EXPECT_EQ(m_db.GetTrigger(0), nullptr);
}

TEST_F(TriggerDialogTest, TheAlarmDialogReturnsItsTextsOnOkOnly) {
  // The first condition breaks off after "<", so a syntax check on OK would refuse it and the
  // result would no longer be IDOK.
  const struct {
    const char* what;
    bool ok;
    const char* condition;
    const char* text;
  } cases[] = {
      {"OK takes what was typed, unchecked", true, "[Total]<", "low"},
      {"Cancel keeps the texts given", false, "[Total]<0", "low"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAlarmDlg dlg;
    dlg.m_condition = "old";
    dlg.m_text = "was";
    int result = RunModal(dlg, [&] {
      EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CAlarmDlg::kCondition)->text(), "old");
      EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CAlarmDlg::kText)->text(), "was");
      // The fields are changed in the cancelled case too; a dialog that wrote to its members while
      // the user types would fail there.
      dlg.GetDlgItem<QLineEdit>(CAlarmDlg::kCondition)->setText(c.condition);
      dlg.GetDlgItem<QLineEdit>(CAlarmDlg::kText)->setText(c.text);
      // Without an OK the script simply ends, and the dialog closes as cancelled.
      if (c.ok) dlg.accept();
    });
    EXPECT_EQ(result, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(dlg.m_condition, c.ok ? CString(c.condition) : CString("old"));
    EXPECT_EQ(dlg.m_text, c.ok ? CString(c.text) : CString("was"));
  }
  // Neither the unfinished condition nor the cancelled dialog may have brought up a message.
  EXPECT_TRUE(m_sink.Messages().empty());
}

// Opens the builder with a table, once confirmed and once cancelled, and then tries the same
// button on a dialog whose m_pTable was not set.
TEST_F(TriggerDialogTest, TheAlarmConditionIsBuiltOnThePassiveTableOnly) {
  CAlarmDlg withTable;
  withTable.m_pTable = m_db.FindTable("Stock");
  RunModal(withTable, [&] {
    WhenDialogShows(165, [](QDialog* builder) {
      // The controls are found by object name and reached through their "text" property, so the
      // script does not depend on the class of the builder or of its widgets.
      EXPECT_EQ(builder->findChild<QWidget*>("1509")->property("text").toString(),
                ToQString(LoadResString(IDS_ALARM_PROMPT)));
      builder->findChild<QWidget*>("1018")->setProperty("text", QStringLiteral("[Total]<10"));
      builder->accept();
    });
    withTable.GetDlgItem<QPushButton>(CAlarmDlg::kBuild)->click();
    EXPECT_EQ(withTable.GetDlgItem<QLineEdit>(CAlarmDlg::kCondition)->text(), "[Total]<10");
    // The second opening needs a script of its own. The text from the first one must survive the
    // cancel.
    WhenDialogShows(165, [](QDialog* builder) { builder->reject(); });
    withTable.GetDlgItem<QPushButton>(CAlarmDlg::kBuild)->click();
    EXPECT_EQ(withTable.GetDlgItem<QLineEdit>(CAlarmDlg::kCondition)->text(), "[Total]<10")
        << "a cancelled builder changes nothing";
    withTable.accept();
  });
  EXPECT_EQ(withTable.m_condition, "[Total]<10");

  CAlarmDlg alone;
  RunModal(alone, [&] {
    bool shown = false;
    // Should a builder open after all, this script notes it and closes it, so the test fails on
    // the flag instead of waiting in a modal dialog.
    WhenDialogShows(165, [&shown](QDialog* builder) {
      shown = true;
      builder->reject();
    });
    alone.GetDlgItem<QPushButton>(CAlarmDlg::kBuild)->click();
    EXPECT_FALSE(shown) << "no builder without a table";
  });
}

// m_alarmConditions and m_alarmTexts run in parallel: entry i of both makes row i of the list. The
// test starts with one alarm and takes the list through add, edit and delete, each first refused
// and then confirmed.
TEST_F(TriggerDialogTest, AlarmButtonsAddEditAndDeleteRowsOnlyWhenConfirmed) {
  CTriggerPropDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_trigger.m_name = "Out";
  dlg.m_trigger.m_activeTable = "T1";
  dlg.m_trigger.m_activeField = "Qty";
  dlg.m_trigger.m_passiveTable = "Stock";
  dlg.m_trigger.m_passiveField = "Total";
  dlg.m_trigger.m_alarmConditions = {"[Total]<0"};
  dlg.m_trigger.m_alarmTexts = {"low"};
  COTableDef* stock = m_db.FindTable("Stock");
  // Answers the next alarm dialog: checks what it shows, then OK with new texts or Cancel.
  auto answerAlarm = [stock](const char* shownCondition, const char* condition, const char* text, bool ok) {
    // Captures by value because the script runs after answerAlarm has returned, when its
    // parameters no longer exist.
    WhenDialogShows(CAlarmDlg::IDD, [=](QDialog* shown) {
      auto* alarm = static_cast<CAlarmDlg*>(shown);
      EXPECT_EQ(alarm->m_pTable, stock) << "the passive table is the context";
      EXPECT_EQ(alarm->GetDlgItem<QLineEdit>(CAlarmDlg::kCondition)->text(), shownCondition);
      alarm->GetDlgItem<QLineEdit>(CAlarmDlg::kCondition)->setText(condition);
      alarm->GetDlgItem<QLineEdit>(CAlarmDlg::kText)->setText(text);
      if (ok) {
        alarm->accept();
      } else {
        alarm->reject();
      }
    });
  };
  // Reads the widget anew on each call and joins both columns, so that a row such as
  // "[Total]<0|low" checks condition and text together.
  auto rows = [&] {
    QStringList out;
    auto* list = dlg.GetDlgItem<QTreeWidget>(CTriggerPropDlg::kAlarms);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
    return out;
  };
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QTreeWidget>(CTriggerPropDlg::kAlarms);
    EXPECT_EQ(rows(), QStringList{"[Total]<0|low"});
    // A new alarm opens with an empty condition. The texts typed before Cancel must not turn into
    // a row.
    answerAlarm("", "[Total]>9", "x", false);
    dlg.GetDlgItem<QPushButton>(CTriggerPropDlg::kAddAlarm)->click();
    EXPECT_EQ(rows(), QStringList{"[Total]<0|low"});
    answerAlarm("", "[Total]>100", "high", true);
    dlg.GetDlgItem<QPushButton>(CTriggerPropDlg::kAddAlarm)->click();
    EXPECT_EQ(rows(), (QStringList{"[Total]<0|low", "[Total]>100|high"}));

    // The edit is cancelled first, so the next script again expects "[Total]<0", the condition
    // still stored in row 0.
    answerAlarm("[Total]<0", "[Total]<1", "x", false);
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(rows()[0], "[Total]<0|low");
    answerAlarm("[Total]<0", "[Total]<5", "short", true);
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(rows(), (QStringList{"[Total]<5|short", "[Total]>100|high"}));

    // The row stays current when the question is answered with No, so the second click is about
    // the same alarm.
    list->setCurrentItem(list->topLevelItem(1));
    m_sink.QueueAnswer(IDNO);
    dlg.GetDlgItem<QPushButton>(CTriggerPropDlg::kDeleteAlarm)->click();
    EXPECT_EQ(rows().size(), 2);
    m_sink.QueueAnswer(IDYES);
    dlg.GetDlgItem<QPushButton>(CTriggerPropDlg::kDeleteAlarm)->click();
    EXPECT_EQ(rows(), QStringList{"[Total]<5|short"});
    // Two questions for two clicks on delete; adding and editing the alarms has put no message in
    // between.
    EXPECT_EQ(m_sink.Messages(),
              (std::vector<CString>{LoadResString(IDS_CONFIRM_DELETE), LoadResString(IDS_CONFIRM_DELETE)}));

    // An alarm of a passive table that is gone cannot be edited.
    m_sink.Clear();
    // Changed directly in m_trigger while the boxes stay as they are, so the edit must look the
    // passive table up by this name at the moment it starts.
    dlg.m_trigger.m_passiveTable = "Gone";
    bool shown = false;
    WhenDialogShows(CAlarmDlg::IDD, [&shown](QDialog* alarm) {
      shown = true;
      alarm->reject();
    });
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_PASSIVE_TABLE_MISSING)});
    dlg.m_trigger.m_passiveTable = "Stock";
    dlg.reject();
  });
  EXPECT_EQ(result, IDCANCEL);
  // Confirmed alarm changes go into dlg.m_trigger at once and remain there after Cancel. Whoever
  // opens this dialog has to check the result before taking m_trigger over.
  EXPECT_EQ(dlg.m_trigger.m_alarmConditions, (std::vector<CString>{"[Total]<5"}));
  EXPECT_EQ(dlg.m_trigger.m_alarmTexts, (std::vector<CString>{"short"}));
}

}  // namespace
