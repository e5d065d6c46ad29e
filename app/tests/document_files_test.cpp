// The pictures and files a document keeps beside it, in its files folder: inserting one
// never replaces another record's or window's of the same name unasked, and every road
// that gives the document another file takes along the files its cells and windows name.
// Documents, folders and pictures have Chinese names.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/document_dialogs.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "app/tests/small_file_system.h"
#include "document/document_file.h"
#include "document/side_files.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_image_static.h"
#include "grid/database_grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/date_time.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/file_into_folder.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/pdf_reader.h"
#include "reports/model/reporter_data.h"
#include "tabletools/db_dialogs.h"
#include "tabletools/separator_dlg.h"
#include "tableview/table_view_link_ids.h"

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
  // The backups' dated names the tests work out are those the program gives.
  const CFixedCalendarClock m_clock{CTime(2024, 3, 5, 10, 0, 0).GetTime()};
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

  // The table "客户" exported into the document `file` with 导出数据 > 青格舟文件.
  void ExportTableTo(const CString& file) {
    WhenDialogShows(IDD_EXPORT_DOCUMENT, [file](QDialog* dialog) {
      auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
      dlg->GetDlgItem<QListWidget>(1493)->item(0)->setCheckState(Qt::Checked);
      dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(file));
      dlg->accept();
    });
    m_frame->SendCommand(ID_EXPORT_DOCUMENT);
  }
  // The document exported into the database file `file`, keeping the system's password.
  void ExportDatabaseTo(const CString& file) {
    WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
      static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
      dialog->accept();
    });
    QueueFileName(file);
    m_frame->SendCommand(ID_EXPORT_ACCESS);
  }

  // A road that writes the document, or tables of it, into the new file `file`.
  struct Road {
    const char* name;
    CString file;
    std::function<void()> write;
  };
  // Every road to a new file, each to a file of its own; save as, which gives the
  // document its new path, last.
  std::vector<Road> Roads() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CString exported = Scratch("导出/客户 表.odb");
    return {
        {"backup", CDataDoc::BackupPathFor(Doc()->GetPathName(), now.GetYear(), now.GetMonth(), now.GetDay()),
         [this] { m_frame->SendCommand(ID_BACKUP); }},
        {"export to a document", exported,
         [this, exported] {
           QDir().mkpath(ToQString(Scratch("导出")));
           ExportTableTo(exported);
         }},
        {"export to a database file", Scratch("数据库/客户 库.mdb"),
         [this] {
           QDir().mkpath(ToQString(Scratch("数据库")));
           ExportDatabaseTo(Scratch("数据库/客户 库.mdb"));
         }},
        {"save as", Scratch("另存/订单 二.odb"),
         [this] {
           QDir().mkpath(ToQString(Scratch("另存")));
           QueueFileName(Scratch("另存/订单 二.odb"));
           m_frame->SendCommand(ID_FILE_SAVE_AS);
         }},
    };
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
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    m_sink.Clear();
    road.write();
    ProcessEvents();
    ASSERT_TRUE(QFile::exists(ToQString(road.file))) << "the road wrote its file";
    for (const CString& message : m_sink.Messages())
      EXPECT_NE(message.Left(6), LoadResString(IDS_FILES_NOT_CARRIED).Left(6)) << message.ToUtf8();
    ExpectCarriedInto(ToQString(SideFolderOf(road.file)), true);
  }
}

