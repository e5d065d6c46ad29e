#pragma once
// CSqlStatementDlg (dialog 371, "SQL"): the SQL statement of a query table (multi-line
// edit 1079). 验证 (3) tests the statement on the database's connection and says 34193
// when it would open; OK makes the same test without the message and stays open when it
// fails. The test prepares the statement where the query table will run it and describes
// its columns without running it (TestUserQuery, model/user_query.h), so a statement that
// takes long, or never ends, keeps no dialog waiting: only a single statement that reads
// passes, anything else is refused (40115) before it reaches the database, a statement
// that does not prepare is told so (40372), and it reads only what the user may. Without
// a database, or when its connection cannot be opened, OK accepts the statement untested.

#include "platform/ui/dialog.h"

class CODatabase;

class CSqlStatementDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 371;
  static constexpr UINT kStatement = 1079;
  static constexpr UINT kVerify = 3;

  explicit CSqlStatementDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  CString m_statement;

  // 验证: reads the statement and tests it, saying 34193 when it opened.
  void OnVerify();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  enum class Test { kOpened, kRefused, kUntested };
  // Tests the statement without running it. A refusal has been reported (40115 or 40372
  // with the engine's reason, 34271, 40371).
  Test TestStatement();
};
