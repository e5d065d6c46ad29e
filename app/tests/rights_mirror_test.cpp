// Every road of the member against his own document. Each menu item, tool bar button,
// cell-menu and tree-menu item is walked as 张明 twice: on the rights document, and on the
// same document holding only his rows and columns (the orders barred to him and the
// column hidden from him taken out, every other setting kept). What each road shows him
// (every window, tree and grid left open, every dialog, message and file it writes) on
// the first must be shown on the second too: whatever the rights document shows beyond it
// came from a row or column he may not read. A road added to a menu, a new window or a
// new file is compared unasked.

#include <gtest/gtest.h>

#include <QMenu>
#include <QRegularExpression>

#include "app/tests/rights_fixture.h"
#include "platform/ui/status_bar.h"

namespace rights_mirror {
namespace {

using namespace rights_fixture;

// The status bar's last pane, the keyboard's caps state.
constexpr int kKeyboardPane = 6;

// What one road shows, text by text.
using Texts = std::set<QString>;

// A text as compared: a moment (a date or a time of day, which moves between the walks)
// stands for every moment.
QString Compared(QString text) {
  static const QRegularExpression moments(QStringLiteral(
      R"(\d{4}[-/年]\d{1,2}[-/月]\d{1,2}日?([T ]\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?Z?)?|\d{1,2}:\d{2}(:\d{2})?)"));
  text.replace(moments, QStringLiteral("<moment>"));
  return text.trimmed();
}

// The pieces of a file's text: its words between markup, quotes and blanks.
QStringList FileWords(const QByteArray& bytes) {
  static const QRegularExpression separators(QStringLiteral(R"([\s<>"'=,;|/\\()]+)"));
  return QString::fromUtf8(bytes).split(separators, Qt::SkipEmptyParts);
}

class RightsMirrorTest : public RightsTest, public ::testing::WithParamInterface<Share> {
 protected:
  CString FreshDocument() override {
    const CString path = RightsTest::FreshDocument();
    if (m_mirror) HoldOnlyTheMembersOwn(path);
    return path;
  }

  // The share's items run as the member on the document (the mirror when `mirror`), each
  // from the document as opened; what each showed, by item.
  std::map<QString, Texts> Walk(bool mirror) {
    m_mirror = mirror;
    QDir(m_exports).removeRecursively();
    QDir().mkpath(m_exports);
    m_files = 0;
    m_read.clear();
    OpenDocument();
    std::map<QString, Texts> walked;
    QStringList dialogs;
    CModalCloser closer([&dialogs](QWidget* modal) {
      QStringList texts;
      AnswerWidest(modal, texts);
      dialogs << texts;
    });
    std::set<std::pair<QString, UINT>> done;
    for (const Item& item : ItemsOfShare(Items(), GetParam())) {
      if (item.id == ID_APP_EXIT || !done.insert({item.source + item.path.join('/'), item.id}).second)
        continue;
      if (!InPlace()) OpenDocument();
      FocusFirstCells();
      ProcessEvents();
      closer.Take();
      dialogs.clear();
      std::unique_ptr<QMenu> owned;
      QAction* action = Resolve(item, owned);
      if (action == nullptr || !action->isEnabled()) continue;
      const std::size_t calls = m_sink.m_calls.size();
      action->trigger();
      ProcessEvents();
      Texts& shown = walked[item.source + QStringLiteral(": ") + item.path.join(QStringLiteral(" > "))];
      // Left out: the keyboard pane, which shows the keyboard's state, not the document.
      QStringList apart = {ToQString(Frame()->m_wndStatusBar->GetPaneText(kKeyboardPane))};
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (const QString& text : ShownTexts(top)) {
          if (!apart.removeOne(text)) shown.insert(Compared(text));
        }
      }
      for (const QString& text : dialogs) shown.insert(Compared(text));
      for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i) {
        if (m_sink.m_calls[i].kind != CRecordingUiSink::Kind::status)
          shown.insert(Compared(ToQString(m_sink.m_calls[i].text)));
      }
      // A copy of the whole document (saved under another name, backed up) holds its
      // users and rights with every row, as the document itself does: it is no output.
      QDirIterator files(m_exports, QDir::Files, QDirIterator::Subdirectories);
      const QByteArray programPath = qgetenv("PATH");
      qputenv("PATH", m_savedPath);
      while (files.hasNext()) {
        const QString path = files.next();
        if (!m_read.insert(path).second) continue;
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QStringLiteral("odb") || suffix == QStringLiteral("mdb")) continue;
        for (const QString& word : FileWords(FileText(path))) shown.insert(Compared(word));
      }
      qputenv("PATH", programPath);
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top != Frame()) top->close();
      }
      ProcessEvents();
    }
    return walked;
  }

  bool m_mirror = false;
};

TEST_P(RightsMirrorTest, EveryRoadShowsTheMemberNoMoreThanHisOwnDocumentShows) {
  StartAs(Kind::archive, "张明", "1234");
  const std::map<QString, Texts> member = Walk(false);
  const std::map<QString, Texts> own = Walk(true);
  for (const auto& [road, shown] : member) {
    const auto mirrored = own.find(road);
    if (mirrored == own.end()) continue;  // a road his own document does not offer
    QStringList more;
    for (const QString& text : shown) {
      if (!text.isEmpty() && mirrored->second.count(text) == 0) more << text;
    }
    EXPECT_TRUE(more.isEmpty()) << road.toStdString() << " shows beyond his own document: "
                                << more.mid(0, 8).join(QStringLiteral(" | ")).toStdString();
  }
}

std::vector<Share> ArchiveShares() {
  std::vector<Share> shares;
  for (const Share& share : Shares()) {
    if (share.kind == Kind::archive) shares.push_back(share);
  }
  return shares;
}

INSTANTIATE_TEST_SUITE_P(Member, RightsMirrorTest, ::testing::ValuesIn(ArchiveShares()),
                         [](const ::testing::TestParamInfo<Share>& info) { return ShareName(info.param); });

}  // namespace
}  // namespace rights_mirror