// A new file appears only whole: on every road the files go first and the file that
// names them last, so the program killed at any step of any write leaves either no new
// file or one whose every picture and file is there, whole. The check at each step reads
// the disk as the kill would leave it, and knows the names from the fixture alone.
TEST_F(DocumentFilesTest, AKillAtAnyStepLeavesNoNewFileOrOneThatFindsAllItsFiles) {
  InsertAlbumPicture(1, IDNO);
  std::map<QString, QByteArray> named;
  for (const char* name : {"照片.bmp", "照片_1.bmp", "背景.bmp", "标志.bmp", "页眉.bmp", "合同.txt"}) {
    QFile file(m_files + '/' + Q(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    named[Q(name)] = file.readAll();
  }
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    const QString file = ToQString(road.file), folder = ToQString(SideFolderOf(road.file));
    std::mutex mutex;
    int steps = 0;
    std::vector<std::string> missing;
    SetAtomicWriteHook([&](AtomicWriteStep, const std::string&) {
      std::lock_guard lock(mutex);
      ++steps;
      if (!QFile::exists(file)) return;
      for (const auto& [name, bytes] : named) {
        QFile copy(folder + '/' + name);
        if (!copy.open(QIODevice::ReadOnly) || copy.readAll() != bytes)
          missing.push_back(name.toStdString() + " at step " + std::to_string(steps));
      }
    });
    road.write();
    ProcessEvents();
    SetAtomicWriteHook({});
    EXPECT_GE(steps, 3 * static_cast<int>(named.size())) << "every file carried was seen at each step";
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << missing.front();
    ExpectCarriedInto(folder, true);
  }
}

// A failed write leaves nothing new: the files carried for it go again.
TEST_F(DocumentFilesTest, AWriteThatFailsTakesItsCarriedFilesAway) {
  const CString target = Scratch("满/订单 满.odb");
  ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("满"))));
  SetDocumentWriteHook([](std::uint64_t) { throw CFileException(CFileException::diskFull, ENOSPC); });
  QueueFileName(target);
  m_frame->SendCommand(ID_FILE_SAVE_AS);
  ProcessEvents();
  SetDocumentWriteHook({});
  EXPECT_FALSE(QFile::exists(ToQString(target)));
  EXPECT_EQ(QDir(ToQString(SideFolderOf(target))).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList())
      << "no copy lies about for a file that is not there";
}

// What writes killed before their end left (temporary files of the program's hidden
// pattern) goes at the next save into that folder, beside the document and in its files
// folder. A file of the user's stays, also one named as the program's temporary files
// once were.
TEST_F(DocumentFilesTest, WhatAKilledSaveLeftGoesAtTheNextSaveIntoTheFolder) {
  const QString folder = ToQString(Scratch("再存"));
  const QString files = folder + Q("/订单 再存.files");
  ASSERT_TRUE(QDir().mkpath(files));
  const struct {
    QString path;
    bool ours;
  } left[] = {
      {folder + Q("/.tavelin-tmp-a1B2c3"), true},        // beside the document
      {files + Q("/.tavelin-tmp-b2C3d4"), true},         // in its files folder
      {folder + Q("/订单 再存.odb.tmp-a1B2c3"), false},  // a user's, named as ours once were
      {folder + Q("/x.odb.tmp-ABCDEF"), false},          // a user's
      {files + Q("/scan.tmp-202501"), false},            // a user's
      {files + Q("/holiday.tmp-photos"), false},         // a user's
      {folder + Q("/.tavelin-tmp-1234"), false},         // not of our pattern
  };
  for (const auto& l : left) {
    QFile file(l.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left by a kill");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(LongAgo(), QFileDevice::FileModificationTime));
  }
  QueueFileName(FromQString(folder + Q("/订单 再存.odb")));
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE_AS));
  ProcessEvents();
  for (const auto& l : left) EXPECT_EQ(QFile::exists(l.path), !l.ours) << l.path.toStdString();
  ExpectCarriedInto(files, false);
}

