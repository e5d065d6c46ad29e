/*
 * Parses literal resource texts and checks three things: the data they yield, the Qt actions built
 * from that data, and the exact wording of parse errors. Menu text goes through ParseMenuData into
 * MenuData and on to BuildMenuBar, after which the actions are found again by command id. Tool bar
 * data takes a similar path through BuildToolBar, whose captions fall back on the string table.
 * Error messages are compared whole, so a change of wording in a parser has to be matched here.
 */
#include "platform/ui/resource_data.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <memory>

#include "platform/base/string_table.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"

namespace {

// A File menu with a nested pop-up and a Help menu, as a resource file holds them.
constexpr char kMenuText[] =
    "# menu 128\n"
    "popup\t\xE6\x96\x87\xE4\xBB\xB6(&F)\n"             // 文件
    "\t57600\t\xE6\x96\xB0\xE5\xBB\xBA(&N)\\tCtrl+N\n"  // 新建
    "\t57601\tOpen(&O)...\\tCtrl+O\n"
    "\tseparator\n"
    "\tpopup\tSend\n"
    "\t\t57612\tMail && fax\n"
    "\tend\n"
    "\t57665\tE&xit\n"
    "end\n"
    "\n"
    "popup\tHelp\r\n"
    "  57664\tAbout...\r\n"
    "end\n";

TEST(ResourceData, MenuTextBecomesAMenuBarWithIdsCaptionsAndShortcutTexts) {
  MenuData data;
  std::string error;
  ASSERT_TRUE(ParseMenuData(kMenuText, data, error)) << error;
  CCmdTarget owner;
  QMenuBar bar;
  BuildMenuBar(&bar, data, &owner);

  const QList<QAction*> top = bar.actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), QString::fromUtf8("\xE6\x96\x87\xE4\xBB\xB6(&F)"));
  // The Help block ends its lines in CRLF and indents with spaces instead of a tab. The caption
  // still comes out without a carriage return, so the parser must accept both forms.
  EXPECT_EQ(top[1]->text(), "Help");
  QMenu* file = top[0]->menu();
  ASSERT_TRUE(file);
  const QList<QAction*> items = file->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(CommandIdOf(items[0]), ID_FILE_NEW);
  // The source literal holds a backslash and a t, because a real tab already separates the id from
  // the caption. In the action it has become a real tab, at which Qt divides a menu caption from
  // its shortcut text.
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("\xE6\x96\xB0\xE5\xBB\xBA(&N)\tCtrl+N"));
  EXPECT_EQ(CommandIdOf(items[1]), ID_FILE_OPEN);
  EXPECT_EQ(items[1]->text(), "Open(&O)...\tCtrl+O");
  EXPECT_TRUE(items[2]->isSeparator());
  ASSERT_TRUE(items[3]->menu());
  EXPECT_EQ(items[3]->text(), "Send");
  // A pop-up has no command, which reads as id 0. The parser refuses 0 as a command id, so the two
  // cannot be confused.
  EXPECT_EQ(CommandIdOf(items[3]), 0u);
  EXPECT_EQ(CommandIdOf(items[3]->menu()->actions().value(0)), ID_FILE_SEND_MAIL);
  EXPECT_EQ(items[3]->menu()->actions().value(0)->text(), "Mail && fax");
  EXPECT_EQ(CommandIdOf(items[4]), ID_APP_EXIT);
  EXPECT_EQ(FindCommandAction(&bar, ID_APP_ABOUT)->text(), "About...");
  // The lookup starts at the bar but has to descend two levels, through File and Send, to find
  // this action.
  EXPECT_EQ(FindCommandAction(&bar, ID_FILE_SEND_MAIL), items[3]->menu()->actions().value(0));
  EXPECT_EQ(FindCommandAction(&bar, 1), nullptr);
}

