/*
 * Builds a small database document in a temporary folder for each test and removes it afterwards.
 * SetUp creates the file, fills in users, department and table, and then ties the flow store to
 * the document, which the helpers rely on. A test saves a template with SaveApproval before
 * StartFlow can run it, and adds the input window if its forms are to show fields.
 */
#include "workflow/tests/workflow_fixture.h"

#include <unistd.h>

#include <QDir>
#include <QImage>
#include <atomic>

#include "forms/model/wnd_design_data.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/tests/screenshot.h"

void WorkflowTest::SetUp() {
  // Process id and counter together keep test programs running side by side, and the tests within
  // one, out of each other's folders.
  static std::atomic<int> counter{0};
  m_folder = std::filesystem::temp_directory_path() /
             ("tv-flows-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(m_folder);
  const CString text =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString((m_folder / "flows.mdb").string()) + ";";
  {
    // The inner block closes the catalog before the document is set up on the same file.
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(text)) << catalog.GetLastError().GetString();
  }
  m_doc = std::make_unique<CODatabase>();
  m_doc->m_connectionString = text;
  m_doc->m_currentUser = "Admin";
  // The order matters: ann at index 1 and bob at 2 are given their department by position below.
  for (const char* name : {"Admin", "ann", "bob"}) m_doc->AddUser(name, "");
  m_doc->m_users[1]->m_department = "Sales";
  m_doc->m_users[2]->m_department = "Sales";
  m_doc->AddDepartment("Sales");
  m_doc->m_departments[0]->m_heads = {"bob"};
  auto orders = std::make_unique<COTableDef>("Orders");
  orders->AddField("Name", kFieldText, FALSE);
  orders->AddField("Amount", kFieldDouble, FALSE);
  ASSERT_TRUE(m_doc->AddTable(std::move(orders)));
  m_store.SetDatabase(m_doc.get());
}

void WorkflowTest::TearDown() {
  // The document goes first, so that it no longer uses the file when the folder is deleted.
  m_doc.reset();
  std::error_code ec;
  std::filesystem::remove_all(m_folder, ec);
}

void WorkflowTest::SaveApproval(const CString& name, const CString& judge) {
  CFlowMachine flow;
  flow.m_name = name;
  flow.m_tableName = "Orders";
  auto step = std::make_unique<CFlowItem>();
  step->m_name = "judge";
  step->m_stepType = "ManualJudge";
  step->m_handler = judge;
  step->m_answerTargets = {"tell", "tell", ""};
  auto tell = std::make_unique<CFlowItem>();
  tell->m_name = "tell";
  tell->m_stepType = "Notify";
  tell->m_notifyTargets = "Applicant";
  tell->m_endStep = 1;
  flow.Append(std::move(step));
  flow.Append(std::move(tell));
  ASSERT_TRUE(m_store.SaveTemplate(&flow));
}

// Returns -1 if no number could be had. The row must carry the number before the flow starts under
// it. The checks are EXPECTs because a gtest ASSERT can't be used in a function that returns a
// value.
int WorkflowTest::StartFlow(const CString& flow, const CString& applicant) {
  int id = -1;
  if (!m_store.AllocateMachineID(flow, id)) return -1;
  COTableDef* orders = m_doc->FindTable("Orders");
  EXPECT_TRUE(orders->AppendFlowRow(flow, id));
  EXPECT_EQ(m_store.StartInstance(flow, id, applicant), CFlowStore::StartResult::started);
  return id;
}

void WorkflowTest::AddOrderWindow() {
  COTableDef* orders = m_doc->FindTable("Orders");
  auto window = std::make_unique<CWndDesignData>();
  window->SetName("OrderForm");
  window->SetTable(orders);
  window->GenerateInputWindow();
  orders->AddInputWindow(std::move(window));
}

void SaveScreenshot(QWidget* widget, const char* name) {
  const QString file = QStringLiteral("workflow/") + name;
  const QImage shot = widget->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(SaveScreenshot(shot, file)) << file.toStdString();
}
