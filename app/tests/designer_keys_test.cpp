// The keys a window's menu shows work in that window: for every menu bar of the program
// (the main window's menus, the window designer's, the report designer's), each key
// written after an item's text is bound there; in the window designer Ctrl+Z and Ctrl+Y
// undo and redo as its tool bar's buttons do.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "forms/designer/designer_ids.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr UINT kReportDesigner = 180, kCloseReportDesigner = 2;

// The keys the items of `menu` (and its sub-menus) show after their text, with the text.
void CollectShownKeys(const QList<QAction*>& actions, std::vector<std::pair<QString, QKeySequence>>& out) {
  for (QAction* action : actions) {
    if (QMenu* sub = action->menu()) {
      CollectShownKeys(sub->actions(), out);
      continue;
    }
    const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
    if (tab >= 0)
      out.emplace_back(action->text(),
                       QKeySequence::fromString(action->text().mid(tab + 1), QKeySequence::PortableText));
  }
}

// Every key `window`'s menu bar shows is a shortcut of an action of `window`.
void ExpectShownKeysBound(QWidget* window, QMenuBar* bar) {
  ASSERT_NE(bar, nullptr);
  std::vector<std::pair<QString, QKeySequence>> shown;
  CollectShownKeys(bar->actions(), shown);
  EXPECT_FALSE(shown.empty());
  for (const auto& [text, key] : shown) {
    bool bound = false;
    for (QAction* action : window->actions()) bound = bound || action->shortcuts().contains(key);
    EXPECT_TRUE(bound) << text.toStdString() << " in " << window->objectName().toStdString();
  }
}

class DesignerKeysTest : public DocumentWindowTest {
 protected:
  void SetUp() override { OpenWindow("keys.odb", Tables(MakeTableWithWindow("Orders", 2))); }
};

TEST_F(DesignerKeysTest, EveryKeyAMenuShowsIsBoundInItsWindow) {
  // The main window with the document's menu, then with its default menu.
  ExpectShownKeysBound(m_frame, m_frame->menuBar());

  int designers = 0;
  WhenDialogShows(IDD_WND_DESIGN, [&designers](QDialog* shown) {
    ++designers;
    ExpectShownKeysBound(shown, shown->findChild<QMenuBar*>());
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_DESIGN_INPUT_WINDOW));
  WhenDialogShows(CRenameDlg::IDD, [](QDialog* shown) { shown->accept(); });
  m_sink.QueueAnswer(IDNO);  // no automatic report
  WhenDialogShows(kReportDesigner, [this, &designers](QDialog* shown) {
    ++designers;
    ExpectShownKeysBound(shown, shown->findChild<QMenuBar*>());
    m_sink.QueueAnswer(IDNO);  // the report is not kept
    static_cast<CDialog*>(shown)->SendCommand(kCloseReportDesigner);
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_REPORT));
  EXPECT_EQ(designers, 2);

  m_sink.QueueAnswer(IDNO);  // the window design is not saved
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_CLOSE));
  ProcessEvents();
  ExpectShownKeysBound(m_frame, m_frame->menuBar());
}

TEST_F(DesignerKeysTest, CtrlZAndCtrlYUndoAndRedoInTheWindowDesigner) {
  bool shown = false;
  WhenDialogShows(IDD_WND_DESIGN, [&shown](QDialog* dialog) {
    shown = true;
    auto* designer = static_cast<CWndDesignDlg*>(dialog);
    CWndDesignCtrl* canvas = designer->GetCanvas();
    CWndDesignData* design = canvas->GetDesign();
    ASSERT_NE(design, nullptr);
    const int objects = design->GetObjectCount();
    ASSERT_GT(objects, 0);
    designer->activateWindow();
    QApplication::setActiveWindow(designer);
    canvas->setFocus();
    canvas->Select(design->GetItem(0), FALSE);
    QTest::keyClick(canvas, Qt::Key_Delete);
    ASSERT_EQ(design->GetObjectCount(), objects - 1) << "the key deleted the selection";
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(design->GetObjectCount(), objects) << "Ctrl+Z put it back";
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(design->GetObjectCount(), objects - 1) << "Ctrl+Y deleted it again";
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(design->GetObjectCount(), objects);
    EXPECT_TRUE(SaveScreenshot(designer->grab().toImage(), QStringLiteral("app/designer_keys.png")));
    designer->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_DESIGN_INPUT_WINDOW));
  EXPECT_TRUE(shown);
}

}  // namespace
