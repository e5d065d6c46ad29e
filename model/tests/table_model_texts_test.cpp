// The texts the table model, its storage and the login to a system show or store, as the
// string table holds them, character for character (placeholders and separators too).

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/string_table.h"

namespace {

struct Text {
  UINT id;
  const char* utf8;
};

struct StringFile {
  const char* name;
  std::vector<Text> texts;
};

const StringFile kFiles[] = {
    {"base.txt",
     {{34250, "Admin"}, {33892, "原始视图"}, {33871, "总计"}, {33870, "小计"}, {33842, "录入窗口"}}},
    {"model.txt", {{33872, "年"}, {33874, "月"}}},
    {"model_table.txt", {{34278, "列%d"}}},
    {"tabletools.txt", {{34173, "|字符型|数值型|日期型|逻辑型|图片型|备注型|外部文件|格中表|内部文件|"}}},
    {"tabletools_ops.txt", {{33968, "%s第%d%s"}, {33967, "天"}, {33875, "周"}, {33873, "季"}}},
    {"grid.txt", {{34332, "[%s]为必填内容！"}}},
    {"document.txt", {{34301, "操作失败！"}}},
    {"app.txt",
     {{33855, "请输入名称。"},
      {34143, "青格舟文件(*.odb)|*.odb|Microsoft Access 数据库(*.mdb)|*.mdb||"},
      {34144, "Microsoft Access 数据库(*.mdb)|*.mdb||"},
      {34371, "请选择登陆系统。"}}},
};

TEST(TableModelTexts, EveryTextStandsAsQuoted) {
  for (const StringFile& file : kFiles) {
    for (const Text& text : file.texts) {
      const CString* loaded = StringTable::Find(text.id);
      ASSERT_NE(loaded, nullptr) << file.name << ": " << text.id << " is missing";
      EXPECT_EQ(*loaded, CString::FromUtf8(text.utf8)) << file.name << ": " << text.id;
    }
  }
}

}  // namespace
