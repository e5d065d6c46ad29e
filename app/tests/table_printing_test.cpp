// A table's printout through the program's roads, as a user meets it with no printer
// installed: Ctrl+P asks which pages before the PDF file, the pages print as long work
// whose 取消 leaves no file and whose close asks, and the print preview follows its table
// (another table shown, a column or the table deleted, another table queried in 表查询窗口).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <string>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/grid_preview.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/long_work.h"
#include "platform/ui/page_range_dlg.h"
#include "platform/ui/print_job.h"
#include "platform/ui/print_progress.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/pdf_reader.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/query_dlg.h"
#include "tableview/table_view_ids.h"

namespace table_printing {

class TablePrintingTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    OpenWindow("printing.odb", Tables(MakeTable("Orders", 300), MakeTable("Clients", 3)));
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    Show("Orders");
  }
  void TearDown() override { AfxGetAppPrinter().Reset(); }

  void Show(const char* name) {
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, name, nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), name);
  }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  QString NoTemporaries() const {
    return QDir(QFileInfo(ToQString(Scratch("x"))).absolutePath())
        .entryList({QStringLiteral(".tavelin-tmp-*")}, QDir::Files | QDir::Hidden)
        .join(' ');
  }
};

// The print job's progress window while it shows.
QProgressDialog* PrintProgressWindow() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QProgressDialog*>(top);
    if (window != nullptr && window->objectName() == QStringLiteral("PrintJobProgress") &&
        window->isVisible())
      return window;
  }
  return nullptr;
}

TEST_F(TablePrintingTest, CtrlPAsksThePagesThenTheFileAndPrintsThose) {
  SetPrintDialogHook(nullptr);  // the dialog itself answers
  bool asked = false;
  WhenDialogShows(CPageRangeDlg::IDD, [&](QDialog* shown) {
    auto* dialog = static_cast<CPageRangeDlg*>(shown);
    asked = true;
    EXPECT_TRUE(m_fileRequests.empty()) << "the pages first, then the file";
    dialog->GetDlgItem<QRadioButton>(CPageRangeDlg::kRange)->click();
    dialog->GetDlgItem<QSpinBox>(CPageRangeDlg::kFrom)->setValue(2);
    dialog->GetDlgItem<QSpinBox>(CPageRangeDlg::kTo)->setValue(3);
    dialog->accept();
  });
  const CString pdf = Scratch("pages.pdf");
  QueueFileName(pdf);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_PRINT));
  ProcessEvents();
  EXPECT_TRUE(asked);
  EXPECT_EQ(m_fileRequests.size(), 1u);
  const QString file = ToQString(pdf);
  ASSERT_EQ(pdf_reader::PageCount(file), 2);
  const QString first = pdf_reader::Text(file, 1);
  EXPECT_FALSE(first.contains(QStringLiteral("Orders 1 "))) << "page 1 is not printed";
  EXPECT_TRUE(m_sink.Messages().empty());
}

// 取消 in the progress window stops the job at once: no file, no temporary, the window
// free; a close asked while the job runs asks whether to stop it, and the job a No keeps
// ends whole.
TEST_F(TablePrintingTest, PrintingStopsOnCancelAndACloseAsks) {
  const int delay = SetPrintProgressDelay(0);
  struct Case {
    const char* name;
    bool cancel;  // else the program's window is closed and the user keeps the job
  };
  for (const Case c : {Case{"取消", true}, Case{"a close kept from stopping it", false}}) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    bool acted = false;
    QTimer::singleShot(0, [&] {
      acted = true;
      QProgressDialog* window = PrintProgressWindow();
      ASSERT_NE(window, nullptr) << "no progress window";
      EXPECT_TRUE(IsLongWorkRunning());
      if (c.cancel) {
        SaveScreenshot(window->grab(), QStringLiteral("app/printing_progress.png"));
        window->findChild<QPushButton*>()->click();
      } else {
        m_sink.QueueAnswer(IDNO);
        m_frame->close();
      }
    });
    const CString pdf = Scratch(c.cancel ? "stopped.pdf" : "kept.pdf");
    QueueFileName(pdf);
    ASSERT_TRUE(m_frame->SendCommand(ID_FILE_PRINT));
    ProcessEvents();
    EXPECT_TRUE(acted);
    EXPECT_FALSE(IsLongWorkRunning());
    EXPECT_EQ(NoTemporaries(), QString());
    if (c.cancel) {
      EXPECT_FALSE(QFileInfo::exists(ToQString(pdf))) << "nothing is written";
      EXPECT_TRUE(m_sink.Messages().empty());
    } else {
      ASSERT_EQ(m_sink.Messages().size(), 1u) << "the close asks";
      EXPECT_GE(m_sink.Messages()[0].Find(LoadResString(IDS_PRINTING)), 0);
      EXPECT_GT(pdf_reader::PageCount(ToQString(pdf)), 2);
      EXPECT_TRUE(m_frame->isVisible()) << "the program's window stays";
    }
  }
  SetPrintProgressDelay(delay);
}