// A link never takes a copy out of the folders: one in the document's folder would carry a
// private file from elsewhere, one in the new folder would have the copy written where it
// points. Neither is followed, and the user is told which files did not come along.
TEST_F(DocumentFilesTest, SaveAsFollowsNoLinkInEitherFolder) {
  const QString secret = ToQString(Scratch("私人/背景.bmp"));
  ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("私人"))));
  WritePicture(secret, Qt::black);
  ASSERT_TRUE(QFile::remove(m_files + Q("/背景.bmp")));
  ASSERT_TRUE(QFile::link(secret, m_files + Q("/背景.bmp")));
  const CString target = Scratch("链/订单 链.odb");
  const QString folder = ToQString(SideFolderOf(target));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString outside = ToQString(Scratch("外面/标志.bmp"));
  ASSERT_TRUE(QFile::link(outside, folder + Q("/标志.bmp")));
  QueueFileName(target);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE_AS));
  ProcessEvents();
  EXPECT_FALSE(QFileInfo::exists(folder + Q("/背景.bmp"))) << "the private file was not carried";
  EXPECT_FALSE(QFileInfo::exists(outside)) << "nothing was written through the link";
  EXPECT_TRUE(QFileInfo(folder + Q("/标志.bmp")).isSymLink());
  EXPECT_EQ(ColourOf(folder + Q("/页眉.bmp")), QColor(Qt::magenta)) << "the others came along";
  EXPECT_EQ(m_sink.Messages(),
            std::vector<CString>{FormatString(LoadResString(IDS_FILES_NOT_CARRIED).GetString(),
                                              FromQString(folder).GetString(),
                                              (CString("\n") + U("背景.bmp") + "\n" + U("标志.bmp")).GetString())});
}

// A picture inserted is a regular file of its own, never a link, nor written through one
// of the folder; inserted or carried, copied or moved to another file system, it stays as
// private as its source was.
TEST_F(DocumentFilesTest, InsertedAndCarriedPicturesFollowNoLinkAndKeepTheirPrivacy) {
  const mode_t saved = ::umask(022);
  const CString album = Scratch("相册");
  WritePicture(ToQString(album + U("/私照.bmp")), Qt::darkGreen);
  ASSERT_TRUE(QFile::setPermissions(ToQString(album + U("/私照.bmp")), QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(QFile::link(ToQString(album + U("/私照.bmp")), ToQString(album + U("/链.bmp"))));
  WritePicture(ToQString(album + U("/悬.bmp")), Qt::darkBlue);
  const QString outside = ToQString(Scratch("外面/悬.bmp"));
  ASSERT_TRUE(QFile::link(outside, m_files + Q("/悬.bmp")));
  // Another file system, where a move is a copy.
  QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tavelin-XXXXXX"));
  struct stat here {}, there {};
  const bool twoFileSystems = elsewhere.isValid() && ::stat(ToFsName(album).c_str(), &here) == 0 &&
                              ::stat(elsewhere.path().toUtf8().constData(), &there) == 0 && here.st_dev != there.st_dev;
  const QString moved = elsewhere.path() + Q("/私移.bmp");
  if (twoFileSystems) {
    WritePicture(moved, Qt::darkRed);
    ASSERT_TRUE(QFile::setPermissions(moved, QFile::ReadOwner | QFile::WriteOwner));
  }
  constexpr QFileDevice::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
  const struct {
    const char* what;
    CString source;
    int record;
    bool move;
    std::optional<int> taken;  // the answer about the name the folder holds
    CString stored;            // the cell's text afterwards
    UINT failed;               // the message of a refusal; 0 for none
  } cases[] = {
      {"a private picture copied", album + U("/私照.bmp"), 0, false, std::nullopt, U("私照.bmp"), 0},
      {"a link copied", album + U("/链.bmp"), 1, false, std::nullopt, album + U("/链.bmp"), 34303},
      {"a link moved", album + U("/链.bmp"), 1, true, std::nullopt, album + U("/链.bmp"), 34302},
      {"over a dangling link", album + U("/悬.bmp"), 1, false, std::nullopt, album + U("/悬.bmp"), 40316},
      {"a private picture moved across", FromQString(moved), 2, true, std::nullopt, U("私移.bmp"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.record == 2 && !twoFileSystems) continue;
    m_sink.Clear();
    FocusPicture(c.record);
    QueueFileName(c.source);
    // A link at the name is refused before anything is asked.
    if (c.failed != 40316) {
      WhenDialogShows(CFileCopyMoveDlg::IDD, [move = c.move](QDialog* question) {
        if (move)
          static_cast<CFileCopyMoveDlg*>(question)
              ->GetDlgItem<QAbstractButton>(CFileCopyMoveDlg::kMove)
              ->click();
        question->accept();
      });
    }
    if (c.taken) m_sink.QueueAnswer(*c.taken);
    ASSERT_TRUE(m_frame->SendCommand(ID_INSERT_PICTURE));
    ProcessEvents();
    EXPECT_EQ(Grid()->GetItemText(Grid()->GetFocusCell().row, Grid()->GetFocusCell().col), c.stored);
    if (c.failed == 40316) {
      const CString link = FromQString(m_files + Q("/悬.bmp"));
      EXPECT_EQ(m_sink.Messages(),
                std::vector<CString>{FormatString(LoadResString(c.failed).GetString(), link.GetString())});
    } else if (c.failed != 0) {
      ASSERT_FALSE(m_sink.Messages().empty());
      EXPECT_EQ(m_sink.Messages().back(), LoadResString(c.failed));
      EXPECT_FALSE(QFileInfo::exists(m_files + Q("/链.bmp"))) << "no link, nor its file, in the folder";
    }
  }
  EXPECT_FALSE(QFileInfo::exists(outside)) << "nothing was written through the link";
  EXPECT_TRUE(QFileInfo(m_files + Q("/悬.bmp")).isSymLink()) << "the link was refused and stays";
  EXPECT_EQ(QFile::permissions(m_files + Q("/私照.bmp")), kPrivate);
  if (twoFileSystems) {
    EXPECT_EQ(QFile::permissions(m_files + Q("/私移.bmp")), kPrivate);
    EXPECT_FALSE(QFile::exists(moved)) << "moved, not copied";
  }

  const CString target = Scratch("私密/订单 私密.odb");
  ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("私密"))));
  QueueFileName(target);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE_AS));
  ProcessEvents();
  const QString carried = ToQString(SideFolderOf(target));
  EXPECT_EQ(QFile::permissions(carried + Q("/私照.bmp")), kPrivate) << "carried as private as it was";
  if (twoFileSystems) EXPECT_EQ(QFile::permissions(carried + Q("/私移.bmp")), kPrivate);
  EXPECT_EQ(QFile::permissions(carried + Q("/页眉.bmp")), QFile::permissions(m_files + Q("/页眉.bmp")));
  ::umask(saved);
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

