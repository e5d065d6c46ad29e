// The texts the table model, its storage and the login to a system show or store, those
// of the users' and rights' administration, of the flows and of the compact tool, as the
// string table holds them, character for character (placeholders and separators too).

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/string_table.h"

namespace table_model_texts {
namespace {

// Compares the texts the program loads by number with the copies written here. The list pairs each
// number with its text, and the single test looks up one number after another in StringTable and
// compares the result with the literal, converted from UTF-8. A text changed in the string table
// must therefore be changed here as well, and the compiler has to keep these narrow literals in
// UTF-8.
struct Text {
  UINT id;
  const char* utf8;
};

struct StringFile {
  const char* name;
  std::vector<Text> texts;
};

// Only the numbers listed are checked, so a new text needs an entry here to be covered. The pieces
// of the long text 40406 are joined by the compiler with nothing between them: where they are
// split means nothing, and only the written \n breaks a line.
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
      {34371, "请选择登陆系统。"},
      {33913, "名称或密码有误！"},
      {33914, "旧密码有误！"},
      {33915, "新密码与验证密码不一致！"},
      {34256, "密码修改成功！"},
      {34015, "只有管理员才有权进行此操作。"}}},
    {"document.txt", {{34221, "只有管理员才能用青格舟XP打开本系统，其它客户只能用客户端打开本系统。"}}},
    {"users.txt",
     {{34339, "|姓名|职位|部门|直接上司|导航窗口|"},
      {33900, "不能删除管理员。"},
      {34274, "真的要删除？"},
      {34337, "请选择！"},
      {34340, "|名称|负责人|导航窗口|"},
      {34341, "|用户|视图名称|"},
      {34145, "你无权进行此操作！"},
      {34167, "修改"},
      {34168, "只读"},
      {34169, "隐藏"},
      {34257, "只有管理员才可以进行权限设置。"},
      {34201, "角色菜单"},
      {34205, "输入的菜单名称不能与上一级菜单名称相同。"}}},
    {"workflow.txt",
     {{34370, "申请者部门负责人"},
      {34360, "负责人"},
      {34366, "是否要生成新的流程？"},
      {34359, "请选择流程。"},
      {34357, "流程名称(%s)已存在。"},
      {34369, "是否提交到下一流程？"},
      {34367, "|同意|不同意|有待研究|"},
      {57613, "未审批"},
      {34361, "条件|满足条件流向步骤"},
      {34358, "请输入流程名称。"},
      {34368, "申请者"},
      {34365, "流程没有关联表。"},
      {34362, "请选择步骤类型。"},
      {34363, "请输入流向步骤："},
      {34364, "请填写完整。"},
      // The system's own numbers for texts quoted without one.
      {40702, "|流程名称|步骤名称|发起人|发起时间|"},
      {40703, "|流程名称|发起人|发起时间|"},
      {40704, "|处理人|批复|时间|意见|"},
      {40705, "请先审批再提交。"},
      {40706, "提交完毕！"}}},
    {"compact.txt",
     {{101, "关于 Sorvent(&A)..."},
      {40401, "数据库整理工具"},
      {40402, "整理"},
      {40403, "数据库[&D]"},
      {40404, "浏览..."},
      {40405, "口令[&P]:"},
      {40406,
       "    "
       "重新分配数据库在磁盘上保存的位置，以尽量减少碎片。压缩数据库通常可减少数据库的大小，并提高其使用性能"
       "。"
       "同时，如果需要修复一个受损数据库。例如，如果正在使用数据库时突然掉电，或计算机硬件发生问题时，数据库"
       "可能会受损。\n"
       "    选择你要整理的数据库(此数据库必须处于关闭状态，也即未被打开使用，否则系统不进行整理操作)，"
       "然后单击“开始”按钮即可。必要时，须输入口令。"},
      {40407, "关于 Sorvent"},
      {40408, "Sorvent 1.0 版"},
      {40409, "请输入数据库文件名称。"},
      {40410, "整理失败！"},
      {40411, "第一步：成功将文件\"%s\"备份为\"%s\"。"},
      {40412, "第二步：整理成功！"},
      {40413, "%s_%d_%d_%d %d_%d备份.mdb"}}},
};

TEST(TableModelTexts, EveryTextStandsAsQuoted) {
  for (const StringFile& file : kFiles) {
    for (const Text& text : file.texts) {
      const CString* loaded = StringTable::Find(text.id);
      // This has to be an ASSERT, since the next line dereferences the pointer. A missing number
      // thus ends the test at once, whereas a differing text is reported and the loop goes on.
      ASSERT_NE(loaded, nullptr) << file.name << ": " << text.id << " is missing";
      EXPECT_EQ(*loaded, CString::FromUtf8(text.utf8)) << file.name << ": " << text.id;
    }
  }
}

}  // namespace
}  // namespace table_model_texts
