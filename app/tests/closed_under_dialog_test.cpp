// A window and its document closed from outside while a command of theirs shows a dialog
// (another window's hand-over, a second window, the end of the session): every item of
// the menus, the tool bars, the cell menu and the tree menu is run on the sample (as an
// archive and kept in a database file), and at
// the first modal dialog it shows the document is marked changed, the view's window is
// closed and the document closed, as another road would. The dialog is then cancelled.
// Nothing may be freed under the command (the dialog is the view's child, the command
// goes on with the view's grid and the document once the dialog returns): once it has
// returned, the window and the document close, the document asked about as usual.
// The header font command is a case of its own, with the font dialog answered OK.

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstdlib>
#include <set>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/command_walk.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "tableview/table_view_ids.h"

namespace {

using namespace command_walk;

class ClosedUnderDialogTest : public CommandWalkTest, public ::testing::WithParamInterface<Share> {
 protected:
  // Closes the window of the view the item runs in and its document from outside, the
  // document marked changed first; once per item.
  void CloseFromOutside() {
    if (m_closed) return;
    m_closed = true;
    CDataDoc* doc = m_doc.data() != nullptr ? m_doc->GetDataDoc() : nullptr;
    if (doc == nullptr) return;
    doc->SetModifiedFlag(TRUE);
    if (m_window != nullptr) m_window->close();
    if (m_doc != nullptr && m_doc->GetDataDoc() != nullptr) m_doc->GetDataDoc()->OnCloseDocument();
  }

  // Whether the save question of a changed document was asked since `calls`.
  bool AskedToSave(std::size_t calls) const {
    for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i) {
      if (m_sink.m_calls[i].kind == CRecordingUiSink::Kind::message &&
          m_sink.m_calls[i].text.Find(LoadResString(AFX_IDP_ASK_TO_SAVE).Left(4)) == 0)
        return true;
    }
    return false;
  }

  QPointer<CDataView> m_doc;  // the view the item runs in (its document through it)
  QPointer<QMdiSubWindow> m_window;
  bool m_closed = false;
};

TEST_P(ClosedUnderDialogTest, TheWindowAndDocumentCloseOnlyOnceTheCommandHasReturned) {
  m_kind = GetParam().kind;
  ASSERT_TRUE(Start());
  Frame()->resize(1100, 760);
  Frame()->show();
  OpenDocument();
  ASSERT_TRUE(InPlace());
  CModalCloser closer([this](QWidget*) { CloseFromOutside(); });
  QStringList faults;
  int closedUnder = 0;
  std::set<std::pair<QString, UINT>> done;
  for (const Item& item : ItemsOfShare(Items(), GetParam())) {
    if (item.id == ID_APP_EXIT || !done.insert({item.source + item.path.join('/'), item.id}).second) continue;
    std::unique_ptr<QMenu> owned;
    QAction* action = StartItem(item, closer, owned);
    if (action == nullptr || !action->isEnabled()) continue;
    const QString where = item.source + ": " + item.path.join(QStringLiteral(" > "));
    m_doc = View();
    m_window = Frame()->GetActiveChildFrame();
    m_closed = false;
    const std::size_t calls = m_sink.m_calls.size();
    action->trigger();
    ProcessEvents();
    const bool dialog = !closer.Take().filter(QStringLiteral("dialog ")).isEmpty();
    if (!dialog || !m_closed) continue;
    ++closedUnder;
    if (!m_app->GetDocuments().empty()) faults << where + ": the document stays open";
    if (m_window != nullptr) faults << where + ": the window stays open";
    if (!AskedToSave(calls)) faults << where + ": the changed document closed without asking";
    // Windows left open (previews, find windows) go before the next item.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top != Frame()) top->close();
    }
    ProcessEvents();
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  // A share that shows no dialog proves nothing: the tree menu's and the bars' do.
  RecordProperty("closed under a dialog", closedUnder);
}

std::vector<Share> DocumentShares() {
  std::vector<Share> shares;
  for (const Share& share : Shares()) {
    if (share.kind != Kind::none) shares.push_back(share);
  }
  return shares;
}

INSTANTIATE_TEST_SUITE_P(Documents, ClosedUnderDialogTest, ::testing::ValuesIn(DocumentShares()),
                         [](const ::testing::TestParamInfo<Share>& info) { return ShareName(info.param); });

// The crash that showed it: the header font dialog, a child of the table view, freed with
// the view's window while it showed; the command then set the font of the freed grid.
using HeaderFontUnderCloseTest = CommandWalkTest;

TEST_F(HeaderFontUnderCloseTest, TheFontChosenGoesToTheTableBeforeTheWindowCloses) {
  m_kind = Kind::archive;
  ASSERT_TRUE(Start());
  Frame()->show();
  OpenDocument();
  CDataView* view = View();
  ASSERT_NE(view, nullptr);
  QPointer<QMdiSubWindow> window = Frame()->GetActiveChildFrame();
  CDataDoc* doc = view->GetDataDoc();
  COTableDef* table = view->GetTableDef();
  ASSERT_NE(table, nullptr);
  const CString tableName = table->GetName();
  const CString path = doc->GetPathName();
  const int dpi = view->logicalDpiY();
  bool shown = false;
  CModalCloser closer([&](QWidget* modal) {
    // The font dialog's window holds the font choice.
    auto* fonts = modal->findChild<QFontDialog*>();
    ASSERT_NE(fonts, nullptr) << modal->metaObject()->className();
    shown = true;
    window->close();
    doc->OnCloseDocument();
    EXPECT_EQ(m_app->GetDocuments().size(), 1u) << "the document closes only after the command";
    QFont font(QStringLiteral("Serif"));
    font.setPointSize(17);
    fonts->setCurrentFont(font);
    qobject_cast<QDialog*>(modal)->accept();
  });
  m_sink.QueueAnswer(IDYES);  // save the changed document when it closes
  QAction* action = FindCommandAction(Frame()->menuBar(), ID_HEADER_FONT);
  ASSERT_NE(action, nullptr);
  UpdateMenuItems(qobject_cast<QMenu*>(action->parent()), Frame());
  action->trigger();
  ProcessEvents();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(m_app->GetDocuments().empty());
  EXPECT_EQ(window, nullptr);
  // The font was stored in the table and saved with the document.
  QueueLogin(path);
  CDataDoc* again = m_app->OpenDocumentFile(path);
  ASSERT_NE(again, nullptr);
  COTableDef* reopened = again->GetDatabase()->FindTable(tableName);
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->m_headerFont, nullptr);
  EXPECT_NEAR(std::abs(reopened->m_headerFont->lfHeight), 17 * dpi / 72, 1);
}

}  // namespace
