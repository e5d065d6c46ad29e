// Flows moving on SQLite and PostgreSQL: starting, judging, notifying, conditions on the
// flow's row, automatic steps, failures, the lists and the history.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/data_strings.h"
#include "workflow/model/tests/db/flow_db_support.h"

namespace {

// 同意 (agree) and 未审批 (not judged), code page 936.
#define TV_AGREE "\xCD\xAC\xD2\xE2"
#define TV_NOT_JUDGED "\xCE\xB4\xC9\xF3\xC5\xFA"
// "申请者部门负责人" (the applicant's department head), code page 936.
#define TV_APPLICANT_HEAD "\xC9\xEA\xC7\xEB\xD5\xDF\xB2\xBF\xC3\xC5\xB8\xBA\xD4\xF0\xC8\xCB"

// Each TEST_P below runs once for each database named in the instantiation, and GetParam() tells
// the test which one it is on where the SQL differs. The helpers save their templates first,
// because a flow can only be started from a stored template.
class FlowAdvanceDb : public FlowDbTest {
 protected:
  // "manual judgement by Admin, then notify the applicant"
  void SaveApproval() {
    // The three targets given to Judge belong to the answers agree, disagree and to be studied, in
    // that order. Here both agree and disagree lead to "tell", and the third answer leads nowhere.
    // ASSERT_TRUE only leaves this helper when it fails; the calling test goes on.
    ASSERT_TRUE(m_store.SaveTemplate(
        Template("approval", Judge("judge", "Admin", {"tell", "tell", ""}), Notify("tell", "Applicant"))
            .get()));
  }
  // "leave": judged by the head of the applicant's department, then by Admin, whose step
  // ends it; started by ann, whose department's head list names bob in another case than
  // his user name. The flow's number.
  int StartLeave() {
    // The department's first head is what a step handled by the applicant's head resolves to, so
    // this must be set before the flow starts. "Bob" against the user "bob" makes the tests depend
    // on names being matched without regard to case.
    m_doc->FindDepartment("Sales")->m_heads = {"Bob"};
    auto last = Judge("final", "Admin", {"", "", ""});
    last->m_endStep = 1;
    // EXPECT_TRUE rather than ASSERT_TRUE, because the fatal form returns without a value and so
    // does not compile in a function that returns an int.
    EXPECT_TRUE(m_store.SaveTemplate(
        Template("leave", Judge("head", TV_APPLICANT_HEAD, {"final", "final", ""}), std::move(last)).get()));
    return StartFlow("leave", 3, "ann");
  }
  // Loads the flow afresh from the store, so checks on the result see what was saved and not an
  // object that a test already holds. Load again after each judgement; an instance taken earlier
  // does not follow the flow.
  std::unique_ptr<CFlowMachine> Instance(const CString& flow, int id) {
    std::unique_ptr<CFlowMachine> instance = m_store.LoadInstance(flow, id);
    EXPECT_NE(instance, nullptr);
    return instance;
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, FlowAdvanceDb, TV_DB_BACKENDS, BackendName);

// Follows one flow through its whole life: started, refused while unanswered, answered, judged,
// notified and finished. Answering and judging are two separate writes, and the history is read
// after each to show the difference.
TEST_P(FlowAdvanceDb, AJudgedFlowNotifiesItsApplicantAndLeavesTheInBox) {
  SaveApproval();
  CFlowStore::StartResult started{};
  const int id = StartFlow("approval", 120, "ann", &started);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(started, CFlowStore::StartResult::started);
  // The result is a position in the table, not a flow number. Both are 0 here because this is the
  // first flow and the table's first row.
  EXPECT_EQ(m_doc->FindTable("Orders")->FindFlowRow("approval", id), 0);
  std::unique_ptr<CFlowMachine> instance = Instance("approval", id);
  // An instance holds the steps the flow has reached, not all those of its template: "tell" is
  // added only once the judgement leads there.
  ASSERT_EQ(instance->GetItemCount(), 1);
  EXPECT_EQ(instance->m_applicantName, "ann");
  EXPECT_EQ(instance->m_instanceId, id);
  EXPECT_NE(instance->GetItem(0)->m_arrivalTime, 0);
  // List gives each entry as the template's name, "#" and the flow's number.
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), (std::vector<std::string>{"approval#0"}));
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "ann").empty());
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann"), (std::vector<std::string>{"approval#0"}));

  // Judging needs a stored answer. Without one the result is unanswered, and the flow can still be
  // answered and judged afterwards.
  EXPECT_EQ(m_store.Judge("approval", id, "Admin"), CFlowStore::JudgeResult::unanswered);
  Answer("approval", id, CFlowItem::kAgree);
  std::vector<CFlowStore::HistoryRow> history;
  ASSERT_TRUE(m_store.ReadHistory("approval", id, history));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].decision, TV_AGREE);
  EXPECT_EQ(history[0].time, "");  // answered, not yet submitted

  EXPECT_EQ(m_store.Judge("approval", id, "Admin"), CFlowStore::JudgeResult::judged);
  instance = Instance("approval", id);
  ASSERT_EQ(instance->GetItemCount(), 2);
  EXPECT_NE(instance->GetItem(0)->m_completionTime, 0);
  EXPECT_NE(instance->GetItem(1)->m_completionTime, 0);  // the notification ran by itself
  EXPECT_EQ(instance->m_status, "");
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "Admin").empty());  // the task is gone
  EXPECT_EQ(List(CFlowStore::kNotifications, "ann"), (std::vector<std::string>{"approval#0"}));
  EXPECT_EQ(List(CFlowStore::kJudgedFlows, "Admin"), (std::vector<std::string>{"approval#0"}));
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann"), (std::vector<std::string>{"approval#0"}));
  ASSERT_TRUE(m_store.ReadHistory("approval", id, history));
  // The instance now has two steps but the history still one row, since the notification is not a
  // judgement.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].handler, "Admin");
  EXPECT_EQ(history[0].decision, TV_AGREE);
  EXPECT_EQ(history[0].time, CFlowStore::FormatFlowTime(instance->GetItem(0)->m_completionTime));
  // FormatFlowTime gives an empty text for time 0, so the comparison above would also hold for two
  // empty texts. This check rules that out.
  EXPECT_FALSE(history[0].time.IsEmpty());

  // Submitting a finished flow again changes nothing.
  EXPECT_TRUE(m_store.Submit("approval", id, 0));
  // A second run of the notification would show up here as a third step.
  EXPECT_EQ(Instance("approval", id)->GetItemCount(), 2);
}

