// The small prompts that ask one thing for a command: their starting values, what OK
// refuses, and what the two that remember a choice write to the profile.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/win_app.h"
#include "tabletools/code_fill_dlg.h"
#include "tabletools/custom_sort_dlg.h"
#include "tabletools/description_text_dlg.h"
#include "tabletools/directory_name_dlg.h"
#include "tabletools/favorite_name_dlg.h"
#include "tabletools/merge_table_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/new_table_prompt_dlg.h"
#include "tabletools/ops/res_text.h"
#include "tabletools/row_count_dlg.h"
#include "tabletools/separator_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Gives every prompt test a recording sink in place of a real message box, so that a refusal can
// be recognised by the message it leaves. The messages add up within a test, so loops over several
// cases clear them first.
class SmallPromptTest : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

// Types `text` into the line edit `id` and presses OK; whether the dialog closed.
template <class Dialog>
bool AcceptWith(Dialog& dlg, UINT id, const char* text) {
  // A refused OK leaves the dialog open when the lambda ends, and RunModal then returns something
  // other than IDOK; that is how a refusal reaches the caller.
  int result = RunModal(dlg, [&] {
    // The word `template` is needed because the type of `dlg` depends on the template parameter;
    // without it the `<` would be read as a comparison.
    dlg.template GetDlgItem<QLineEdit>(id)->setText(QString::fromUtf8(text));
    dlg.accept();
  });
  return result == IDOK;
}

TEST_F(SmallPromptTest, TheRowCountIsAWholeNumberFromOneToAThousand) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  // Both sides of each limit are tried: 0 and 1 at the bottom, 1000 and 1001 at the top, and a
  // text that is no number.
  const Case cases[] = {{"0", false}, {"1001", false}, {"abc", false}, {"1000", true}, {"1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m_sink.Clear();
    // A new dialog for each case, so the starting value 3 is checked every time and no typed
    // number carries over.
    CRowCountDlg dlg;
    EXPECT_EQ(dlg.m_count, 3);
    EXPECT_EQ(AcceptWith(dlg, CRowCountDlg::kCount, c.typed), c.accepted);
    // Refusal and message go together: an accepted number leaves the sink empty and a refused one
    // does not.
    EXPECT_EQ(m_sink.Messages().empty(), c.accepted);
    if (c.accepted) EXPECT_EQ(dlg.m_count, atoi(c.typed));
  }
}

TEST_F(SmallPromptTest, TheSeparatorIsOneCharacterAndNotEmpty) {
  CSeparatorDlg first;
  RunModal(first, [&] {
    EXPECT_EQ(first.GetDlgItem<QLineEdit>(CSeparatorDlg::kSeparator)->text(), ",");
    // The edit itself holds the text to one character, which leaves only the empty text for OK to
    // refuse.
    EXPECT_EQ(first.GetDlgItem<QLineEdit>(CSeparatorDlg::kSeparator)->maxLength(), 1);
  });
  struct Case {
    const char* typed;
    bool accepted;
  };
  // The tab must come through unchanged: if the text were trimmed before the check, it would count
  // as empty.
  const Case cases[] = {{"", false}, {";", true}, {"\t", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m_sink.Clear();
    CSeparatorDlg dlg;
    EXPECT_EQ(AcceptWith(dlg, CSeparatorDlg::kSeparator, c.typed), c.accepted);
    if (c.accepted)
      EXPECT_EQ(dlg.m_separator, c.typed);
    else
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ENTER_SEPARATOR)});
  }
}

TEST_F(SmallPromptTest, TheCodeFillStartsAtOneByOneAndNeedsNumbers) {
  CCodeFillDlg dlg;
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CCodeFillDlg::kStart)->text(), "1");
    dlg.GetDlgItem<QLineEdit>(CCodeFillDlg::kPattern)->setText("A-000");
    // "x" is no number, so the first OK is refused with one message. The pattern typed before it
    // stays in its edit and is still there for the second OK.
    dlg.GetDlgItem<QLineEdit>(CCodeFillDlg::kStep)->setText("x");
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    dlg.GetDlgItem<QLineEdit>(CCodeFillDlg::kStep)->setText("2.5");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_pattern, "A-000");
  // The start was never typed and comes from the "1" shown at the beginning. 1.0 and 2.5 have
  // exact float values, so plain equality is enough.
  EXPECT_EQ(dlg.m_start, 1.0f);
  EXPECT_EQ(dlg.m_step, 2.5f);
  EXPECT_EQ(m_sink.Messages().size(), 1u);
}

