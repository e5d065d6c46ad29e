// The sub-table window: column settings made on the shown sub-table follow into the
// column's other sub-tables and its template, and no missing sub-table is made for it.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "grid/table_def_ctrl.h"
#include "model/cell.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tableview/sub_table_dlg.h"

namespace {

// An owning table of three rows with a sub-table column; rows 0 and 1 hold a sub-table
// of a text field and a double field "Amount", row 2 none yet.
struct Owner {
  Owner() : table(std::make_unique<COTableDef>("Orders")) {
    table->AddField("Lines", kFieldSubTable, FALSE);
    for (int r = 0; r < 3; ++r) table->AppendRow(-1);
    field = table->FindField("Lines");
    for (int r = 0; r < 2; ++r) {
      auto sub = std::make_unique<COTableDef>(CString());
      sub->AddField("Item", kFieldText, FALSE);
      sub->AddField("Amount", kFieldDouble, FALSE);
      for (int i = 0; i < 2; ++i) sub->AppendRow(-1);
      field->SetSubTable(r, std::move(sub));
    }
  }
  COTableDef* Sub(int row) const { return field->GetSubTable(row, FALSE); }
  bool HoldsSubTable(int row) const {
    const COCell* cell = field->GetSubTableCell(row);
    return cell != nullptr && cell->GetValue() != nullptr;
  }
  std::unique_ptr<COTableDef> table;
  COField* field = nullptr;
};

struct Window {
  explicit Window(Owner& owner) {
    dlg.m_pSubTableField = owner.field;
    dlg.m_pOwnerTable = owner.table.get();
    dlg.m_pSubTable = owner.Sub(0);
    dlg.m_columnName = "Lines";
  }
  // Runs `steps` in the open window on the Amount column, then closes it.
  void Run(const std::function<void()>& steps) {
    RunModal(dlg, [this, steps] {
      dlg.GetGrid()->SetFocusCell(CCellID(1, 2));
      steps();
    });
  }
  CSubTableDlg dlg;
};

const CCell_Attrib* FormatOf(COTableDef* table) { return table->FindField("Amount")->GetNumberFormat(); }

TEST(SubTableWindow, NumberFormatsFollowIntoTheSiblingsAndTheTemplateOnly) {
  Owner owner;
  Window window(owner);
  QImage shot;
  window.Run([&] {
    ASSERT_EQ(window.dlg.GetGrid()->GetTableDef(), owner.Sub(0));
    window.dlg.SendCommand(32836);  // thousands separators
    shot = window.dlg.grab().toImage();
  });
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/sub_table.png")));
  ASSERT_NE(FormatOf(owner.Sub(0)), nullptr);
  ASSERT_NE(FormatOf(owner.Sub(1)), nullptr) << "the other row's sub-table follows";
  EXPECT_FALSE(FormatOf(owner.Sub(0))->IsDifferent(FormatOf(owner.Sub(1))));
  ASSERT_NE(owner.field->m_subTableTemplate, nullptr);
  ASSERT_NE(FormatOf(owner.field->m_subTableTemplate.get()), nullptr) << "new rows' sub-tables follow too";
  EXPECT_FALSE(owner.HoldsSubTable(2)) << "no sub-table is made for a row that had none";
  EXPECT_TRUE(window.dlg.m_bStructureChanged) << "the caller stores the column";
}

TEST(SubTableWindow, RenminbiCapitalsToggleEachFieldByItsOwnFormat) {
  Owner owner;
  // The sibling already shows capitals: the toggle takes them away there and adds them here.
  owner.Sub(1)->FindField("Amount")->SetNumberFormat(std::make_unique<CAttrib_Special>(2));
  Window window(owner);
  window.Run([&] { window.dlg.SendCommand(33736); });
  auto isCapital = [](COTableDef* table) {
    const auto* format = dynamic_cast<const CAttrib_Special*>(FormatOf(table));
    return format != nullptr && format->m_style == 2;
  };
  EXPECT_TRUE(isCapital(owner.Sub(0)));
  EXPECT_FALSE(isCapital(owner.Sub(1)));
  Window again(owner);
  again.Run([&] { again.dlg.SendCommand(33736); });
  EXPECT_EQ(FormatOf(owner.Sub(0)), nullptr) << "twice gives the display back";
  EXPECT_EQ(owner.Sub(0)->FindField("Amount")->m_editStyle, 0);
}

TEST(SubTableWindow, ANameTypedInTheBoxComesBackAndDesignIsReported) {
  Owner owner;
  Window window(owner);
  window.Run([&] {
    auto* name = window.dlg.GetDlgItem<QLineEdit>(CSubTableDlg::kName);
    ASSERT_NE(name, nullptr);
    name->setText("Lines of May");
    window.dlg.SendCommand(CSubTableDlg::kDesign);
  });
  EXPECT_EQ(window.dlg.m_subTableName, "Lines of May");
  EXPECT_TRUE(window.dlg.m_bDesignRequested);
  EXPECT_FALSE(window.dlg.m_bStructureChanged) << "nothing of the columns changed";
}

}  // namespace

namespace {

// At its default size the window shows every button of its two tool bars, each with its
// picture (none behind the bars' "»"); 锁定列 among them.
TEST(SubTableWindow, BothToolBarsShowEveryButtonWithItsPicture) {
  Owner owner;
  Window window(owner);
  window.Run([&] {
    const QList<QToolBar*> bars = window.dlg.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 2);
    bool lockColumn = false;
    for (QToolBar* bar : bars) {
      for (QAction* action : bar->actions()) {
        const UINT id = CommandIdOf(action);
        if (id == 0 || action->isSeparator()) continue;
        SCOPED_TRACE(testing::Message() << "command " << id);
        lockColumn |= id == 33504;
        EXPECT_FALSE(action->icon().isNull());
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << "the button shows its text";
        EXPECT_TRUE(button->isVisible()) << "behind the bar's extension";
      }
      auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
      EXPECT_TRUE(extension == nullptr || !extension->isVisible()) << "the bar folds buttons away";
    }
    EXPECT_TRUE(lockColumn);
    EXPECT_TRUE(SaveScreenshot(window.dlg.grab(), QStringLiteral("app/sub_table_bars.png")));
  });
}

}  // namespace
