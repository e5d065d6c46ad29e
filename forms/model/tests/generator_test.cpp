#include <gtest/gtest.h>

#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/trigger.h"

namespace {

// What a generated object is: its class, rectangle and the text that matters (a label's
// caption or formula, a bound control's field, a button's command).
struct Expected {
  const CRuntimeClass* cls;
  CRect rect;
  const char* text;  // UTF-8
};

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

CString TextOf(const CWndObj* obj) {
  if (auto* label = DynamicDowncast<CWndStaticText>(obj))
    return label->m_formula.IsEmpty() ? label->m_caption : label->m_formula;
  if (auto* button = DynamicDowncast<CWndButton>(obj)) return button->m_command;
  if (auto* edit = DynamicDowncast<CWndEditBox>(obj)) return edit->m_fieldName;
  if (auto* combo = DynamicDowncast<CWndComboBox>(obj)) return combo->m_fieldName;
  if (auto* date = DynamicDowncast<CWndDateTimeCtrl>(obj)) return date->m_fieldName;
  if (auto* picture = DynamicDowncast<CWndImageStatic>(obj)) return picture->m_fieldName;
  if (auto* grid = DynamicDowncast<CWndDefGrid>(obj)) return grid->m_fieldName;
  if (auto* check = DynamicDowncast<CWndCheckbox>(obj)) return check->m_fieldName;
  return "?";
}

void ExpectObjects(const CWndDesignData& design, int from, const std::vector<Expected>& expected) {
  ASSERT_GE(design.GetObjectCount(), from + static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CWndObj* obj = design.GetItem(from + static_cast<int>(i));
    EXPECT_EQ(obj->GetRuntimeClass(), expected[i].cls) << "object " << from + i;
    EXPECT_EQ(obj->GetRect(), expected[i].rect) << "object " << from + i;
    EXPECT_EQ(TextOf(obj), U(expected[i].text)) << "object " << from + i;
  }
}

const CRuntimeClass* kLabel = CWndStaticText::GetThisClass();
const CRuntimeClass* kEdit = CWndEditBox::GetThisClass();
const CRuntimeClass* kCombo = CWndComboBox::GetThisClass();
const CRuntimeClass* kDate = CWndDateTimeCtrl::GetThisClass();
const CRuntimeClass* kButton = CWndButton::GetThisClass();

// Text, long, date, picture and sub-table fields, then a binary field (no control) and
// another text field.
class Generators : public ::testing::Test {
 protected:
  void SetUp() override {
    m_table.AddField(U("名称"), kFieldText, FALSE);
    m_table.AddField(U("数量"), kFieldLong, FALSE);
    m_table.AddField(U("日期"), kFieldDateTime, FALSE);
    m_table.AddField(U("照片"), kFieldPicture, FALSE);
    m_table.AddField(U("明细"), kFieldSubTable, FALSE);
    m_table.AddField(U("数据"), kFieldBinary, FALSE);
    m_table.AddField(U("备注"), kFieldText, FALSE);
    m_design.SetTable(&m_table);
  }
  COTableDef m_table{U("货物")};
  CWndDesignData m_design;
};

TEST_F(Generators, InputWindowPlacesALabelAndAControlPerField) {
  m_design.GenerateInputWindow();
  ExpectObjects(m_design, 0,
                {
                    {kLabel, CRect(15, 8, 69, 26), "名称"},
                    {kEdit, CRect(79, 8, 169, 26), "名称"},
                    {kLabel, CRect(179, 8, 233, 26), "数量"},
                    {kEdit, CRect(243, 8, 333, 26), "数量"},
                    {kLabel, CRect(343, 8, 397, 26), "日期"},
                    {kDate, CRect(407, 8, 497, 26), "日期"},
                    {kLabel, CRect(507, 8, 561, 26), "照片"},
                    {CWndImageStatic::GetThisClass(), CRect(571, 8, 661, 62), "照片"},
                    // The fifth field starts a row below the tallest control (54).
                    {kLabel, CRect(15, 72, 69, 90), "明细"},
                    {CWndDefGrid::GetThisClass(), CRect(79, 72, 169, 180), "明细"},
                    // No control for a binary field: the next label starts 64 further.
                    {kLabel, CRect(179, 72, 233, 90), "数据"},
                    {kLabel, CRect(243, 72, 297, 90), "备注"},
                    {kEdit, CRect(307, 72, 397, 90), "备注"},
                    // Below the sub-table grid (108 high).
                    {kLabel, CRect(10, 190, 70, 205), "当前记录号"},
                    {kLabel, CRect(72, 190, 92, 205), "Row"},
                    {kButton, CRect(90, 190, 170, 212), "HeadRecord()"},
                    {kButton, CRect(190, 190, 270, 212), "PrevRecord()"},
                    {kButton, CRect(290, 190, 370, 212), "NextRecord()"},
                    {kButton, CRect(390, 190, 470, 212), "EndRecord()"},
                    {kButton, CRect(90, 222, 170, 244), "NewRecord()"},
                    {kButton, CRect(190, 222, 270, 244), "Delete()"},
                    {kButton, CRect(290, 222, 370, 244), "Query()"},
                    {kButton, CRect(390, 222, 470, 244), "OK()"},
                    {kLabel, CRect(490, 222, 660, 258),
                     "如字段非常多，建议使用Tab控件来分页录入。可以将已生成的控件复制到Tab页面里。"},
                });
  EXPECT_EQ(m_design.GetObjectCount(), 24);
  // The record number shows its value on the first record until the window runs, as the
  // label's properties leave it, not the default caption "static".
  EXPECT_EQ(DynamicDowncast<CWndStaticText>(m_design.GetItem(14))->m_caption, "0");
  EXPECT_EQ(DynamicDowncast<CWndButton>(m_design.GetItem(15))->m_caption, U("最前一条(&F)"));
  EXPECT_EQ(DynamicDowncast<CWndButton>(m_design.GetItem(22))->m_caption, U("关  闭(&C)"));
  EXPECT_EQ(m_design.m_kind, CWndDesignData::kInputWindow);
  // The largest right edge (661) and bottom edge (258) with the frame around them.
  EXPECT_EQ(m_design.m_width, 679);
  EXPECT_EQ(m_design.m_height, 338);

  // A second run adds a second set and grows the size once more beyond the largest edges.
  m_design.GenerateInputWindow();
  EXPECT_EQ(m_design.GetObjectCount(), 48);
  EXPECT_EQ(m_design.m_width, 697);
  EXPECT_EQ(m_design.m_height, 376);
}

// A table with triggers is changed by Save() alone, which its record buttons refuse to
// do: its generated window gets a 保存 button at the end of the first button row; a table
// without triggers gets none.
TEST(GeneratorsOfTriggerTables, TheInputWindowOfATableWithTriggersCanSave) {
  for (const bool triggers : {true, false}) {
    CODatabase db;
    auto owned = std::make_unique<COTableDef>(U("入库"));
    owned->AddField(U("数量"), kFieldLong, FALSE);
    COTableDef* table = owned.get();
    ASSERT_TRUE(db.AddTable(std::move(owned)));
    if (triggers) {
      auto trigger = std::make_unique<COTrigger>();
      trigger->m_kind = kTriggerOnInsert;
      trigger->m_activeTable = U("入库");
      trigger->m_activeField = U("数量");
      db.AddTrigger(std::move(trigger));
    }
    CWndDesignData design;
    design.SetTable(table);
    design.GenerateInputWindow();
    const CWndButton* save = nullptr;
    for (int i = 0; i < design.GetObjectCount(); ++i) {
      auto* button = DynamicDowncast<CWndButton>(design.GetItem(i));
      if (button != nullptr && button->m_command == "Save()") save = button;
    }
    if (!triggers) {
      EXPECT_EQ(save, nullptr);
      continue;
    }
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->m_caption, U("保  存(&S)"));
    EXPECT_EQ(save->GetRect(), CRect(490, 36, 570, 58)) << "after 最后一条, in the first row";
    EXPECT_GE(design.m_width, 570 + 18);
  }
}

