// The flow store on SQLite and PostgreSQL: templates, instance numbers, instances and the
// users' list rows.

#include <gtest/gtest.h>

#include "model/table_def.h"
#include "platform/data/ado_recordset.h"
#include "workflow/model/tests/db/flow_db_support.h"

namespace {

// 审批 (approval), code page 936.
#define TV_APPROVAL "\xC9\xF3\xC5\xFA"

class FlowStoreDb : public FlowDbTest {};
INSTANTIATE_TEST_SUITE_P(Backends, FlowStoreDb, TV_DB_BACKENDS, BackendName);

TEST_P(FlowStoreDb, TemplatesAreSavedLoadedRenamedAndDeletedByName) {
  // A name with quotes is a value, never SQL.
  const CString odd = "x' OR '1'='1 " TV_APPROVAL;
  auto flow = Template(odd, Judge("first", "Admin", {"second", "", ""}), Notify("second", "Applicant"));
  EXPECT_EQ(m_store.LoadTemplate(odd), nullptr);  // no table yet: nothing, no error
  ASSERT_TRUE(m_store.SaveTemplate(flow.get()));
  EXPECT_EQ(flow->m_store, &m_store);
  EXPECT_EQ(m_store.GetMaxMachineID(odd), 0);  // a new row's number is empty
  ASSERT_TRUE(m_store.SaveTemplate(Template("other", Notify("n", "All")).get()));

  std::unique_ptr<CFlowMachine> loaded = m_store.LoadTemplate(odd);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_store, &m_store);
  EXPECT_EQ(loaded->m_database, nullptr);
  ASSERT_EQ(loaded->GetItemCount(), 2);
  EXPECT_EQ(loaded->GetItemName(1), "second");
  EXPECT_EQ(loaded->GetItem(0)->m_answerTargets.size(), 3u);
  EXPECT_EQ(m_store.LoadTemplate("x"), nullptr);

  // Saving again updates the one row.
  loaded->m_tableName = "Elsewhere";
  ASSERT_TRUE(m_store.SaveTemplate(loaded.get()));
  CStringArray names;
  ASSERT_TRUE(m_store.GetTemplateNames(names));
  EXPECT_EQ(names, (CStringArray{odd, "other"}));
  EXPECT_EQ(m_store.LoadTemplate(odd)->m_tableName, "Elsewhere");

  auto step = m_store.CloneTemplateStep(odd, "SECOND");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->m_stepType, "Notify");
  EXPECT_EQ(m_store.CloneTemplateStep(odd, "third"), nullptr);
  EXPECT_EQ(m_store.CloneTemplateStep("none", "second"), nullptr);

  EXPECT_TRUE(m_store.RenameTemplate("OTHER", "other"));  // letter case only: nothing written
  EXPECT_FALSE(m_store.RenameTemplate("other", odd));    // onto another template
  EXPECT_FALSE(m_store.RenameTemplate("other", ""));
  EXPECT_FALSE(m_store.RenameTemplate("missing", "new"));
  ASSERT_TRUE(m_store.RenameTemplate("other", "renamed"));
  ASSERT_TRUE(m_store.GetTemplateNames(names));
  EXPECT_EQ(names, (CStringArray{odd, "renamed"}));
  EXPECT_EQ(m_store.LoadTemplate("renamed")->m_name, "other");  // the row only is renamed

  // Deleting a template leaves its instances.
  ASSERT_TRUE(m_store.SaveInstance(odd, 3, loaded.get()));
  ASSERT_TRUE(m_store.DeleteTemplate(odd));
  EXPECT_FALSE(m_store.DeleteTemplate(odd));
  EXPECT_EQ(m_store.LoadTemplate(odd), nullptr);
  EXPECT_NE(m_store.LoadInstance(odd, 3), nullptr);
}

