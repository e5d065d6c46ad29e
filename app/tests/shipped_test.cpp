// What ships with the program and what a new user meets first: the sample document, the
// help, and Qt's own dialogs in Chinese.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>
#include <string>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_data.h"
#include "document/document_file.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// The program's folder of the build, where the shipped files are.
QString BuiltProgramFolder() { return QStringLiteral(TV_BINARY_DIR "/app/"); }

// The file name comes from the string table, so the tests look for the sample under the name the
// program itself loads.
QString SampleName() { return ToQString(LoadResString(IDS_SAMPLE_FILE)); }

using ShippedTest = AppTest;

// Rebuilds the installed layout in the test's own program folder, then calls Start() without
// naming a document. The single open document afterwards must therefore be the sample the program
// found for itself.
TEST_F(ShippedTest, TheFirstRunOpensTheShippedSampleDocument) {
  const QString sample = BuiltProgramFolder() + SampleName();
  ASSERT_TRUE(QFile::exists(sample)) << "the build writes the sample beside the program";
  const QString to = ToQString(ProgramFolder());
  ASSERT_TRUE(QFile::copy(sample, to + SampleName()));
  // completeBaseName() drops only the last suffix, so a sample "a.b.odb" would have its pictures
  // in "a.b.files".
  const QString files = QFileInfo(sample).completeBaseName() + QStringLiteral(".files");
  // QFile::copy() does not create folders, so the target must exist before the loop below copies
  // into it.
  QDir().mkpath(to + files);
  for (const QString& name : QDir(BuiltProgramFolder() + files).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(BuiltProgramFolder() + files + '/' + name, to + files + '/' + name));

  // Queued before Start(), because the login is asked while the sample opens during startup.
  m_login.QueueAttempt("Admin", "");
  ASSERT_TRUE(Start());
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  CDataDoc* doc = m_app->GetDocuments().front();
  CODatabase* db = doc->GetDatabase();
  EXPECT_EQ(m_login.m_hintsShown.size(), 1u) << "two users: the login is asked";
  ASSERT_EQ(db->GetTableCount(), 3);
  EXPECT_EQ(db->m_users.size(), 2u);
  EXPECT_EQ(db->m_departments.size(), 1u);
  EXPECT_EQ(db->m_relations.size(), 2u);
  COTableDef* orders = db->FindTable(CString::FromUtf8("订单"));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->m_summaryRows.size(), 1u);
  EXPECT_FALSE(orders->FindField(CString::FromUtf8("金额"))->GetFormula().IsEmpty());
  EXPECT_EQ(m_app->GetMainFrame()->GetActiveDataView()->GetTableName(), CString::FromUtf8("订单"));
  EXPECT_TRUE(QFile::exists(ToQString(doc->GetFilesFolder()) + QStringLiteral("/茶杯.bmp"))) << "its picture";

  CMainFrame* frame = m_app->GetMainFrame();
  frame->resize(1024, 700);
  frame->show();
  // Expanding is for the screenshots; the iterator below visits collapsed items too.
  frame->m_pTableTree->expandAll();
  ProcessEvents();
  std::vector<QString> items;
  // The iterator goes depth first, parent before children, so the expected list fixes both
  // grouping and order: 业务 and 资料 are not among the three tables, while 订单, 客户 and 产品 are.
  for (QTreeWidgetItemIterator it(frame->m_pTableTree); *it; ++it) items.push_back((*it)->text(0));
  EXPECT_EQ(items, (std::vector<QString>{"业务", "订单", "客户", "资料", "产品"}));
  QImage tree = frame->m_pTableTree->grab().toImage();
  EXPECT_TRUE(SaveScreenshot(tree, QStringLiteral("app/sample_tree.png")));
  EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("app/sample_document.png")));
}

