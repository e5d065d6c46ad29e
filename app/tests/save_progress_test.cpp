// Saves that keep the window live: the save command's status texts and progress bar while
// the event loop paints, and autosaves written from a copy while the user goes on editing.
// The writer is held by the write hook, so a small document stands for a large one.

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <future>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// Holds every document write at its first block until Release (or ten seconds, so that a
// broken test ends rather than hangs).
class HeldWrite {
 public:
  HeldWrite() : m_released(m_release.get_future().share()) {
    SetDocumentWriteHook([this, released = m_released](std::uint64_t) {
      if (m_first.exchange(false)) {
        m_reached.set_value();
        released.wait_for(std::chrono::seconds(10));
      }
    });
  }
  ~HeldWrite() {
    Release();
    SetDocumentWriteHook({});
  }
  HeldWrite(const HeldWrite&) = delete;
  HeldWrite& operator=(const HeldWrite&) = delete;

  // Whether the write reached its hold within a few seconds.
  bool Reached() { return m_reachedFuture.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }
  void Release() {
    if (!m_releasedOnce.exchange(true)) m_release.set_value();
  }

 private:
  std::atomic<bool> m_first{true};
  std::atomic<bool> m_releasedOnce{false};
  std::promise<void> m_reached;
  std::future<void> m_reachedFuture = m_reached.get_future();
  std::promise<void> m_release;
  std::shared_future<void> m_released;
};

// Counts the paint events of the widgets of one window.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == m_window) ++m_count;
    return false;
  }
  int m_count = 0;

 private:
  QWidget* m_window;
};

// The text of cell `row` of field `field` of table `table` in the document at `path`.
CString StoredCell(const CString& path, const char* table, const char* field, int row) {
  CDocumentData data;
  LoadDocumentFileForTools(path, data);
  COTableDef* found = data.m_database != nullptr ? data.m_database->FindTable(table) : nullptr;
  COField* column = found != nullptr ? found->FindField(field) : nullptr;
  return column != nullptr ? column->m_cellTexts.at(static_cast<std::size_t>(row)) : CString("<missing>");
}

// A recording sink that also shows status texts in the main frame's message pane, as the
// program's own sink does.
class CStatusBarSink : public CRecordingUiSink {
 public:
  void SetStatusText(const CString& text) override {
    CRecordingUiSink::SetStatusText(text);
    if (m_bar != nullptr) m_bar->SetPaneText(0, text);
  }
  CStatusBar* m_bar = nullptr;
};

class SaveProgressTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    OpenWindow("orders.odb", Tables(MakeTable("Orders", 3)));
    m_frame->resize(900, 600);
    m_frame->show();
    ProcessEvents();
    m_doc = View()->GetDataDoc();
    m_table = m_doc->GetDatabase()->FindTable("Orders");
    m_bar = m_frame->m_wndStatusBar;
    m_barSink.m_bar = m_bar;
    m_barSinkScope = std::make_unique<CScopedUiSink>(&m_barSink);
  }
  void TearDown() override { m_barSinkScope.reset(); }

  CStatusBarSink m_barSink;
  std::unique_ptr<CScopedUiSink> m_barSinkScope;
  CStatusBar* m_bar = nullptr;
  CDataDoc* m_doc = nullptr;
  COTableDef* m_table = nullptr;
};

TEST_F(SaveProgressTest, ALongSaveShowsItsTextsAndProgressWhileTheWindowPaints) {
  m_table->SetCellText("Name", 0, "saved", FALSE);
  ASSERT_TRUE(m_doc->IsModified());
  HeldWrite held;
  PaintCounter paints(m_frame);
  struct {
    bool seen = false;
    CString text;
    int progress = -1;
    int paints = 0;
  } during;
  // Past the half second after which a save shows its progress.
  QTimer::singleShot(700, [&] {
    during.seen = true;
    during.text = m_bar->GetShownText(0);
    during.progress = m_bar->GetProgress();
    during.paints = paints.m_count;
    QImage shot = m_frame->grab().toImage();
    SaveScreenshot(shot, QStringLiteral("app/save_progress.png"));
    held.Release();
  });
  m_frame->SendCommand(ID_FILE_SAVE);

  ASSERT_TRUE(during.seen) << "the event loop ran during the save";
  EXPECT_EQ(during.text, LoadResString(IDS_SAVING));
  EXPECT_GE(during.progress, 0) << "the progress bar shows";
  EXPECT_GT(during.paints, 0) << "the window painted during the save";
  EXPECT_EQ(m_bar->GetShownText(0), LoadResString(IDS_SAVED));
  EXPECT_EQ(m_bar->GetProgress(), -1) << "the bar goes with the save";
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(StoredCell(m_path, "Orders", "Name", 0), "saved");
  EXPECT_GT(QFileInfo(ScreenshotPath(QStringLiteral("app/save_progress.png"))).size(), 1000);
}