// Walks "leave" through both judges. After each judgement the task must have left one in-box and
// reached the next, and at the end the flow must be in the applicant's submitted list and in both
// judges' judged lists.
TEST_P(FlowAdvanceDb, AFlowGoesFromTheApplicantsHeadToANamedUserAndEndsInEveryOutBox) {
  const int id = StartLeave();
  ASSERT_EQ(id, 0);
  // The handler resolves to "Bob" from the department's head list, yet the task is found under the
  // user name "bob".
  EXPECT_EQ(List(CFlowStore::kAwaiting, "bob"), (std::vector<std::string>{"leave#0"}));
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "Admin").empty());
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "ann").empty());

  Answer("leave", id, CFlowItem::kAgree);
  ASSERT_EQ(m_store.Judge("leave", id, "bob"), CFlowStore::JudgeResult::judged);
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "bob").empty());
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), (std::vector<std::string>{"leave#0"}));

  Answer("leave", id, CFlowItem::kAgree);
  ASSERT_EQ(m_store.Judge("leave", id, "Admin"), CFlowStore::JudgeResult::judged);
  std::unique_ptr<CFlowMachine> instance = Instance("leave", id);
  // Still two steps: the end step's answer has no target, so nothing is added and that step stays
  // the current one. A flow is finished when its current step has a completion time.
  ASSERT_EQ(instance->GetItemCount(), 2);
  EXPECT_NE(instance->CurrentItem()->m_completionTime, 0) << "finished";
  EXPECT_EQ(instance->m_status, "");
  for (const char* user : {"ann", "bob", "Admin"})
    EXPECT_TRUE(List(CFlowStore::kAwaiting, user).empty()) << user;
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann"), (std::vector<std::string>{"leave#0"}));
  EXPECT_EQ(List(CFlowStore::kJudgedFlows, "bob"), (std::vector<std::string>{"leave#0"}));
  EXPECT_EQ(List(CFlowStore::kJudgedFlows, "Admin"), (std::vector<std::string>{"leave#0"}));
}

// An answer, an opinion or a judgement counts only from the judge of the step the flow
// stands at as stored: the head of the applicant's department, then Admin. Anyone else's
// (another user, the next judge too early, the last one after the end) is refused and
// writes nothing.
TEST_P(FlowAdvanceDb, OnlyTheJudgeOfTheCurrentStepAnswersGivesAnOpinionOrJudges) {
  // Step 0 waits for bob and step 1, reached after his judgement, for Admin.
  const int id = StartLeave();
  ASSERT_EQ(id, 0);
  using Write = CFlowStore::StepWrite;
  // Every road of a judgement by `user` on the step at `position`, and whether it counted.
  auto judges = [&](const char* user, int position) {
    std::unique_ptr<CFlowMachine> before = Instance("leave", id);
    const int steps = before->GetItemCount();
    // Given a value beforehand so that the check after an accepted answer proves that AnswerStep
    // filled it in.
    int shown = -2;
    const Write answered = m_store.AnswerStep("leave", id, user, CFlowItem::kDisagree, shown);
    const Write opinion = m_store.WriteOpinion("leave", id, user, position, "seen");
    // Must come after the answer and the opinion: the judgement moves the flow on, and the same
    // user would then no longer be the judge of the current step.
    const CFlowStore::JudgeResult judged = m_store.Judge("leave", id, user);
    // Asked after the judgement, so for an accepted user it speaks of the step the flow has moved
    // to. That is why it is checked only in the refused case, where the flow has not moved.
    const bool may = m_store.MayJudge("leave", id, user);
    // The answer's result picks the branch, and the other calls must then agree with it. A user
    // who could do one but not another would fail here.
    if (answered != Write::written) {
      EXPECT_EQ(answered, Write::notJudge) << user;
      EXPECT_EQ(opinion, Write::notJudge) << user;
      EXPECT_EQ(judged, CFlowStore::JudgeResult::notJudge) << user;
      EXPECT_FALSE(may) << user;
      std::unique_ptr<CFlowMachine> after = Instance("leave", id);
      EXPECT_EQ(after->GetItemCount(), steps) << user;
      // Compared with the instance loaded before the calls, because the refused user tried to
      // store kDisagree and "seen". Either would show up as a difference on the current step.
      EXPECT_EQ(after->CurrentItem()->m_answer, before->CurrentItem()->m_answer) << user;
      EXPECT_EQ(after->CurrentItem()->m_description, before->CurrentItem()->m_description) << user;
      return false;
    }
    EXPECT_EQ(shown, CFlowItem::kDisagree) << user;
    EXPECT_EQ(opinion, Write::written) << user;
    EXPECT_EQ(judged, CFlowStore::JudgeResult::judged) << user;
    std::unique_ptr<CFlowMachine> after = Instance("leave", id);
    // Looked up by position, not as the current step: after bob's judgement the current step is
    // already Admin's.
    EXPECT_EQ(after->GetItem(position)->m_description, "seen") << user;
    EXPECT_EQ(after->GetItem(position)->m_answer, CFlowItem::kDisagree) << user;
    return true;
  };
  // The rows depend on their order, each starting from the state the ones before it left. Bob's
  // 不同意 on step 0 leads to "final" just as agreeing would, which puts Admin at position 1; Admin's
  // has no target and ends the flow.
  const struct {
    const char* user;
    int position;  // of the step his form asked about
    bool counts;
  } steps[] = {
      {"Admin", 0, false},  // the next judge, too early
      {"ann", 0, false},    // the applicant
      {"", 0, false},       // no one
      {"bob", 0, true},     // the head, as the head list names him in another case
      {"bob", 0, false},    // again, on the step he judged
      {"Admin", 1, true},   // the last judge; his 不同意 ends the flow
      {"Admin", 1, false},  // the flow has ended
  };
  for (const auto& step : steps) EXPECT_EQ(judges(step.user, step.position), step.counts) << step.user;
  // An opinion asked about a step the flow has left is refused however it is judged.
  EXPECT_EQ(m_store.WriteOpinion("leave", id, "bob", 0, "late"), Write::notJudge);
  // Listed once, although bob tried to judge a second time.
  EXPECT_EQ(List(CFlowStore::kJudgedFlows, "bob"), (std::vector<std::string>{"leave#0"}));
}

