// The import dialogs: a text file read into a new table whatever its encoding, with the
// separator chosen, and tables read from an ODBC data source.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "grid/data_cell.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/tests/db/db_doc_support.h"
#include "model/text_utils.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/import_data_dlg.h"
#include "tabletools/import_text_dlg.h"
#include "tabletools/table_preview_grid.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Fixture for the text import. The recording sink takes the place of message boxes, so a test can
// read what the user would be told and queue the answers to questions.
class ImportDialogTest : public ::testing::Test {
 protected:
  // The process id keeps apart two runs of the tests that share one temporary folder. The Chinese
  // characters and the space send a non-ASCII path through every conversion between CString and
  // the file system.
  void SetUp() override {
    m_folder = std::filesystem::path(::testing::TempDir()) / ("导入 昞_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  // The hook is global and outlives the fixture, so it is taken away here; otherwise the next
  // test's file dialog would answer with a path in the removed folder.
  void TearDown() override {
    SetFileDialogHook(nullptr);
    std::filesystem::remove_all(m_folder);
  }
  // A file of that name holding `bytes`, in a folder with a Chinese name; the file dialog
  // will choose it.
  CString Offer(const char* name, const std::string& bytes) {
    const std::filesystem::path path = m_folder / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a dialog can open it. Binary mode keeps the byte order mark and the line ends exactly
    // as the test gives them.
    std::ofstream(path, std::ios::binary) << bytes;
    // The path is captured by value because the hook is called long after this function has
    // returned. A later call replaces the hook, so the last file offered is the one chosen.
    SetFileDialogHook([path](const FileDialogRequest&) { return std::optional<CString>(FromFsPath(path)); });
    return FromFsPath(path);
  }
  // Rows count records from 0 and leave out the heading line: row 0 is the second line of the
  // file.
  static std::string Cell(COTableDef& table, int field, int row) {
    return table.GetField(field)->m_cellTexts[static_cast<std::size_t>(row)].str();
  }

  // The sink stands before the scope that holds its address. Members are destroyed in reverse
  // order, so the scope lets go of the sink while it still exists.
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  std::filesystem::path m_folder;
};

// The Cancel button of the progress window, pressed as soon as a run asks.
class CancelProgress {
 public:
  // The owner is kept as a bare pointer and must outlive this object. The connection ends with the
  // timer, a member, so no cancel comes after the destructor.
  explicit CancelProgress(QWidget* owner) {
    QObject::connect(&m_timer, &QTimer::timeout, [owner] {
      for (auto* progress : owner->findChildren<QProgressDialog*>("LongOperation")) progress->cancel();
    });
    // An interval of 0 fires each time the event loop turns, again and again, so a progress window
    // that opens later is caught as well. Nothing happens until the running operation processes
    // events.
    m_timer.start(0);
  }

 private:
  QTimer m_timer;
};

// One text in three byte forms must give the same table. The dialog has to detect the encoding by
// itself, for the test never touches the encoding box.
TEST_F(ImportDialogTest, EveryEncodingImportsIntoTheSameTable) {
  const std::string text = "姓名,城市\n张三,北京\n";
  struct Case {
    const char* file;
    std::string bytes;
    const char* note;
  } cases[] = {
      {"utf8.csv", text, "UTF-8"},
      {"gb.csv", cp936::FromUtf8(text), "GB18030"},
      {"bom.csv", "\xEF\xBB\xBF" + text, "UTF-8 (BOM)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Offer(c.file, c.bytes);
    CImportTextDlg dlg;
    // The steps run while the dialog is open in its modal loop; the result is known only after
    // they have closed it. The table is therefore checked after the call, the preview within it.
    int result = RunModal(dlg, [&] {
      dlg.OnChooseFile();
      EXPECT_TRUE(dlg.GetDlgItem<QLabel>(CImportTextDlg::kEncodingNote)->text().contains(c.note));
      // The text preview has no column of row numbers: column 1 is the second field. Row 0 holds
      // the names from the first line and row 1 the first record.
      EXPECT_EQ(dlg.PreviewGrid()->GetItemText(0, 1), CString(cp936::FromUtf8("城市")));
      EXPECT_EQ(dlg.PreviewGrid()->GetItemText(1, 0), CString(cp936::FromUtf8("张三")));
      dlg.accept();
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_TRUE(dlg.m_pTable);
    // The table is named after the file without its extension: "utf8.csv" gives "utf8".
    EXPECT_EQ(dlg.m_pTable->GetName().str(), std::string(c.file).substr(0, std::string(c.file).find('.')));
    ASSERT_EQ(dlg.m_pTable->GetFieldCount(), 2);
    EXPECT_EQ(dlg.m_pTable->GetField(1)->GetName().str(), cp936::FromUtf8("城市"));
    EXPECT_EQ(Cell(*dlg.m_pTable, 1, 0), cp936::FromUtf8("北京"));
  }
}

// The four bytes F0 9F 98 80 are one emoji in UTF-8, which code page 936 cannot hold. The file has
// one such character, on its third line, and the message is expected to carry 1 and 3.
TEST_F(ImportDialogTest, ReplacedCharactersAreSaidAndTheUserMayStop) {
  Offer("emoji.csv", "a,b\n1,2\n\xF0\x9F\x98\x80,3\n");
  CImportTextDlg dlg;
  int result = RunModal(dlg, [&] {
    dlg.OnChooseFile();
    // The answer must be queued before OK is pressed, because the question is asked and answered
    // inside accept().
    m_sink.QueueAnswer(IDNO);
    dlg.accept();
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0], FormatString(LoadResString(IDS_CHARACTERS_REPLACED).GetString(), 1, 3));
    EXPECT_TRUE(dlg.isVisible()) << "stopped: the dialog stays for another encoding";
    EXPECT_FALSE(dlg.m_pTable);
    // The refusal left the dialog usable, so a second OK reads the file again, asks again and this
    // time goes through.
    m_sink.QueueAnswer(IDYES);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_TRUE(dlg.m_pTable);
  // The four bytes become a single question mark. Row 1 is the second record, the third line of
  // the file.
  EXPECT_EQ(Cell(*dlg.m_pTable, 0, 1), "?");
}

// Each line has both an ASCII semicolon and a full-width comma, so the column count shows which
// separator is in force. The same file is previewed again after each change without being chosen
// again.
TEST_F(ImportDialogTest, SeparatorsAndTheChosenEncoding) {
  Offer("sep.txt", cp936::FromUtf8("a;b，c\n1;2，3\n"));
  CImportTextDlg dlg;
  int result = RunModal(dlg, [&] {
    dlg.OnChooseFile();
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 1) << "no comma in the file";
    dlg.GetDlgItem<QRadioButton>(CImportTextDlg::kSemicolon)->click();
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 2);
    // Only the semicolon splits here, so the full-width comma stays inside the second cell.
    EXPECT_EQ(dlg.PreviewGrid()->GetItemText(1, 1), CString(cp936::FromUtf8("2，3")));
    // A Chinese separator typed into "其它:" splits between whole characters.
    auto* other = dlg.GetDlgItem<QLineEdit>(CImportTextDlg::kOtherText);
    other->setText(QStringLiteral("，"));
    // Qt emits textEdited only for typing, not for setText, so the signal is sent by hand to make
    // the dialog react as it would to a user.
    emit other->textEdited(other->text());
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 2);
    EXPECT_EQ(dlg.PreviewGrid()->GetItemText(1, 0), CString("1;2"));
    // The file is GB18030; read as UTF-8 its Chinese comma is lost.
    Choose(dlg.GetDlgItem<QComboBox>(CImportTextDlg::kEncoding), "UTF-8");
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 1);
    // Back to the right encoding before OK, since the import uses the settings the preview shows.
    // The typed separator has stayed in force and splits into two columns again.
    Choose(dlg.GetDlgItem<QComboBox>(CImportTextDlg::kEncoding), "GB18030");
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/import_text.png")));
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_TRUE(dlg.m_pTable);
  // Split at the full-width comma, the heading line gives "a;b" and "c"; the first loses its
  // semicolon on becoming a field name. The cells keep their text.
  EXPECT_EQ(dlg.m_pTable->GetField(0)->GetName().str(), "ab") << "a field name holds no \";\"";
  EXPECT_EQ(Cell(*dlg.m_pTable, 1, 0), "3");
}

// OK closes the dialog with IDOK even when nothing was read, so a caller must look at m_pTable and
// not only at the result.
TEST_F(ImportDialogTest, NoFileGivesNoTableAndAnUnreadableFileIsSaid) {
  CImportTextDlg dlg;
  EXPECT_EQ(RunModal(dlg, [&] { dlg.accept(); }), IDOK);
  EXPECT_FALSE(dlg.m_pTable);

  // An empty file is no error: nothing to show, and OK gives no table. A file that does
  // not open is told by the system's reason, one that fails while read by the grid's
  // loading message.
  Offer("empty.txt", "");
  const CString missing = FromFsPath(m_folder / "gone.txt");
  // A folder under a text file's name serves as the file that fails while read: on Linux a
  // directory can be opened for reading, but reading from it gives an error.
  std::filesystem::create_directories(m_folder / "folder.txt");
  const CString folder = FromFsPath(m_folder / "folder.txt");
  // The expected text is built from the same cause a failed open reports, so the test does not
  // depend on the wording.
  CFileException notFound;
  notFound.m_cause = CFileException::fileNotFound;
  const struct Case {
    CString path;
    std::vector<CString> messages;
  } cases[] = {{FromFsPath(m_folder / "empty.txt"), {}},
               {missing, {FileErrorText(notFound, missing)}},
               {folder, {LoadResString(IDS_GRID_LOAD_FAILED)}}};
  for (const Case& c : cases) {
    m_sink.Clear();
    // The reference is to an element of the array, which lives until the test body ends. TearDown
    // removes the last hook after that without calling it.
    SetFileDialogHook([&c](const FileDialogRequest&) { return std::optional<CString>(c.path); });
    CImportTextDlg chosen;
    EXPECT_EQ(RunModal(chosen,
                       [&] {
                         chosen.OnChooseFile();
                         // Checked before OK is pressed: the failure is told when the file is
                         // chosen, not when the dialog is accepted.
                         EXPECT_EQ(m_sink.Messages(), c.messages) << c.path.str();
                         chosen.accept();
                       }),
              IDOK);
    EXPECT_FALSE(chosen.m_pTable);
  }
}

// The ODBC import on SQLite's driver and on the PostgreSQL server the tests start.
class OdbcImportDialogTest : public DbDocTest {
 protected:
  // A skip in the base SetUp returns only from that function, so it has to be asked for here
  // before the source is used. The tables are made over a connection of their own, with the same
  // connection text the dialog gets later.
  void SetUp() override {
    DbDocTest::SetUp();
    if (IsSkipped()) return;
    CADODataBase db;
    ASSERT_TRUE(db.Open(Text())) << db.GetLastError().str();
    for (const char* sql :
         {"CREATE TABLE \"people\" (name varchar(20), age integer)",
          "INSERT INTO \"people\" VALUES ('O''Neil', 40)", "INSERT INTO \"people\" VALUES ('Li', 30)",
          "CREATE TABLE \"empty\" (n integer)"}) {
      ASSERT_TRUE(db.Execute(sql)) << sql;
    }
  }
  // The dialog lists PostgreSQL tables with their schema, "public.people", and SQLite tables by
  // the bare name, "people".
  CString Listed(const char* name) const {
    return GetParam() == TestDatabase::postgres ? CString("public.") + name : CString(name);
  }
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_P(OdbcImportDialogTest, ListsPreviewsAndImportsTheCheckedTables) {
  CImportDataDlg dlg;
  dlg.m_strConnection = Text();
  int result = RunModal(dlg, [&] {
    EXPECT_FALSE(dlg.GetDlgItem<QPushButton>(IDOK)->isEnabled()) << "no source yet";
    // The empty preview's lone heading numbers no record.
    auto* corner = dynamic_cast<CDataCell*>(dlg.PreviewGrid()->GetCell(0, 0));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->DisplayText(0, 0), CString());
    if (GetParam() == TestDatabase::sqliteOdbc)
      EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/import_odbc_no_source.png")));
    // The connection text was set before the dialog ran, so the source is opened from it and the
    // user is asked nothing.
    dlg.OnSelectSource();
    ASSERT_TRUE(m_sink.Messages().empty()) << m_sink.Messages()[0].str();
    EXPECT_TRUE(dlg.GetDlgItem<QPushButton>(IDOK)->isEnabled());
    auto* list = dlg.GetDlgItem<QListWidget>(CImportDataDlg::kTables);
    const QStringList items = Items(list);
    // The order of the list is left to the driver, so both tables are looked up. indexOf gives -1
    // for a missing name, and the two assertions below stop the test before that is used as a row.
    const int people = items.indexOf(ToQString(Listed("people")));
    const int empty = items.indexOf(ToQString(Listed("empty")));
    ASSERT_GE(people, 0);
    ASSERT_GE(empty, 0);
    EXPECT_EQ(list->item(empty)->checkState(), Qt::Checked);
    // The first table is previewed at once; the others are read only when previewed.
    EXPECT_NE(dlg.m_database.FindTable(FromQString(items[0])), nullptr);
    // Picks one of the two tables that is not in row 0 and so has not been read yet: with "people"
    // at 0 it is "empty", otherwise "people".
    const int later = people == 0 ? empty : people;
    EXPECT_EQ(dlg.m_database.FindTable(FromQString(items[later])), nullptr);
    list->setCurrentRow(later);
    EXPECT_NE(dlg.m_database.FindTable(FromQString(items[later])), nullptr);
    list->setCurrentRow(people);
    // The table grid: row numbers first, then the fields; numbers kept to the right.
    COTableDefCtrl* preview = dlg.PreviewGrid();
    EXPECT_EQ(preview->GetItemText(0, 2), CString("age"));
    EXPECT_EQ(preview->GetFixedColumnCount(), 1) << "the row numbers' column";
    EXPECT_EQ(preview->GetItemText(1, 1), CString("O'Neil"));
    EXPECT_EQ(preview->GetItemText(1, 2), CString("40"));
    // The format is a set of flags, so only the bit for right alignment is tested.
    EXPECT_TRUE(preview->GetItemFormat(1, 2) & DT_RIGHT);
    EXPECT_FALSE(preview->IsEditable()) << "a preview";
    // Unticking one table shows below that the ticks, and not the previews, decide what is
    // imported: "empty" has been read by now and still gets flag 0.
    list->item(empty)->setCheckState(Qt::Unchecked);
    if (GetParam() == TestDatabase::postgres) {
      EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/import_odbc.png")));
    }
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // m_names and m_flags run in parallel: the position of a name is the position of its flag, 1 for
  // a ticked table and 0 for an unticked one.
  const int people = FindStringInArray(dlg.m_names, Listed("people"));
  const int empty = FindStringInArray(dlg.m_names, Listed("empty"));
  ASSERT_GE(people, 0);
  EXPECT_EQ(dlg.m_flags[static_cast<std::size_t>(people)], 1u);
  EXPECT_EQ(dlg.m_flags[static_cast<std::size_t>(empty)], 0u);
  COTableDef* table = dlg.m_database.FindTable(Listed("people"));
  ASSERT_NE(table, nullptr);
  // The integer column of the source becomes a double field in the table.
  EXPECT_EQ(table->GetField(1)->GetType(), kFieldDouble);
  EXPECT_EQ(table->GetRowCount(FALSE), 2);
}

TEST_P(OdbcImportDialogTest, CancelWhileReadingKeepsTheDialogWithoutThatTable) {
  CImportDataDlg dlg;
  dlg.m_strConnection = Text();
  int result = RunModal(dlg, [&] {
    dlg.OnSelectSource();
    const QStringList items = Items(dlg.GetDlgItem<QListWidget>(CImportDataDlg::kTables));
    // Two tables are needed: the first is already read for its preview, so with one alone OK would
    // have nothing left to read and nothing to cancel.
    ASSERT_GE(items.size(), 2);
    // The first table is read for its preview; OK reads the others, and is cancelled.
    {
      // The braces end the timer before the second OK below, which would otherwise be cancelled
      // too.
      CancelProgress cancel(&dlg);
      dlg.accept();
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_database.FindTable(FromQString(items[1])), nullptr);
    EXPECT_TRUE(m_sink.Messages().empty()) << "a cancel needs no message";
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // After the second OK every listed table must be there, the one whose reading was cancelled
  // included.
  for (const QString& item : Items(dlg.GetDlgItem<QListWidget>(CImportDataDlg::kTables)))
    EXPECT_NE(dlg.m_database.FindTable(FromQString(item)), nullptr) << item.toStdString();
}

// A second source that refuses leaves nothing to import: the list is empty and OK is off.
TEST_P(OdbcImportDialogTest, ASecondSourceRefusedLeavesNothingToImport) {
  CImportDataDlg dlg;
  dlg.m_strConnection = Text();
  RunModal(dlg, [&] {
    dlg.OnSelectSource();
    ASSERT_TRUE(dlg.GetDlgItem<QPushButton>(IDOK)->isEnabled());
    // The name typed into the source box replaces the connection that worked, so the next attempt
    // fails. The tables of the first source must not stay in the list.
    dlg.GetDlgItem<QComboBox>(CImportDataDlg::kSource)->setEditText(QStringLiteral("NoSuchSource"));
    dlg.OnSelectSource();
    EXPECT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(dlg.GetDlgItem<QListWidget>(CImportDataDlg::kTables)->count(), 0);
    EXPECT_FALSE(dlg.GetDlgItem<QPushButton>(IDOK)->isEnabled());
    dlg.reject();
  });
}

TEST_P(OdbcImportDialogTest, ARefusedSourceIsSaidAndListsNothing) {
  CImportDataDlg dlg;
  dlg.m_strConnection = "Driver={NoSuchDriver};PWD=secret";
  RunModal(dlg, [&] {
    dlg.OnSelectSource();
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    // Find gives -1 when the text is absent: the message must not repeat the password from the
    // connection text.
    EXPECT_EQ(m_sink.Messages()[0].Find("secret"), -1);
    EXPECT_EQ(dlg.GetDlgItem<QListWidget>(CImportDataDlg::kTables)->count(), 0);
    EXPECT_FALSE(dlg.GetDlgItem<QPushButton>(IDOK)->isEnabled());
    dlg.reject();
  });
}

// Each TEST_P above runs once for every source named here, and GetParam tells the test which one
// it has.
INSTANTIATE_TEST_SUITE_P(Sources, OdbcImportDialogTest,
                         ::testing::Values(TestDatabase::sqliteOdbc, TestDatabase::postgres), BackendName);

TEST_F(ImportDialogTest, CancelWhileReadingGivesNoTableAndKeepsTheDialog) {
  Offer("long.csv", "a,b\n1,2\n");
  CImportTextDlg dlg;
  int result = RunModal(dlg, [&] {
    dlg.OnChooseFile();
    {
      // Even this file of two lines can be cancelled, because the timer fires the first time the
      // reading lets events through. The braces stop it before the second OK.
      CancelProgress cancel(&dlg);
      dlg.accept();
    }
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays for another try";
    EXPECT_FALSE(dlg.m_pTable);
    EXPECT_TRUE(m_sink.Messages().empty()) << "a cancel needs no message";
    // The search finds hidden children too, so an empty result means the window was destroyed and
    // not merely hidden.
    EXPECT_TRUE(dlg.findChildren<QProgressDialog*>("LongOperation").isEmpty()) << "the window is gone";
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_TRUE(dlg.m_pTable) << "OK again reads the file";
  EXPECT_EQ(Cell(*dlg.m_pTable, 1, 0), "2");
}

}  // namespace
