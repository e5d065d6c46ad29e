#pragma once
// Flows in database-backed documents for the tests: a document on a fresh test database
// of each backend with the users Admin (administrator), ann and bob (department Sales,
// headed by bob) and a table "Orders" (Name, Amount), and templates built step by step.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "model/tests/db/db_doc_support.h"
#include "workflow/model/flow_store.h"

class FlowDbTest : public DbDocTest {
 protected:
  void SetUp() override;
  // A document like m_doc on the same database, its own connection (another user).
  std::unique_ptr<CODatabase> SecondDocument(const CString& currentUser) const;

  // Appends a row for a new flow of `flow` with `amount` and starts the flow as `user`:
  // the number is allocated, the row appended under it and the flow's name, the instance
  // started. The number taken, -1 when the allocation failed.
  int StartFlow(const CString& flow, double amount, const CString& user = "ann",
                CFlowStore::StartResult* result = nullptr);
  // Stores `answer` in the current step of the instance, as the answer buttons do.
  void Answer(const CString& flow, int id, int answer);
  // The rows of a list for `user` as "flow#id" texts, the top first.
  std::vector<std::string> List(int listType, const CString& user);

  std::unique_ptr<CODatabase> m_doc;
  CFlowStore m_store;
};

// A step of a template.
std::unique_ptr<CFlowItem> Step(const char* name, const char* type, const char* handler = "");
std::unique_ptr<CFlowItem> Judge(const char* name, const char* handler, std::initializer_list<const char*> targets);
std::unique_ptr<CFlowItem> Notify(const char* name, const char* targets, int endStep = 1);
std::unique_ptr<CFlowItem> Conditions(const char* name,
                                      std::initializer_list<std::pair<const char*, const char*>> conditions);
// A template on "Orders" holding the steps in order.
template <class... Steps>
std::unique_ptr<CFlowMachine> Template(const CString& name, Steps... steps) {
  auto flow = std::make_unique<CFlowMachine>();
  flow->m_name = name;
  flow->m_tableName = "Orders";
  (flow->Append(std::move(steps)), ...);
  return flow;
}