TEST_F(Generators, FieldsWithFixedValuesGetDropDownsSizedByTheirLists) {
  COTableDef table("t");
  table.AddField(U("婚否"), kFieldLogical, FALSE);
  table.AddField(U("完成"), kFieldLogical, FALSE);
  table.AddField(U("等级"), kFieldText, FALSE);
  table.AddField(U("类别"), kFieldText, FALSE);
  table.FindField(U("婚否"))->m_valueList = {U("是"), U("否")};
  COField* grade = table.FindField(U("等级"));
  grade->m_editStyle = 1;
  grade->m_valueList = {U("甲"), U("乙"), U("丙")};
  COField* kind = table.FindField(U("类别"));
  kind->m_editStyle = 1;  // a drop-down without fixed values still gets one line
  CWndDesignData design;
  design.SetTable(&table);
  design.GenerateInputWindow();
  ExpectObjects(design, 0,
                {
                    {kLabel, CRect(15, 8, 69, 26), "婚否"},
                    {kCombo, CRect(79, 8, 169, 62), "婚否"},
                    {kLabel, CRect(179, 8, 233, 26), "完成"},
                    {CWndCheckbox::GetThisClass(), CRect(243, 8, 333, 26), "完成"},
                    {kLabel, CRect(343, 8, 397, 26), "等级"},
                    {kCombo, CRect(407, 8, 497, 62), "等级"},
                    {kLabel, CRect(507, 8, 561, 26), "类别"},
                    {kCombo, CRect(571, 8, 661, 26), "类别"},
                    // Drop-downs count one line in the row height.
                    {kLabel, CRect(10, 36, 70, 51), "当前记录号"},
                });
  EXPECT_EQ(DynamicDowncast<CWndCheckbox>(design.GetItem(3))->m_caption, U("完成"));
}

