// Roads where a member who may design 订单 stood past his rights, driven through the
// program as he would: 设计数据表 and 删除列 changing the structure of a table with rows
// barred to him, 列权限 on his own, the administrator's and another member's rights,
// 分组显示 listing the groups, 追加数据表 taking in another document's table as he logs
// into it, and 导出数据 into a database file. The rights document of the walk (rights
// fixture), with a second member 李四; as an archive and as a database. What the member
// may not do is refused and told once, what he may do still happens, and the document,
// saved and opened again by the administrator, keeps what it held; the administrator is
// refused nothing.

#include <gtest/gtest.h>

#include "app/document_dialogs.h"
#include "app/group_view.h"
#include "app/tests/rights_fixture.h"
#include "platform/base/string_table.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/table_preview_grid.h"

namespace member_roads {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

// The table view's commands (its id header clashes with the application's).
constexpr UINT kDesignTable = 33465, kDeleteColumn = 1658, kGroupDisplay = 33159;
constexpr UINT kNoDesign = 34007;         // 你无权进行数据表设计。
constexpr UINT kNoDeleteColumn = 34004;   // 你无权删除列。
constexpr UINT kRightsAdminOnly = 34257;  // 只有管理员才可以进行权限设置。
constexpr UINT kReallyDelete = 34274;     // 真的要删除？

const char* const kOtherMember = "李四";
const char* const kBarredClient = "王芳";  // the client of the barred orders

class MemberRoadsTest : public MemberTest {
 protected:
  void MoreRights(CODatabase* db) override {
    db->AddUser(U(kOtherMember), "5678");
    db->FindUser(U(kOtherMember))->m_department = U("销售部");
  }

  using MemberTest::Told;
  int Told(UINT id) const { return Told(LoadResString(id)); }
  // The questions shown since the case began whether cells may be emptied by a type change.
  int AskedCellsLost() const {
    int n = 0;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i)
      n += m_sink.m_calls[i].text.Find(U("个单元格的内容不能转换")) >= 0 ? 1 : 0;
    return n;
  }
  // RightsTest's, with the barred rows noted again as the administrator finds them.
  void SaveAndReopenAsAdministrator() {
    MemberTest::SaveAndReopenAsAdministrator();
    NoteBarredRows();
  }
  // 设计数据表 on 订单: `edit` works the dialog, then OK.
  void DesignOrders(const std::function<void(CTableDesignDlg*)>& edit) {
    Run(kDesignTable, {{CTableDesignDlg::IDD, [&edit](QDialog* dialog) {
                          edit(static_cast<CTableDesignDlg*>(dialog));
                          Ok(dialog);
                        }}});
  }
  static void Select(CTableDesignDlg* design, const char* field) {
    const std::vector<FieldDesignItem>& entries = design->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name == U(field)) {
        design->SelectEntry(static_cast<int>(i));
        return;
      }
    }
    ADD_FAILURE() << "no entry " << field;
  }
  // Deletes 产品编号, makes 客户 a number (王芳's rows would lose it and with it their
  // bar) and adds a field.
  static void DeleteRetypeAndAdd(CTableDesignDlg* design) {
    Select(design, "产品编号");
    design->OnDelete();
    Select(design, "客户");
    design->OnTypeChosen(1);  // 数值型
    design->OnAdd();
  }
  // 客户 of every order as stored, barred ones included, and whether 产品编号 is there.
  std::vector<std::string> Clients() const {
    std::vector<std::string> out;
    COTableDef* orders = Orders();
    const COField* client = orders->FindField(U("客户"));
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row) out.push_back(client->m_cellTexts[row].str());
    out.push_back(client->GetType() == kFieldText ? "text" : "retyped");
    out.push_back(orders->FindField(U("产品编号")) != nullptr ? "产品编号" : "no 产品编号");
    return out;
  }
  // The texts of the group tree: each first-level item, then its children, as "a/b".
  QStringList GroupTree() const {
    QStringList texts;
    QTreeWidget* tree = Frame()->m_pGroupView;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      QTreeWidgetItem* item = *it;
      if (item->parent() == nullptr) continue;  // 全部
      texts << (item->parent()->parent() == nullptr ? item->text(0)
                                                    : item->parent()->text(0) + "/" + item->text(0));
    }
    return texts;
  }
};

