// Long work behind a progress window, through the program's roads: the export into a
// database file, the workbook export through its last step (the packing of the zip
// container) and a type change in the table design. 取消 at the progress leaves no file
// and changes nothing; a close of the main window asked meanwhile asks whether to stop the
// work, and once stopped the close is carried out after the work's command has returned.

#include "platform/ui/long_work.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QTimer>
#include <utility>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/db_dialogs.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/zip_watch.h"
#include "tabletools/table_arithmetic_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/two_table_dlg.h"
#include "tableview/table_view_ids.h"

namespace {

constexpr UINT IDS_EXPORT_DONE = 34255;  // 导出成功！

// Every progress window of long work open now.
QList<QProgressDialog*> ProgressWindows() {
  QList<QProgressDialog*> found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* own = qobject_cast<QProgressDialog*>(top);
        own != nullptr && own->objectName() == "LongOperation")
      found.push_back(own);
    found += top->findChildren<QProgressDialog*>(QStringLiteral("LongOperation"));
  }
  return found;
}

// Orders: names and amounts.
std::unique_ptr<COTableDef> Orders() {
  auto table = MakeTable("Orders", 40);
  table->AddField("Amount", kFieldDouble, FALSE);
  for (int r = 0; r < 40; ++r) table->FindField("Amount")->SetCellText(r, FormatString("%d.5", r));
  return table;
}

class LongWorkTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    OpenWindow("orders.odb", Tables(Orders()));
    m_doc = View()->GetDataDoc();
    ASSERT_FALSE(m_doc->IsModified());
    m_before = Files();
  }
  void TearDown() override { SetZipWriteHook({}); }

  // While long work runs, from the event loop it keeps going: presses 取消 on its
  // progress window once.
  void CancelWhenRunning() {
    QObject::disconnect(&m_watch, nullptr, nullptr, nullptr);
    m_watch.setInterval(0);
    QObject::connect(&m_watch, &QTimer::timeout, [this] {
      if (!IsLongWorkRunning()) return;
      for (QProgressDialog* progress : ProgressWindows()) progress->cancel();
      m_watch.stop();
    });
    m_watch.start();
  }
  // While long work runs, from the event loop it keeps going: asks once to close the main
  // window, `answer` given to the question that follows.
  void CloseWhenRunning(int answer) {
    QObject::disconnect(&m_watch, nullptr, nullptr, nullptr);
    m_watch.setInterval(0);
    QObject::connect(&m_watch, &QTimer::timeout, [this, answer] {
      if (!IsLongWorkRunning()) return;
      m_watch.stop();
      m_sink.QueueAnswer(answer);
      m_frame->close();
    });
    m_watch.start();
  }
  // The questions asked whether to stop long work for a close.
  int TimesAskedToStop() const {
    int asked = 0;
    for (const CString& message : m_sink.Messages())
      asked += message.Find(CString::FromUtf8("要停止它并关闭吗")) >= 0;
    return asked;
  }
  // The files of the document's folder.
  QStringList Files() const {
    return QFileInfo(ToQString(m_path)).dir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  // The files made in the document's folder since the test began.
  QStringList FilesBeside() const {
    QStringList made = Files();
    for (const QString& file : m_before) made.removeAll(file);
    return made;
  }
  void ExportToAccess(const CString& path) {
    WhenDialogShows(CSetDbPasswordDlg::IDD, [](QDialog* dialog) {
      static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
      dialog->accept();
    });
    QueueFileName(path);
    m_frame->SendCommand(ID_EXPORT_ACCESS);
  }
  // The program closed by the held close, once the command returned.
  bool ClosedAfterwards() {
    ProcessEvents();
    return m_app->GetDocuments().empty() && !m_frame->isVisible();
  }

  CDataDoc* m_doc = nullptr;
  QStringList m_before;
  QTimer m_watch;
};

