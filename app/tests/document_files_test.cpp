// The pictures and files a document keeps beside it, in its files folder: inserting one
// never replaces another record's or window's of the same name unasked, and every road
// that gives the document another file takes along the files its cells and windows name.
// Documents, folders and pictures have Chinese names.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/document_dialogs.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "document/side_files.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_image_static.h"
#include "grid/database_grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/file_into_folder.h"
#include "platform/ui/qt_text.h"
#include "reports/model/reporter_data.h"
#include "tabletools/db_dialogs.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QColor ColourOf(const QString& path) {
  const QImage picture(path);
  return picture.isNull() ? QColor() : picture.pixelColor(4, 4);
}

// The table "客户": record 0 shows the picture "照片.bmp", record 2 the file "合同.txt";
// its input window shows "背景.bmp" behind a picture box of "标志.bmp", its report prints
// "页眉.bmp".
std::unique_ptr<COTableDef> ClientsTable() {
  auto table = std::make_unique<COTableDef>(U("客户"));
  table->AddField("Name", kFieldText, FALSE);
  table->AddField(U("照片"), kFieldPicture, FALSE);
  table->AddField(U("合同"), kFieldExternalFile, FALSE);
  for (int r = 0; r < 3; ++r) {
    table->AppendRow(-1);
    table->m_fields[0]->SetCellText(r, FormatString("client %d", r));
  }
  table->m_fields[1]->SetCellText(0, U("照片.bmp"));
  table->m_fields[2]->SetCellText(2, U("合同.txt"));
  auto window = std::make_unique<CWndDesignData>();
  window->SetName(U("录入"));
  window->m_picture = U("背景.bmp");
  auto box = std::make_unique<CWndImageStatic>();
  box->m_fileName = U("标志.bmp");
  window->AddObject(std::move(box));
  table->AddInputWindow(std::move(window));
  auto report = std::make_unique<CReporterData>();
  report->SetName(U("清单"));
  report->m_backgroundPicture = U("页眉.bmp");
  table->AddReport(std::move(report));
  return table;
}

// The cell texts of `field` of table "客户" in the document file `path`.
std::vector<CString> CellsIn(const CString& path, const char* field) {
  CDocumentData data;
  CScriptedLoginPrompt login;
  CScopedLoginPrompt scope(&login);
  LoadDocumentFile(path, data);
  std::vector<CString> texts;
  COTableDef* table = data.m_database ? data.m_database->FindTable(U("客户")) : nullptr;
  COField* column = table != nullptr ? table->FindField(U(field)) : nullptr;
  for (int r = 0; column != nullptr && r < table->GetRowCount(FALSE); ++r)
    texts.push_back(column->GetCellText(r, 0));
  return texts;
}

class DocumentFilesTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    // The files the document names lie in its folder before it opens.
    m_files = ToQString(SideFolderOf(Scratch("订单 簿.odb")));
    ASSERT_TRUE(QDir().mkpath(m_files));
    WritePicture(m_files + Q("/照片.bmp"), Qt::red);
    WritePicture(m_files + Q("/背景.bmp"), Qt::yellow);
    WritePicture(m_files + Q("/标志.bmp"), Qt::cyan);
    WritePicture(m_files + Q("/页眉.bmp"), Qt::magenta);
    QFile contract(m_files + Q("/合同.txt"));
    ASSERT_TRUE(contract.open(QIODevice::WriteOnly));
    contract.write("contract");
    contract.close();
    ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("相册"))));
    WritePicture(ToQString(Scratch("相册/照片.bmp")), Qt::blue);
    OpenWindow("订单 簿.odb", Tables(ClientsTable()));
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, U("客户"), nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  CDataDoc* Doc() const { return View()->GetDataDoc(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  // Puts the focus on the picture cell of `record`.
  void FocusPicture(int record) {
    int col = 1;
    while (col < Grid()->GetColumnCount() && Grid()->GetCellFieldName(0, col) != U("照片")) ++col;
    ASSERT_LT(col, Grid()->GetColumnCount());
    const int row = Grid()->FindRowOfRecord(record, col);
    ASSERT_GE(row, 1);
    Grid()->SetFocusCell(CCellID(row, col));
  }
  // The picture "相册/照片.bmp" inserted into record `record` with the cell's command,
  // copied; `taken` answers the question about the file of that name in the folder.
  void InsertAlbumPicture(int record, int taken) {
    FocusPicture(record);
    QueueFileName(Scratch("相册/照片.bmp"));
    WhenDialogShows(CFileCopyMoveDlg::IDD, [](QDialog* question) { question->accept(); });
    m_sink.QueueAnswer(taken);
    ASSERT_TRUE(m_frame->SendCommand(ID_INSERT_PICTURE));
    ProcessEvents();
  }
  // What the document's own folder must hand on: each file's name and bytes.
  void ExpectCarriedInto(const QString& folder, bool withInserted) {
    for (const char* name : {"照片.bmp", "背景.bmp", "标志.bmp", "页眉.bmp", "合同.txt"}) {
      SCOPED_TRACE(name);
      QFile copy(folder + '/' + Q(name)), original(m_files + '/' + Q(name));
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "not carried into " << folder.toStdString();
      ASSERT_TRUE(original.open(QIODevice::ReadOnly));
      EXPECT_EQ(copy.readAll(), original.readAll());
    }
    if (withInserted) EXPECT_EQ(ColourOf(folder + Q("/照片_1.bmp")), QColor(Qt::blue));
  }

  QString m_files;
};

// Another record's picture of that name is replaced only when the user says so; each
// answer leaves the folder and the saved document as it says.
TEST_F(DocumentFilesTest, InsertingAPictureWhoseNameTheFolderHoldsAsksFirst) {
  const struct {
    const char* what;
    int answer;
    CString stored;         // the cell's text afterwards
    Qt::GlobalColor other;  // the colour "照片.bmp" of record 0 shows afterwards
  } cases[] = {
      {"否: a free name", IDNO, U("照片_1.bmp"), Qt::red},
      {"是: replaced", IDYES, U("照片.bmp"), Qt::blue},
      {"取消: the full path", IDCANCEL, Scratch("相册/照片.bmp"), Qt::red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WritePicture(m_files + Q("/照片.bmp"), Qt::red);
    QFile::remove(m_files + Q("/照片_1.bmp"));
    m_sink.Clear();
    InsertAlbumPicture(1, c.answer);
    EXPECT_EQ(m_sink.Messages(),
              std::vector<CString>{
                  FormatString(LoadResString(IDS_FILE_NAME_TAKEN).GetString(), U("照片.bmp").GetString())});
    EXPECT_EQ(Grid()->GetItemText(Grid()->GetFocusCell().row, Grid()->GetFocusCell().col), c.stored);
    EXPECT_EQ(ColourOf(m_files + Q("/照片.bmp")), QColor(c.other));
    if (c.answer == IDNO) EXPECT_EQ(ColourOf(m_files + Q("/照片_1.bmp")), QColor(Qt::blue));
    ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
    EXPECT_EQ(CellsIn(m_path, "照片"), (std::vector<CString>{U("照片.bmp"), c.stored, CString()}));
  }
}

// Two pictures of one name, one of them inserted under a free name, and the other files
// the cells, the input window and the report name, all reach the new name's folder when
// the document is saved under another name in another folder; reopened, it shows them.
TEST_F(DocumentFilesTest, SaveAsIntoAnotherFolderTakesTheFilesAlong) {
  InsertAlbumPicture(1, IDNO);
  m_sink.Clear();
  const CString target = Scratch("另一个 文件夹/新 订单.odb");
  ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("另一个 文件夹"))));
  QueueFileName(target);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE_AS));
  ProcessEvents();
  EXPECT_TRUE(m_sink.Messages().empty()) << m_sink.Messages().front().ToUtf8();
  const QString folder = ToQString(Scratch("另一个 文件夹/新 订单.files"));
  ExpectCarriedInto(folder, true);
  EXPECT_EQ(Doc()->GetFilesFolder(), FromQString(folder));
  EXPECT_EQ(Grid()->GetFilesFolder(), FromQString(folder)) << "the window shows the new folder's pictures";

  m_app->CloseAllDocuments();
  ProcessEvents();
  CDataDoc* reopened = m_app->OpenDocumentFile(target);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetFilesFolder(), FromQString(folder));
  EXPECT_EQ(CellsIn(target, "照片"), (std::vector<CString>{U("照片.bmp"), U("照片_1.bmp"), CString()}));
}

