// The program's file dialogs: the file type chosen in a save dialog decides the extension
// of a name typed without one, and a dialog opens in the folder of the document the user
// works on.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// What a file holds, after the byte-order mark a text export starts with.
QByteArray ReadAll(const CString& path) {
  QFile file(ToQString(path));
  QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return bytes;
}

class FileDialogsTest : public ProgramTest {
 protected:
  // The document "docs/orders.odb" in the scratch folder, showing its table 订单.
  CDataDoc* OpenOrders() {
    QDir().mkpath(ToQString(Scratch("docs")));
    const CString path = Scratch("docs/orders.odb");
    WriteDocument(path, Tables(MakeTable(U("订单"), 3)));
    CDataDoc* doc = Open(path);
    EXPECT_NE(doc, nullptr);
    return doc;
  }
  CString Folder(const char* name) const {
    return FromQString(QFileInfo(ToQString(Scratch(name))).absoluteFilePath());
  }
};

TEST_F(FileDialogsTest, TheTypeChosenForAnExportDecidesItsFormatAndExtension) {
  ASSERT_NE(OpenOrders(), nullptr);
  const CString name = Scratch(U("docs/订单").GetString());
  const CString done = LoadResString(34255);  // 导出成功！
  struct Case {
    int type;  // in the list "dbf|xlsx|txt|csv|htm"
    const char* extension;
    const char* starts;  // the first bytes of what is written
    bool announced;
  } cases[] = {
      {3, ".csv", "Name,Note", false},
      {4, ".htm", "<html>", true},
      {1, ".xlsx", "PK", true},
      {0, ".dbf", "\x03", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    m_sink.Clear();
    QueueFileName(FileDialogAnswer(name, c.type));
    ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_TO_FILE));
    ProcessEvents();
    EXPECT_FALSE(QFile::exists(ToQString(name))) << "nothing is written under the name without its type";
    EXPECT_TRUE(ReadAll(name + c.extension).startsWith(c.starts));
    EXPECT_EQ(!m_sink.Messages().empty() && m_sink.Messages().back() == done, c.announced);
  }
  // A name typed with an extension keeps it, whatever type is chosen.
  QueueFileName(FileDialogAnswer(name + ".htm", 3));
  Frame()->SendCommand(ID_EXPORT_TO_FILE);
  ProcessEvents();
  EXPECT_TRUE(ReadAll(name + ".htm").startsWith("<html>"));
  EXPECT_FALSE(QFile::exists(ToQString(name + ".htm.csv")));
}

TEST_F(FileDialogsTest, TheDatabaseCopyOfferedAtCloseTakesTheDatabaseExtension) {
  CDataDoc* doc = OpenOrders();
  ASSERT_NE(doc, nullptr);
  const CString database = Scratch("docs/orders.mdb");
  ASSERT_TRUE(doc->ExportToAccessFile(database, FixedDatabasePassword(), CString()));
  m_app->CloseAllDocuments();
  ProcessEvents();
  m_login.QueueAttempt("Admin", "");
  ASSERT_NE(Open(database), nullptr);
  const CString copy = Scratch("docs/copy");
  m_sink.QueueAnswer(IDYES);  // a dated copy
  QueueFileName(copy);
  m_app->CloseAllDocuments();
  ProcessEvents();
  EXPECT_FALSE(QFile::exists(ToQString(copy)));
  EXPECT_TRUE(ReadAll(copy + ".mdb").startsWith("SQLite format 3")) << "the copy opens as a database again";
}

TEST_F(FileDialogsTest, ADialogOpensInTheFolderOfTheDocumentShown) {
  ASSERT_NE(OpenOrders(), nullptr);
  m_fileRequests.clear();
  QueueFileName(std::nullopt);
  Frame()->SendCommand(ID_EXPORT_TO_FILE);
  QueueFileName(std::nullopt);
  Frame()->SendCommand(ID_FILE_OPEN);
  ProcessEvents();
  ASSERT_EQ(m_fileRequests.size(), 2u);
  for (const FileDialogRequest& request : m_fileRequests) EXPECT_EQ(request.folder, Folder("docs"));
  EXPECT_EQ(m_fileRequests[0].initialName, U("订单")) << "the table's name is proposed there";

  // Without a document, a dialog opens where the last file was chosen.
  m_app->CloseAllDocuments();
  ProcessEvents();
  QDir().mkpath(ToQString(Scratch("other")));
  const CString elsewhere = Scratch("other/more.odb");
  WriteDocument(elsewhere, Tables(MakeTable("More", 1)));
  QueueFileName(elsewhere);
  Frame()->SendCommand(ID_FILE_OPEN);
  ProcessEvents();
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  m_app->CloseAllDocuments();
  ProcessEvents();
  m_fileRequests.clear();
  QueueFileName(std::nullopt);
  Frame()->SendCommand(ID_FILE_OPEN);
  ASSERT_EQ(m_fileRequests.size(), 1u);
  EXPECT_EQ(m_fileRequests[0].folder, Folder("other"));
}

}  // namespace