TEST_P(FlowStoreDb, NoTemplateOverwritesAnotherAndNamesMustFitTheStore) {
  ASSERT_TRUE(m_store.SaveTemplate(Template("a", Notify("only a", "All")).get()));
  ASSERT_TRUE(m_store.SaveTemplate(Template("b", Notify("only b", "All")).get()));
  BOOL exists = FALSE;
  EXPECT_FALSE(m_store.SaveNewTemplate(Template("A", Notify("new", "All")).get(), &exists));
  EXPECT_TRUE(exists);
  EXPECT_EQ(m_store.LoadTemplate("a")->GetItemName(0), "only a");

  // A redesign that renames "a" onto "b" changes neither.
  auto redesigned = Template("b", Notify("changed", "All"));
  EXPECT_FALSE(m_store.SaveRedesignedTemplate("a", redesigned.get(), &exists));
  EXPECT_TRUE(exists);
  EXPECT_EQ(m_store.LoadTemplate("a")->GetItemName(0), "only a");
  EXPECT_EQ(m_store.LoadTemplate("b")->GetItemName(0), "only b");
  // A redesign under a fresh name moves the design there.
  redesigned->m_name = "c";
  ASSERT_TRUE(m_store.SaveRedesignedTemplate("a", redesigned.get(), &exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(m_store.LoadTemplate("a"), nullptr);
  EXPECT_EQ(m_store.LoadTemplate("c")->GetItemName(0), "changed");
  ASSERT_TRUE(m_store.SaveNewTemplate(Template("d", Notify("d", "All")).get(), &exists));
  // A change of letter case is written into the old row: the design is not stored twice.
  ASSERT_TRUE(m_store.SaveRedesignedTemplate("d", Template("D", Notify("d again", "All")).get(), &exists));
  CStringArray names;
  ASSERT_TRUE(m_store.GetTemplateNames(names));
  EXPECT_EQ(names, (CStringArray{"c", "b", "d"}));
  EXPECT_EQ(m_store.LoadTemplate("d")->GetItemName(0), "d again");

  // 50 characters fit every table, 51 do not (a Chinese character counts once).
  CString fifty, fiftyOne;
  for (int i = 0; i < 50; ++i) fifty += "\xC9\xF3";
  fiftyOne = fifty + "x";
  EXPECT_TRUE(CFlowStore::IsFlowNameStorable(fifty));
  EXPECT_FALSE(CFlowStore::IsFlowNameStorable(fiftyOne));
  EXPECT_FALSE(m_store.SaveTemplate(Template(fiftyOne, Notify("n", "All")).get()));
  EXPECT_FALSE(m_store.RenameTemplate("d", fiftyOne));
  auto longest = Template(fifty, Notify("n", "All"));
  ASSERT_TRUE(m_store.SaveTemplate(longest.get()));
  ASSERT_TRUE(m_store.SaveInstance(fifty, 1, longest.get()));
  EXPECT_NE(m_store.LoadInstance(fifty, 1), nullptr);
}

TEST_P(FlowStoreDb, InstanceNumbersAreWholeThirtyTwoBitValues) {
  ASSERT_TRUE(m_store.SaveTemplate(Template("f", Notify("n", "All")).get()));
  EXPECT_FALSE(m_store.SetMaxMachineID("missing", 5));
  ASSERT_TRUE(m_store.SetMaxMachineID("f", 40000));
  EXPECT_EQ(m_store.GetMaxMachineID("f"), 40000);
  int id = 0;
  ASSERT_TRUE(m_store.AllocateMachineID("f", id));
  EXPECT_EQ(id, 40000);
  EXPECT_EQ(m_store.GetMaxMachineID("f"), 40001);
  EXPECT_FALSE(m_store.AllocateMachineID("missing", id));

  auto instance = Template("f", Notify("n", "All"));
  instance->m_instanceId = 40000;
  ASSERT_TRUE(m_store.SaveInstance("f", 40000, instance.get()));
  std::unique_ptr<CFlowMachine> loaded = m_store.LoadInstance("f", 40000);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_instanceId, 40000);
  EXPECT_EQ(loaded->m_store, &m_store);
  EXPECT_EQ(loaded->m_database, m_doc.get());
  EXPECT_EQ(m_store.LoadInstance("f", 40000 - 65536), nullptr);
  ASSERT_TRUE(m_store.AddTask("f", 40000));
  EXPECT_TRUE(m_store.RemoveTask("f", 40000));
  EXPECT_FALSE(m_store.RemoveTask("f", 40000 - 65536));

  // The last number there is cannot be handed out.
  ASSERT_TRUE(m_store.SetMaxMachineID("f", 2147483647));
  EXPECT_FALSE(m_store.AllocateMachineID("f", id));
}

// A template deleted and made again starts its counter again; the numbers its flows
// still hold are skipped: a started flow's (its instance) and a new flow's row never
// submitted, under the template's own name when its row was renamed. Another template's
// numbers, or rows of no flow, are none of its business.
TEST_P(FlowStoreDb, ANumberAFlowOfTheNameHoldsIsNotGivenAgain) {
  ASSERT_TRUE(m_store.SaveTemplate(Template("FB", Judge("check", "Admin", {"", "", ""})).get()));
  ASSERT_TRUE(m_store.SaveTemplate(Template("FA", Judge("check", "Admin", {"", "", ""})).get()));
  ASSERT_EQ(StartFlow("FB", 1), 0);
  ASSERT_EQ(StartFlow("FB", 2), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(StartFlow("FA", 3), i);
  ASSERT_TRUE(m_store.DeleteTemplate("FB"));
  ASSERT_TRUE(m_store.SaveTemplate(Template("FB", Judge("check", "Admin", {"", "", ""})).get()));
  EXPECT_EQ(m_store.GetMaxMachineID("FB"), 0) << "made again, its counter starts again";
  int id = -1;
  ASSERT_TRUE(m_store.AllocateMachineID("FB", id));
  EXPECT_EQ(id, 2) << "past FB#0 and FB#1, whatever FA holds";
  COTableDef* orders = m_doc->FindTable("Orders");
  ASSERT_TRUE(orders->AppendFlowRow("FB", id));  // a new flow's row, never submitted
  // Made again once more, renamed and back: the row's number is skipped too.
  ASSERT_TRUE(m_store.DeleteTemplate("FB"));
  ASSERT_TRUE(m_store.SaveTemplate(Template("FB", Judge("check", "Admin", {"", "", ""})).get()));
  ASSERT_TRUE(m_store.RenameTemplate("FB", "FB2"));
  ASSERT_TRUE(m_store.AllocateMachineID("FB2", id));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(m_store.GetMaxMachineID("FB2"), 4);
  ASSERT_TRUE(m_store.AllocateMachineID("FA", id));
  EXPECT_EQ(id, 3) << "another template's numbers go on";
}

TEST_P(FlowStoreDb, TwoUsersStartingAtOnceGetDifferentNumbers) {
  ASSERT_TRUE(m_store.SaveTemplate(Template("f", Notify("n", "All")).get()));
  std::unique_ptr<CODatabase> other = SecondDocument("bob");
  CFlowStore otherStore;
  otherStore.SetDatabase(other.get());
  // Between this user's read and claim, the other user takes the number read.
  int theirs = -1;
  // The hook must not reset itself: that would destroy the running lambda's captures.
  bool interfered = false;
  m_store.m_beforeClaimForTests = [&] {
    if (interfered) return;
    interfered = true;
    ASSERT_TRUE(otherStore.AllocateMachineID("f", theirs));
  };
  int mine = -1;
  ASSERT_TRUE(m_store.AllocateMachineID("f", mine));
  EXPECT_EQ(theirs, 0);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(otherStore.GetMaxMachineID("f"), 2);
}

TEST_P(FlowStoreDb, ListRowsAreAddedOnceAndRemovedOnce) {
  using AddFn = BOOL (CFlowStore::*)(const CString&, int, const CString&);
  const std::pair<AddFn, AddFn> lists[] = {{&CFlowStore::AddNotify, &CFlowStore::RemoveNotify},
                                           {&CFlowStore::AddSubmitted, &CFlowStore::RemoveSubmitted},
                                           {&CFlowStore::AddJudged, &CFlowStore::RemoveJudged}};
  for (auto [add, remove] : lists) {
    EXPECT_FALSE((m_store.*remove)("f", 1, "ann"));  // no table yet
    ASSERT_TRUE((m_store.*add)("f", 1, "ann"));
    ASSERT_TRUE((m_store.*add)("f", 1, "ann"));
    ASSERT_TRUE((m_store.*add)("f", 1, "bob"));
    EXPECT_TRUE((m_store.*remove)("f", 1, "ann"));
    EXPECT_FALSE((m_store.*remove)("f", 1, "ann"));  // the second add added nothing
    EXPECT_FALSE((m_store.*remove)("f", 2, "bob"));
    EXPECT_TRUE((m_store.*remove)("f", 1, "bob"));
  }
}

TEST_P(FlowStoreDb, AStoredObjectThatIsNoFlowLoadsAsNothing) {
  auto flow = Template("f", Notify("n", "All"));
  ASSERT_TRUE(m_store.SaveTemplate(flow.get()));
  ASSERT_TRUE(m_store.SaveInstance("f", 1, flow.get()));
  ASSERT_TRUE(m_store.SaveInstance("f", 2, flow.get()));
  // Replace the blobs by another class's object and by bytes that are no archive.
  CADODataBase& connection = m_doc->m_connection;
  CADORecordset rs(&connection);
  ASSERT_TRUE(rs.Open("osysMInstance", CADORecordset::openTable));
  CTestNote note("not a flow", 7);
  ASSERT_TRUE(rs.MoveTo(0));
  rs.Edit();
  ASSERT_TRUE(rs.SaveObject("MachineData", "MachineData", &note));
  ASSERT_TRUE(rs.Update());
  ASSERT_TRUE(rs.MoveTo(1));
  rs.Edit();
  ASSERT_TRUE(rs.AppendChunk("MachineData", "garbage", 7));
  ASSERT_TRUE(rs.Update());
  rs.Close();
  EXPECT_EQ(m_store.LoadInstance("f", 1), nullptr);
  EXPECT_EQ(m_store.LoadInstance("f", 2), nullptr);
  EXPECT_FALSE(m_store.Submit("f", 1, 0));
}

TEST_P(FlowStoreDb, AnArchiveDocumentHasNoWorkflow) {
  CODatabase archive;
  CFlowStore store;
  auto flow = Template("f", Notify("n", "All"));
  int id = 0;
  std::vector<CFlowStore::ListRow> rows;
  for (CODatabase* database : {static_cast<CODatabase*>(nullptr), &archive}) {
    store.SetDatabase(database);
    EXPECT_FALSE(store.SaveTemplate(flow.get()));
    EXPECT_EQ(store.LoadTemplate("f"), nullptr);
    EXPECT_FALSE(store.SaveInstance("f", 1, flow.get()));
    EXPECT_FALSE(store.AddTask("f", 1));
    EXPECT_FALSE(store.AllocateMachineID("f", id));
    EXPECT_EQ(store.GetMaxMachineID("f"), 0);
    EXPECT_FALSE(store.ReadFlowList(CFlowStore::kAwaiting, "Admin", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(store.StartInstance("f", 0, "Admin"), CFlowStore::StartResult::nothing);
  }
}

}  // namespace
