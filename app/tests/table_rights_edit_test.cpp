// 表权限 (33449) on the orders as the member 张明, who may design them: he only narrows
// what the others may do. A change that gives another user a right (taking him off a
// barred list, listing a name no user has yet as allowed), or that touches his own rights
// or the administrator's, is refused with "只有管理员才可以进行权限设置。" and the lists stay;
// barring another user from design is kept, saved and found again by the administrator, who
// then lifts it as before. The lists are judged by name: on every list of the rights value,
// adding a name no user or department bears today to an allowed list, or taking one off a
// barred list, is refused; the reverse of each is kept. On the rights document as an
// archive and as a database file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/tests/rights_fixture.h"
#include "model/table_right_lists.h"
#include "platform/base/string_table.h"
#include "users/table_rights_dlg.h"

namespace table_rights_edit {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

constexpr UINT kTableRights = 33449;
constexpr UINT kTableRightsDialog = 407;
constexpr UINT kAdministratorOnly = 34257;  // 只有管理员才可以进行权限设置。
// The dialog's boxes.
constexpr UINT kAllowedDepartments = 1192, kAllowedUsers = 1193, kBarredDesign = 1195, kBarredModify = 1197,
               kBarredDelete = 1199;
const char* const kOther = "李强";  // a member allowed on the orders, barred from modifying them
// A name in every list of the orders that no user and no department bears, and another
// that nothing names yet.
const char* const kNobody = "无人";
const char* const kNewcomer = "新人";

// The rights lists of a table, as text.
std::string Lists(const COTableDef* table) {
  std::string out;
  for (const CStringArray* list :
       {&table->m_allowedDepartments, &table->m_allowedUsers, &table->m_barredViewUsers,
        &table->m_barredDesignUsers, &table->m_barredModifyDepartments, &table->m_barredModifyUsers,
        &table->m_barredDeleteDepartments, &table->m_barredDeleteUsers}) {
    for (const CString& name : *list) out += name.str() + ",";
    out += "|";
  }
  return out;
}

class TableRightsEditTest : public RightsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void MoreRights(CODatabase* db) override {
    db->AddUser(U(kOther), "1");
    COTableDef* orders = db->FindTable(U(kOrders));
    orders->m_allowedUsers.push_back(U(kOther));
    orders->m_barredModifyUsers.push_back(U(kOther));
    CTableRightLists lists = CTableRightLists::Of(*orders);
    for (const CTableRightLists::List& list : CTableRightLists::kLists)
      (lists.*list.names).push_back(U(kNobody));
    lists.StoreInto(*orders);
  }
  // 表权限 on the orders with the box `box` changed by `edit` and OK.
  void EditRights(const std::function<void(QListWidget*)>& edit, UINT box) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kOrders), nullptr, TRUE, TRUE));
    ProcessEvents();
    bool shown = false;
    Run(kTableRights, {{kTableRightsDialog, [&shown, &edit, box](QDialog* dialog) {
                          shown = true;
                          auto* list = DialogItem<QListWidget>(dialog, box);
                          ASSERT_NE(list, nullptr);
                          edit(list);
                          Ok(dialog);
                        }}});
    EXPECT_TRUE(shown);
  }
  static std::function<void(QListWidget*)> Add(const char* name) {
    return [name](QListWidget* list) { list->addItem(QString::fromUtf8(name)); };
  }
  static std::function<void(QListWidget*)> Remove(const char* name) {
    return [name](QListWidget* list) {
      for (QListWidgetItem* item : list->findItems(QString::fromUtf8(name), Qt::MatchExactly)) delete item;
    };
  }
};

