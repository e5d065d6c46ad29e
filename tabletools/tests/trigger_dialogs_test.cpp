// Trigger editing: a trigger made in the property dialog through the list reaches the
// database and fires; stored names select exactly their own table, never one whose name
// begins with it; OK refuses what is incomplete.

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
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/trigger_prop_dlg.h"

namespace {

std::unique_ptr<COTableDef> KeyedTable(const char* name, const char* number) {
  auto t = std::make_unique<COTableDef>(name);
  t->AddField("K", kFieldText, FALSE);
  t->AddField(number, kFieldDouble, FALSE);
  return t;
}

QStringList Entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

class TriggerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // T10 comes first, so a choice by prefix would take it for T1.
    m_db.AddTable(KeyedTable("T10", "Qty"));
    m_db.AddTable(KeyedTable("T1", "Qty"));
    m_db.AddTable(KeyedTable("Stock", "Total"));
    m_db.AddTable(KeyedTable("Other", "Total"));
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
  CODatabase m_db;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(TriggerDialogTest, ATriggerMadeInTheDialogsIsStoredAndFires) {
  CTriggerListDlg list;
  list.m_pDatabase = &m_db;
  RunModal(list, [&] {
    WhenDialogShows(CTriggerPropDlg::IDD, [this](QDialog* dialog) {
      auto* dlg = static_cast<CTriggerPropDlg*>(dialog);
      dlg->accept();
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ENTER_NAME)});
      dlg->GetDlgItem<QLineEdit>(CTriggerPropDlg::kName)->setText("Out");
      Choose(dlg, CTriggerPropDlg::kActiveTable, "T1");
      EXPECT_EQ(Entries(dlg->GetDlgItem<QComboBox>(CTriggerPropDlg::kPassiveTable)), QStringList{"Stock"})
          << "only the tables related to exactly T1";
      Choose(dlg, CTriggerPropDlg::kActiveField, "Qty");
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
  ASSERT_NE(m_db.GetTrigger(0), nullptr);
  const COTrigger& trigger = *m_db.GetTrigger(0);
  EXPECT_EQ(trigger.m_name, "Out");
  EXPECT_EQ(trigger.m_kind, kTriggerOnDelete);
  EXPECT_EQ(trigger.m_activeTable, "T1");
  EXPECT_EQ(trigger.m_activeField, "Qty");
  EXPECT_EQ(trigger.m_passiveTable, "Stock");
  EXPECT_EQ(trigger.m_passiveField, "Total");
  EXPECT_EQ(trigger.m_passiveResult, "Reduce");

  EXPECT_TRUE(m_db.FireTriggers("T1", 0));
  EXPECT_EQ(m_db.FindTable("Stock")->FindField("Total")->GetCellNumber(0, 0), 95.0);
}

TEST_F(TriggerDialogTest, StoredNamesSelectTheirOwnEntryOrNothing) {
  CTriggerPropDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_trigger.m_name = "Out";
  dlg.m_trigger.m_kind = kTriggerOnDelete;
  dlg.m_trigger.m_activeTable = "T1";
  dlg.m_trigger.m_activeField = "Qty";
  dlg.m_trigger.m_passiveTable = "Stock";
  dlg.m_trigger.m_passiveField = "Total";
  dlg.m_trigger.m_passiveResult = "Add";
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kActiveTable)->currentText(), "T1");
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kPassiveTable)->currentText(), "Stock");
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CTriggerPropDlg::kResult)->currentText(), "加删除值");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_trigger.m_passiveResult, "Add");

  // A table that is gone selects nothing, and the trigger is incomplete.
  CTriggerPropDlg gone;
  gone.m_pDatabase = &m_db;
  gone.m_trigger.m_name = "Old";
  gone.m_trigger.m_activeTable = "T";
  gone.m_trigger.m_activeField = "Qty";
  result = RunModal(gone, [&] {
    EXPECT_EQ(gone.GetDlgItem<QComboBox>(CTriggerPropDlg::kActiveTable)->currentIndex(), -1);
    gone.accept();
    EXPECT_TRUE(gone.isVisible());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_TRIGGER_INCOMPLETE)});
}

TEST_F(TriggerDialogTest, DeletingAsksFirstAndCancelKeepsTheTrigger) {
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_name = "Out";
  m_db.AddTrigger(std::move(trigger));
  CTriggerListDlg list;
  list.m_pDatabase = &m_db;
  RunModal(list, [&] {
    auto* rows = list.GetDlgItem<QTreeWidget>(CTriggerListDlg::kList);
    rows->setCurrentItem(rows->topLevelItem(0));
    m_sink.QueueAnswer(IDNO);
    list.OnDelete();
    EXPECT_EQ(rows->topLevelItemCount(), 1);
    m_sink.QueueAnswer(IDYES);
    list.OnDelete();
    EXPECT_EQ(rows->topLevelItemCount(), 0);
  });
  EXPECT_EQ(m_db.GetTrigger(0), nullptr);
}

}  // namespace