// An end step whose three targets are all empty finishes on whichever answer it gets. The answer
// itself is kept on the step.
TEST_P(FlowAdvanceDb, AOneStepApprovalClosesWithAnyAnswer) {
  for (int answer : {CFlowItem::kAgree, CFlowItem::kDisagree, CFlowItem::kToBeStudied}) {
    // Each answer gets a template of its own, so the flow of one round cannot be mistaken for that
    // of another.
    const CString name = "quick" + FormatString("%d", answer);
    auto only = Judge("only", "bob", {"", "", ""});
    only->m_endStep = 1;
    ASSERT_TRUE(m_store.SaveTemplate(Template(name, std::move(only)).get()));
    const int id = StartFlow(name, 1, "ann");
    Answer(name, id, answer);
    EXPECT_EQ(m_store.Judge(name, id, "bob"), CFlowStore::JudgeResult::judged) << answer;
    std::unique_ptr<CFlowMachine> instance = Instance(name, id);
    ASSERT_EQ(instance->GetItemCount(), 1);
    EXPECT_EQ(instance->GetItem(0)->m_answer, answer);
    EXPECT_NE(instance->GetItem(0)->m_completionTime, 0);
    EXPECT_TRUE(List(CFlowStore::kAwaiting, "bob").empty()) << answer;
  }
}

// A judgement that cannot be stored must change neither the flow nor the lists, and must succeed
// later without being answered again. A trigger on the instance table plays the failing database.
TEST_P(FlowAdvanceDb, ASaveRefusedDuringAnAdvanceLeavesTheFlowWhereItWas) {
  auto only = Judge("only", "bob", {"", "", ""});
  only->m_endStep = 1;
  ASSERT_TRUE(m_store.SaveTemplate(Template("guarded", std::move(only)).get()));
  const int id = StartFlow("guarded", 1, "ann");
  // Has to be stored before the trigger exists, because the answer is itself a change of the
  // stored instance and would be refused as well.
  Answer("guarded", id, CFlowItem::kAgree);
  // From now on the database refuses every change of a stored instance.
  CADODataBase& db = m_doc->m_connection;
  // The name has capitals, and PostgreSQL folds an unquoted name to lower case, so it would look
  // for another table.
  const CString instances = db.QuoteName("osysMInstance");
  // The backends need different SQL: PostgreSQL runs a trigger through a separate function, while
  // SQLite takes the body within the trigger and refuses with RAISE.
  if (GetParam() == TestDatabase::postgres) {
    ASSERT_TRUE(
        db.Execute("CREATE FUNCTION tv_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                   "END $$ LANGUAGE plpgsql"))
        << db.GetLastError();
    ASSERT_TRUE(db.Execute("CREATE TRIGGER tv_refuse BEFORE UPDATE ON " + instances +
                           " FOR EACH ROW EXECUTE FUNCTION tv_refuse()"))
        << db.GetLastError();
  } else {
    // ABORT undoes the failing statement only and leaves an open transaction open. Whatever else
    // the judgement wrote is therefore for the store to take back, which the list checks below
    // test.
    ASSERT_TRUE(db.Execute("CREATE TRIGGER tv_refuse BEFORE UPDATE ON " + instances +
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END"))
        << db.GetLastError();
  }
  EXPECT_EQ(m_store.Judge("guarded", id, "bob"), CFlowStore::JudgeResult::failed);
  EXPECT_EQ(m_store.LastFailure(), CFlowMachine::Failure::kNotStored);
  EXPECT_EQ(List(CFlowStore::kAwaiting, "bob"), (std::vector<std::string>{"guarded#0"}))
      << "still in the in-box";
  std::unique_ptr<CFlowMachine> instance = Instance("guarded", id);
  EXPECT_EQ(instance->GetItem(0)->m_completionTime, 0);
  EXPECT_TRUE(List(CFlowStore::kJudgedFlows, "bob").empty());

  // PostgreSQL wants the table named when a trigger is dropped, since trigger names are per table
  // there. SQLite's syntax takes no ON part.
  ASSERT_TRUE(db.Execute("DROP TRIGGER tv_refuse" +
                         CString(GetParam() == TestDatabase::postgres ? " ON " + instances : "")));
  // No new Answer is needed: the one given before the refusal is still stored.
  EXPECT_EQ(m_store.Judge("guarded", id, "bob"), CFlowStore::JudgeResult::judged);
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "bob").empty());
}

// Two templates and two applicants are mixed, so an entry in the wrong list or out of order shows
// up by name and number.
TEST_P(FlowAdvanceDb, ListsShowTheNewestFirstAndOnlyTheUsersOwn) {
  SaveApproval();
  // Judged by the head of the applicant's department.
  ASSERT_TRUE(m_store.SaveTemplate(
      Template("by head",
               Judge("judge", "\xC9\xEA\xC7\xEB\xD5\xDF\xB2\xBF\xC3\xC5\xB8\xBA\xD4\xF0\xC8\xCB",
                     {"tell", "tell", "tell"}),
               Notify("tell", "Applicant"))
          .get()));
  // Numbers are counted per template: the two approvals get 0 and 1, and "by head" begins at 0
  // again. The order of these three starts is the order the lists must reverse.
  ASSERT_EQ(StartFlow("approval", 1, "ann"), 0);
  ASSERT_EQ(StartFlow("approval", 2, "bob"), 1);
  ASSERT_EQ(StartFlow("by head", 3, "ann"), 0);
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), (std::vector<std::string>{"approval#1", "approval#0"}));
  // Only "by head" comes to bob, as the head of ann's department. That he also applied for
  // approval#1 does not put it in his in-box.
  EXPECT_EQ(List(CFlowStore::kAwaiting, "bob"), (std::vector<std::string>{"by head#0"}));
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "ann").empty());
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann"), (std::vector<std::string>{"by head#0", "approval#0"}));
  std::vector<CFlowStore::ListRow> rows;
  ASSERT_TRUE(m_store.ReadFlowList(CFlowStore::kAwaiting, "bob", rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].stepName, "judge");
  EXPECT_EQ(rows[0].applicant, "ann");
  EXPECT_NE(rows[0].startTime, 0);

  // Removing one user's row keeps the instance and the others' rows.
  ASSERT_TRUE(m_store.RemoveSubmitted("approval", 0, "ann"));
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann"), (std::vector<std::string>{"by head#0"}));
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "bob"), (std::vector<std::string>{"approval#1"}));
  EXPECT_NE(m_store.LoadInstance("approval", 0), nullptr);
  // A number that stands for no list makes the call fail.
  EXPECT_FALSE(m_store.ReadFlowList(5, "ann", rows));
}