// Every value of the shipped sample, read back from the built file by its type: numbers
// and dates are values, not texts (a number set as text is lost), and the formula
// column computes from them.
TEST(ShippedSample, EveryValueReadsBackAsItsType) {
  // One field with its expected cells in row order. The number of values is also the row count the
  // table must have.
  struct Column {
    const char* table;
    const char* field;
    std::vector<const char*> values;  // texts, or numbers (date serials) written as text
  };
  // 金额 has to agree with the 数量 and 单价 rows above it: 6 × 12.5 = 75, 1 × 86 = 86, 2 × 45 = 90 and
  // 12 × 12.5 = 150. Changing a quantity or price in the sample means changing the amount here as
  // well.
  const Column columns[] = {
      {"产品", "编号", {"P01", "P02", "P03"}},
      {"产品", "名称", {"白瓷茶杯", "青花茶壶", "竹制茶盘"}},
      {"产品", "单价", {"12.5", "86", "45"}},
      {"产品", "库存", {"120", "35", "60"}},
      {"产品", "图片", {"茶杯.bmp", "茶杯.bmp", ""}},
      {"订单", "订单号", {"D0001", "D0002", "D0003", "D0004"}},
      {"订单", "日期", {"45356", "45357", "45359", "45360"}},  // 2024-3-5, 3-6, 3-8, 3-9 at midnight
      {"订单", "客户", {"王芳", "李强", "王芳", "陈静"}},
      {"订单", "产品编号", {"P01", "P02", "P03", "P01"}},
      {"订单", "数量", {"6", "1", "2", "12"}},
      {"订单", "单价", {"12.5", "86", "45", "12.5"}},
      {"订单", "金额", {"75", "86", "90", "150"}},
      {"客户", "姓名", {"王芳", "李强", "陈静"}},
      {"客户", "电话", {"010-6523 1188", "021-5877 2301", "020-8355 7412"}},
      {"客户", "城市", {"北京", "上海", "广州"}},
  };
  CDocumentData doc;
  LoadDocumentFileForTools(FromQString(BuiltProgramFolder() + SampleName()), doc);
  ASSERT_NE(doc.m_database, nullptr);
  // Counts the checked fields per table for the comparison at the end, which makes a field added
  // to the sample without a row in `columns` fail the test.
  std::map<CString, int> fieldsChecked;
  for (const Column& column : columns) {
    SCOPED_TRACE(std::string(column.table) + "@" + column.field);
    COTableDef* table = doc.m_database->FindTable(CString::FromUtf8(column.table));
    ASSERT_NE(table, nullptr);
    COField* field = table->FindField(CString::FromUtf8(column.field));
    ASSERT_NE(field, nullptr);
    ++fieldsChecked[table->GetName()];
    // Fatal, so that the loop below never reads rows past the end of the table.
    ASSERT_EQ(table->GetRowCount(TRUE), static_cast<int>(column.values.size()));
    for (int row = 0; row < static_cast<int>(column.values.size()); ++row) {
      const char* expected = column.values[static_cast<std::size_t>(row)];
      // Fetched for its null flag only: a number field must hold a value before its number is
      // compared. The exact comparison works because each expected number is whole or ends in .5,
      // which a double holds exactly.
      FieldValue value;
      table->GetCellValue(field->GetName(), row, &value, 0);
      if (IsTextFieldType(field->GetType())) {
        EXPECT_EQ(field->GetCellText(row, 0), CString::FromUtf8(expected)) << row;
      } else {
        EXPECT_FALSE(value.m_null) << "row " << row << " holds no value";
        EXPECT_EQ(field->GetCellNumber(row, 0), std::stod(expected)) << row;
      }
    }
  }
  // Goes through the document's tables rather than the list's, so a table the list leaves out
  // counts 0 fields and fails too.
  for (int t = 0; t < doc.m_database->GetTableCount(); ++t) {
    COTableDef* table = doc.m_database->GetTable(t);
    EXPECT_EQ(fieldsChecked[table->GetName()], table->GetFieldCount()) << "every field of " << table->GetName().ToUtf8();
  }
}

TEST_F(ShippedTest, HelpOpensTheShippedPageOrSaysItIsMissing) {
  for (const char* file : {"Help.html", "FAQ.txt"})
    EXPECT_TRUE(QFile::exists(BuiltProgramFolder() + file)) << file << " ships with the program";
  SkipFirstRun();
  ASSERT_TRUE(Start());
  m_app->GetMainFrame()->SendCommand(ID_HELP);
  EXPECT_TRUE(m_desktop.m_opened.empty());
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_HELP)}) << "never silent";

  // The page is added while the program runs: the same command must now find it, so its absence
  // may not be remembered from the first try.
  ASSERT_TRUE(QFile::copy(BuiltProgramFolder() + "Help.html", ToQString(ProgramFolder()) + "Help.html"));
  m_app->GetMainFrame()->SendCommand(ID_HELP);
  EXPECT_EQ(m_desktop.m_opened, std::vector<CString>{ProgramFolder() + "Help.html"});
}

// The recovered work of an autosave has no file: its first save asks where it goes, as
// the help says, instead of writing over the file it came from.
TEST_F(ShippedTest, TheHelpSaysRecoveredWorkAsksWhereToSave) {
  for (const char* file : {"Help.html", "FAQ.txt"}) {
    QFile help(BuiltProgramFolder() + file);
    ASSERT_TRUE(help.open(QIODevice::ReadOnly)) << file;
    const QString text = QString::fromUtf8(help.readAll());
    // The first phrase says the work is still saved to the original file and must be gone; the
    // second says the first save asks which file to use. Only the wording is checked here, not the
    // saving.
    EXPECT_FALSE(text.contains(QStringLiteral("仍保存到原来的文件"))) << file;
    EXPECT_TRUE(text.contains(QStringLiteral("第一次保存时会询问保存到哪个文件"))) << file;
  }
}