TEST_F(SmallPromptTest, TheNewTablePromptRemembersOnlyAfterTheDialog) {
  CWinApp app("tabletools_new_table_prompt");
  // Written first so that a choice stored by an earlier run can't decide the outcome.
  app.WriteProfileInt("Settings", "ShowDesTableRemindDlg", 1);
  EXPECT_TRUE(CNewTablePromptDlg::ShouldAsk());
  CNewTablePromptDlg dlg;
  int result = RunModal(dlg, [&] {
    dlg.GetDlgItem<QCheckBox>(CNewTablePromptDlg::kDontShowAgain)->click();
    // The default of -1 tells an entry that is gone from one that still holds 1.
    EXPECT_EQ(app.GetProfileInt("Settings", "ShowDesTableRemindDlg", -1), 1) << "a click writes nothing";
    EXPECT_EQ(dlg.GetDlgItem<QPushButton>(IDOK)->text(), ToQString(LoadResString(IDS_BUTTON_YES)));
    // The tick is kept even when the dialog is cancelled: m_dontShowAgain is 1 after IDCANCEL.
    // Storing it is a separate step, and until RememberChoice is called the profile still says to
    // ask.
    dlg.reject();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.m_dontShowAgain, 1);
  dlg.RememberChoice();
  EXPECT_FALSE(CNewTablePromptDlg::ShouldAsk());
}

TEST_F(SmallPromptTest, TextsAndChecksComeBackAsTyped) {
  CDescriptionTextDlg description;
  description.m_text = "line 1";
  int result = RunModal(description, [&] {
    EXPECT_FALSE(description.GetDlgItem<QCheckBox>(CDescriptionTextDlg::kShowWindow)->isChecked());
    description.GetDlgItem<QPlainTextEdit>(CDescriptionTextDlg::kText)->setPlainText("line 1\nline 2");
    description.GetDlgItem<QCheckBox>(CDescriptionTextDlg::kShowWindow)->click();
    description.accept();
  });
  ASSERT_EQ(result, IDOK);
  // The edit works with a bare line feed, while the member gets a carriage return and line feed
  // for each line break.
  EXPECT_EQ(description.m_text, "line 1\r\nline 2");
  EXPECT_EQ(description.m_showWindow, 1);

  CCustomSortDlg sort;
  // The prompt is set before the dialog runs, and the label must show it unchanged.
  sort.m_prompt = FormatResString(IDS_CUSTOM_SORT_PROMPT, CString("Degree"));
  result = RunModal(sort, [&] {
    EXPECT_EQ(sort.GetDlgItem<QLabel>(CCustomSortDlg::kPrompt)->text(), ToQString(sort.m_prompt));
    sort.GetDlgItem<QPlainTextEdit>(CCustomSortDlg::kList)->setPlainText("|a|b|");
    sort.accept();
  });
  ASSERT_EQ(result, IDOK);
  // The bars at both ends are part of the text and come back with it; nothing is trimmed or split
  // here.
  EXPECT_EQ(sort.m_sortList, "|a|b|");
}

TEST_F(SmallPromptTest, TheMergeListStartsOnTheFirstTableInDatabaseOrder) {
  CODatabase db;
  // Zeta is added ahead of Alpha on purpose: a list sorted by name would start with Alpha and fail
  // the check on item 0.
  db.AddTable(std::make_unique<COTableDef>("Zeta"));
  db.AddTable(std::make_unique<COTableDef>("Alpha"));
  CMergeTableDlg dlg;
  dlg.m_pDatabase = &db;
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QComboBox>(CMergeTableDlg::kList);
    EXPECT_EQ(list->itemText(0), "Zeta");
    EXPECT_EQ(list->currentIndex(), 0);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_tableName, "Zeta");
  // A second dialog on the same database shows that a choice made in the list wins over the
  // preselected first table.
  CMergeTableDlg chosen;
  chosen.m_pDatabase = &db;
  RunModal(chosen, [&] {
    Choose(chosen.GetDlgItem<QComboBox>(CMergeTableDlg::kList), "Alpha");
    chosen.accept();
  });
  EXPECT_EQ(chosen.m_tableName, "Alpha");
}