// Formulas such as [Amount]>100 must read the row that belongs to the flow, so the table also gets
// a row that would give another result if it were taken by mistake.
TEST_P(FlowAdvanceDb, ConditionsJudgeTheFlowsOwnRow) {
  ASSERT_TRUE(m_store.SaveTemplate(
      Template("route", Conditions("check", {{"[Amount]>100", "big"}, {"[Amount]<=100", "small"}}),
               Judge("big", "Admin", {"", "", ""}), Judge("small", "bob", {"", "", ""}))
          .get()));
  // A row without a number before the flows' rows is passed over.
  COTableDef* orders = m_doc->FindTable("Orders");
  // This row comes to stand first, with an empty flow number and the amount 500. Were it read for
  // the flow started with 50, the flow would go to "big" instead of "small".
  ASSERT_TRUE(orders->AppendRow(-1));
  ASSERT_TRUE(orders->m_recordset.MoveTo(0));
  orders->m_recordset.Edit();
  ASSERT_TRUE(orders->m_recordset.SetFieldEmpty("osysMachineID"));
  ASSERT_TRUE(orders->m_recordset.Update());
  orders->SetCellDouble("Amount", 0, 500, 1);

  const int small = StartFlow("route", 50);
  const int big = StartFlow("route", 150);
  std::unique_ptr<CFlowMachine> instance = Instance("route", small);
  // A condition step runs by itself on starting, so the instance already holds the completed
  // "check" and the judge's step it led to. For the amount 50, [Amount]<=100 holds and that step
  // is "small".
  ASSERT_EQ(instance->GetItemCount(), 2);
  EXPECT_EQ(instance->GetItemName(1), "small");
  EXPECT_NE(instance->GetItem(0)->m_completionTime, 0);
  const CFlowItem* check = instance->GetItem(0);
  int position = 0;
  int expected = -1;
  // The chosen condition is stored as a position in the order ForEach visits them. The position is
  // looked up by its formula here, so the test does not rely on that being the order in which the
  // template lists them.
  check->m_conditions.ForEach([&](const CString& formula, const CString&) {
    if (formula == "[Amount]<=100") expected = position;
    ++position;
  });
  EXPECT_EQ(check->m_chosenCondition, expected);
  EXPECT_EQ(instance->GetItem(1)->m_answer, CFlowItem::kNoAnswer);
  EXPECT_EQ(Instance("route", big)->GetItemName(1), "big");
  EXPECT_EQ(List(CFlowStore::kAwaiting, "bob"), (std::vector<std::string>{"route#0"}));

  // A flow whose row is gone judges nobody else's row: its start does not advance.
  int id = -1;
  // Takes a number without adding a row to Orders, which leaves the flow with nothing to evaluate
  // its conditions on.
  ASSERT_TRUE(m_store.AllocateMachineID("route", id));
  EXPECT_EQ(m_store.StartInstance("route", id, "ann"), CFlowStore::StartResult::notAdvanced);
  instance = Instance("route", id);
  // The instance is stored although the start did not advance: it stands at "check", which is not
  // completed.
  EXPECT_EQ(instance->GetItemCount(), 1);
  EXPECT_EQ(instance->GetItem(0)->m_completionTime, 0);
  EXPECT_EQ(instance->m_status, "");  // the first step failed: nothing above it to mark
}

// Agreeing leads from "start" to "a", then "b", then "a" again without end, since the formula "1"
// holds each time. The limit on automatic steps has to break the circle.
TEST_P(FlowAdvanceDb, ACircleOfAutomaticStepsStopsAndMarksTheFlow) {
  ASSERT_TRUE(m_store.SaveTemplate(Template("circle", Judge("start", "Admin", {"a", "", ""}),
                                            Conditions("a", {{"1", "b"}}), Conditions("b", {{"1", "a"}}))
                                       .get()));
  const int id = StartFlow("circle", 1);
  Answer("circle", id, CFlowItem::kAgree);
  EXPECT_EQ(m_store.Judge("circle", id, "Admin"), CFlowStore::JudgeResult::failed);
  std::unique_ptr<CFlowMachine> instance = Instance("circle", id);
  EXPECT_EQ(instance->m_status, "Error");
  // An upper bound, not an exact count: it leaves room for the judged step and those around the
  // limit. The check after it shows that the steps run before the stop were kept.
  EXPECT_LE(instance->GetItemCount(), CFlowStore::kMaxAutomaticSteps + 3);
  EXPECT_GT(instance->GetItemCount(), 2);
  EXPECT_TRUE(List(CFlowStore::kJudgedFlows, "Admin").empty());
}

// Contrasts two failures. When the answer's target does not exist, the judgement does not happen
// and the step stays open; when a step after the judgement fails, the judgement stands and the
// flow is marked "Error".
TEST_P(FlowAdvanceDb, AFailedAdvanceKeepsTheFlowOpenAndListed) {
  // The end step itself waits for an answer whose target is missing.
  auto judge = Judge("judge", "Admin", {"tell", "tell", "gone"});
  // Being the end step finishes a flow only for an answer without a target. Here to be studied
  // names "gone", which is not in the template, so the judgement fails instead of finishing.
  judge->m_endStep = 1;
  // "tell" has no targets, so resolving them adds no name and the notification cannot be
  // delivered.
  ASSERT_TRUE(m_store.SaveTemplate(Template("f", std::move(judge), Notify("tell", "")).get()));
  const int id = StartFlow("f", 1);
  Answer("f", id, CFlowItem::kToBeStudied);
  EXPECT_EQ(m_store.Judge("f", id, "Admin"), CFlowStore::JudgeResult::failed);
  EXPECT_EQ(m_store.LastFailedStep(), "gone");
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), (std::vector<std::string>{"f#0"}));
  std::unique_ptr<CFlowMachine> instance = Instance("f", id);
  // Nothing was added and the step is still open, so the same judge can choose another answer.
  EXPECT_EQ(instance->GetItemCount(), 1);
  EXPECT_EQ(instance->GetItem(0)->m_completionTime, 0);
  EXPECT_FALSE(m_store.Submit("f", id, 3));  // no such answer

  // Agreeing leaves the end step (the task goes), but the notification that follows
  // reaches nobody: the flow is marked.
  Answer("f", id, CFlowItem::kAgree);
  EXPECT_EQ(m_store.Judge("f", id, "Admin"), CFlowStore::JudgeResult::failed);
  instance = Instance("f", id);
  EXPECT_EQ(instance->m_status, "Error");
  // "tell" was added before it failed. It stays as the current step without a completion time, so
  // the flow does not count as finished.
  ASSERT_EQ(instance->GetItemCount(), 2);
  EXPECT_EQ(instance->GetItem(1)->m_completionTime, 0);
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "Admin").empty());
  EXPECT_TRUE(List(CFlowStore::kNotifications, "ann").empty());
}