// The help says what the program does with a column hidden from a user: his grid leaves it
// out (it shows no "***" in its place).
TEST_F(ShippedTest, TheHelpSaysAHiddenColumnIsLeftOut) {
  QFile help(BuiltProgramFolder() + "Help.html");
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(help.readAll());
  // Searches the whole page, so "***" used in any other section would fail this as well.
  EXPECT_FALSE(text.contains(QStringLiteral("***")));
  EXPECT_TRUE(text.contains(QStringLiteral("不显示这一列")));
}

// Every message that sends the user to the help ("请看帮助里的触发", "请参考帮助系统的“查询->范围查询”")
// names a section the help has: a heading whose anchor is that name, and for a path
// "A->B" a heading B within section A.
TEST_F(ShippedTest, EveryMessageThatPointsIntoTheHelpFindsItsSection) {
  QFile file(BuiltProgramFolder() + "Help.html");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString help = QString::fromUtf8(file.readAll());
  struct Heading {
    int level;
    QString anchor;
  };
  // Kept flat in page order; the levels alone tell which headings lie within a section.
  std::vector<Heading> headings;
  // Takes only headings with a double-quoted id, as those are the ones a message can name.
  const QRegularExpression headingTag(QStringLiteral("<h([1-6])[^>]*\\sid=\"([^\"]+)\""));
  for (auto it = headingTag.globalMatch(help); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    headings.push_back({m.captured(1).toInt(), m.captured(2)});
  }
  // Whether the headings hold the path: each name a heading below the one before it.
  auto holds = [&headings](const QStringList& path) {
    // The search window is [from, end). With h2 A, h3 B, h2 C, finding A narrows it to B alone, so
    // "A->B" holds and "A->C" does not. Level 0 lets the first name match a heading of any level.
    std::size_t from = 0, end = headings.size();
    int level = 0;
    for (const QString& name : path) {
      std::size_t at = from;
      while (at < end && !(headings[at].anchor == name && headings[at].level > level)) ++at;
      if (at == end) return false;
      level = headings[at].level;
      from = at + 1;
      // The section ends at the next heading of the same or a higher rank. That also keeps a
      // nested section inside its parent's, since the heading that ends the parent ends the child
      // too.
      end = from;
      while (end < headings.size() && headings[end].level > level) ++end;
    }
    return true;
  };

  // The quoted forms come first because the bare form, which runs up to punctuation or a space,
  // would take the quote mark as part of the name.
  const QRegularExpression pointer(
      QStringLiteral("帮助(?:里|系统|文件)?的(?:“([^”]+)”|\"([^\"]+)\"|([^。，；！？\\s]+))"));
  std::vector<UINT> pointing;
  // Walks the whole 16-bit id range instead of a list, so a message added later is checked without
  // touching this test.
  for (UINT id = 1; id <= 0xFFFF; ++id) {
    const CString* text = StringTable::Find(id);
    if (text == nullptr) continue;
    const QRegularExpressionMatch m = pointer.match(ToQString(*text));
    if (!m.hasMatch()) continue;
    pointing.push_back(id);
    QString target;
    // Only the alternative that matched has a non-empty group, and that one is the target.
    for (int group = 1; group <= 3 && target.isEmpty(); ++group) target = m.captured(group);
    const QStringList path = target.split(QStringLiteral("->"));
    EXPECT_TRUE(holds(path)) << id << " points to a section the help lacks: " << target.toStdString();
  }
  // Guards against an empty pass: if the pattern stopped matching, the loop above would check
  // nothing and still succeed.
  for (UINT id : {34327u, 34217u})
    EXPECT_NE(std::find(pointing.begin(), pointing.end(), id), pointing.end()) << id << " is found pointing";
}

TEST_F(ShippedTest, QtsOwnFileDialogSpeaksChinese) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  // Without a hook AskFileName() shows the real dialog and blocks until it closes, so the timer
  // has to be running before the call.
  SetFileDialogHook(nullptr);
  QStringList texts;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Fires every 5 ms until the file dialog is up; earlier ticks find no visible dialog and leave
    // the timer running.
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer.stop();
    for (auto* button : dialog->findChildren<QPushButton*>()) texts << button->text();
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    dialog->resize(720, 420);
    EXPECT_TRUE(SaveScreenshot(dialog->grab().toImage(), QStringLiteral("app/file_dialog.png")));
    // Ends the modal loop, which lets AskFileName() return its empty name; without it the test
    // would hang.
    dialog->reject();
  });
  timer.start(5);
  FileDialogRequest request;
  // A save request, so that the dialog has the 保存 button looked for below.
  request.open = false;
  request.filter = LoadResString(IDS_ODB_FILTER);
  request.initialName = Scratch("new.odb");
  EXPECT_TRUE(AskFileName(request).IsEmpty());
  // The separator keeps the texts apart, so a match cannot be pieced together from two
  // neighbouring widgets.
  const QString all = texts.join('|');
  EXPECT_TRUE(all.contains(QStringLiteral("保存"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("取消"))) << all.toStdString();
}

}  // namespace
