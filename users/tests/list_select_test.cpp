// The list chooser and ListBoxContainsText.

#include "users/list_select_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/users_ids.h"

namespace {

using ListSelectTest = UsersTest;

TEST_F(ListSelectTest, ShowsEachNameOnceIgnoringCaseAndTicksOnlyExactNames) {
  CListSelectDlg dlg;
  // "LI" is dropped because it equals "Li" apart from case, and the first spelling stays. Both
  // empty entries survive, since an empty text does not count as already listed.
  dlg.m_candidates = {"Li", "", "LI", "Lin", "Wang", ""};
  // "li" ticks "Li" despite the case but not "Lin": the whole name has to be equal, not just its
  // beginning.
  dlg.m_checked = {"li"};
  RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(1191);
    EXPECT_EQ(Entries(list), (CStringArray{"Li", "", "Lin", "Wang", ""}));
    EXPECT_EQ(Ticked(list), CStringArray{"Li"}) << "a name to check ticks only the entry equal to it";
  });
}

TEST_F(ListSelectTest, OkNeedsAHighlightedEntryUnlessSwitchedOff) {
  struct Case {
    BOOL require;
    const char* highlight;  // nullptr: none
    int result;
    CString highlighted;
    std::vector<CString> messages;
  };
  // The first case is the refusal: OK without a highlight gives the message and does not end with
  // IDOK. The third switches the demand off, and the same OK goes through with an empty
  // m_highlighted.
  const Case cases[] = {
      {TRUE, nullptr, IDCANCEL, "", {LoadResString(IDS_PLEASE_CHOOSE)}},
      {TRUE, "Wang", IDOK, "Wang", {}},
      {FALSE, nullptr, IDOK, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlight ? c.highlight : "none");
    m_sink.Clear();
    CListSelectDlg dlg;
    dlg.m_requireHighlight = c.require;
    dlg.m_candidates = {"Li", "Wang", "Zhao"};
    dlg.m_checked = {"Zhao"};
    int result = RunModal(dlg, [&] {
      auto* list = dlg.GetDlgItem<QListWidget>(1191);
      // Ticks and highlight are independent. Li is ticked here and Zhao came ticked from
      // m_checked, so OK yields both, whichever entry is highlighted.
      list->item(0)->setCheckState(Qt::Checked);
      if (c.highlight) Highlight(list, c.highlight);
      dlg.accept();
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dlg.m_highlighted, c.highlighted);
    EXPECT_EQ(Messages(), c.messages);
    // Cancel leaves the caller's names as they were; OK returns the ticked entries in
    // list order.
    EXPECT_EQ(dlg.m_checked, result == IDOK ? (CStringArray{"Li", "Zhao"}) : CStringArray{"Zhao"});
  }
}

TEST_F(ListSelectTest, ADoubleClickIsOk) {
  CListSelectDlg dlg;
  dlg.m_candidates = {"Li", "Wang"};
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(1191);
    // Emitting the signal by hand does not move the highlight as a real double-click would, so
    // Wang is highlighted first.
    Highlight(list, "Wang");
    emit list->itemDoubleClicked(list->item(1));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_highlighted, "Wang");
}

TEST_F(ListSelectTest, ListBoxContainsTextIgnoresCaseAndNeverFindsNothing) {
  QListWidget list;
  list.addItem("Sales");
  // The box really holds an empty row, so the FALSE for an empty text below is a rule of the
  // function and not a mere miss. "Sale" shows that the beginning of an entry is no match, and a
  // null box counts as holding nothing.
  list.addItem("");
  EXPECT_TRUE(ListBoxContainsText(&list, "SALES"));
  EXPECT_FALSE(ListBoxContainsText(&list, "Sale"));
  EXPECT_FALSE(ListBoxContainsText(&list, "")) << "an empty text is never found";
  EXPECT_FALSE(ListBoxContainsText(nullptr, "Sales"));
}

}  // namespace