// Steps of the kind "Other" have one target and need no answer, but they still wait in their
// handler's in-box until he submits them.
TEST_P(FlowAdvanceDb, OtherStepsGoToTheirTargetWithoutAnAnswer) {
  auto handle = Step("handle", "Other", "bob");
  // Written in capitals while the step is named "tell": targets are found without regard to case.
  handle->m_otherTarget = "TELL";
  auto nowhere = Step("nowhere", "Other", "bob");
  nowhere->m_otherTarget = "missing";
  // The last comma matters, because text after it is no entry. In "Applicant,bob," the commas at 9
  // and 13 give "Applicant" and "bob"; without the second one only the applicant would be told.
  ASSERT_TRUE(
      m_store.SaveTemplate(Template("other", std::move(handle), Notify("tell", "Applicant,bob,")).get()));
  ASSERT_TRUE(m_store.SaveTemplate(Template("stuck", std::move(nowhere)).get()));
  const int id = StartFlow("other", 1);
  EXPECT_EQ(List(CFlowStore::kAwaiting, "bob"), (std::vector<std::string>{"other#0"}));
  EXPECT_EQ(m_store.Judge("other", id, "bob"), CFlowStore::JudgeResult::judged);
  std::unique_ptr<CFlowMachine> instance = Instance("other", id);
  ASSERT_EQ(instance->GetItemCount(), 2);
  EXPECT_EQ(instance->GetItem(0)->m_answer, CFlowItem::kNoAnswer);
  EXPECT_EQ(List(CFlowStore::kNotifications, "bob"), (std::vector<std::string>{"other#0"}));
  EXPECT_EQ(List(CFlowStore::kNotifications, "ann"), (std::vector<std::string>{"other#0"}));

  const int stuck = StartFlow("stuck", 1);
  EXPECT_EQ(m_store.Judge("stuck", stuck, "bob"), CFlowStore::JudgeResult::failed);
  EXPECT_EQ(Instance("stuck", stuck)->GetItemCount(), 1);
  // A flow of a template that does not exist gives nothing, which is a different result from
  // failed.
  EXPECT_EQ(m_store.Judge("none", 0, "bob"), CFlowStore::JudgeResult::nothing);
}

// Cancelling takes back the row but not the number, so a number once handed out is not given to a
// second flow.
TEST_P(FlowAdvanceDb, ACancelledNewFlowLosesItsRowButKeepsItsNumber) {
  SaveApproval();
  int id = -1;
  ASSERT_TRUE(m_store.AllocateMachineID("approval", id));
  COTableDef* orders = m_doc->FindTable("Orders");
  // The flow has a number and a row but was never started, so there is no instance yet. Cancelling
  // must work in this state too.
  ASSERT_TRUE(orders->AppendFlowRow("approval", id));
  ASSERT_EQ(orders->GetRowCount(TRUE), 1);
  ASSERT_TRUE(m_store.CancelNewFlow("approval", id));
  EXPECT_EQ(orders->GetRowCount(TRUE), 0);
  // Fails because the flow's row is already gone, so cancelling twice takes no other row.
  EXPECT_FALSE(m_store.CancelNewFlow("approval", id));
  EXPECT_FALSE(m_store.CancelNewFlow("missing", id));
  EXPECT_EQ(StartFlow("approval", 1), id + 1);
}

// A flow's row is identified by template and number together. With the number alone, the three
// flows numbered 0 here would read and delete each other's rows.
TEST_P(FlowAdvanceDb, FlowsOfTwoTemplatesOnOneTableJudgeAndCancelOnlyTheirOwnRows) {
  // Each template counts its own numbers, so their first flows are both number 0.
  for (const char* name : {"first", "second", "third"}) {
    ASSERT_TRUE(m_store.SaveTemplate(
        Template(name, Conditions("check", {{"[Amount]>100", "big"}, {"[Amount]<=100", "small"}}),
                 Judge("big", "Admin", {"", "", ""}), Judge("small", "bob", {"", "", ""}))
            .get()));
  }
  // The amounts lie on different sides of 100, so a flow judged on the other's row would reach the
  // wrong step.
  ASSERT_EQ(StartFlow("first", 50), 0);
  ASSERT_EQ(StartFlow("second", 150), 0);
  EXPECT_EQ(Instance("first", 0)->GetItemName(1), "small") << "judged on its own row";
  EXPECT_EQ(Instance("second", 0)->GetItemName(1), "big") << "judged on its own row";

  // The third template's first flow, opened and cancelled, takes only its own row.
  int id = -1;
  ASSERT_TRUE(m_store.AllocateMachineID("third", id));
  ASSERT_EQ(id, 0);
  ASSERT_TRUE(m_doc->FindTable("Orders")->AppendFlowRow("third", id));
  ASSERT_TRUE(m_store.CancelNewFlow("third", id));
  EXPECT_FALSE(m_store.CancelNewFlow("third", id)) << "no row of its own left";

  // The second document reads the rows back from the database, so the loop checks both what is
  // held in memory and what was stored.
  auto reopened = ReopenDocument(Text());
  for (CODatabase* doc : {m_doc.get(), reopened.get()}) {
    COTableDef* orders = doc->FindTable("Orders");
    ASSERT_EQ(orders->GetRowCount(TRUE), 2);
    for (const auto& [flow, amount] : {std::pair{"first", 50.0}, {"second", 150.0}}) {
      const int row = orders->FindFlowRow(flow, 0);
      ASSERT_GE(row, 0) << flow;
      double stored = 0;
      orders->GetCellDouble("Amount", row, &stored, 0);
      EXPECT_EQ(stored, amount) << flow;
      EXPECT_NE(m_store.LoadInstance(flow, 0), nullptr) << flow;
      // This is the next number to hand out, not the highest one used: after the single flow 0 it
      // is 1.
      EXPECT_EQ(m_store.GetMaxMachineID(flow), 1) << flow;
    }
    EXPECT_EQ(orders->FindFlowRow("third", 0), -1);
  }
  EXPECT_EQ(m_store.GetMaxMachineID("third"), 1) << "a cancelled flow's number stays used";
}

