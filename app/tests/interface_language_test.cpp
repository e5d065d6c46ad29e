// What the program shows speaks the interface's language: messages about a file that is
// no database, and the type column of the file dialogs. The only English left is the
// format of the technical error report (its headings, as the data-access layer writes
// every report) and names.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <map>

#include "app/app_ids.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "controls/printer_list.h"
#include "grid/print_setting_pages.h"
#include "grid/table_def_ctrl.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// The English words of `text` (runs of two letters or more) other than `allowed`.
QStringList EnglishWords(const QString& text, const QStringList& allowed) {
  QStringList words;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).globalMatch(text);
  while (it.hasNext()) {
    const QString word = it.next().captured();
    if (!allowed.contains(word)) words << word;
  }
  return words;
}

using InterfaceLanguageTest = ProgramTest;

TEST_F(InterfaceLanguageTest, AFileNamedAsADatabaseThatIsNoneIsToldInTheInterfacesLanguage) {
  const CString path = Scratch("笔记.mdb");
  QFile text(ToQString(path));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("a text file, no database\n");
  text.close();
  QueueFileName(path);
  m_sink.Clear();
  Frame()->SendCommand(ID_FILE_OPEN);
  ProcessEvents();
  const std::vector<CString> messages = m_sink.Messages();
  ASSERT_FALSE(messages.empty()) << "the open is refused with a message";
  // The report's headings and the names of the engine and the program stay as they are.
  const QStringList format{"CADOXCatalog", "CADODataBase", "CADORecordset", "Error",  "Code",
                           "meaning",      "Source",       "Description",   "SQLite", "Tavelin"};
  for (const CString& message : messages) {
    QString shown = ToQString(message);
    shown.remove(ToQString(path));
    EXPECT_EQ(EnglishWords(shown, format), QStringList()) << shown.toStdString();
  }
}

TEST_F(InterfaceLanguageTest, TheFileDialogNamesTypesInTheInterfacesLanguage) {
  const QString folder = ToQString(Scratch("types"));
  QDir().mkpath(folder + QStringLiteral("/资料"));
  for (const char* name : {"订单.odb", "备份.mdb", "说明.txt"}) {
    QFile file(folder + '/' + QString::fromUtf8(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The program's own dialog, not the tests' hook.
  SetFileDialogHook(nullptr);
  std::map<QString, QString> types;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    for (const char* name : {"资料", "订单.odb", "备份.mdb", "说明.txt"}) {
      const QString path = folder + '/' + QString::fromUtf8(name);
      // The model learns about the files on a thread of its own.
      QTest::qWaitFor([&] { return !model->type(model->index(path)).isEmpty(); }, 10000);
      types[QString::fromUtf8(name)] = model->type(model->index(path));
    }
    SaveScreenshot(dialog->grab(), QStringLiteral("app/file_dialog_types.png"));
    dialog->reject();
  });
  Frame()->SendCommand(ID_FILE_OPEN);
  ProcessEvents();
  const std::map<QString, QString> expected{
      {QStringLiteral("资料"), QStringLiteral("文件夹")},
      {QStringLiteral("订单.odb"), QStringLiteral("青格舟文件")},
      {QStringLiteral("备份.mdb"), QStringLiteral("Microsoft Access 数据库")},
      {QStringLiteral("说明.txt"), QStringLiteral("TXT 文件")}};
  EXPECT_EQ(types, expected);
}

// With no printer installed the program prints into PDF files through a printer of its
// own, which the page set-up lists by a name in the interface's language.
TEST_F(InterfaceLanguageTest, ThePrinterThatWritesFilesIsNamedInTheInterfacesLanguage) {
  SetAppPrinterList(CPrinterList([] { return std::vector<PrinterInfo>{}; }));
  AfxGetAppPrinter().Reset();
  ASSERT_NE(OpenSampleCopy("sample.odb"), nullptr);
  QStringList printers;
  QString chosen;
  WhenDialogShows(0, [&](QDialog* sheet) {
    auto* list = sheet->findChild<QComboBox*>(QString::number(CGridPrintSettingPage1::kPrinterCombo));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) printers << list->itemText(i);
    chosen = list->currentText();
    sheet->reject();
  });
  Frame()->SendCommand(ID_PRINT_SETTINGS);
  ProcessEvents();
  EXPECT_EQ(printers, QStringList{QString::fromUtf8("打印到文件")});
  EXPECT_EQ(chosen, QString::fromUtf8("打印到文件"));
  AfxGetAppPrinter().Reset();
}

}  // namespace
