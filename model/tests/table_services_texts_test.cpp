// The string-table texts of summary rows, print settings, cell display, type changes,
// number words, the export into a new database file and the trigger editor, as the
// program shows them, character for character (one table per string file).

#include "platform/base/tests/expect_texts.h"

TEST(TableServicesTexts, SummaryRowsAndPrintSettings) {  // model_table.txt
  ExpectTexts({
      {33858, "累计值"},
      {33859, "平均值"},
      {33860, "最大值"},
      {33861, "最小值"},
      {33862, "记录个数"},
      {33863, "首值"},
      {33864, "尾值"},
      {33969, "第%P页 共%S页"},
  });
}

TEST(TableServicesTexts, ViewsAndFonts) {  // base.txt
  ExpectTexts({{33892, "原始视图"}, {34122, "宋体"}});
}

TEST(TableServicesTexts, DateDisplay) {  // formula.txt
  ExpectTexts({{34308, "%d年%d月%d日"}, {34309, "%d月%d日"}});
}

TEST(TableServicesTexts, LogicalCharacters) {  // model_rows.txt
  ExpectTexts({{34052, "真男是开1\""}, {34053, "假女否关0"}});
}

TEST(TableServicesTexts, NumberWordsCurrenciesAndDateParts) {  // model.txt
  ExpectTexts({
      {33940, "零"},
      {33996, "元角分整"},
      {33997, "○一二三四五六七八九"},
      {33998, "十百千万亿兆"},
      {33999, "零壹贰叁肆伍陆柒捌玖"},
      {34000, "拾佰仟万亿兆"},
      {59395, "负"},
      {34152, "|无|￥|＄|US＄|\\|￡|"},
      {33872, "年"},
      {33874, "月"},
      {33876, "日"},
  });
}

TEST(TableServicesTexts, ExportIntoANewDatabaseFile) {  // model_storage.txt
  ExpectTexts({
      {33980, "没有发现任何数据表！"},
      {33981, "生成mdb文件失败！"},
      // The refused characters as the user reads them: the backslash that escaped the double
      // quote in the source is no part of the text.
      {34162,
       "数据表名称 %s 不能包含`~!@#$%^&*()-+=|\\{[}]:;\"'<,>.?/"
       "等非字母字符，但可使用下划线字符“_”。请修改数据表名称及与名称有关的公式后再导出。"},
      {34163,
       "数据表 %s 的字段名称 %s 不能包含`!@|\\[];\"',.?/"
       "等非字母字符，但可使用下划线字符“_”。请修改字段名称及与名称有关的公式后再导出。"},
  });
}

TEST(TableServicesTexts, ExportCommand) {  // app.txt
  ExpectTexts({
      {34156, "不能将Access数据库导出为已存在的文件。"},
      {34188,
       "成功导出为Access数据库文件，通过打开文件对话框可打开此文件，并且可在网络环境下，多人共同编辑此文件，"
       "从而实现网络办公。"},
      {34147, "导出失败！"},
  });
}

TEST(TableServicesTexts, TriggerKindsAndResults) {  // tabletools.txt
  ExpectTexts({
      {34315, "|增加|修改|删除|"},
      {34316, "|加添加值|减添加值|等于添加值|最大值|最小值|"},
      {34317, "|加变化值|减变化值|等于变化值|等于新值|最大值|最小值|"},
      {34318, "|减删除值|加删除值|等于删除值|最大值|最小值|"},
      {34319, "|等于添加值|"},
      {34320, "|等于新值|"},
      {34321, "|等于删除值|等于空值|"},
  });
}
