// A file kept in a field of a database document is renamed from the cell menu in the
// rename prompt (dialog 168), filled with the file's name; the name typed there is the
// cell's, and the database's once the document is opened again. A cancelled prompt
// changes nothing.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/command_walk.h"
#include "grid/database_grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/rename_dlg.h"

namespace {

using command_walk::CommandWalkTest;
using command_walk::Kind;

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

class KeptFileRenameTest : public CommandWalkTest {
 protected:
  COTableDefCtrl* Grid() { return View()->GetGrid(); }
  // The kept file's cell as the grid shows it.
  CString Shown() {
    return Grid()->GetItemText(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName(U("附件")));
  }
  void Send(UINT id) {
    Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName(U("附件"))));
    ASSERT_TRUE(Frame()->SendCommand(id));
    ProcessEvents();
  }
  // The rename prompt answers: it must show `shown`; `typed` is entered and OK pressed,
  // or the prompt is cancelled when `typed` is null.
  static void AnswerRename(const char* shown, const char* typed) {
    WhenDialogShows(CRenameDlg::IDD, [shown, typed](QDialog* dialog) {
      auto* prompt = static_cast<CRenameDlg*>(dialog);
      auto* box = prompt->GetDlgItem<QLineEdit>(CRenameDlg::kName);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), QString::fromUtf8(shown));
      if (typed == nullptr) {
        prompt->EndDialog(IDCANCEL);
        return;
      }
      box->setText(QString::fromUtf8(typed));
      prompt->accept();
    });
  }
};

TEST_F(KeptFileRenameTest, TheCellMenusRenameAsksInTheRenamePrompt) {
  m_kind = Kind::database;
  ASSERT_TRUE(Start());
  OpenDocument();
  m_sink.Clear();  // what the export into the database file said
  CODatabase* db = m_app->GetDocuments().front()->GetDatabase();
  auto table = std::make_unique<COTableDef>(U("档案"));
  table->SetDatabase(db);
  table->AppendField(std::make_unique<COField>(U("名称"), kFieldText));
  table->AppendField(std::make_unique<COField>(U("附件"), kFieldInternalFile));
  table->AppendRow(-1);
  ASSERT_TRUE(db->AddTable(std::move(table)));
  ASSERT_TRUE(View()->ShowTable(db, U("档案")));
  ProcessEvents();

  const CString source = Scratch("计划书.txt");
  QFile file(ToQString(source));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("plan");
  file.close();
  SetFileDialogHook([source](const FileDialogRequest&) -> std::optional<CString> { return source; });
  // Stored and free: a file the user still holds must be checked in before a rename.
  WhenDialogShows(IDD_CHECK_IN, [](QDialog* dialog) {
    auto* check = static_cast<CDialog*>(dialog);
    if (auto* keep = check->GetDlgItem<QCheckBox>(1013)) keep->setChecked(false);
    check->accept();
  });
  Send(ID_INSERT_FILE);
  ASSERT_EQ(Shown(), U("计划书.txt"));

  AnswerRename("计划书.txt", nullptr);
  Send(ID_FILE_RENAME);
  EXPECT_EQ(Shown(), U("计划书.txt")) << "cancelled";
  AnswerRename("计划书.txt", "定稿.txt");
  Send(ID_FILE_RENAME);
  EXPECT_EQ(Shown(), U("定稿.txt"));
  for (const CString& message : m_sink.Messages()) ADD_FAILURE() << message.ToUtf8();

  const CString path = m_app->GetDocuments().front()->GetPathName();
  m_sink.QueueAnswer(IDNO);  // no dated copy
  m_app->CloseAllDocuments();
  ProcessEvents();
  QueueLogin(path);
  ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
  ProcessEvents();
  CODatabase* again = m_app->GetDocuments().front()->GetDatabase();
  ASSERT_TRUE(View()->ShowTable(again, U("档案")));
  ProcessEvents();
  EXPECT_EQ(Shown(), U("定稿.txt"));
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();
}

}  // namespace
