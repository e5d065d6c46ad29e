/*
 * Checks that workflow steps and machines keep their data when stored, loaded, copied, cloned and
 * edited. Two builders fill a step and a machine with marked values, and two comparers check the
 * results member by member. The order of a step's conditions is tested on its own, because map
 * equality ignores order: each copy or load inserts the conditions in walking order, which turns
 * round those sharing a bucket. The remaining tests cover defaults, lookup and removal of steps,
 * and the exception that incomplete or unfitting bytes must raise.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/base/tests/golden.h"
#include "platform/base/tests/object_bytes.h"
#include "workflow/model/flow_machine.h"

namespace {

// Lists the keys in the order ForEach walks them. Tests of ordering need this, since the map's ==
// holds for two maps that walk differently.
std::vector<CString> Keys(const CMapStringToString& map) {
  std::vector<CString> keys;
  map.ForEach([&](const CString& k, const CString&) { keys.push_back(k); });
  return keys;
}

// Values differ from the constructor's where the defaults are known (ManualJudge for ConJudge, 1
// for a chosen condition of -1), so a member dropped by storing or copying fails the comparison
// instead of matching by chance.
std::unique_ptr<CFlowItem> MakeFullStep(const char* name) {
  auto step = std::make_unique<CFlowItem>();
  step->m_name = name;
  step->m_description = "\xCD\xAC\xD2\xE2";  // 同意
  step->m_stepType = "ManualJudge";
  step->m_notifyTargets = "bob,Sales,";
  step->m_conditions.SetAt("[days]>3", "Boss");
  step->m_conditions.SetAt("[days]<=3", "End");
  step->m_chosenCondition = 1;
  step->m_answerTargets = {"End", "Back", ""};
  step->m_answer = CFlowItem::kDisagree;
  step->m_otherTarget = "Other";
  step->m_handler = "alice";
  step->m_reserved = "r";
  // The fractions .25 and .5 are exact in binary, so the times can be compared with plain equality
  // after a round trip.
  step->m_arrivalTime = 45000.25;
  step->m_completionTime = 45001.5;
  step->m_endStep = 1;
  step->m_author = "ann";
  return step;
}

std::unique_ptr<CFlowMachine> MakeFullMachine() {
  auto machine = std::make_unique<CFlowMachine>();
  machine->m_name = "Leave";
  machine->m_applicantName = "bob";
  machine->m_tableName = "Staff";
  machine->m_instanceId = 42;
  machine->m_status = "Error";
  machine->Append(MakeFullStep("Start"));
  machine->Append(MakeFullStep("Boss"));
  return machine;
}

// Uses EXPECT throughout, so one run reports every member that differs. The owner is not compared,
// because a copied or loaded step belongs to another machine. A member added to the step needs a
// line here and a value in MakeFullStep.
void ExpectSameStep(const CFlowItem& a, const CFlowItem& b) {
  EXPECT_EQ(a.m_name, b.m_name);
  EXPECT_EQ(a.m_description, b.m_description);
  EXPECT_EQ(a.m_stepType, b.m_stepType);
  EXPECT_EQ(a.m_notifyTargets, b.m_notifyTargets);
  EXPECT_TRUE(a.m_conditions == b.m_conditions);
  EXPECT_EQ(a.m_chosenCondition, b.m_chosenCondition);
  EXPECT_EQ(a.m_answerTargets, b.m_answerTargets);
  EXPECT_EQ(a.m_answer, b.m_answer);
  EXPECT_EQ(a.m_otherTarget, b.m_otherTarget);
  EXPECT_EQ(a.m_handler, b.m_handler);
  EXPECT_EQ(a.m_reserved, b.m_reserved);
  EXPECT_EQ(a.m_author, b.m_author);
  EXPECT_EQ(a.m_arrivalTime, b.m_arrivalTime);
  EXPECT_EQ(a.m_completionTime, b.m_completionTime);
  EXPECT_EQ(a.m_endStep, b.m_endStep);
}

// m_database is left out on purpose: it is a run-time link, which a copy does not take over.
void ExpectSameMachine(const CFlowMachine& a, const CFlowMachine& b) {
  EXPECT_EQ(a.m_name, b.m_name);
  EXPECT_EQ(a.m_applicantName, b.m_applicantName);
  EXPECT_EQ(a.m_tableName, b.m_tableName);
  EXPECT_EQ(a.m_instanceId, b.m_instanceId);
  EXPECT_EQ(a.m_status, b.m_status);
  // Stops here when the counts differ; otherwise the loop would dereference the null that GetItem
  // gives past the end of the shorter machine.
  ASSERT_EQ(a.GetItemCount(), b.GetItemCount());
  for (int i = 0; i < a.GetItemCount(); ++i) {
    ExpectSameStep(*const_cast<CFlowMachine&>(a).GetItem(i), *const_cast<CFlowMachine&>(b).GetItem(i));
  }
}

// Keys "a" and "r" share bucket 12, "ab" is alone in bucket 1 and "ba" in bucket 16.
CMapStringToString Conditions(std::initializer_list<const char*> keys) {
  CMapStringToString map;
  // Insertion follows the order of the list, and that order decides how keys in one bucket are
  // walked later. Key "a" gets the value "a-next".
  for (const char* k : keys) map.SetAt(k, CString(k) + "-next");
  return map;
}

}  // namespace

TEST(FlowModel, DefaultsOfANewStepAndMachine) {
  CFlowItem step;
  EXPECT_EQ(step.m_stepType, "ConJudge");
  EXPECT_EQ(step.m_notifyTargets, "Applicant");
  // -1 stands for nothing chosen and nothing answered yet; 0 could not, since it is a real answer.
  EXPECT_EQ(step.m_chosenCondition, -1);
  EXPECT_EQ(step.m_answer, -1);
  EXPECT_EQ(step.m_arrivalTime, 0);
  EXPECT_EQ(step.GetOwner(), nullptr);
  CFlowMachine machine;
  EXPECT_EQ(machine.m_instanceId, 0);
  EXPECT_EQ(machine.CurrentItem(), nullptr);
}

TEST(FlowModel, BothClassesRoundTripWithEveryMemberSet) {
  std::unique_ptr<CFlowMachine> machine = MakeFullMachine();
  std::unique_ptr<CFlowMachine> read = LoadObject<CFlowMachine>(StoreObject(machine.get()));
  ExpectSameMachine(*machine, *read);

  // A step is also stored as the root object, without a machine around it, so its own reading and
  // writing is tested apart from the machine's list.
  std::unique_ptr<CFlowItem> step = MakeFullStep("Alone");
  std::unique_ptr<CFlowItem> readStep = LoadObject<CFlowItem>(StoreObject(step.get()));
  ExpectSameStep(*step, *readStep);
}

TEST(FlowModel, GoldenBytesReadAndConditionsComeBackReversed) {
  std::vector<BYTE> bytes =
      LoadGoldenFile(std::string(TV_SOURCE_DIR) + "/workflow/model/tests/golden/flow.hex");
  std::unique_ptr<CFlowMachine> machine = LoadObject<CFlowMachine>(bytes);
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->m_name, "Leave");
  EXPECT_EQ(machine->m_tableName, "Staff");
  EXPECT_EQ(machine->m_applicantName, "bob");
  EXPECT_EQ(machine->m_instanceId, 7);
  CFlowItem* step = machine->GetItem(0);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->m_answerTargets, (CStringArray{"Y", "N", ""}));
  EXPECT_EQ(step->m_arrivalTime, 1.0);
  EXPECT_EQ(step->m_endStep, 1);
  // Stored r, a (one bucket): reading inserts in that order, so a comes first now.
  EXPECT_EQ(Keys(step->m_conditions), (std::vector<CString>{"a", "r"}));

  // A step of schema 1 holds the administrator's conditions.
  EXPECT_EQ(step->m_author, "");

  // Written back (a step now of schema 2, with its author), the order of the two
  // conditions is what differs from what was read.
  std::vector<BYTE> again = StoreObject(machine.get());
  // The file's step has no author field. Writing it back adds an empty text, which takes a single
  // length byte, hence exactly one byte more.
  ASSERT_EQ(again.size(), bytes.size() + 1) << "the author's empty text";
  std::string text(again.begin(), again.end());
  // Looks for length-prefixed texts: 1 and "a", then 4 and "Back". The literals are split because
  // a hex escape takes in every hex digit after it: "\x01a" would be one character, and "\x04Back"
  // would swallow "Bac".
  EXPECT_LT(text.find("\x01"
                      "a\x04"
                      "Back"),
            text.find("\x01"
                      "r\x04"
                      "Done"));
}

// Within a bucket the newest key is walked first. Inserting a, r walks as r, a; a copy inserts r,
// then a, and so walks as a, r. Buckets themselves are walked in ascending number, so "ab" comes
// before "ba" in source and copy alike.
TEST(FlowModel, CopyReversesTheOrderWithinABucketOnly) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> inserted;
    std::vector<CString> source;
    std::vector<CString> copy;
  };
  const Case cases[] = {
      {"two conditions in one bucket", {"a", "r"}, {"r", "a"}, {"a", "r"}},
      {"conditions in different buckets", {"ba", "ab"}, {"ab", "ba"}, {"ab", "ba"}},
      {"a bucket shared among others",
       {"ba", "a", "ab", "r"},
       {"ab", "r", "a", "ba"},
       {"ab", "a", "r", "ba"}},
      {"one condition", {"a"}, {"a"}, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFlowItem source;
    source.m_conditions = Conditions(c.inserted);
    EXPECT_EQ(Keys(source.m_conditions), c.source);

    CFlowItem copy;
    copy.m_conditions.SetAt("stale", "x");  // emptied first
    copy.CopyFrom(&source);
    EXPECT_EQ(Keys(copy.m_conditions), c.copy);
    // Equal in content although the walking order may differ, as in the cases with "a" and "r".
    EXPECT_TRUE(copy.m_conditions == source.m_conditions);
    EXPECT_EQ(Keys(source.Clone()->m_conditions), c.copy);

    // A second copy restores the first order; reading a stored step reverses as well.
    CFlowItem second;
    second.CopyFrom(&copy);
    EXPECT_EQ(Keys(second.m_conditions), c.source);
    // Storing and loading inserts the conditions once more, just as one copy does, so the expected
    // order is that of the copy and not of the source.
    EXPECT_EQ(Keys(LoadObject<CFlowItem>(StoreObject(&source))->m_conditions), c.copy);
  }
}

TEST(FlowModel, CopiedMachineCopiesStepsButNotRunTimeLinks) {
  std::unique_ptr<CFlowMachine> source = MakeFullMachine();
  source->m_database = reinterpret_cast<CODatabase*>(source.get());  // any non-null pointer
  CFlowMachine copy;
  // The target starts with a step of its own. CopyFrom must replace it: appending would give three
  // steps instead of two.
  copy.Append(std::make_unique<CFlowItem>());
  copy.CopyFrom(source.get());
  ExpectSameMachine(*source, copy);
  EXPECT_EQ(copy.m_database, nullptr);
  // The steps are cloned, not shared, so each machine can change or delete its own.
  EXPECT_NE(copy.GetItem(0), source->GetItem(0));
  // Conditions of the cloned steps come in the copy order.
  EXPECT_EQ(Keys(copy.GetItem(0)->m_conditions), Keys(source->GetItem(0)->Clone()->m_conditions));
  copy.CopyFrom(nullptr);  // nothing happens
  EXPECT_EQ(copy.GetItemCount(), 2);
  EXPECT_EQ(source->Clone()->GetItemName(1), "Boss");

  CFlowItem step;
  step.CopyFrom(nullptr);
  EXPECT_EQ(step.m_stepType, "ConJudge");
}

TEST(FlowModel, StepsByPositionAndName) {
  CFlowMachine machine;
  // A null step is ignored, which is why three steps are counted after four calls.
  machine.Append(nullptr);
  machine.Append(MakeFullStep("Start"));
  machine.Append(MakeFullStep("Boss"));
  machine.Append(MakeFullStep("boss"));
  ASSERT_EQ(machine.GetItemCount(), 3);
  EXPECT_EQ(machine.GetItem(3), nullptr);
  EXPECT_EQ(machine.GetItem(-1), nullptr);
  EXPECT_EQ(machine.GetItemName(1), "Boss");
  EXPECT_EQ(machine.GetItemName(7), "");

  CFlowItem* found = machine.FindItem("BOSS");  // the first match, ignoring case
  ASSERT_NE(found, nullptr);
  // "Boss" at position 1 and "boss" at position 2 both match "BOSS"; the lower position wins.
  EXPECT_EQ(found, machine.GetItem(1));
  EXPECT_EQ(found->GetOwner(), &machine);
  EXPECT_EQ(machine.FindItem(""), nullptr);
  EXPECT_EQ(machine.FindItem("none"), nullptr);
  // The current step is the last one appended, here "boss" at position 2.
  EXPECT_EQ(machine.CurrentItem()->m_name, "boss");

  // Valid positions run from 0 to 2, so 3 is refused. Removing position 0 then moves the later
  // steps down by one.
  EXPECT_FALSE(machine.RemoveItem(3));
  EXPECT_TRUE(machine.RemoveItem(0));
  EXPECT_EQ(machine.GetItemName(0), "Boss");
  machine.RemoveAllItems();
  EXPECT_EQ(machine.GetItemCount(), 0);
}

TEST(FlowModel, DamagedBytesGiveAnArchiveError) {
  std::vector<BYTE> bytes = StoreObject(MakeFullMachine().get());
  // Tries each proper prefix, from no bytes at all to all but the last one. Wherever the data
  // breaks off, loading must throw rather than return a partly filled machine.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(LoadObject<CFlowMachine>(cut), CArchiveException) << n;
  }
  // A null step and a step of another class are refused.
  for (const char* hex : {"FF FF 01 00 0C 00 'CFlowMachine' 00 00 00 00 00 00 00 00 01 00 00 00",
                          "FF FF 01 00 0C 00 'CFlowMachine' 00 00 00 00 00 00 00 00 01 00 01 80"}) {
    std::istringstream text(hex);
    EXPECT_THROW(LoadObject<CFlowMachine>(ParseGolden(text)), CArchiveException) << hex;
  }
}