// Withdrawing is milder than cancelling: it removes the row only if that is still untouched and
// its flow not started, and it may free the number again. The cases cover each condition in turn.
TEST_P(FlowAdvanceDb, ANewFlowLeftUnfilledAndUnstartedGoesAndGivesItsNumberBack) {
  SaveApproval();
  ASSERT_TRUE(m_store.SaveTemplate(Template("other", Judge("judge", "Admin", {"", "", ""})).get()));
  COTableDef* orders = m_doc->FindTable("Orders");
  const int form = 0;  // the window that adds the rows: only its address counts
  // Opens a new flow of `flow` as its form does: its number, its row, the row the form's.
  auto open = [&](const CString& flow, int& id) {
    EXPECT_TRUE(m_store.AllocateMachineID(flow, id));
    EXPECT_TRUE(orders->AppendFlowRow(flow, id));
    // AppendFlowRow puts the new row at the end, so the last position is the one to mark.
    const int row = orders->GetRowCount(TRUE) - 1;
    orders->MarkRowAdded(row, &form);
    return row;
  };
  // What happens between opening and withdrawing decides the outcome. The cases share one table
  // and one template, so rows and numbers kept by earlier cases are still there for later ones.
  const struct {
    const char* name;
    std::function<void(int row, int id)> meanwhile;
    bool withdrawn;
    int nextNumber;  // the template's next number afterwards, counted from the flow's
  } cases[] = {
      {"left as it came", [](int, int) {}, true, 0},
      {"filled in", [&](int row, int) { orders->SetCellText("Name", row, "paper", 1); }, false, 1},
      {"started", [&](int, int id) { m_store.StartInstance("approval", id, "ann"); }, false, 1},
      {"a later number taken",
       [&](int, int) {
         int later = -1;
         m_store.AllocateMachineID("approval", later);
       },
       true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int id = -1;
    const int row = open("approval", id);
    c.meanwhile(row, id);
    // Counted after the step in between, so that only the withdrawal can account for a difference.
    const int rows = orders->GetRowCount(TRUE);
    EXPECT_EQ(m_store.WithdrawNewFlow("approval", id, orders, row, &form), c.withdrawn);
    EXPECT_EQ(orders->GetRowCount(TRUE), c.withdrawn ? rows - 1 : rows);
    EXPECT_EQ(orders->FindFlowRow("approval", id) >= 0, !c.withdrawn);
    // The flows get the numbers 0, 0, 1 and 2, as the first gives its 0 back. In the last case 3
    // is taken as well, so the next number stays 4 even though flow 2 is withdrawn; going back to
    // 2 would hand out 3 twice.
    EXPECT_EQ(m_store.GetMaxMachineID("approval"), id + c.nextNumber);
    // The cases all use the same form address, so its marks are ended before the next one opens a
    // row.
    orders->EndRowsAddedBy(&form);
  }
  // Another flow's row of the same number is never taken for this flow's.
  int theirs = -1;
  const int other = open("other", theirs);
  ASSERT_EQ(theirs, 0);
  // The row filled in by the second case, which was kept. Both templates thus have a row for
  // number 0, and only the template's name tells them apart.
  ASSERT_GE(orders->FindFlowRow("approval", 0), 0);
  EXPECT_FALSE(m_store.WithdrawNewFlow("approval", 0, orders, other, &form));
  EXPECT_EQ(orders->FindFlowRow("other", 0), other);
}

// A start that fails at its first step must say why, and cancelling must then remove the instance
// and the list entry as well as the row, because the start had already stored them.
TEST_P(FlowAdvanceDb, AStartStoppedAtItsFirstStepSaysWhyAndCancelsWhole) {
  ASSERT_TRUE(m_store.SaveTemplate(
      Template("route", Conditions("check", {{"[Amount]>100", "big"}}), Judge("big", "Admin", {"", "", ""}))
          .get()));
  ASSERT_TRUE(m_store.SaveTemplate(Template("lost", Conditions("check", {{"1", "gone"}})).get()));
  struct Case {
    const char* flow;
    CFlowMachine::Failure failure;
    const char* step;
  };
  // Both start with the amount 5. In "route" [Amount]>100 does not hold and no other condition is
  // left, so no step is named; in "lost" the formula "1" holds but its target "gone" does not
  // exist, so that name is reported.
  for (const Case& c : {Case{"route", CFlowMachine::Failure::kNoCondition, ""},
                        Case{"lost", CFlowMachine::Failure::kNoStep, "gone"}}) {
    CFlowStore::StartResult started{};
    const int id = StartFlow(c.flow, 5, "ann", &started);
    EXPECT_EQ(started, CFlowStore::StartResult::notAdvanced) << c.flow;
    EXPECT_EQ(m_store.LastFailure(), c.failure) << c.flow;
    EXPECT_EQ(m_store.LastFailedStep(), c.step) << c.flow;
    EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann").front(),
              std::string(c.flow) + "#" + std::to_string(id));

    ASSERT_TRUE(m_store.CancelNewFlow(c.flow, id)) << c.flow;
    EXPECT_EQ(m_store.LoadInstance(c.flow, id), nullptr);
    // Also makes sure that the next round finds only its own flow at the front of the list.
    EXPECT_TRUE(List(CFlowStore::kSubmittedFlows, "ann").empty());
    EXPECT_EQ(m_doc->FindTable("Orders")->FindFlowRow(c.flow, id), -1);
  }
}

TEST_P(FlowAdvanceDb, TheHistoryListsJudgementsNewestFirst) {
  // The second handler is a department's name followed by 负责人. Taking that suffix out leaves
  // "Sales", whose first head is bob, and the history below shows his name rather than the text of
  // the template.
  ASSERT_TRUE(m_store.SaveTemplate(
      Template("two", Judge("first", "Admin", {"second", "", ""}),
               Judge("second", "Sales\xB8\xBA\xD4\xF0\xC8\xCB", {"", "", ""}))  // Sales负责人
          .get()));
  const int id = StartFlow("two", 1);
  Answer("two", id, CFlowItem::kAgree);
  ASSERT_EQ(m_store.Judge("two", id, "Admin"), CFlowStore::JudgeResult::judged);
  std::unique_ptr<CFlowMachine> instance = Instance("two", id);
  // Set on the instance directly, because the flow has already left this step and WriteOpinion
  // accepts only the step it stands at.
  instance->GetItem(0)->m_description = "fine";
  ASSERT_TRUE(m_store.SaveInstance("two", id, instance.get()));
  std::vector<CFlowStore::HistoryRow> history;
  ASSERT_TRUE(m_store.ReadHistory("two", id, history));
  // The step still waiting is listed too, with the text for not judged and no time.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].handler, "bob");
  EXPECT_EQ(history[0].decision, TV_NOT_JUDGED);
  EXPECT_EQ(history[0].time, "");
  EXPECT_EQ(history[1].handler, "Admin");
  EXPECT_EQ(history[1].opinion, "fine");
  // On failure the rows of the earlier call are cleared, so a caller cannot show them as this
  // flow's history.
  EXPECT_FALSE(m_store.ReadHistory("two", -1, history));
  EXPECT_TRUE(history.empty());
}