TEST_P(TableRightsEditTest, ADesignerOnlyNarrowsTheOthersRights) {
  StartAs(GetParam(), "张明", "1234");
  const struct {
    const char* what;
    UINT box;
    std::function<void(QListWidget*)> edit;
  } refused[] = {
      {"another user allowed to modify", kBarredModify, Remove(kOther)},
      {"a name no user has yet allowed to open", kAllowedUsers, Add("王五")},
      {"his own department taken off the allowed", kAllowedDepartments, Remove("销售部")},
      {"himself barred from design", kBarredDesign, Add("张明")},
      {"the administrator barred from deleting rows", kBarredDelete, Add("Admin")},
  };
  const std::string lists = Lists(Orders());
  for (const auto& c : refused) {
    m_calls = m_sink.m_calls.size();
    EditRights(c.edit, c.box);
    EXPECT_EQ(Told(LoadResString(kAdministratorOnly)), 1) << c.what;
    EXPECT_EQ(Lists(Orders()), lists) << c.what;
  }

  m_calls = m_sink.m_calls.size();
  EditRights(Add(kOther), kBarredDesign);
  EXPECT_EQ(Told(LoadResString(kAdministratorOnly)), 0);
  EXPECT_FALSE(Orders()->CanDesign(U(kOther)));
  EXPECT_TRUE(Orders()->CanView(U(kOther)));
  const std::string narrowed = Lists(Orders());
  EXPECT_NE(narrowed, lists);

  SaveAndReopenAsAdministrator();
  ASSERT_NE(Orders(), nullptr);
  EXPECT_EQ(Lists(Orders()), narrowed) << "kept";
  // The administrator lifts what he likes, as before.
  m_calls = m_sink.m_calls.size();
  EditRights(Remove(kOther), kBarredDesign);
  EditRights(Remove(kOther), kBarredModify);
  EXPECT_EQ(Told(LoadResString(kAdministratorOnly)), 0);
  EXPECT_TRUE(Orders()->CanDesign(U(kOther)));
  EXPECT_TRUE(Orders()->CanModify(U(kOther)));
}

TEST_P(TableRightsEditTest, ListsAreJudgedByNameNotByWhoBearsThemToday) {
  StartAs(GetParam(), "张明", "1234");
  const std::string lists = Lists(Orders());
  // Each list widened by a name nobody bears: a department with no member yet allowed,
  // the modify bar of an empty department lifted, a user to come allowed or unbarred.
  for (const CTableRightLists::List& list : CTableRightLists::kLists) {
    const UINT box = TableRightsListBox(list.names);
    ASSERT_NE(box, 0u) << "every list is edited in the dialog";
    m_calls = m_sink.m_calls.size();
    EditRights(list.grants ? Add(kNewcomer) : Remove(kNobody), box);
    EXPECT_EQ(Told(LoadResString(kAdministratorOnly)), 1) << "box " << box;
    EXPECT_EQ(Lists(Orders()), lists) << "box " << box;
  }
  // Each list narrowed the same way is kept.
  CTableRightLists narrowed = CTableRightLists::Of(*Orders());
  for (const CTableRightLists::List& list : CTableRightLists::kLists) {
    const UINT box = TableRightsListBox(list.names);
    m_calls = m_sink.m_calls.size();
    EditRights(list.grants ? Remove(kNobody) : Add(kNewcomer), box);
    EXPECT_EQ(Told(LoadResString(kAdministratorOnly)), 0) << "box " << box;
    CStringArray& names = narrowed.*list.names;
    if (list.grants) {
      names.erase(std::find(names.begin(), names.end(), U(kNobody)));
    } else {
      names.push_back(U(kNewcomer));
    }
  }
  COTableDef expected(U(kOrders));
  narrowed.StoreInto(expected);
  EXPECT_EQ(Lists(Orders()), Lists(&expected));
  EXPECT_NE(Lists(Orders()), lists);

  SaveAndReopenAsAdministrator();
  ASSERT_NE(Orders(), nullptr);
  EXPECT_EQ(Lists(Orders()), Lists(&expected)) << "kept";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TableRightsEditTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::archive ? "archive" : "database";
                         });

}  // namespace
}  // namespace table_rights_edit