TEST_F(LongWorkTest, AnExportToADatabaseStoppedAtItsProgressLeavesNoFileAndSaysNothing) {
  const CString target = Scratch("orders.mdb");
  CancelWhenRunning();
  ExportToAccess(target);
  EXPECT_FALSE(QFile::exists(ToQString(target)));
  EXPECT_TRUE(FilesBeside().isEmpty()) << FilesBeside().join(' ').toStdString();
  EXPECT_TRUE(m_sink.Messages().empty()) << "a cancel needs no message";
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_TRUE(ProgressWindows().isEmpty()) << "the window is gone";
}

TEST_F(LongWorkTest, AClosedAskedDuringAnExportToADatabaseAsksAndStopsOrLetsItEnd) {
  // Kept: the export ends and is said, and the program stays.
  const CString kept = Scratch("kept.mdb");
  CloseWhenRunning(IDNO);
  ExportToAccess(kept);
  EXPECT_EQ(TimesAskedToStop(), 1);
  EXPECT_TRUE(QFile::exists(ToQString(kept)));
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_EXPORTED_ACCESS));
  ProcessEvents();
  EXPECT_TRUE(m_frame->isVisible());
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);

  // Stopped: no file, nothing said of the export, and the program closes afterwards.
  m_sink.Clear();
  const CString stopped = Scratch("stopped.mdb");
  CloseWhenRunning(IDYES);
  ExportToAccess(stopped);
  EXPECT_EQ(TimesAskedToStop(), 1);
  EXPECT_EQ(m_sink.Messages().size(), 1u) << "neither success nor failure is said";
  EXPECT_FALSE(QFile::exists(ToQString(stopped)));
  EXPECT_TRUE(ClosedAfterwards());
}

// The workbook's last step, the packing, stopped where it compresses the sheet.
TEST_F(LongWorkTest, AWorkbookExportStoppedWhileItIsPackedLeavesNoFileAndIsNotSaidToBeDone) {
  const CString target = Scratch("orders.xlsx");
  bool packing = false;
  SetZipWriteHook([&](std::uint64_t) {
    if (std::exchange(packing, true)) return;
    for (QProgressDialog* progress : ProgressWindows()) {
      // As it shows on a large table, past its first half second.
      progress->show();
      QImage shot = m_frame->grab().toImage();
      const QImage window = progress->grab().toImage();
      QPainter(&shot).drawImage((shot.width() - window.width()) / 2, (shot.height() - window.height()) / 2,
                                window);
      SaveScreenshot(shot, QStringLiteral("app/long_work_packing.png"));
      progress->cancel();
    }
  });
  QueueFileName(target);
  m_frame->SendCommand(ID_EXPORT_TO_FILE);
  EXPECT_TRUE(packing);
  EXPECT_FALSE(QFile::exists(ToQString(target)));
  EXPECT_TRUE(FilesBeside().isEmpty()) << FilesBeside().join(' ').toStdString();
  EXPECT_TRUE(m_sink.Messages().empty()) << "no 导出成功！ after a stop";
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(LongWorkTest, AClosedAskedWhileAWorkbookIsPackedAsksAndStopsIt) {
  const CString target = Scratch("orders.xlsx");
  bool asked = false;
  SetZipWriteHook([&](std::uint64_t) {
    if (std::exchange(asked, true)) return;
    // The window manager's close arrives while the progress window delivers events.
    m_sink.QueueAnswer(IDYES);
    QTimer::singleShot(0, m_frame, [this] { m_frame->close(); });
    ProcessEvents();
  });
  QueueFileName(target);
  m_frame->SendCommand(ID_EXPORT_TO_FILE);
  EXPECT_EQ(TimesAskedToStop(), 1);
  EXPECT_FALSE(QFile::exists(ToQString(target)));
  EXPECT_TRUE(FilesBeside().isEmpty()) << FilesBeside().join(' ').toStdString();
  for (const CString& message : m_sink.Messages()) EXPECT_NE(message, LoadResString(IDS_EXPORT_DONE));
  EXPECT_TRUE(ClosedAfterwards());
}

class LongTypeChangeTest : public LongWorkTest {
 protected:
  // 数据表 > 设计数据表...: the Amount column made text and OK pressed (its question
  // answered Yes), then the dialog closed whatever it did.
  void ChangeAmountToText() {
    WhenDialogShows(CTableDesignDlg::IDD, [this](QDialog* dialog) {
      auto* design = static_cast<CTableDesignDlg*>(dialog);
      const auto& entries = design->Entries();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == "Amount") design->SelectEntry(static_cast<int>(i));
      }
      emit design->GetDlgItem<QComboBox>(CTableDesignDlg::kType)->activated(0);
      m_sink.QueueAnswer(IDYES);
      design->accept();
      m_stayedOpen = design->isVisible();
      if (design->isVisible()) design->reject();
    });
    m_frame->SendCommand(ID_DESIGN_TABLE);
  }
  COField* Amount() { return m_doc->GetDatabase()->FindTable("Orders")->FindField("Amount"); }

  bool m_stayedOpen = false;
};

