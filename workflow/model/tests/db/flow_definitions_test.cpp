// A flow is a design of its table: who judges its rows and where its conditions send them.
// Templates are designed, renamed and deleted only by who may design their table, and a
// step's conditions read with no more than their author may, whoever advances the flow.
// On SQLite and PostgreSQL; ann may design Orders but not read its Amount, bob may not
// design it.

#include <gtest/gtest.h>

#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "workflow/model/tests/db/flow_db_support.h"

namespace {

class FlowDefinitionsDb : public FlowDbTest {
 protected:
  void SetUp() override {
    FlowDbTest::SetUp();
    if (IsSkipped()) return;
    COTableDef* orders = m_doc->FindTable("Orders");
    orders->m_allowedUsers = {"ann", "bob"};
    orders->m_barredDesignUsers = {"bob"};
    m_doc->FindUser("ann")->m_columnRights.SetAt("Orders@Amount", kRightStarHide);
  }
  void As(const char* user) { m_doc->m_currentUser = user; }
  int Told(const CRecordingUiSink& sink, UINT id) const {
    int n = 0;
    for (const auto& call : sink.m_calls) n += call.text == LoadResString(id) ? 1 : 0;
    return n;
  }
  // The author of the conditions of the stored template's step `step`.
  CString AuthorOf(const char* flow, const char* step) {
    std::unique_ptr<CFlowMachine> stored = m_store.LoadTemplate(flow);
    CFlowItem* item = stored ? stored->FindItem(step) : nullptr;
    return item ? item->m_author : CString("(none)");
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, FlowDefinitionsDb, TV_DB_BACKENDS, BackendName);

TEST_P(FlowDefinitionsDb, TemplatesAreDesignedRenamedAndDeletedOnlyByWhoMayDesignTheirTable) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  ASSERT_TRUE(m_store.SaveTemplate(Template("approval", Judge("judge", "Admin", {"", "", ""})).get()));
  BOOL exists = FALSE;
  As("bob");
  EXPECT_FALSE(m_store.SaveNewTemplate(Template("his", Notify("n", "All")).get(), &exists));
  EXPECT_FALSE(
      m_store.SaveRedesignedTemplate("approval", Template("approval", Notify("n", "All")).get(), &exists));
  EXPECT_FALSE(m_store.RenameTemplate("approval", "renamed"));
  EXPECT_FALSE(m_store.DeleteTemplate("approval"));
  EXPECT_EQ(Told(sink, 34007), 4) << "你无权进行数据表设计。";
  // A table that is not there is nobody's to design but the administrator's.
  As("ann");
  auto nowhere = Template("nowhere", Notify("n", "All"));
  nowhere->m_tableName = "Gone";
  EXPECT_FALSE(m_store.SaveNewTemplate(nowhere.get(), &exists));
  CStringArray names;
  ASSERT_TRUE(m_store.GetTemplateNames(names));
  EXPECT_EQ(names, CStringArray{"approval"});
  // ann may design Orders: her new template's conditions are hers, and the
  // administrator's OK over them unchanged leaves them hers.
  ASSERT_TRUE(m_store.SaveNewTemplate(
      Template("hers", Conditions("route", {{"[Name]<>\"\"", "end"}}), Notify("end", "All")).get(), &exists));
  EXPECT_EQ(AuthorOf("hers", "route"), "ann");
  As("Admin");
  std::unique_ptr<CFlowMachine> redesigned = m_store.LoadTemplate("hers");
  ASSERT_TRUE(m_store.SaveRedesignedTemplate("hers", redesigned.get(), &exists));
  EXPECT_EQ(AuthorOf("hers", "route"), "ann");
  redesigned->FindItem("route")->m_conditions.SetAt("1", "end");
  ASSERT_TRUE(m_store.SaveRedesignedTemplate("hers", redesigned.get(), &exists));
  EXPECT_EQ(AuthorOf("hers", "route"), "") << "the conditions he changed are his";
}

TEST_P(FlowDefinitionsDb, AConditionReadsWithItsAuthorsEyesWhoeverAdvancesTheFlow) {
  BOOL exists = FALSE;
  // The same condition on the Amount ann may not read, stored by her and by the
  // administrator; each flow started and advanced in the administrator's session.
  As("ann");
  ASSERT_TRUE(m_store.SaveNewTemplate(
      Template("hers", Conditions("check", {{"[Amount]>100", "big"}}), Judge("big", "Admin", {"", "", ""}))
          .get(),
      &exists));
  As("Admin");
  ASSERT_TRUE(m_store.SaveNewTemplate(
      Template("his", Conditions("check", {{"[Amount]>100", "big"}}), Judge("big", "Admin", {"", "", ""}))
          .get(),
      &exists));
  const int hers = StartFlow("hers", 150);
  const int his = StartFlow("his", 150);
  std::unique_ptr<CFlowMachine> instance = m_store.LoadInstance("hers", hers);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetItemCount(), 1) << "her condition finds no Amount to compare";
  instance = m_store.LoadInstance("his", his);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->GetItemCount(), 2);
  EXPECT_EQ(instance->GetItemName(1), "big");
}

}  // namespace