// The trigger `name` that refuses the writes `when` (a condition on NEW) on `table`:
// BEFORE `event` as the statement runs, or, on PostgreSQL only, deferred to the commit.
void Refuse(CADODataBase& db, bool postgres, const CString& name, const CString& table, const char* event,
            const CString& when, bool atCommit = false) {
  const CString quoted = db.QuoteName(table);
  if (postgres) {
    // RETURN NEW lets through the writes that `when` does not match. A row trigger that runs
    // before the write and returns NULL would drop them without an error.
    ASSERT_TRUE(db.Execute("CREATE FUNCTION " + name + "() RETURNS trigger AS $$ BEGIN IF " + when +
                           " THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"))
        << db.GetLastError();
    // PostgreSQL can defer only constraint triggers, and those must be AFTER triggers. The
    // statement itself then succeeds and the refusal comes at the commit.
    const CString timing =
        atCommit ? " AFTER " + CString(event) + " ON " + quoted + " DEFERRABLE INITIALLY DEFERRED"
                 : " BEFORE " + CString(event) + " ON " + quoted;
    ASSERT_TRUE(db.Execute("CREATE " + CString(atCommit ? "CONSTRAINT " : "") + "TRIGGER " + name + timing +
                           " FOR EACH ROW EXECUTE FUNCTION " + name + "()"))
        << db.GetLastError();
  } else {
    // SQLite takes the condition in the trigger's WHEN clause. It has no deferred triggers, so
    // `atCommit` has no effect here.
    ASSERT_TRUE(db.Execute("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + quoted + " WHEN " + when +
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END"))
        << db.GetLastError();
  }
}

// Drops the trigger but not the function PostgreSQL needed for it. A second Refuse under the same
// name in one database would fail there, as the function is created without OR REPLACE.
void DropRefusal(CADODataBase& db, bool postgres, const CString& name, const CString& table) {
  ASSERT_TRUE(db.Execute("DROP TRIGGER " + name + (postgres ? " ON " + db.QuoteName(table) : CString())))
      << db.GetLastError();
}

// Here the statements pass and the commit itself fails, the last moment at which a judgement can
// be lost. The store must report it, undo it whole and leave no transaction open that would hold
// up later writes.
TEST_P(FlowAdvanceDb, ARefusedCommitLeavesTheFlowWhereItWasAndTheConnectionWritesAgain) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  SaveApproval();
  const int id = StartFlow("approval", 1, "ann");
  Answer("approval", id, CFlowItem::kAgree);
  CADODataBase& db = m_doc->m_connection;
  const bool postgres = GetParam() == TestDatabase::postgres;
  // SQLite: another user's window still reads the instances, so the commit cannot take
  // the file. PostgreSQL: the server's check on the instances fails at the commit.
  std::unique_ptr<CADODataBase> other;
  // Declared after the connection it reads from, so that it is destroyed first if an assertion
  // leaves the test early. The resets below keep the same order.
  std::unique_ptr<CADORecordset> reading;
  if (postgres) {
    Refuse(db, true, "tv_refuse", "osysMInstance", "UPDATE", "TRUE", true);
  } else {
    db.SetConnectionTimeout(1);  // how long the commit waits for the reader
    ASSERT_TRUE(m_doc->EnsureConnection(TRUE));
    other = std::make_unique<CADODataBase>();
    ASSERT_TRUE(other->Open(Text()));
    // An open read holds a shared lock on the SQLite file, which a commit has to wait for. The
    // recordset must therefore stay open until the judgement has failed.
    reading = std::make_unique<CADORecordset>(other.get());
    ASSERT_TRUE(reading->Open("osysMInstance", CADORecordset::openTable));
  }
  EXPECT_EQ(m_store.Judge("approval", id, "Admin"), CFlowStore::JudgeResult::failed);
  EXPECT_EQ(m_store.LastFailure(), CFlowMachine::Failure::kNotStored);
  const CString headline = LoadResString(IDS_DATA_NOT_KEPT);
  ASSERT_FALSE(sink.Messages().empty());
  // The resource has a %s that is filled in with details, so only the fixed text before it is
  // compared. Find returning 0 means that the message begins with it.
  EXPECT_EQ(sink.Messages().back().Find(headline.Left(headline.Find("%s"))), 0) << sink.Messages().back();
  reading.reset();
  other.reset();
  if (postgres) DropRefusal(db, true, "tv_refuse", "osysMInstance");

  // Nothing of the judgement stayed: the flow waits where it was, listed, no one told.
  std::unique_ptr<CFlowMachine> instance = Instance("approval", id);
  ASSERT_EQ(instance->GetItemCount(), 1);
  EXPECT_EQ(instance->GetItem(0)->m_completionTime, 0);
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), (std::vector<std::string>{"approval#0"}));
  EXPECT_TRUE(List(CFlowStore::kJudgedFlows, "Admin").empty());
  EXPECT_TRUE(List(CFlowStore::kNotifications, "ann").empty());

  // The connection writes at once again: another user sees a new row, and the judgement
  // goes through.
  ASSERT_TRUE(m_doc->FindTable("Orders")->AppendRow(77));
  // Read through a new document, so the row must have been committed. The flow's own row is at
  // position 0, which puts this one at 1.
  EXPECT_EQ(ReopenDocument(Text())->FindTable("Orders")->FindFlowRow("approval", 77), 1);
  EXPECT_EQ(m_store.Judge("approval", id, "Admin"), CFlowStore::JudgeResult::judged);
  CFlowStore theirs;
  // A second document with its own store stands for ann's session. It sees the notification only
  // if the judgement was committed, not merely written on the first connection.
  std::unique_ptr<CODatabase> second = SecondDocument("ann");
  theirs.SetDatabase(second.get());
  std::vector<CFlowStore::ListRow> told;
  ASSERT_TRUE(theirs.ReadFlowList(CFlowStore::kNotifications, "ann", told));
  EXPECT_EQ(told.size(), 1u);
}