TEST_F(SmallPromptTest, TheDirectoryNameComesFromTheTreeOrTheEditAndIsNeeded) {
  CDirectoryNameDlg dlg;
  int result = RunModal(dlg, [&] {
    auto* tree = dlg.GetDlgItem<QTreeWidget>(CDirectoryNameDlg::kTree);
    EXPECT_GT(tree->topLevelItemCount(), 0);
    // Nothing is selected or typed yet, so this OK is refused and leaves the single message
    // checked at the end.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    // Making an item current is enough to fill the name edit; after that OK has a name to return.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(dlg.GetDlgItem<QLineEdit>(CDirectoryNameDlg::kName)->text().isEmpty());
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_FALSE(dlg.m_directoryName.IsEmpty());
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_DIRECTORY_NAME_EMPTY)});
}

TEST_F(SmallPromptTest, AFavouriteFolderNeedsANameOfItsOwn) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  // Blanks at the ends do not count: two spaces are as good as no name, and " Home " comes back as
  // "Home". "Work" is refused because a sibling already has it.
  const Case cases[] = {{"  ", false}, {"Work", false}, {" Home ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CFavoriteNameDlg dlg;
    dlg.m_siblings = {"Work"};
    EXPECT_EQ(AcceptWith(dlg, CFavoriteNameDlg::kName, c.typed), c.accepted);
    if (c.accepted) EXPECT_EQ(dlg.m_name, "Home");
  }
}

TEST_F(SmallPromptTest, TheNewTableNameDialogRefusesEmptyTakenAndUnsuitableNames) {
  CODatabase db;
  db.AddTable(std::make_unique<COTableDef>("Orders"));
  // Never added to the database, so its own name "Draft" is still free there.
  auto fresh = std::make_unique<COTableDef>("Draft");
  struct Case {
    const char* name;
    UINT refusal;  // 0: accepted
  };
  // "orders" is refused like "Orders", so the comparison ignores case, while "Orders2" shows that
  // only a whole match counts.
  const Case cases[] = {{"", IDS_ENTER_NAME},
                        {"Orders", IDS_TABLE_NAME_EXISTS},
                        {"orders", IDS_TABLE_NAME_EXISTS},
                        {"osysTask", IDS_NAME_HIDDEN_PREFIX},
                        {"a|b", IDS_TABLE_NAME_CHARS},
                        {"Draft", 0},
                        {"Orders2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    CNewTableNameDlg dlg;
    dlg.m_database = &db;
    dlg.m_table = fresh.get();
    dlg.m_name = c.name;
    int result = RunModal(dlg, [&dlg] { dlg.accept(); });
    EXPECT_EQ(result == IDOK, c.refusal == 0);
    // The refusal text is built with the offending name, so the check covers the message as the
    // user would read it.
    if (c.refusal != 0)
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{FormatResString(c.refusal, CString(c.name))});
  }
  // A table already in the database keeps its own name; without a database any name goes.
  CNewTableNameDlg self;
  self.m_database = &db;
  // This is the very table that holds the name "Orders", so finding the name in the database is no
  // clash, unlike for `fresh` above.
  self.m_table = db.GetTable(0);
  self.m_name = "Orders";
  EXPECT_EQ(RunModal(self, [&self] { self.accept(); }), IDOK);
  CNewTableNameDlg alone;
  // With a database set, a name with this beginning was refused above; here no database is set and
  // it passes.
  alone.m_name = "osys";
  EXPECT_EQ(RunModal(alone, [&alone] { alone.accept(); }), IDOK);
}

}  // namespace
