/*
 * Checks how lifted-rights scopes, waits and queued messages work together. CLift scopes raise a
 * rule's static open count, the alarm reports a box, prompt or dialog met while one is open, and
 * CSuspendLiftedRights sets the lifted rules aside for a wait. The fixture puts a recording sink
 * and a recording alarm in place, so the tests compare what was shown, and in what order, without
 * a real window.
 */
#include "platform/base/lifted_rights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/tests/counted_rule.h"
#include "platform/base/ui_sink.h"

namespace {

// Kept at namespace level because NoteAlarm is a plain function with no object to write to; SetUp
// empties it.
std::vector<std::string> g_alarms;
void NoteAlarm(const char* what) { g_alarms.push_back(what); }

class LiftedRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_alarms.clear();
    // These counts are static and would carry over from a test run earlier in the same process,
    // upsetting the exact counts of 1 checked below.
    CountedRule<1>::setAside = CountedRule<2>::setAside = 0;
    m_testAlarm = SetLiftedRightsAlarm(&NoteAlarm);
  }
  // The test program's own alarm goes back.
  void TearDown() override { SetLiftedRightsAlarm(m_testAlarm); }

  CRecordingUiSink m_sink;
  // Declared after m_sink on purpose: members are destroyed in reverse order, so the sink is
  // uninstalled before it dies.
  CScopedUiSink m_installed{&m_sink};
  LiftedRightsAlarm m_testAlarm = nullptr;
};

TEST_F(LiftedRightsTest, ABoxOrPromptUnderALiftedScopeRaisesTheAlarmAndNoneOutside) {
  CString answer;
  AfxMessageBox("outside", MB_OK);
  { const CSuspendLiftedRights wait("dialog"); }
  EXPECT_TRUE(g_alarms.empty());
  {
    CLift<1> outer;
    {
      CLift<1> inner;
      EXPECT_TRUE(LiftedRightsOpen());
    }
    EXPECT_TRUE(LiftedRightsOpen()) << "nested scopes: the outer one still lifts";
    AfxMessageBox("inside", MB_OK);
    UiSink().PromptText("asked", CString(), answer);
    { const CSuspendLiftedRights wait("dialog"); }
  }
  EXPECT_FALSE(LiftedRightsOpen());
  EXPECT_EQ(g_alarms, (std::vector<std::string>{"message box", "prompt", "dialog"}));
  // The two are "outside" and "inside"; the prompt raises the alarm but is not counted among the
  // messages.
  EXPECT_EQ(m_sink.Messages().size(), 2u) << "the sink still answers";
}

// What the shipped program does with a wait under lifted scopes, whose alarm does nothing:
// the wait runs with every rule set aside, scopes opened inside it lift and tell as usual,
// and afterwards the rules are lifted again and what was queued before is told at the end.
TEST_F(LiftedRightsTest, AWaitSetsEveryLiftedRuleAsideAndPutsItBackAfter) {
  SetLiftedRightsAlarm([](const char*) {});
  std::vector<std::string> done;
  {
    CLift<1> first;
    CLift<2> second;
    CLift<1> third;
    TellAfterLiftedRights("queued before the wait", MB_OK);
    {
      const CSuspendLiftedRights wait("message box");
      EXPECT_FALSE(LiftedRightsOpen());
      EXPECT_EQ(CountedRule<1>::open, 0);
      EXPECT_EQ(CountedRule<2>::open, 0);
      EXPECT_EQ(CountedRule<1>::setAside, 1) << "a rule lifted twice is set aside once";
      EXPECT_EQ(CountedRule<2>::setAside, 1);
      // The three outer scopes still exist here, but with their rules set aside no scope counts as
      // open, so the work runs immediately instead of being queued.
      AfterLiftedRights([&done] { done.push_back("inside, at once"); });
      {
        CLift<2> meanwhile;
        EXPECT_TRUE(LiftedRightsOpen());
        EXPECT_EQ(CountedRule<2>::open, 1);
        TellAfterLiftedRights("inside, at its close", MB_OK);
        {
          const CSuspendLiftedRights nested("dialog");
          EXPECT_EQ(CountedRule<2>::open, 0) << "a wait inside a wait sets the inner scope aside too";
        }
        EXPECT_EQ(CountedRule<2>::open, 1);
      }
      EXPECT_EQ(CountedRule<2>::open, 0);
      EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{"inside, at its close"}))
          << "what the suspended scopes queued waits for their own close";
    }
    EXPECT_TRUE(LiftedRightsOpen());
    // The count comes back as it was, not as 1: first and third both lift rule 1, so it goes 2, 0,
    // 2 across the wait.
    EXPECT_EQ(CountedRule<1>::open, 2);
    EXPECT_EQ(CountedRule<2>::open, 1);
    {
      CLift<2> after;  // the scopes still nest after the wait
    }
    EXPECT_EQ(CountedRule<2>::open, 1);
    // Closing a nested scope must not release the text queued before the wait; it stays queued
    // until first, the outermost scope, closes.
    EXPECT_EQ(m_sink.Messages().size(), 1u);
  }
  EXPECT_FALSE(LiftedRightsOpen());
  EXPECT_EQ(done, (std::vector<std::string>{"inside, at once"}));
  EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{"inside, at its close", "queued before the wait"}));
}

TEST_F(LiftedRightsTest, WhatIsToldUnderAScopeIsToldInOrderAfterTheOutermostCloses) {
  std::vector<std::string> done;
  AfterLiftedRights([&done] { done.push_back("now"); });
  EXPECT_EQ(done, (std::vector<std::string>{"now"})) << "no scope: at once";
  {
    CLift<1> outer;
    // IDOK comes back at once, though the text is shown only after outer closes.
    EXPECT_EQ(TellAfterLiftedRights("first", MB_OK), IDOK);
    {
      CLift<2> inner;
      // Runs after both scopes have closed, so what it captures by reference has to outlive them;
      // done is declared outside the block for that.
      AfterLiftedRights([&done] {
        done.push_back("second");
        EXPECT_FALSE(LiftedRightsOpen());
        // Work that lifts again and tells runs its own at its close.
        CLift<1> again;
        TellAfterLiftedRights("third", MB_OK);
      });
    }
    EXPECT_TRUE(m_sink.Messages().empty()) << "the inner scope's close tells nothing";
  }
  EXPECT_TRUE(g_alarms.empty());
  EXPECT_EQ(done, (std::vector<std::string>{"now", "second"}));
  EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{"first", "third"}));
}

}  // namespace