TEST_F(LongTypeChangeTest, ATypeChangeStoppedAtItsProgressChangesNothingAndKeepsTheDialog) {
  ASSERT_NE(Amount(), nullptr);
  const FieldType type = Amount()->GetType();
  ASSERT_NE(type, kFieldText);
  const CCellTexts cells = Amount()->m_cellTexts;
  CancelWhenRunning();
  ChangeAmountToText();
  EXPECT_TRUE(m_stayedOpen) << "the dialog stays, to change the choice or leave";
  EXPECT_EQ(Amount()->GetType(), type);
  EXPECT_TRUE(Amount()->m_cellTexts == cells);
  EXPECT_FALSE(m_doc->IsModified());

  // Done again without a stop, it is made.
  m_watch.stop();
  ChangeAmountToText();
  EXPECT_FALSE(m_stayedOpen);
  EXPECT_EQ(Amount()->GetType(), kFieldText);
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LongTypeChangeTest, AClosedAskedDuringATypeChangeAsksAndStopsItWhole) {
  const FieldType type = Amount()->GetType();
  CloseWhenRunning(IDYES);
  ChangeAmountToText();
  EXPECT_EQ(TimesAskedToStop(), 1);
  EXPECT_EQ(Amount()->GetType(), type) << "nothing of the change was made";
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_TRUE(ClosedAfterwards());
}

// The table view's engines that ran without a progress window, stopped at theirs: each
// leaves nothing, and the document unchanged.
class LongEngineTest : public LongWorkTest {
 protected:
  void SetUp() override {
    OpenWindow("orders.odb", Tables(Orders(), OtherOrders()));
    m_doc = View()->GetDataDoc();
    m_doc->GetDatabase()->AddRelation("Orders@Name", "Orders2@Name", FALSE);
    m_doc->SetModifiedFlag(FALSE);  // the relation is the test's, not a change to save
    ASSERT_FALSE(m_doc->IsModified());
    m_before = Files();
  }
  static std::unique_ptr<COTableDef> OtherOrders() {
    auto table = MakeTable("Orders2", 30);
    table->AddField("Amount", kFieldDouble, FALSE);
    for (int r = 0; r < 30; ++r) table->FindField("Amount")->SetCellText(r, FormatString("%d", r));
    return table;
  }
  std::vector<CString> TableNames() const {
    std::vector<CString> names;
    for (int t = 0; t < m_doc->GetDatabase()->GetTableCount(); ++t)
      names.push_back(m_doc->GetDatabase()->GetTableName(t));
    return names;
  }
  COTableDef* OrdersTable() const { return m_doc->GetDatabase()->FindTable("Orders"); }

  bool m_statShown = false;  // the statistics dialog showed a result
};

