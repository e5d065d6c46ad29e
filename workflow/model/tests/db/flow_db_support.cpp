/*
 * Builds the small document the flow tests share and drives flows through it. SetUp fills m_doc
 * and binds m_store to it, so it must succeed before StartFlow, Answer or List is used, as they
 * all go through that one store. The free functions make single steps, which Template joins into a
 * flow.
 */
#include "workflow/model/tests/db/flow_db_support.h"

#include "model/user.h"

void FlowDbTest::SetUp() {
  DbDocTest::SetUp();
  // A skip in the base SetUp only returns from that function, so without this check the document
  // would still be created.
  if (IsSkipped()) return;
  m_doc = NewDocument();
  // The first element spells out std::pair so that the type of the whole list can be deduced.
  for (auto [name, department] : {std::pair{"Admin", ""}, {"ann", "Sales"}, {"bob", "Sales"}}) {
    auto user = std::make_unique<CUser>();
    user->m_name = name;
    user->m_department = department;
    m_doc->m_users.push_back(std::move(user));
  }
  auto sales = std::make_unique<CDepartmen>();
  sales->m_name = "Sales";
  sales->m_heads = {"bob"};
  m_doc->m_departments.push_back(std::move(sales));
  auto orders = std::make_unique<COTableDef>("Orders");
  orders->AddField("Name", kFieldText, FALSE);
  orders->AddField("Amount", kFieldDouble, FALSE);
  ASSERT_TRUE(m_doc->AddTable(std::move(orders)));
  m_store.SetDatabase(m_doc.get());
}

std::unique_ptr<CODatabase> FlowDbTest::SecondDocument(const CString& currentUser) const {
  auto doc = ReopenDocument(Text(), currentUser);
  // New user objects, since each document owns its own; later changes to m_doc's users do not
  // reach this one.
  for (const auto& user : m_doc->m_users) doc->m_users.push_back(std::make_unique<CUser>(user.get()));
  for (const auto& department : m_doc->m_departments)
    doc->m_departments.push_back(std::make_unique<CDepartmen>(department.get()));
  return doc;
}

int FlowDbTest::StartFlow(const CString& flow, double amount, const CString& user,
                          CFlowStore::StartResult* result) {
  int id = -1;
  if (!m_store.AllocateMachineID(flow, id)) return -1;
  COTableDef* orders = m_doc->FindTable("Orders");
  EXPECT_TRUE(orders->AppendFlowRow(flow, id));
  const int row = orders->GetRowCount(TRUE) - 1;
  // The cells are filled before the start because a condition step may read Amount while the flow
  // is starting.
  orders->SetCellText("Name", row, flow, 1);
  orders->SetCellDouble("Amount", row, amount, 1);
  CFlowStore::StartResult started = m_store.StartInstance(flow, id, user);
  // The number is returned whatever the start's outcome, so a caller who cares must pass `result`.
  if (result) *result = started;
  return id;
}

void FlowDbTest::Answer(const CString& flow, int id, int answer) {
  std::unique_ptr<CFlowMachine> instance = m_store.LoadInstance(flow, id);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(instance && instance->CurrentItem());
  instance->CurrentItem()->m_answer = answer;
  ASSERT_TRUE(m_store.SaveInstance(flow, id, instance.get()));
}

std::vector<std::string> FlowDbTest::List(int listType, const CString& user) {
  std::vector<CFlowStore::ListRow> rows;
  EXPECT_TRUE(m_store.ReadFlowList(listType, user, rows));
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(std::string(row.flowName.GetString()) + "#" + std::to_string(row.id));
  return out;
}

std::unique_ptr<CFlowItem> Step(const char* name, const char* type, const char* handler) {
  auto step = std::make_unique<CFlowItem>();
  step->m_name = name;
  step->m_stepType = type;
  step->m_handler = handler;
  step->m_notifyTargets = "";
  return step;
}

std::unique_ptr<CFlowItem> Judge(const char* name, const char* handler, std::initializer_list<const char*> targets) {
  auto step = Step(name, "ManualJudge", handler);
  // Empty targets are kept: {"second", "", ""} gives three entries.
  for (const char* target : targets) step->m_answerTargets.push_back(target);
  return step;
}

std::unique_ptr<CFlowItem> Notify(const char* name, const char* targets, int endStep) {
  auto step = Step(name, "Notify");
  step->m_notifyTargets = targets;
  step->m_endStep = endStep;
  return step;
}

std::unique_ptr<CFlowItem> Conditions(const char* name,
                                      std::initializer_list<std::pair<const char*, const char*>> conditions) {
  auto step = Step(name, "ConJudge");
  // The formula is the key, the step to go to its value.
  for (auto [formula, target] : conditions) step->m_conditions.SetAt(formula, target);
  return step;
}