// One road of the program that makes a file, driven through the program as a user drives
// it.
struct WritingRoad {
  const char* name;
  CString file;       // the file it makes
  CString files;      // the folder the file's pictures and files go into (empty: none)
  bool carries;       // it carries the files the new file names into `files`
  bool refusesLinks;  // a link at the name or at `files` is refused and said (else, in the
                      // program's own folder, the link itself is replaced)
  std::function<void()> run;
  CString made = CString();  // the folder of `file` when the road makes it itself (empty: the
                             // user chose it)
};

// What a road meets where it writes.
enum class Hostile {
  danglingLinkAtTheName,
  linkAsTheFilesFolder,
  linkAsTheFolderItMakes,
  privateSources,    // the document and its files folder 0600 and 0700, the picture 0600
  noRenameNorLinks,  // no no-replace rename and no hard links
  userFilesLikeOldTemporaries,
};

class WritingRoadsTest : public DocumentFilesTest {
 protected:
  // The designers and their export commands.
  static constexpr UINT kReportDesigner = 180, kExportReport = 33670;
  static constexpr UINT kWindowDesigner = 147, kExportWindow = 33755;

  // A fresh folder `name` holding the document and its files, a database kept of it and
  // a picture to insert; the document open, showing its table.
  void Prepare(const char* name, bool privateSources) {
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_dir = Scratch(name);
    m_doc = m_dir + U("/订单.odb");
    const QString files = ToQString(SideFolderOf(m_doc));
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(QFile::copy(ToQString(m_path), ToQString(m_doc)));
    for (const QString& file : QDir(m_files).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(m_files + '/' + file, files + '/' + file));
    m_picture = m_dir + U("/相册/新照.bmp");
    ASSERT_TRUE(QDir().mkpath(ToQString(m_dir + U("/相册"))));
    WritePicture(ToQString(m_picture), Qt::darkCyan);
    constexpr QFileDevice::Permissions kOwner = QFile::ReadOwner | QFile::WriteOwner;
    constexpr QFileDevice::Permissions kOwnerFolder = kOwner | QFile::ExeOwner;
    if (privateSources) {
      ASSERT_TRUE(QFile::setPermissions(ToQString(m_doc), kOwner));
      ASSERT_TRUE(QFile::setPermissions(files, kOwnerFolder));
      ASSERT_TRUE(QFile::setPermissions(ToQString(m_picture), kOwner));
    }
    ASSERT_NE(m_app->OpenDocumentFile(m_doc), nullptr);
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, U("客户"), nullptr, TRUE, TRUE));
    ProcessEvents();
    m_database = m_dir + U("/库/订单 库.mdb");
    ASSERT_TRUE(QDir().mkpath(ToQString(m_dir + U("/库"))));
    ASSERT_TRUE(Doc()->ExportToAccessFile(m_database, FixedDatabasePassword(), CString()));
    if (privateSources) {
      ASSERT_TRUE(QFile::setPermissions(ToQString(m_database), kOwner));
      ASSERT_TRUE(QFile::setPermissions(ToQString(SideFolderOf(m_database)), kOwnerFolder));
    }
    m_sink.Clear();
  }

  // The table's rows exported with 导出数据 > 其它文件 into `file`, typed as `typed`
  // (the workbook's name typed .xls is written .xlsx).
  void ExportRowsTo(const CString& typed) {
    WhenDialogShows(CSeparatorDlg::IDD, [](QDialog* separator) { separator->accept(); });
    QueueFileName(typed);
    m_frame->SendCommand(ID_EXPORT_TO_FILE);
  }
  // Runs `work` in the designer dialog `dialog` that `command` opens, then closes it.
  void InDesigner(UINT command, UINT dialog, std::function<void(CDialog*)> work) {
    WhenDialogShows(dialog, [work](QDialog* shown) {
      auto* designer = static_cast<CDialog*>(shown);
      work(designer);
      shown->reject();
    });
    m_frame->SendCommand(command);
  }

  // Every road that makes a file, each to a file of its own in the prepared folder; save
  // as, which gives the document its new path, last.
  std::vector<WritingRoad> Roads() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CString backup = CDataDoc::BackupPathFor(m_doc, now.GetYear(), now.GetMonth(), now.GetDay());
    const CString exported = m_dir + U("/导出/客户.odb");
    const CString database = m_dir + U("/数据库/客户.mdb");
    const CString dated = m_dir + U("/日期副本/订单 库 副本.mdb");
    const CString savedAs = m_dir + U("/另存/订单 二.odb");
    const CString pdf = m_dir + U("/打印/客户.pdf");
    const CString report = m_dir + U("/设计/清单.orp");
    const CString window = m_dir + U("/设计/录入.inw");
    auto exportRows = [this](const char* name, const char* typed, const char* written) -> WritingRoad {
      const CString path = m_dir + U("/其它/客户");
      return {name, path + written, CString(), false, true, [this, to = path + typed] { ExportRowsTo(to); }};
    };
    return {
        {"插入图片 (复制)", SideFolderOf(m_doc) + U("/新照.bmp"), SideFolderOf(m_doc), false, true,
         [this] {
           FocusPicture(1);
           QueueFileName(m_picture);
           WhenDialogShows(CFileCopyMoveDlg::IDD, [](QDialog* question) { question->accept(); });
           m_frame->SendCommand(ID_INSERT_PICTURE);
         }},
        {"备份", backup, SideFolderOf(backup), true, true, [this] { m_frame->SendCommand(ID_BACKUP); },
         FromQString(QFileInfo(ToQString(backup)).absolutePath())},
        {"导出数据 > 青格舟文件", exported, SideFolderOf(exported), true, true,
         [this, exported] { ExportTableTo(exported); }},
        {"导出数据 > 数据库文件", database, SideFolderOf(database), true, true,
         [this, database] { ExportDatabaseTo(database); }},
        {"自动保存", AutoSaveFolder() + "AutoSave0.adb", CString(), false, false,
         [this] {
           CDataDoc* doc = Doc();
           doc->SetModifiedFlag(TRUE);
           doc->m_lastAutoSaveTick = GetTickCount() - 5 * 60000;
           m_frame->OnTimer();
           doc->WaitForAutoSave();
         }},
        exportRows("导出数据 > 其它文件 (文本)", ".txt", ".txt"),
        exportRows("导出数据 > 其它文件 (CSV)", ".csv", ".csv"),
        exportRows("导出数据 > 其它文件 (工作簿)", ".xls", ".xlsx"),
        exportRows("导出数据 > 其它文件 (dBASE)", ".dbf", ".dbf"),
        exportRows("导出数据 > 其它文件 (网页)", ".htm", ".htm"),
        {"打印到文件", pdf, CString(), false, true,
         [this, pdf] {
           AfxGetAppPrinter().SelectPrinter(
               PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
           SetPrintDialogHook([](QPrinter*) { return true; });
           QueueFileName(pdf);
           m_frame->SendCommand(ID_FILE_PRINT);
           SetPrintDialogHook(nullptr);
           AfxGetAppPrinter().Reset();
         }},
        {"报表设计 > 导出", report, CString(), false, true,
         [this, report] {
           InDesigner(ReportCommandId(0), kReportDesigner, [this, report](CDialog* designer) {
             QueueFileName(report);
             designer->SendCommand(kExportReport);
           });
         }},
        {"录入窗口设计 > 导出", window, CString(), false, true,
         [this, window] {
           InDesigner(ID_DESIGN_INPUT_WINDOW, kWindowDesigner, [this, window](CDialog* designer) {
             QueueFileName(window);
             designer->SendCommand(kExportWindow);
           });
         }},
        {"关闭数据库文档时的日期副本", dated, SideFolderOf(dated), true, true,
         [this, dated] {
           ASSERT_NE(m_app->OpenDocumentFile(m_database), nullptr);
           ProcessEvents();
           m_sink.QueueAnswer(IDYES);
           QueueFileName(dated);
           m_frame->SendCommand(ID_FILE_CLOSE);
         }},
        {"另存为", savedAs, SideFolderOf(savedAs), true, true,
         [this, savedAs] {
           QueueFileName(savedAs);
           m_frame->SendCommand(ID_FILE_SAVE_AS);
         }},
    };
  }

  CString m_dir, m_doc, m_database, m_picture;
};