TEST_F(Generators, QueryWindowHasConditionsAResultGridAndQueryButtons) {
  m_design.GenerateQueryWindow();
  ExpectObjects(
      m_design, 0,
      {
          {kLabel, CRect(15, 8, 69, 26), "名称"},
          {kEdit, CRect(79, 8, 169, 26), "名称"},
          {kLabel, CRect(179, 8, 233, 26), "数量"},
          {kEdit, CRect(243, 8, 333, 26), "数量"},
          {kLabel, CRect(343, 8, 397, 26), "日期"},
          {kDate, CRect(407, 8, 497, 26), "日期"},
          // Picture, sub-table and binary fields add nothing and take no room;
          // the seventh field is on the second row, which index 4 started.
          {kLabel, CRect(15, 36, 69, 54), "备注"},
          {kEdit, CRect(79, 36, 169, 54), "备注"},
          {CWndDefGrid::GetThisClass(), CRect(15, 64, 560, 264), "this"},
          {kButton, CRect(580, 64, 660, 86), "ConQuery()"},
          {kButton, CRect(580, 96, 660, 118), "ConEmpty()"},
          {kButton, CRect(580, 128, 660, 150), "Cancel()"},
          {kLabel, CRect(580, 160, 660, 270), "数值/日期范围查询方法，请参考帮助系统的“查询->范围查询”。"},
      });
  EXPECT_EQ(m_design.GetObjectCount(), 13);
  // Numbers are compared for equality, texts by containment.
  EXPECT_EQ(m_design.GetItem(1)->GetCompareKind(), kCompareContains);
  EXPECT_EQ(m_design.GetItem(3)->GetCompareKind(), kCompareEqual);
  EXPECT_EQ(m_design.m_kind, CWndDesignData::kQueryWindow);
  EXPECT_EQ(m_design.m_width, 678);
  EXPECT_EQ(m_design.m_height, 338);
  EXPECT_EQ(m_design.FindResultGrid(), m_design.GetItem(8));
}

TEST(GeneratorsWithoutTable, DoNothing) {
  CWndDesignData design;
  design.GenerateInputWindow();
  design.GenerateQueryWindow();
  EXPECT_EQ(design.GetObjectCount(), 0);
  EXPECT_EQ(design.m_width, 300);
  EXPECT_EQ(design.m_kind, CWndDesignData::kInputWindow);
}

}  // namespace
