#include "platform/base/lifted_rights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_sink.h"

namespace {

std::vector<std::string> g_alarms;
void NoteAlarm(const char* what) { g_alarms.push_back(what); }

class LiftedRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_alarms.clear();
    m_testAlarm = SetLiftedRightsAlarm(&NoteAlarm);
  }
  // The test program's own alarm goes back.
  void TearDown() override { SetLiftedRightsAlarm(m_testAlarm); }

  CRecordingUiSink m_sink;
  CScopedUiSink m_installed{&m_sink};
  LiftedRightsAlarm m_testAlarm = nullptr;
};

TEST_F(LiftedRightsTest, ABoxOrPromptUnderALiftedScopeRaisesTheAlarmAndNoneOutside) {
  CString answer;
  AfxMessageBox("outside", MB_OK);
  EXPECT_TRUE(g_alarms.empty());
  {
    CLiftedRights outer;
    {
      CLiftedRights inner;
      EXPECT_TRUE(LiftedRightsOpen());
    }
    EXPECT_TRUE(LiftedRightsOpen()) << "nested scopes: the outer one still lifts";
    AfxMessageBox("inside", MB_OK);
    UiSink().PromptText("asked", CString(), answer);
    CheckNoLiftedRights("dialog");
  }
  EXPECT_FALSE(LiftedRightsOpen());
  EXPECT_EQ(g_alarms, (std::vector<std::string>{"message box", "prompt", "dialog"}));
  EXPECT_EQ(m_sink.Messages().size(), 2u) << "the sink still answers";
}

TEST_F(LiftedRightsTest, WhatIsToldUnderAScopeIsToldInOrderAfterTheOutermostCloses) {
  std::vector<std::string> done;
  AfterLiftedRights([&done] { done.push_back("now"); });
  EXPECT_EQ(done, (std::vector<std::string>{"now"})) << "no scope: at once";
  {
    CLiftedRights outer;
    EXPECT_EQ(TellAfterLiftedRights("first", MB_OK), IDOK);
    {
      CLiftedRights inner;
      AfterLiftedRights([&done] {
        done.push_back("second");
        EXPECT_FALSE(LiftedRightsOpen());
        // Work that lifts again and tells runs its own at its close.
        CLiftedRights again;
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
