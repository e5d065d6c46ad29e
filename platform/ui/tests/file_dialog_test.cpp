// The file dialog: the type chosen in a save dialog gives a name typed without an
// extension its extension, in Qt's own dialog as in an answer from the test hook.

#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include "platform/ui/qt_text.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/tests/screenshot.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

TEST(FileDialog, TheExtensionOfAType) {
  // "億" ends in the byte of "|" in code page 936: the name stays whole.
  const CString filter =
      U("dbf文件 (*.dbf)|*.dbf|億表(*.csv)|*.csv|所有文件(*.*)|*.*|图片|*.bmp;*.jpg|任意|*||");
  const struct {
    int index;
    const char* extension;
  } cases[] = {{0, "dbf"}, {1, "csv"}, {2, ""}, {3, "bmp"}, {4, ""}, {5, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(FilterTypeExtension(filter, c.index), c.extension) << c.index;
  EXPECT_EQ(FilterTypeExtension(CString(), 0), "");
}

TEST(FileDialog, AHookAnswerWithoutAnExtensionTakesTheChosenTypes) {
  FileDialogRequest request;
  request.open = false;
  request.filter = U("dbf文件 (*.dbf)|*.dbf|CSV文件(*.csv)|*.csv|所有文件(*.*)|*.*||");
  FileDialogAnswer answer(U("/data/订单"), 1);
  SetFileDialogHook([&answer](const FileDialogRequest&) { return std::optional<FileDialogAnswer>(answer); });
  const struct {
    const char* path;
    int type;
    const char* defaultExtension;
    bool open;
    const char* chosen;
  } cases[] = {
      {"/data/订单", 1, "", false, "/data/订单.csv"},     {"/data/订单", 0, "", false, "/data/订单.dbf"},
      {"/data/订单.txt", 1, "", false, "/data/订单.txt"}, {"/data/订单", 2, "", false, "/data/订单"},
      {"/data/订单", 2, "odb", false, "/data/订单.odb"},  {"/data/订单.", 1, "", false, "/data/订单.csv"},
      {"/data/订单", 1, "", true, "/data/订单"},
  };
  for (const auto& c : cases) {
    answer = FileDialogAnswer(U(c.path), c.type);
    request.defaultExtension = c.defaultExtension;
    request.open = c.open;
    EXPECT_EQ(AskFileName(request), U(c.chosen)) << c.path << " " << c.type;
  }
  SetFileDialogHook(nullptr);
}

TEST(FileDialog, QtsDialogAddsTheExtensionOfTheTypeChosenThere) {
  QTemporaryDir folder;
  FileDialogRequest request;
  request.open = false;
  request.filter = U("dbf文件 (*.dbf)|*.dbf|CSV文件(*.csv)|*.csv||");
  request.initialName = U("订单");
  request.folder = FromQString(folder.path());
  request.overwritePrompt = true;
  QString shownIn;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer.stop();
    shownIn = dialog->directory().absolutePath();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(1);
    // What a choice made with the mouse says.
    emit types->activated(1);
    emit types->textActivated(types->currentText());
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("订单"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  timer.start(5);
  EXPECT_EQ(ToQString(AskFileName(request)).toStdString(),
            (folder.path() + QStringLiteral("/订单.csv")).toStdString());
  EXPECT_EQ(shownIn.toStdString(), QDir(folder.path()).absolutePath().toStdString());
}

// Qt's own dialog speaks the program's language whatever the system's: its column
// headings are Chinese, a file's type is named as the program names it, and a file's size
// and date are written as the program's locale writes them (no English month name), all
// whole in their columns.
TEST(FileDialog, QtsDialogShowsItsColumnsInTheProgramsLanguage) {
  const QLocale before;
  const std::unique_ptr<QTranslator> translator = InstallQtTranslations();
  if (translator == nullptr) GTEST_SKIP() << "Qt's translations are not installed";
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("订单.odb")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(2048, 'x'));
  ASSERT_TRUE(file.flush());  // the write is done before its time is set
  // Two-digit month and day: the longest date the locale writes.
  const QDateTime changed(QDate(2026, 12, 17), QTime(9, 14));
  ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
  file.close();
  FileDialogRequest request;
  request.open = true;
  // The program's own type name is the longest its documents show.
  request.filter = U("青格舟文件(*.odb)|*.odb|CSV文件(*.csv)|*.csv||");
  request.folder = FromQString(folder.path());
  QStringList headings, row;
  QTimer timer;
  int ticks = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    dialog->setViewMode(QFileDialog::Detail);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    const QModelIndex first = model->index(0, 0, view->rootIndex());
    // The folder is read by a thread of the model's own.
    if ((!first.isValid() || model->index(0, 3, view->rootIndex()).data().toString().isEmpty()) &&
        ++ticks < 2000)
      return;
    timer.stop();
    for (int column = 0; column < 4; ++column) {
      headings << model->headerData(column, Qt::Horizontal).toString();
      row << model->index(0, column, view->rootIndex()).data().toString();
      // The item's text margins count: a text that needs them is drawn cut.
      const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      const int needed = view->fontMetrics().horizontalAdvance(row.back()) + margins;
      EXPECT_LE(needed, view->header()->sectionSize(column)) << row.back().toStdString();
    }
    EXPECT_LE(view->header()->length(), view->viewport()->width()) << "the columns fit the list";
    SaveScreenshot(dialog->grab(), QStringLiteral("platform/ui/file_dialog.png"));
    dialog->reject();
  });
  timer.start(5);
  EXPECT_EQ(AskFileName(request), "");
  QStringList chineseHeadings;
  for (const char* heading : {"Name", "Size", "Type", "Date Modified"})
    chineseHeadings << QCoreApplication::translate("QFileSystemModel", heading);
  EXPECT_EQ(headings, chineseHeadings);
  EXPECT_EQ(headings.front(), QString::fromUtf8("名称"));
  ASSERT_EQ(row.size(), 4);
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  EXPECT_EQ(row[1], chinese.formattedDataSize(2048));
  EXPECT_EQ(row[2], QString::fromUtf8("青格舟文件"));
  EXPECT_EQ(row[3], chinese.toString(changed, QLocale::ShortFormat));
  EXPECT_FALSE(row[3].contains(QStringLiteral("Mar")));
  QCoreApplication::removeTranslator(translator.get());
  QLocale::setDefault(before);
}

}  // namespace