// The preview shows its table whole or closes: it closes when the view shows another
// table or the table goes (the last one too); a column deleted, its pages are laid out
// again from the columns there are.
TEST_F(TablePrintingTest, ThePreviewFollowsItsTable) {
  struct Case {
    const char* name;
    const char* previewed;
    std::function<void()> change;
    bool closes;
  };
  const Case cases[] = {
      {"another table shown", "Orders", [this] { Show("Clients"); }, true},
      {"a column deleted", "Orders",
       [this] {
         Grid()->SetFocusCell(CCellID(1, 2));
         m_sink.QueueAnswer(IDYES);
         ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_COLUMN));
       },
       false},
      {"the table deleted", "Orders",
       [this] {
         m_sink.QueueAnswer(IDYES);
         ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_TABLE));
       },
       true},
      {"the last table deleted", "Clients",
       [this] {
         m_sink.QueueAnswer(IDYES);
         ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_TABLE));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.previewed);
    ASSERT_TRUE(m_frame->SendCommand(ID_FILE_PRINT_PREVIEW));
    ProcessEvents();
    QPointer<CGridPreviewView> preview = m_frame->findChild<CGridPreviewView*>();
    ASSERT_NE(preview, nullptr);
    const int columns = Grid()->GetColumnCount();
    c.change();
    ProcessEvents();
    RunIdleUpdates();
    if (c.closes) {
      EXPECT_TRUE(preview.isNull()) << "the preview stays";
      continue;
    }
    ASSERT_FALSE(preview.isNull());
    preview->resize(900, 600);
    SaveScreenshot(preview->grab(), QStringLiteral("app/preview_after_column_deleted.png"));
    EXPECT_EQ(Grid()->GetColumnCount(), columns - 1);
    EXPECT_EQ(Grid()->GetPagePlan().colEnd, Grid()->GetColumnCount())
        << "laid out from the columns there are";
    preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
    ProcessEvents();
  }
  EXPECT_EQ(View()->GetDataDoc()->GetDatabase()->GetTableCount(), 0) << "the walk went to its end";
}

// 表查询窗口's preview shows the table the query listed: its own close ends it at once,
// while the query window stays; querying another table closes it.
TEST_F(TablePrintingTest, TheQueryWindowsPreviewGoesWhenAnotherTableIsQueried) {
  bool previewed = false, closed = false, closedByItsButton = false;
  WhenDialogShows(CQueryDlg::IDD, [&](QDialog* dialog) {
    auto* query = static_cast<CQueryDlg*>(dialog);
    query->GetDlgItem<QPushButton>(CQueryDlg::kRun)->click();
    query->GetDlgItem<QPushButton>(CQueryDlg::kPreview)->click();
    ProcessEvents();
    QPointer<CGridPreviewView> preview = query->findChild<CGridPreviewView*>();
    if (preview != nullptr) preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
    ProcessEvents();
    closedByItsButton = preview.isNull() && !query->ResultGrid()->IsPreviewRunning();
    query->GetDlgItem<QPushButton>(CQueryDlg::kPreview)->click();
    ProcessEvents();
    preview = query->findChild<CGridPreviewView*>();
    previewed = preview != nullptr;
    auto* tables = query->GetDlgItem<QComboBox>(CQueryDlg::kTableList);
    tables->setCurrentIndex(tables->findText(QStringLiteral("Clients")));
    query->OnSelectTable();
    query->GetDlgItem<QPushButton>(CQueryDlg::kRun)->click();
    ProcessEvents();
    RunIdleUpdates();
    // Gone from sight at once; the window itself goes once the query window's command
    // returned.
    closed = preview.isNull() || !preview->isVisible();
    query->EndDialog(IDCANCEL);
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_QUERY_WINDOW));
  EXPECT_TRUE(closedByItsButton) << "the preview waits for the query window";
  EXPECT_TRUE(previewed);
  EXPECT_TRUE(closed);
}

}  // namespace table_printing