// The judgement, the notifications and the list entries are stored together or not at all. The
// refusal strikes the second of two notifications, when the first has already been written.
TEST_P(FlowAdvanceDb, ARefusedNotificationUndoesTheWholeSubmit) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  ASSERT_TRUE(m_store.SaveTemplate(
      Template("both", Judge("judge", "Admin", {"tell", "tell", ""}), Notify("tell", "Applicant,bob,"))
          .get()));
  const int id = StartFlow("both", 1, "ann");
  Answer("both", id, CFlowItem::kAgree);
  // The database refuses bob's notification; ann's, written first, would pass.
  ASSERT_TRUE(m_store.AddNotify("other", 1, "Admin"));  // the table exists from now on
  CADODataBase& db = m_doc->m_connection;
  const bool postgres = GetParam() == TestDatabase::postgres;
  // Limited to bob, so that ann's row goes in before the refusal. If all rows were refused,
  // nothing would show that hers is taken back.
  Refuse(db, postgres, "tv_refuse", "osysFlowNotify", "INSERT",
         "NEW." + db.QuoteName("UserName") + " = 'bob'");

  EXPECT_EQ(m_store.Judge("both", id, "Admin"), CFlowStore::JudgeResult::failed);
  EXPECT_EQ(m_store.LastFailure(), CFlowMachine::Failure::kNotStored);
  EXPECT_FALSE(sink.Messages().empty()) << "the refusal is shown";
  std::unique_ptr<CFlowMachine> instance = Instance("both", id);
  ASSERT_EQ(instance->GetItemCount(), 1) << "the judgement went with the notification";
  EXPECT_EQ(instance->GetItem(0)->m_completionTime, 0);
  // Not marked "Error", unlike a flow whose notification reaches nobody: there the judgement was
  // kept, here it was undone.
  EXPECT_EQ(instance->m_status, "");
  EXPECT_TRUE(List(CFlowStore::kNotifications, "ann").empty())
      << "nobody is told of a step that did not happen";
  EXPECT_TRUE(List(CFlowStore::kNotifications, "bob").empty());
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), (std::vector<std::string>{"both#0"}));
  EXPECT_TRUE(List(CFlowStore::kJudgedFlows, "Admin").empty());

  // Once the database takes it, the same submit tells both.
  DropRefusal(db, postgres, "tv_refuse", "osysFlowNotify");
  EXPECT_EQ(m_store.Judge("both", id, "Admin"), CFlowStore::JudgeResult::judged);
  EXPECT_EQ(List(CFlowStore::kNotifications, "ann"), (std::vector<std::string>{"both#0"}));
  EXPECT_EQ(List(CFlowStore::kNotifications, "bob"), (std::vector<std::string>{"both#0"}));
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "Admin").empty());
}

// Both roads an end step can take are run in one flow: an answer with a target sends it back, and
// one without finishes it. The second case goes back through an automatic step and must end up in
// the same place.
TEST_P(FlowAdvanceDb, TheEndStepFinishesWhereAnAnswerLeadsNowhereAndSendsTheFlowBackOnAnother) {
  // The head's refusal goes back to the head: directly, or through a condition.
  struct Case {
    const char* flow;
    const char* back;  // the end step's target for 不同意
    bool route;        // "route" is a condition step that leads to the head
  };
  for (const Case& c : {Case{"review", "head", false}, Case{"rerouted", "route", true}}) {
    SCOPED_TRACE(c.flow);
    // Only 不同意 has a target. Agreeing, with an empty one, finishes the flow because this is the
    // end step.
    auto final = Judge("final", "Admin", {"", c.back, ""});
    final->m_endStep = 1;
    std::unique_ptr<CFlowMachine> flow =
        Template(c.flow, Judge("head", "bob", {"final", "final", ""}), std::move(final));
    // The flow starts with the amount 1, so [Amount]>0 holds and the condition leads straight on
    // to the head without anyone judging it.
    if (c.route) flow->Append(Conditions("route", {{"[Amount]>0", "head"}}));
    ASSERT_TRUE(m_store.SaveTemplate(flow.get()));
    const int id = StartFlow(c.flow, 1, "ann");
    const std::vector<std::string> listed{std::string(c.flow) + "#" + std::to_string(id)};
    auto judge = [&](const char* user, int answer) {
      Answer(c.flow, id, answer);
      EXPECT_EQ(m_store.Judge(c.flow, id, user), CFlowStore::JudgeResult::judged) << user << " " << answer;
    };

    judge("bob", CFlowItem::kAgree);
    EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin"), listed);
    judge("Admin", CFlowItem::kDisagree);
    std::unique_ptr<CFlowMachine> instance = Instance(c.flow, id);
    EXPECT_EQ(instance->CurrentItem()->m_name, "head");
    // Bob completed "head" once already, so the time 0 shows that the flow waits at a new, open
    // round of it.
    EXPECT_EQ(instance->CurrentItem()->m_completionTime, 0);
    EXPECT_EQ(List(CFlowStore::kAwaiting, "bob"), listed) << "the head finds it again";
    EXPECT_TRUE(List(CFlowStore::kAwaiting, "Admin").empty());

    judge("bob", CFlowItem::kAgree);
    judge("Admin", CFlowItem::kAgree);
    instance = Instance(c.flow, id);
    EXPECT_EQ(instance->CurrentItem()->m_name, "final");
    EXPECT_EQ(instance->CurrentItem()->m_answer, CFlowItem::kAgree);
    EXPECT_NE(instance->CurrentItem()->m_completionTime, 0) << "finished";
    EXPECT_EQ(instance->m_status, "");
    for (const char* user : {"ann", "bob", "Admin"})
      EXPECT_TRUE(List(CFlowStore::kAwaiting, user).empty()) << user;
    // For this answer the step has a target, so an unfinished flow would go back. Submitting a
    // finished one succeeds but does nothing.
    EXPECT_TRUE(m_store.Submit(c.flow, id, CFlowItem::kDisagree)) << "a finished flow stays finished";
    EXPECT_NE(Instance(c.flow, id)->CurrentItem()->m_completionTime, 0);
  }
}

// Time 0 stands for a step not yet judged and gives an empty text. Seconds are left out, so
// 9:07:30 becomes "9:7".
TEST(FlowTime, IsWrittenWithoutLeadingZeros) {
  EXPECT_EQ(CFlowStore::FormatFlowTime(0), "");
  EXPECT_EQ(CFlowStore::FormatFlowTime(COleDateTime(2004, 3, 5, 9, 7, 30)), "2004-3-5 9:7");
}

}  // namespace