QStringList FilesUnder(const QString& folder) {
  QStringList found;
  QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (walk.hasNext()) found << walk.next();
  return found;
}

void WriteAged(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("the user's");
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(LongAgo(), QFileDevice::FileModificationTime));
}

// Every road that makes a file, against each hostile thing it can meet where it writes:
// it writes only into the folder the user chose (and the files folder beside the new
// file, and a folder the road makes there), a link at any of them refused and said,
// never followed; the new file and the folders made for it are as private as their
// sources; on a file system without no-replace renames and hard links every file still
// arrives; and nothing of the user's goes, even named as the program's temporary files
// once were, while what a killed write left goes.
TEST_F(WritingRoadsTest, EveryRoadWritesOnlyWhereChosenAsPrivateAsItsSourceOnAnyFileSystem) {
  const mode_t saved = ::umask(022);
  const struct {
    const char* name;
    Hostile hostile;
  } columns[] = {
      {"a dangling link at the name", Hostile::danglingLinkAtTheName},
      {"a link as the files folder", Hostile::linkAsTheFilesFolder},
      {"a link as the folder the road makes", Hostile::linkAsTheFolderItMakes},
      {"a private document, files folder and picture", Hostile::privateSources},
      {"no no-replace rename nor hard links", Hostile::noRenameNorLinks},
      {"user files named like old temporaries", Hostile::userFilesLikeOldTemporaries},
  };
  int n = 0;
  for (const auto& column : columns) {
    SCOPED_TRACE(column.name);
    Prepare(("写 " + std::to_string(n++)).c_str(), column.hostile == Hostile::privateSources);
    const QString outside = ToQString(m_dir + U("/外面"));
    ASSERT_TRUE(QDir().mkpath(outside));
    int r = 0;
    for (const WritingRoad& road : Roads()) {
      SCOPED_TRACE(road.name);
      const QString file = ToQString(road.file), files = ToQString(road.files), made = ToQString(road.made);
      const QString folder = QFileInfo(file).absolutePath();
      // The road makes its folder itself where it is looked at.
      const bool makes = !made.isEmpty() && (column.hostile == Hostile::privateSources ||
                                             column.hostile == Hostile::linkAsTheFolderItMakes);
      ASSERT_TRUE(QDir().mkpath(makes ? QFileInfo(made).absolutePath() : folder));
      QFile::remove(file);
      QString aside, said;
      QStringList users;
      const QString ours = folder + Q("/.tavelin-tmp-0ld000");
      switch (column.hostile) {
        case Hostile::danglingLinkAtTheName:
          ASSERT_TRUE(QFile::link(outside + QString("/悬 %1").arg(r), file));
          said = file;
          break;
        case Hostile::linkAsTheFilesFolder:
          if (files.isEmpty()) continue;
          if (QFileInfo::exists(files)) {
            aside = files + Q(".旁");
            ASSERT_TRUE(QDir().rename(files, aside));
          }
          ASSERT_TRUE(QDir().mkpath(outside + QString("/文件 %1").arg(r)));
          ASSERT_TRUE(QFile::link(outside + QString("/文件 %1").arg(r), files));
          said = files;
          break;
        case Hostile::linkAsTheFolderItMakes:
          if (made.isEmpty()) continue;
          ASSERT_TRUE(QDir().mkpath(outside + QString("/目录 %1").arg(r)));
          ASSERT_TRUE(QFile::link(outside + QString("/目录 %1").arg(r), made));
          said = made;
          break;
        case Hostile::userFilesLikeOldTemporaries:
          for (const QString& place : {folder, files}) {
            if (place.isEmpty()) continue;
            ASSERT_TRUE(QDir().mkpath(place));
            for (const QString& name : {Q("scan.tmp-202501"), Q("holiday.tmp-photos"),
                                        QFileInfo(file).fileName() + Q(".tmp-ABCDEF")}) {
              WriteAged(place + '/' + name);
              users << place + '/' + name;
            }
          }
          WriteAged(ours);
          break;
        default: break;
      }
      ++r;
      std::mutex mutex;
      std::vector<QString> placed;
      SetAtomicWriteHook([&](AtomicWriteStep step, const std::string& target) {
        std::lock_guard lock(mutex);
        if (step == AtomicWriteStep::kPlaced) placed.push_back(QString::fromStdString(target));
      });
      if (column.hostile == Hostile::noRenameNorLinks) SetFileSystemFaults({EINVAL, EPERM});
      m_sink.Clear();
      road.run();
      ProcessEvents();
      SetFileSystemFaults({});
      SetAtomicWriteHook({});

      // A road may keep the document's autosave copy first, in the program's own folder.
      const QString own = QFileInfo(ToQString(AutoSaveFolder() + "x")).absolutePath();
      for (const QString& target : placed) {
        const QString at = QFileInfo(target).absolutePath();
        EXPECT_TRUE(at == folder || (!files.isEmpty() && at == files) || at == own)
            << "placed outside the chosen folder: " << target.toStdString();
      }
      EXPECT_EQ(FilesUnder(outside), QStringList()) << "nothing where a link points";
      if (!said.isEmpty() && road.refusesLinks) {
        const CString told = FormatString(LoadResString(40316).GetString(), FromQString(said).GetString());
        const std::vector<CString> messages = m_sink.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [&told](const CString& message) { return message.Find(told) >= 0; }))
            << "the link is said; said: " << (messages.empty() ? std::string() : messages.front().ToUtf8());
        EXPECT_TRUE(column.hostile != Hostile::danglingLinkAtTheName || QFileInfo(file).isSymLink());
        EXPECT_FALSE(column.hostile != Hostile::danglingLinkAtTheName && QFileInfo(file).exists());
        if (!aside.isEmpty()) {
          ASSERT_TRUE(QFile::remove(files));
          ASSERT_TRUE(QDir().rename(aside, files));
        }
        continue;
      }
      if (!QFileInfo(file).isFile() || QFileInfo(file).isSymLink()) {
        ADD_FAILURE() << "not written; said: "
                      << (m_sink.Messages().empty() ? std::string() : m_sink.Messages().front().ToUtf8());
        continue;
      }
      for (const CString& message : m_sink.Messages())
        EXPECT_NE(message.Left(6), LoadResString(IDS_FILES_NOT_CARRIED).Left(6)) << message.ToUtf8();
      // The printout, read by a reader that is not ours, holds the table.
      if (file.endsWith(Q(".pdf"))) EXPECT_TRUE(pdf_reader::Text(file).contains(Q("client 1")));
      if (road.carries) ExpectCarriedInto(files, false);
      if (column.hostile == Hostile::privateSources) {
        constexpr QFileDevice::Permissions kOwner =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        EXPECT_EQ(QFile::permissions(file), kOwner);
        if (road.carries) EXPECT_EQ(QFile::permissions(files), kOwner | QFile::ExeOwner | QFile::ExeUser);
        if (makes) EXPECT_EQ(QFile::permissions(made), kOwner | QFile::ExeOwner | QFile::ExeUser);
      }
      for (const QString& user : users) EXPECT_TRUE(QFileInfo::exists(user)) << user.toStdString();
      EXPECT_FALSE(QFileInfo::exists(ours)) << "what a killed write left goes";
    }
  }
  ::umask(saved);
}