TEST_P(MemberRoadsTest, StructureChangesReachingBarredRowsAreRefusedAndTheRestOfTheDesignApplies) {
  const std::vector<std::string> clients = Clients();
  const int fields = Orders()->GetFieldCount();
  DesignOrders(DeleteRetypeAndAdd);
  EXPECT_EQ(Told(kNoDesign), 1) << "told once for the deletion and the type change";
  EXPECT_EQ(AskedCellsLost(), 0) << "no cell of his would be lost";
  EXPECT_EQ(Clients(), clients);
  EXPECT_EQ(Orders()->GetFieldCount(), fields + 1) << "the new field is added";

  // 删除列 on 产品编号: refused before the question.
  FocusColumn("产品编号");
  Run(kDeleteColumn);
  EXPECT_EQ(Told(kNoDeleteColumn), 1);
  EXPECT_EQ(Told(kReallyDelete), 0);
  EXPECT_EQ(Clients(), clients);
  Check("设计数据表");

  SaveAndReopenAsAdministrator();
  EXPECT_EQ(Clients(), clients) << "reopened";
  EXPECT_EQ(Orders()->GetFieldCount(), fields + 1);

  // The administrator makes both changes as before; 王芳's rows lose their client.
  m_calls = m_sink.m_calls.size();
  DesignOrders(DeleteRetypeAndAdd);
  EXPECT_EQ(Told(kNoDesign), 0);
  EXPECT_EQ(AskedCellsLost(), 1) << "asked, and answered yes";
  const std::vector<std::string> after = Clients();
  EXPECT_EQ(after.back(), "no 产品编号");
  EXPECT_EQ(after[after.size() - 2], "retyped");
}

