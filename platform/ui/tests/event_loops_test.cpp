// Every road the program waits or runs an event loop by (platform/ui/event_loops.h), run
// under a scope lifting a rule: each raises the alarm with its kind, runs its loop with
// the rule set aside and lifts it again after. A walk of the sources finds no other call
// that runs an event loop, so a new wait goes through one of these roads.

#include "platform/ui/event_loops.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/tests/counted_rule.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/qt_owned.h"

namespace event_loops_test {
namespace {

std::vector<std::string> g_alarms;

// What the loop ran meanwhile saw of the lifted rule.
struct Seen {
  bool ran = false;
  bool lifted = true;
  int open = -1;
};

void Look(Seen& seen) {
  seen.ran = true;
  seen.lifted = LiftedRightsOpen();
  seen.open = CountedRule<1>::open;
}

// Runs `act` from the loop once `up` gives the window the road waits on.
void WhenUp(std::function<QWidget*()> up, std::function<void(QWidget*)> act) {
  auto* timer = MakeQtChild<QTimer>(qApp);
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, up, act] {
    QWidget* window = up();
    if (window == nullptr || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(window);
  });
  timer->start();
}

QWidget* Modal() { return QApplication::activeModalWidget(); }
QWidget* Popup() { return QApplication::activePopupWidget(); }

// Posts `work` to this thread's loop.
void Post(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

struct Road {
  const char* name;
  const char* kind;        // what the alarm is told
  bool loopRunsOffscreen;  // the platform gives the road a loop of its own here
  std::function<void(Seen&)> run;
};

const Road kRoads[] = {
    {"RunModal", "dialog", true,
     [](Seen& seen) {
       QDialog dialog;
       WhenUp(Modal, [&seen](QWidget* w) {
         Look(seen);
         static_cast<QDialog*>(w)->reject();
       });
       RunModal(dialog, "dialog");
     }},
    {"RunColourDialog", "colour dialog", true,
     [](Seen& seen) {
       WhenUp(Modal, [&seen](QWidget* w) {
         Look(seen);
         static_cast<QDialog*>(w)->reject();
       });
       EXPECT_FALSE(RunColourDialog(Qt::red, nullptr).isValid());
     }},
    {"ChooseFont", "font dialog", true,
     [](Seen& seen) {
       WhenUp(Modal, [&seen](QWidget* w) {
         Look(seen);
         static_cast<QDialog*>(w)->reject();
       });
       LOGFONT font{};
       EXPECT_FALSE(ChooseFont(&font, nullptr));
     }},
    {"RunMenu", "menu", true,
     [](Seen& seen) {
       QMenu menu;
       menu.addAction(QStringLiteral("item"));
       WhenUp(Popup, [&seen](QWidget* w) {
         Look(seen);
         w->hide();
       });
       EXPECT_EQ(RunMenu(menu, QPoint(10, 10)), nullptr);
     }},
    // The offscreen platform ends a drag at once; a desktop's drag runs a loop like a menu.
    {"RunDrag", "drag", false,
     [](Seen& seen) {
       QWidget source;
       auto* drag = MakeQtChild<QDrag>(&source);
       drag->setMimeData(MakeQtChild<QMimeData>());
       Post([&seen] { Look(seen); });
       RunDrag(*drag, Qt::CopyAction, Qt::CopyAction);
     }},
    {"RunEventLoop", "event loop", true,
     [](Seen& seen) {
       QEventLoop loop;
       Post([&seen, &loop] {
         Look(seen);
         loop.quit();
       });
       RunEventLoop(loop);
     }},
    {"ProcessEvents", "event loop", true,
     [](Seen& seen) {
       Post([&seen] { Look(seen); });
       ProcessEvents();
     }},
    {"DeliverPostedEvents", "event loop", true,
     [](Seen& seen) {
       Post([&seen] { Look(seen); });
       DeliverPostedEvents(nullptr, QEvent::MetaCall);
     }},
    {"SetProgressValue", "progress window", true,
     [](Seen& seen) {
       QProgressDialog dialog;
       dialog.setWindowModality(Qt::ApplicationModal);
       QMetaObject::invokeMethod(&dialog, "forceShow");
       Post([&seen] { Look(seen); });
       SetProgressValue(dialog, 5);
     }},
};

// The main loop, run once by the program with no scope open, is no road a test runs here.
const char* const kNotRunHere[] = {"RunApplication"};

// The functions platform/ui/event_loops.h declares.
std::vector<std::string> DeclaredRoads() {
  std::ifstream in(std::string(TV_SOURCE_DIR) + "/platform/ui/event_loops.h");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t open = line.find('(');
    if (line.empty() || line[0] == ' ' || line[0] == '/' || line[0] == '#' || open == std::string::npos)
      continue;
    std::size_t start = open;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '_'))
      --start;
    names.push_back(line.substr(start, open - start));
  }
  return names;
}