// Every road that writes the document, or tables of it, into a new file carries the
// files that file names into its files folder.
TEST_F(DocumentFilesTest, EveryRoadToANewFileCarriesTheFiles) {
  InsertAlbumPicture(1, IDNO);
  struct Road {
    const char* name;
    std::function<CString()> write;  // the new file
  };
  const Road roads[] = {
      {"save as",
       [&] {
         const CString target = Scratch("另存/订单 二.odb");
         QDir().mkpath(ToQString(Scratch("另存")));
         QueueFileName(target);
         m_frame->SendCommand(ID_FILE_SAVE_AS);
         return target;
       }},
      {"backup",
       [&] {
         const COleDateTime now = COleDateTime::GetCurrentTime();
         m_frame->SendCommand(ID_BACKUP);
         return CDataDoc::BackupPathFor(Doc()->GetPathName(), now.GetYear(), now.GetMonth(), now.GetDay());
       }},
      {"export to a document",
       [&] {
         const CString target = Scratch("导出/客户 表.odb");
         QDir().mkpath(ToQString(Scratch("导出")));
         WhenDialogShows(IDD_EXPORT_DOCUMENT, [target](QDialog* dialog) {
           auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
           dlg->GetDlgItem<QListWidget>(1493)->item(0)->setCheckState(Qt::Checked);
           dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(target));
           dlg->accept();
         });
         m_frame->SendCommand(ID_EXPORT_DOCUMENT);
         return target;
       }},
      {"export to a database file",
       [&] {
         const CString target = Scratch("数据库/客户 库.mdb");
         QDir().mkpath(ToQString(Scratch("数据库")));
         WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
           static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
           dialog->accept();
         });
         QueueFileName(target);
         m_frame->SendCommand(ID_EXPORT_ACCESS);
         return target;
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    m_sink.Clear();
    const CString file = road.write();
    ProcessEvents();
    ASSERT_TRUE(QFile::exists(ToQString(file))) << "the road wrote its file";
    for (const CString& message : m_sink.Messages())
      EXPECT_NE(message.Left(6), LoadResString(IDS_FILES_NOT_CARRIED).Left(6)) << message.ToUtf8();
    ExpectCarriedInto(ToQString(SideFolderOf(file)), true);
  }
}

// A document opened as a copy (its file may not be written) shows the files beside the
// file it came from, and its first save takes them to the name the user gives it.
TEST_F(DocumentFilesTest, ACopySavedUnderANameTakesTheFilesOfItsFile) {
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_TRUE(QFile::setPermissions(ToQString(m_path), QFile::ReadOwner));
  CDataDoc* copy = m_app->OpenDocumentFile(m_path);
  ASSERT_NE(copy, nullptr);
  ProcessEvents();
  ASSERT_TRUE(copy->GetPathName().IsEmpty()) << "opened as a copy";
  EXPECT_EQ(copy->GetFilesFolder(), FromQString(m_files));
  const CString target = Scratch("副本/订单 副本.odb");
  QDir().mkpath(ToQString(Scratch("副本")));
  QueueFileName(target);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  EXPECT_EQ(copy->GetPathName(), target);
  ExpectCarriedInto(ToQString(SideFolderOf(target)), false);
  QFile::setPermissions(ToQString(m_path), QFile::ReadOwner | QFile::WriteOwner);
}

// A file of that name already in the new name's folder, with other bytes, belongs to
// another document there: it stays, and the user is told which files did not come along.
TEST_F(DocumentFilesTest, AFileTheNewFolderHoldsStaysAndTheUserIsToldWhatDidNotCome) {
  const CString target = Scratch("旧 文件夹/旧 订单.odb");
  const QString folder = ToQString(SideFolderOf(target));
  ASSERT_TRUE(QDir().mkpath(folder));
  WritePicture(folder + Q("/照片.bmp"), Qt::green);
  WritePicture(folder + Q("/标志.bmp"), Qt::cyan);  // the same bytes: nothing lost
  QueueFileName(target);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE_AS));
  ProcessEvents();
  EXPECT_EQ(ColourOf(folder + Q("/照片.bmp")), QColor(Qt::green)) << "the other document's picture stays";
  EXPECT_EQ(ColourOf(folder + Q("/背景.bmp")), QColor(Qt::yellow)) << "the others came along";
  const CString expected =
      FormatString(LoadResString(IDS_FILES_NOT_CARRIED).GetString(), FromQString(folder).GetString(),
                   (CString("\n") + U("照片.bmp")).GetString());
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{expected});
  EXPECT_EQ(Doc()->GetPathName(), target) << "the document is saved all the same";
}

}  // namespace
