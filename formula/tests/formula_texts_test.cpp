// The texts the formula engine, its built-ins and its dialogs show, as they are to read.
// The bracket and date messages of the parser are checked with the framework's texts
// (platform/base/tests/misc_test.cpp).

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/base/string_table.h"

namespace {

TEST(FormulaTexts, EveryMessageReadsAsTheProgramShowsIt) {
  const std::pair<UINT, const char*> texts[] = {
      // resources/strings/formula.txt
      {59394, "公式有误！"},
      {59400, "语法错误: %d"},
      {34127, "错误：出现循环引用变量:%s 或%s。"},
      {33941, "请输入%s："},
      // resources/strings/formula_builtins.txt
      {34118, "If函数里的参数数目不为2！"},
      {34119, "If函数里的参数数目不为3！"},
      {34186, "公式填充操作失败！"},
      // Chinese dates and numerals (resources/strings/model.txt)
      {33940, "零"},
      {33997, "○一二三四五六七八九"},
      {33999, "零壹贰叁肆伍陆柒捌玖"},
      {34000, "拾佰仟万亿兆"},
      // Prompts callers give the formula builder (resources/strings/tabletools.txt)
      {33847, "请输入查找条件:"},
      {33848, "请输入替换公式:"},
  };
  for (const auto& [id, text] : texts) EXPECT_EQ(LoadResString(id).ToUtf8(), std::string(text)) << id;
}

}  // namespace