TEST(EventLoops, EveryRoadRaisesTheAlarmAndRunsItsLoopWithTheLiftedRulesSetAside) {
  const std::vector<std::string> declared = DeclaredRoads();
  EXPECT_GE(declared.size(), std::size(kRoads));
  for (const std::string& name : declared) {
    const auto named = [&name](const auto& road) { return name == road; };
    const bool run =
        std::any_of(std::begin(kRoads), std::end(kRoads), [&name](const Road& r) { return name == r.name; });
    EXPECT_TRUE(run || std::any_of(std::begin(kNotRunHere), std::end(kNotRunHere), named))
        << name << " is declared in event_loops.h and has no case here";
  }
  const LiftedRightsAlarm testAlarm =
      SetLiftedRightsAlarm([](const char* what) { g_alarms.push_back(what); });
  // Outlives the loop: what a road posted and did not run is delivered at the end.
  std::vector<Seen> seenBy(std::size(kRoads));
  for (std::size_t i = 0; i < std::size(kRoads); ++i) {
    const Road& road = kRoads[i];
    Seen& seen = seenBy[i];
    g_alarms.clear();
    {
      CLift<1> lifted;
      road.run(seen);
      EXPECT_TRUE(LiftedRightsOpen()) << road.name << ": lifted again after the wait";
      EXPECT_EQ(CountedRule<1>::open, 1) << road.name;
    }
    EXPECT_EQ(g_alarms, std::vector<std::string>{road.kind}) << road.name;
    if (road.loopRunsOffscreen) {
      EXPECT_TRUE(seen.ran) << road.name << ": the probe never ran inside the wait";
    }
    if (seen.ran) {
      EXPECT_FALSE(seen.lifted) << road.name;
      EXPECT_EQ(seen.open, 0) << road.name << ": the rule is set aside while the loop runs";
    }
  }
  // What was posted and did not run inside a road runs now, with no scope open.
  QCoreApplication::sendPostedEvents();
  SetLiftedRightsAlarm(testAlarm);
}

// ---- The walk --------------------------------------------------------------------------

namespace fs = std::filesystem;

// The text of a source file without its comments and its string and character literals,
// line breaks kept, so that what is left is code.
std::string CodeOf(const std::string& text) {
  std::string code;
  code.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && next == '*') {
      const std::size_t end = text.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
      for (; i < stop; ++i)
        if (text[i] == '\n') code += '\n';
    } else if (c == 'R' && next == '"' &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      const std::size_t open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = text.find(close, open);
      const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
      for (; i < stop; ++i)
        if (text[i] == '\n') code += '\n';
      code += "\"\"";
    } else if (c == '"' ||
               (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      // A literal (a digit separator is no quote); escapes skipped.
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
      code += "\"\"";
    } else {
      code += c;
      ++i;
    }
  }
  return code;
}

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `line` calls `name`: the whole name, or any name it begins when it ends in "*",
// then "(".
bool Calls(const std::string& line, std::string name) {
  const bool prefix = name.ends_with('*');
  if (prefix) name.pop_back();
  for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
    if (at > 0 && IdentifierChar(line[at - 1])) continue;
    std::size_t next = at + name.size();
    if (prefix) {
      while (next < line.size() && IdentifierChar(line[next])) ++next;
    } else if (next < line.size() && IdentifierChar(line[next])) {
      continue;
    }
    while (next < line.size() && line[next] == ' ') ++next;
    if (next < line.size() && line[next] == '(') return true;
  }
  return false;
}

