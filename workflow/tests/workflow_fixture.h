#pragma once
// What the flow views' tests share: a database-backed document in a SQLite file with the
// users Admin, ann and bob (Sales, headed by bob) and the table "Orders" (Name, Amount),
// its flow store, the message recorder, and screenshots into the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/database.h"
#include "users/tests/users_fixture.h"
#include "workflow/model/flow_store.h"

class WorkflowTest : public UsersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "manual judgement by `judge`, then notify the applicant", saved as `name`.
  void SaveApproval(const CString& name, const CString& judge = "Admin");
  // Allocates a number, appends the flow's row and starts the flow as `applicant`.
  int StartFlow(const CString& flow, const CString& applicant);
  // Gives "Orders" its generated input window (an edit box per field, record buttons).
  void AddOrderWindow();

  std::filesystem::path m_folder;
  std::unique_ptr<CODatabase> m_doc;
  CFlowStore m_store;
};

// Writes a picture of `widget` into <build>/workflow/<name>.
void SaveScreenshot(QWidget* widget, const char* name);