// Every road that makes a file, on a file system with no room left and on one mounted
// read-only: the user is told why (磁盘已满, 文件系统是只读的), as a save into the same place
// tells it, and the road leaves nothing behind: no file, no folder it made.
TEST_F(WritingRoadsTest, EveryRoadOnAFullOrReadOnlyFileSystemSaysWhyAndLeavesNothing) {
  const struct {
    const char* name;
    bool readOnly;
    UINT cause;  // what the message names
  } columns[] = {{"a full file system", false, 42614}, {"a read-only file system", true, 42613}};
  int n = 0;
  for (const auto& column : columns) {
    SCOPED_TRACE(column.name);
    const std::string name = "满 " + std::to_string(n++);
    CSmallFileSystem small(ToQString(Scratch(name.c_str())), 8192);
    if (!small.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    Prepare(name.c_str(), false);
    // The folders the roads write into are there, as the user chose them.
    for (const WritingRoad& road : Roads()) {
      const QString folder = QFileInfo(ToQString(road.made.IsEmpty() ? road.file : road.made)).absolutePath();
      ASSERT_TRUE(QDir().mkpath(folder));
    }
    ASSERT_TRUE(column.readOnly ? small.MakeReadOnly() : small.Fill());
    auto entries = [this] {
      QStringList found;
      QDirIterator walk(ToQString(m_dir),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
      while (walk.hasNext()) found << walk.next();
      found.sort();
      return found;
    };
    const QStringList before = entries();
    for (const WritingRoad& road : Roads()) {
      // The autosave copy goes to the program's own folder, elsewhere.
      if (road.file.Left(m_dir.GetLength()) != m_dir) continue;
      SCOPED_TRACE(road.name);
      m_sink.Clear();
      road.run();
      ProcessEvents();
      EXPECT_FALSE(QFileInfo::exists(ToQString(road.file)));
      const std::vector<CString> messages = m_sink.Messages();
      const CString cause = LoadResString(column.cause);
      std::string said;
      for (const CString& message : messages) said += "[" + message.ToUtf8() + "] ";
      EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                              [&cause](const CString& message) { return message.Find(cause) >= 0; }))
          << "the cause is said; said: " << said;
      QStringList left;
      for (const QString& entry : entries()) {
        if (!before.contains(entry)) left << entry.mid(ToQString(m_dir).size());
      }
      EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.join(QStringLiteral(", ")).toStdString();
    }
    m_app->CloseAllDocuments();
    ProcessEvents();
  }
}

}  // namespace
