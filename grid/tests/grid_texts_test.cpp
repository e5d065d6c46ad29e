// The texts the grid, its cells and the common controls show, word for word: a slip in the
// string table (a lost escape, a changed placeholder) shows here before a user sees it.

#include <gtest/gtest.h>

#include "grid/grid_dialog_text.h"
#include "platform/base/string_table.h"

namespace {

// One string id and the exact text expected for it, in UTF-8.
struct QuotedText {
  UINT id;
  const char* utf8;
};

// Checks the half-open range from begin up to, but not including, end. The expectation does not
// stop the loop, so one run lists every wrong string with its id.
void ExpectTexts(const QuotedText* begin, const QuotedText* end) {
  for (const QuotedText* t = begin; t != end; ++t)
    EXPECT_EQ(LoadResString(t->id).ToUtf8(), t->utf8) << "string " << t->id;
}

TEST(GridTexts, CellMessagesAndMenuItems) {
  // The strings are loaded without formatting, so a placeholder must come back as it stands: 33944
  // has to keep its %s between two pairs of line breaks. Odd details count as well, such as the
  // \n\r order in 33950 and the single \n inside the paper list 34174.
  const QuotedText texts[] = {
      {33943, "输入的数据不能重复。"},
      {33944, "输入值不符合以下条件：\n\n%s\n\n请核对！"},
      {33945, "输入值不是数值型！"},
      {33946, "逻辑字段，只能输入逻辑值。"},
      {33947, "本列已设置了锁定输入后数据选项，已输入的数据不能再修改。"},
      {33948, "不能编辑统计行。"},
      {33949, "不能编辑汇总行。"},
      {33950, "不能编辑本列！\n\r本列的数据由公式(=%s)自动生成。"},
      {33951, "位图图像"},
      {33962, "[%s]已被锁定，不能编辑。"},
      {33963, "分角元十百千万十百千亿十百千万"},
      {33970, "插入图片..."},
      {33971, "插入文件..."},
      {33972, "打开文件..."},
      {33973, "发送邮件..."},
      {33974, "打开网页..."},
      {33975, "备注编辑框..."},
      {34124, "当前表元设置了公式，是否编辑？"},
      {34125, "请输入当前表元的计算公式"},
      {34174,
       "A3 297x420 毫米|A4 210x297 毫米|A5 148x210 毫米|B5 182x257 毫米|8开 26x36.8 厘米|16开 18.4x26 厘米|"
       "32开 13x18.4 厘米|大32开 14x20.3 厘米|普通信封(小)176x110 毫米|普通信封(中)220x110 毫米|"
       "普通信封(大)324x229 毫米|\n大信封 176x110 毫米|自定义"},
      {34219, "请输入条件打印公式:"},
      {34332, "[%s]为必填内容！"},
      {34355, "你无权修改数据！"},
      {61762, "Unable to save grid list"},
      {61763, "Unable to load grid data"},
  };
  ExpectTexts(std::begin(texts), std::end(texts));
}

TEST(GridTexts, CommonControls) {
  const QuotedText texts[] = {
      {34198, "中文ABC"},
      {34208, "今天"},
      {34209, "空白"},
      {34239, "无"},
  };
  ExpectTexts(std::begin(texts), std::end(texts));
}

// The captions of the print-settings pages, the print-range dialog and the preview bar.
TEST(GridTexts, PrintDialogs) {
  // A text is found by dialog and control together. The expected texts keep the & that marks an
  // access key and the inner spaces of labels such as 1612, so stripping or trimming in the lookup
  // would fail here.
  const struct {
    UINT dialog;
    UINT control;  // 0: the caption
    const char* utf8;
  } texts[] = {
      {217, 0, "页面"},
      {217, 1612, "纸  型:"},
      {217, 1082, "&V.纵向"},
      {217, 1083, "&H.横向"},
      {217, 1139, "打印机:"},
      {217, 1095, "&B.下:"},
      {217, 1096, "&L.左:"},
      {217, 1097, "&R.右:"},
      {217, 1094, "&T.上:"},
      {217, 1580, "页眉:"},
      {217, 1581, "页脚:"},
      {217, 1019, "&E.高度:"},
      {217, 1613, "&W.宽度:"},
      {218, 0, "标题"},
      {218, 1018, "标题:"},
      {218, 1573, "左:"},
      {218, 1574, "中:"},
      {218, 1575, "右:"},
      {218, 1569, "标题区高度:"},
      {218, 1079, "距标题底部"},
      {218, 1568, "字体"},
      {218, 1579, "字体"},
      {220, 0, "页眉/页脚"},
      {220, 1572, "字体"},
      {220, 1576, "页眉分割线"},
      {220, 1577, "页脚分割线"},
      {240, 0, "打印范围"},
      {240, 1014, "全部"},
      {240, 1028, "当前记录"},
      {240, 1015, "从"},
      {240, 1530, "数据表显示记录"},
      {240, 1531, "符合条件记录:"},
      {240, 1168, "…"},
      {135, 1555, "横向自动跨页"},
  };
  for (const auto& t : texts) {
    // Control 0 selects the lookup by name, any other value the lookup by number: {217, 0} asks
    // for "caption" of dialog 217, {217, 1612} for control 1612.
    const QString text =
        t.control == 0 ? GridDialogText(t.dialog, "caption") : GridDialogText(t.dialog, t.control);
    EXPECT_EQ(text.toStdString(), t.utf8) << t.dialog << " " << t.control;
  }
  // This text is looked up by name, as the captions are, so it cannot stand in the table of
  // control numbers.
  EXPECT_EQ(GridDialogText(240, "to").toStdString(), "到");
  // The placeholders each page lists, one per line.
  EXPECT_EQ(GridDialogText(218, "placeholders").toStdString(), "%D = 日期\n%T = 时间\n%N = 表名");
  // Page 220 lists the three placeholders of page 218 after two of its own, %P and %S. The line
  // breaks separate entries, with none after the last.
  EXPECT_EQ(GridDialogText(220, "placeholders").toStdString(),
            "%P = 页码\n%S = 总页数\n%D = 日期\n%T = 时间\n%N = 表名");
}

}  // namespace
