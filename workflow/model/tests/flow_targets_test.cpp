/*
 * Checks how a step turns its written notify targets and handler into user names. The fixture
 * holds a database in memory and a machine owning one step; the tests rewrite that step's fields
 * and resolve them again.
 */
#include <gtest/gtest.h>

#include "model/database.h"
#include "model/user.h"
#include "workflow/model/flow_machine.h"

namespace {

// A database with users ann (Sales), bob (Sales) and cy (no department), and the
// departments Sales (heads ann, bob), Empty (no heads) and Ops (head cy).
class FlowTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [name, department] : {std::pair{"ann", "Sales"}, {"bob", "Sales"}, {"cy", ""}}) {
      auto user = std::make_unique<CUser>();
      user->m_name = name;
      user->m_department = department;
      m_db.m_users.push_back(std::move(user));
    }
    AddDepartment("Sales", {"ann", "bob"});
    AddDepartment("Empty", {});
    AddDepartment("Ops", {"cy"});
    m_machine.m_database = &m_db;
    // bob's department is Sales, whose first head is ann, so the cases for the applicant's
    // department head expect ann.
    m_machine.m_applicantName = "bob";
    m_machine.Append(std::make_unique<CFlowItem>());
    m_step = m_machine.GetItem(0);  // fetching sets the owner
  }
  void AddDepartment(const char* name, CStringArray heads) {
    auto department = std::make_unique<CDepartmen>();
    department->m_name = name;
    department->m_heads = std::move(heads);
    m_db.m_departments.push_back(std::move(department));
  }
  CStringArray Notified(const char* targets) {
    m_step->m_notifyTargets = targets;
    // A fresh array for each call, so that results of earlier cases do not pile up.
    CStringArray out;
    m_step->ResolveNotifyTargets(out);
    return out;
  }

  CODatabase m_db;
  CFlowMachine m_machine;
  // Points into m_machine, which owns the step.
  CFlowItem* m_step = nullptr;
};

const CString kHead = CString::FromUtf8("负责人");

}  // namespace

TEST_F(FlowTargets, NotifyTargets) {
  struct Case {
    CString targets;
    CStringArray expected;
  };
  // In "cy,cy,bob,Applicant," the second cy is dropped and Applicant resolves to bob, who is
  // already listed, which leaves cy and bob.
  const Case cases[] = {
      {"Applicant", {"bob"}},
      {"applicant", {"bob"}},
      {"DepCharge", {"ann"}},
      {"All", {"ann", "bob", "cy"}},
      {"", {}},
      {"cy,ann", {"cy"}},  // text after the last comma is no entry
      {"cy,ann,", {"cy", "ann"}},
      {"cy,cy,bob,Applicant,", {"cy", "bob"}},
      {"Sales,Sales" + kHead + ",", {"ann", "ann"}},  // heads are not deduplicated
      {"Empty,", {}},
      {"Nobody" + kHead + ",", {"Nobody" + kHead}},  // no such department: a user name as written
      {",,DEPCHARGE,", {"ann"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Notified(c.targets.GetString()), c.expected) << c.targets.ToUtf8();
  }
}

TEST_F(FlowTargets, NotifyTargetsWithoutOwnerOrDatabase) {
  // Never appended to a machine, so there is no applicant to take a name from.
  CFlowItem loose;
  loose.m_notifyTargets = "Applicant";
  CStringArray out;
  loose.ResolveNotifyTargets(out);
  EXPECT_TRUE(out.empty());

  m_machine.m_database = nullptr;
  EXPECT_EQ(Notified("All"), CStringArray{});
  EXPECT_EQ(Notified("DepCharge"), CStringArray{});
  // Without a database Sales cannot be recognised as a department and stays as written, while the
  // applicant still comes from the machine.
  EXPECT_EQ(Notified("Sales,Applicant,"), (CStringArray{"Sales", "bob"}));
  // An applicant-less step adds nobody rather than an empty name.
  m_machine.m_applicantName.Empty();
  EXPECT_EQ(Notified("Applicant"), CStringArray{});
}

TEST_F(FlowTargets, Handler) {
  struct Case {
    CString handler;
    CString expected;
  };
  // A known department without heads gives an empty name, but an unknown one is passed through as
  // written, suffix included.
  const Case cases[] = {
      {CString::FromUtf8("申请者部门负责人"), "ann"},
      {"Sales" + kHead, "ann"},
      {"Sales", "ann"},
      {"Empty" + kHead, ""},
      {"dave", "dave"},
      {"Nowhere" + kHead, "Nowhere" + kHead},
  };
  for (const Case& c : cases) {
    m_step->m_handler = c.handler;
    EXPECT_EQ(m_step->ResolveHandler(&m_db), c.expected) << c.handler.ToUtf8();
  }
  m_step->m_handler = "dave";
  // Even a plain user name resolves to nothing without a database.
  EXPECT_EQ(m_step->ResolveHandler(nullptr), "");
  // cy heads Ops but belongs to no department, and it is the applicant's own department that
  // counts.
  m_machine.m_applicantName = "cy";  // no department
  m_step->m_handler = CString::FromUtf8("申请者部门负责人");
  EXPECT_EQ(m_step->ResolveHandler(&m_db), "");
  CFlowItem loose;
  loose.m_handler = "dave";
  // The database alone is not enough: the same "dave" resolves only for a step that has an owner.
  EXPECT_EQ(loose.ResolveHandler(&m_db), "");
}