TEST_P(MemberRoadsTest, ColumnRightsAreNeitherHisOwnNorTheAdministratorsAndOnlyTightenedForOthers) {
  const CString key = U(kOrders) + "@" + U(kPrice);
  auto right = [this, &key](const char* user) {
    return Document()->m_data.GetDatabase()->FindUser(U(user))->GetColumnRight(key).ToUtf8();
  };
  // Each step: the user highlighted, the right chosen (0 修改, 1 只读, 2 隐藏).
  auto choose = [](std::vector<std::pair<const char*, int>> steps) {
    return [steps](QDialog* dialog) {
      auto* users = DialogItem<QListWidget>(dialog, 1493);
      auto* rights = DialogItem<QListWidget>(dialog, 1135);
      for (const auto& [user, index] : steps) {
        const QList<QListWidgetItem*> found = users->findItems(QString::fromUtf8(user), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << user;
        users->setCurrentItem(found.front());
        rights->setCurrentRow(index);
        Q_EMIT rights->itemClicked(rights->item(index));
      }
      Ok(dialog);
    };
  };
  FocusColumn(kPrice);
  Run(ID_COLUMN_RIGHTS,
      {{338, choose({{"张明", 0}, {"Admin", 2}, {kOtherMember, 1}, {kOtherMember, 2}, {kOtherMember, 0}})}});
  EXPECT_EQ(Told(kRightsAdminOnly), 3) << "his own, the administrator's, and loosening another's: each once";
  const std::vector<std::string> stored = {right("张明"), right("Admin"), right(kOtherMember)};
  const std::vector<std::string> expected = {"ReadOnly", "Modify", "StarHide"};
  EXPECT_EQ(stored, expected);
  Check("列权限");

  SaveAndReopenAsAdministrator();
  EXPECT_EQ((std::vector<std::string>{right("张明"), right("Admin"), right(kOtherMember)}), expected)
      << "reopened";
  // The administrator sets any right, his own and a loosened one included.
  m_calls = m_sink.m_calls.size();
  FocusColumn(kPrice);
  Run(ID_COLUMN_RIGHTS, {{338, choose({{"张明", 0}, {"Admin", 1}, {kOtherMember, 0}})}});
  EXPECT_EQ(Told(kRightsAdminOnly), 0);
  EXPECT_EQ((std::vector<std::string>{right("张明"), right("Admin"), right(kOtherMember)}),
            (std::vector<std::string>{"Modify", "ReadOnly", "Modify"}));
}

TEST_P(MemberRoadsTest, TheGroupTreeListsOnlyHisRowsAndNothingOfAHiddenColumn) {
  // A grouping the administrator stored: by the remark column hidden from the member.
  COTableDef* orders = Orders();
  orders->m_groupDisplayFields = {U(kRemarks)};
  orders->m_groupDisplayOptions = {0};
  Frame()->ShowGroupsOf(View());
  ProcessEvents();
  EXPECT_TRUE(GroupTree().isEmpty()) << GroupTree().join(',').toStdString();
  Check("a stored grouping by a hidden column");

  // 分组显示 by 客户, then 订单号: 王芳's orders are all barred.
  Run(kGroupDisplay, {{CGroupDisplayDlg::IDD, [orders](QDialog* dialog) {
                         auto* groups = static_cast<CGroupDisplayDlg*>(dialog);
                         groups->m_nLevel[0] = 10 * (orders->GetFieldIndex(U("客户")) + 1);
                         groups->m_nLevel[1] = 10 * (orders->GetFieldIndex(U("订单号")) + 1);
                         groups->m_nLevel[2] = 0;
                         groups->EndDialog(IDOK);
                       }}});
  const QStringList tree = GroupTree();
  EXPECT_EQ(tree, (QStringList{QStringLiteral("李强"), QStringLiteral("李强/D0002"), QStringLiteral("陈静"),
                               QStringLiteral("陈静/D0004")}));
  EXPECT_FALSE(tree.contains(QString::fromUtf8(kBarredClient)));
  Check("分组显示");
}

TEST_P(MemberRoadsTest, ATableTakenFromAnotherDocumentHoldsWhatHisLoginThereMayRead) {
  // The archive of the rights document, where he logs in as himself.
  m_login.QueueAttempt(U("张明"), U("1234"));
  QStringList previewed;
  Run(ID_IMPORT_DOCUMENT, {{IDD_IMPORT_DOCUMENT,
                            [this, &previewed](QDialog* dialog) {
                              auto* import = static_cast<CImportDocumentDlg*>(dialog);
                              ASSERT_TRUE(import->LoadDocument(m_path));
                              auto* tables = DialogItem<QListWidget>(dialog, 1493);
                              for (int i = 0; i < tables->count(); ++i) {
                                const bool orders = tables->item(i)->text() == QString::fromUtf8(kOrders);
                                tables->item(i)->setCheckState(orders ? Qt::Checked : Qt::Unchecked);
                                if (orders) tables->setCurrentRow(i);
                              }
                              previewed = ShownTexts(import->PreviewGrid());
                              Ok(dialog);
                            }},
                           {CNewTableNameDlg::IDD, [](QDialog* dialog) {
                              SetText(dialog, CNewTableNameDlg::kName, QStringLiteral("订单二"));
                              Ok(dialog);
                            }}});
  EXPECT_TRUE(previewed.contains(QStringLiteral("D0002"))) << "his orders are previewed";
  for (const QString& text : previewed) EXPECT_FALSE(HoldsBarred(text)) << "previewed " << text.toStdString();
  EXPECT_FALSE(previewed.contains(QString::fromUtf8(kRemarks)));
  COTableDef* copy = Document()->m_data.GetDatabase()->FindTable(U("订单二"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetRowCount(TRUE), 2);
  EXPECT_EQ(copy->FindField(U(kRemarks)), nullptr);
  Check("追加数据表");

  SaveAndReopenAsAdministrator();
  copy = Document()->m_data.GetDatabase()->FindTable(U("订单二"));
  ASSERT_NE(copy, nullptr) << "reopened";
  EXPECT_EQ(copy->GetRowCount(TRUE), 2);
  EXPECT_EQ(copy->FindField(U(kRemarks)), nullptr);
}

TEST_P(MemberRoadsTest, ADatabaseFileExportedHoldsWhatHeMayReadAndTheAdministratorsEverything) {
  Run(ID_EXPORT_ACCESS);
  ASSERT_EQ(m_files, 1) << "the file is asked for";
  QDirIterator files(m_exports, {QStringLiteral("*.mdb")}, QDir::Files);
  ASSERT_TRUE(files.hasNext());
  const QString memberFile = files.next();
  Check("导出Access数据库");  // reads the new file: no barred order, no remark

  // Opened, it holds his orders and their columns but the hidden one.
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_NE(m_app->OpenDocumentFile(FromQString(memberFile)), nullptr);
  ProcessEvents();
  COTableDef* orders = Orders();
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->GetRowCount(TRUE), 2);
  EXPECT_EQ(orders->FindField(U(kRemarks)), nullptr);
  EXPECT_NE(orders->FindField(U(kPrice)), nullptr);
  EXPECT_EQ(Document()->m_data.GetDatabase()->FindUser(U("张明")), nullptr) << "none of the document's users";

  // The administrator's export is the whole document, as before.
  m_app->CloseAllDocuments();
  ProcessEvents();
  OpenAsAdministrator();
  const int before = m_files;
  Run(ID_EXPORT_ACCESS);
  ASSERT_EQ(m_files, before + 1);
  QDirIterator again(m_exports, {QStringLiteral("%1-*.mdb").arg(m_files)}, QDir::Files);
  ASSERT_TRUE(again.hasNext());
  EXPECT_TRUE(HoldsBarred(FileText(again.next())));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberRoadsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace member_roads