TEST(ResourceData, MalformedTextIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case menus[] = {
      {"popup\n", "line 1: a popup needs a caption"},
      {"popup\tA\n100\tX\nend\nend\n", "line 4: \"end\" without a popup"},
      {"popup\tA\n\n100\tX\n", "line 1: popup without \"end\""},
      {"open\tX\n", "line 1: expected popup, end, separator or a command id 1-65535"},
      {"0\tX\n", "line 1: expected popup, end, separator or a command id 1-65535"},
      {"65536\tX\n", "line 1: expected popup, end, separator or a command id 1-65535"},
      {"# c\n100\n", "line 2: command 100 needs a caption"},
  };
  for (const Case& c : menus) {
    // Starts with one entry, so that the check for empty data below proves a failed parse clears
    // what the caller passed in.
    MenuData data{MenuItemData::Separator()};
    std::string error;
    EXPECT_FALSE(ParseMenuData(c.text, data, error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(data.empty());
  }
  // An entry takes a single key stroke, so the two-stroke sequence is refused. A line without a
  // key field is reported as the empty key.
  const Case accelerators[] = {
      {"100\tCtrl+\n", "line 1: \"Ctrl+\" is not a key"},
      {"100\tHyper+Q\n", "line 1: \"Hyper+Q\" is not a key"},
      {"100\n", "line 1: \"\" is not a key"},
      {"100\tCtrl+K, Ctrl+D\n", "line 1: \"Ctrl+K, Ctrl+D\" is not a key"},
      {"x\tCtrl+N\n", "line 1: expected a command id 1-65535"},
  };
  for (const Case& c : accelerators) {
    AcceleratorTable table;
    std::string error;
    EXPECT_FALSE(ParseAcceleratorTable(c.text, table, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  ToolBarData bar;
  std::string error;
  EXPECT_FALSE(ParseToolBarData("57600\nsep\n", bar, error));
  EXPECT_EQ(error, "line 2: expected separator or a command id 1-65535");
}

TEST(ResourceData, ToolBarAndAcceleratorText) {
  ToolBarData bar;
  std::string error;
  ASSERT_TRUE(ParseToolBarData("57600\t:/no/such/icon.png\nseparator\n57603\n", bar, error)) << error;
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[0].id, ID_FILE_NEW);
  EXPECT_EQ(bar[0].icon, ":/no/such/icon.png");
  // A separator is stored as an entry with id 0 and so counts in the size: two buttons and one
  // separator make 3.
  EXPECT_EQ(bar[1].id, 0u);
  EXPECT_EQ(bar[2].icon, "");

  AcceleratorTable table;
  ASSERT_TRUE(
      ParseAcceleratorTable("57600\tCtrl+N\n57635\tShift+Del\n57634\tCtrl+Ins \n57670\tF1\n", table, error))
      << error;
  ASSERT_EQ(table.size(), 4u);
  // The text has a blank after "Ctrl+Ins", which must not become part of the key.
  EXPECT_EQ(table[2].keys, "Ctrl+Ins");
}

TEST(ResourceData, ToolButtonsWithoutAnIconShowTheirTipAndMenusShowToolBarIcons) {
  CCmdTarget owner;
  QWidget parent;
  // 57345 has a string-table text without a tip line: it serves as the prompt.
  // 64990 has no text in the string table.
  ToolBarData data{{AFX_IDS_IDLEMESSAGE, ""}, {64990, "/no/such/file.png"}};
  QToolBar* bar = BuildToolBar(data, &owner, &parent);
  QAction* first = FindCommandAction(bar, AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(first->text(), ToQString(LoadResString(AFX_IDS_IDLEMESSAGE)));
  EXPECT_EQ(first->statusTip(), ToQString(LoadResString(AFX_IDS_IDLEMESSAGE)));
  EXPECT_TRUE(first->icon().isNull());
  // Guards the premise of the next check: if this id gained a text, the button would no longer
  // have to fall back on its number.
  ASSERT_EQ(LoadResString(64990), "");
  EXPECT_EQ(FindCommandAction(bar, 64990)->text(), "64990") << "neither icon nor text: its id";

  CommandIcons icons;
  // Neither entry may add an icon: the first names no file, the second a file that does not exist.
  AddToolBarIcons(icons, data);
  EXPECT_TRUE(icons.empty()) << "icons whose file is missing are left out";
}

}  // namespace