// What runs an event loop: a dialog's, menu's, drag's or loop's exec, the deliveries of
// waiting events, and the dialogs' and message boxes' static functions.
const char* const kLoopCalls[] = {
    "exec",
    "processEvents",
    "sendPostedEvents",
    "QColorDialog::get*",
    "QFontDialog::get*",
    "QFileDialog::get*",
    "QInputDialog::get*",
    "QMessageBox::about",
    "QMessageBox::aboutQt",
    "QMessageBox::critical",
    "QMessageBox::information",
    "QMessageBox::question",
    "QMessageBox::warning",
};

// A call that runs an event loop, as "file:line: code".
std::vector<std::string> RawLoops(const fs::path& file, const std::string& relative) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string code = CodeOf(text.str());
  // A modal progress window delivers the waiting events when its bar moves.
  const bool progress = code.find("QProgressDialog") != std::string::npos;
  std::vector<std::string> found;
  std::istringstream lines(code);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    bool loop = progress && Calls(line, "setValue");
    for (const char* call : kLoopCalls) loop = loop || Calls(line, call);
    if (loop) found.push_back(relative + ":" + std::to_string(number) + ": " + line);
  }
  return found;
}

// The program's sources: every directory but the tests, benchmarks, fuzzers and builds.
std::vector<fs::path> ProgramSources(const fs::path& root) {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory()) {
      if (name == "tests" || name == "bench" || name == "fuzz" || name.starts_with(".") ||
          fs::exists(path / "CMakeCache.txt"))
        it.disable_recursion_pending();
      continue;
    }
    if (path.extension() == ".cpp" || path.extension() == ".h") files.push_back(path);
  }
  return files;
}

TEST(EventLoops, NoCallOutsideTheRoadsRunsAnEventLoop) {
  const fs::path root(TV_SOURCE_DIR);
  const std::string roads = "platform/ui/event_loops.cpp";
  std::vector<std::string> outside;
  std::size_t inRoads = 0;
  const std::vector<fs::path> files = ProgramSources(root);
  for (const fs::path& file : files) {
    const std::string relative = fs::relative(file, root).generic_string();
    std::vector<std::string> found = RawLoops(file, relative);
    if (relative == roads)
      inRoads = found.size();
    else
      outside.insert(outside.end(), found.begin(), found.end());
  }
  EXPECT_GT(files.size(), 500u) << "the sources were not found under " << root;
  // The roads themselves are found by the same patterns: the walk sees what it looks for.
  EXPECT_GE(inRoads, 9u);
  std::string list;
  for (const std::string& f : outside) list += "\n  " + f;
  EXPECT_TRUE(outside.empty()) << "run these through platform/ui/event_loops.h:" << list;
}

TEST(EventLoops, TheWalkReadsCodeNotCommentsOrTexts) {
  EXPECT_TRUE(Calls("  return menu->exec (at);", "exec"));
  EXPECT_TRUE(Calls("QColorDialog::getColor(c, p)", "QColorDialog::get*"));
  EXPECT_FALSE(Calls("QColorDialog::tr(\"x\")", "QColorDialog::get*"));
  EXPECT_FALSE(Calls("m_execute(); Exec(); execs(); QMessageBox::aboutToShow();", "exec"));
  EXPECT_FALSE(Calls("QMessageBox::aboutQtX();", "QMessageBox::aboutQt"));
  EXPECT_EQ(CodeOf("a(); // exec(\nb(\"exec(\", 'x'); /* processEvents(\n */ c();"),
            "a(); \nb(\"\", \"\"); \n c();");
  EXPECT_EQ(CodeOf("s = R\"x(exec( \"quoted\" )x\"; n = 1'000; exec();"), "s = \"\"; n = 1'000; exec();");
}

}  // namespace
}  // namespace event_loops_test