TEST_F(SaveProgressTest, AFailedSaveSaysSoAndTheDocumentStaysModified) {
  m_table->SetCellText("Name", 0, "unsaved", FALSE);
  // The document's folder went away: the write fails on its thread.
  const CString gone = Scratch("gone/orders.odb");
  m_doc->SetPathName(gone, FALSE);
  m_frame->SendCommand(ID_FILE_SAVE);
  ASSERT_EQ(m_barSink.Messages().size(), 1u);
  EXPECT_EQ(m_barSink.Messages()[0].Find(LoadResString(AFX_IDP_FAILED_TO_SAVE_DOC)), 0);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(m_bar->GetProgress(), -1);
}

// A close of the document posted before the save command runs while the save waits for
// its write: the document stays open under the save, which ends as any other.
TEST_F(SaveProgressTest, APostedCloseWaitsNotForTheSaveButLeavesTheDocumentOpen) {
  m_table->SetCellText("Name", 0, "saved", FALSE);
  m_doc->SetModifiedFlag(TRUE);
  HeldWrite held;
  m_frame->PostCommand(ID_FILE_CLOSE);
  // Posted after the close, so it runs after it, within the save's event loop.
  QMetaObject::invokeMethod(
      qApp, [&held] { held.Release(); }, Qt::QueuedConnection);
  m_frame->SendCommand(ID_FILE_SAVE);

  const std::vector<CDataDoc*> docs = m_app->GetDocuments();
  ASSERT_NE(std::find(docs.begin(), docs.end(), m_doc), docs.end()) << "the document is still open";
  EXPECT_TRUE(m_barSink.Messages().empty()) << "no question to save, no failure";
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(StoredCell(m_path, "Orders", "Name", 0), "saved");
  EXPECT_TRUE(m_doc->SaveModified()) << "once the save has ended, the document may close";
}

TEST_F(SaveProgressTest, AnEditDuringAnAutosaveIsNeitherLostNorHalfWritten) {
  m_table->SetCellText("Name", 0, "before", FALSE);
  {
    HeldWrite held;
    m_doc->m_lastAutoSaveTick = GetTickCount() - 10 * 60000;
    m_frame->OnTimer();  // the autosave timer's tick
    ASSERT_TRUE(held.Reached());
    ASSERT_TRUE(m_doc->IsAutoSaveWriting());

    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ProcessEvents();
    EXPECT_TRUE(ran) << "the event loop runs while the copy is written";

    m_table->SetCellText("Name", 0, "during", FALSE);
    m_doc->SetModifiedFlag(TRUE);
    held.Release();
    m_doc->WaitForAutoSave();
  }
  ASSERT_FALSE(m_doc->m_autoSavePath.IsEmpty());
  EXPECT_EQ(StoredCell(m_doc->m_autoSavePath, "Orders", "Name", 0), "before")
      << "the autosave holds the document as it was at the tick, whole";
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_TRUE(m_doc->m_autoSaveDirty) << "the edit made meanwhile makes the next autosave due";

  m_doc->m_lastAutoSaveTick = GetTickCount() - 10 * 60000;
  m_frame->OnTimer();
  m_doc->WaitForAutoSave();
  EXPECT_EQ(StoredCell(m_doc->m_autoSavePath, "Orders", "Name", 0), "during");
  EXPECT_FALSE(m_doc->m_autoSaveDirty);

  m_frame->SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(StoredCell(m_path, "Orders", "Name", 0), "during");
  EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