TEST_F(LongEngineTest, ACascadeAConditionalDeleteAndOneDimensionalStatisticsStopAtTheirProgress) {
  const std::vector<CString> tables = TableNames();
  const struct {
    const char* what;
    std::function<void()> run;
    std::size_t questions;  // asked before the work
  } cases[] = {
      {"层叠运算",
       [this] {
         WhenDialogShows(CTableArithmeticDlg::IDD, [](QDialog* dialog) {
           auto* cascade = static_cast<CTableArithmeticDlg*>(dialog);
           cascade->m_table1 = "Orders";
           cascade->m_table2 = "Orders2";
           cascade->m_fields = {"Amount"};
           cascade->m_operation = 0;
           cascade->m_newTableName = "Cascade";
           cascade->EndDialog(IDOK);
         });
         m_frame->SendCommand(ID_CASCADE);
       },
       0},
      {"条件删除行",
       [this] {
         WhenDialogShows(CConditionDeleteDlg::IDD, [](QDialog* dialog) {
           auto* remove = static_cast<CConditionDeleteDlg*>(dialog);
           remove->m_scope = kScopeConditionRows;
           remove->m_condition = "[Amount]>10";
           remove->EndDialog(IDOK);
         });
         m_sink.QueueAnswer(IDYES);
         m_frame->SendCommand(ID_CONDITION_DELETE);
       },
       1},
      {"一维统计",
       [this] {
         WhenDialogShows(COneDimStatDlg::IDD, [this](QDialog* dialog) {
           auto* stat = static_cast<COneDimStatDlg*>(dialog);
           auto* item = stat->GetDlgItem<QComboBox>(COneDimStatDlg::kItem);
           item->setCurrentIndex(item->findText(QStringLiteral("Note")));
           stat->OnStart();
           m_statShown = stat->GetResult() != nullptr || stat->ResultGrid()->GetTableDef() != nullptr;
           dialog->reject();
         });
         m_frame->SendCommand(ID_ONE_DIM_STATISTICS);
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_sink.Clear();
    const CCellTexts amounts = OrdersTable()->FindField("Amount")->m_cellTexts;
    CancelWhenRunning();
    c.run();
    ProcessEvents();
    EXPECT_FALSE(m_watch.isActive()) << "its progress window was met";
    EXPECT_EQ(TableNames(), tables) << "no new table";
    EXPECT_EQ(OrdersTable()->GetRowCount(FALSE), 40) << "no row deleted";
    EXPECT_TRUE(OrdersTable()->FindField("Amount")->m_cellTexts == amounts);
    EXPECT_FALSE(m_statShown) << "no statistics shown";
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(ProgressWindows().isEmpty());
    EXPECT_EQ(m_sink.Messages().size(), c.questions) << "a stop the user asked for says nothing";
  }
  m_watch.stop();
}

// A 取消 pressed while the last step of a set operation ran, reporting nothing: its press
// waited in the queue when the engine ended. It is heard all the same, and the result,
// made by then, is not kept.
TEST_F(LongEngineTest, ACancelPressedDuringTheLastStepOfASetOperationIsAStop) {
  const std::vector<CString> tables = TableNames();
  for (const bool pressed : {true, false}) {
    SCOPED_TRACE(pressed ? "pressed" : "not pressed");
    QObject::disconnect(&m_watch, nullptr, nullptr, nullptr);
    m_watch.setInterval(0);
    QObject::connect(&m_watch, &QTimer::timeout, [this, pressed] {
      if (!IsLongWorkRunning()) return;
      m_watch.stop();
      // Heard by the next delivery of events, which the engine, at its end, gives none.
      for (QProgressDialog* progress : ProgressWindows())
        if (pressed) QMetaObject::invokeMethod(progress, &QProgressDialog::cancel, Qt::QueuedConnection);
    });
    m_watch.start();
    m_sink.Clear();
    m_sink.QueueAnswer(IDNO);  // no rights set for a new table now
    WhenDialogShows(CDifferenceDlg::IDD, [](QDialog* dialog) {
      auto* two = static_cast<CTwoTableDlg*>(dialog);
      two->m_table1 = "Orders";
      two->m_table2 = "Orders";
      two->m_resultName = "Difference";
      two->EndDialog(IDOK);
    });
    m_frame->SendCommand(ID_DIFFERENCE);
    ProcessEvents();
    EXPECT_FALSE(m_watch.isActive()) << "its progress window was met";
    if (pressed) {
      EXPECT_EQ(TableNames(), tables) << "a stop makes no table";
      EXPECT_FALSE(m_doc->IsModified());
    } else {
      EXPECT_EQ(TableNames().size(), tables.size() + 1) << "made when not stopped";
    }
  }
}

}  // namespace
