// The texts the program shell shows (start-up, main frame, documents, the table tree, kept
// files, groups), as they are to read: the string table's messages and the dialogs' texts.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/app_resources.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_text.h"

namespace {

// Loads each message by its number and compares it byte for byte as UTF-8 with the expected text.
// Placeholders are compared unfilled, so "%d年%d月" must keep both its %d, in that order. Line
// breaks count as well: 34264 has "\r\n" where 34268 has "\n\r", and changing either one fails the
// test.
TEST(AppTexts, EveryMessageReadsAsTheProgramShowsIt) {
  // The comments inside the list name the resource file that the numbers below them belong to. In
  // the file filters each type is a description and a pattern separated by bars, with a double bar
  // at the end: 34143 holds two types, *.odb and *.mdb. Message 129 is one string of seven parts
  // split by "\n", the first of them empty, so a lost line break would shift the parts after it.
  // Long messages are written as adjacent literals, which the language joins without adding
  // anything between them.
  const std::pair<UINT, const char*> texts[] = {
      // resources/strings/app.txt
      {32849, "\n当前行"},
      {33824, "说明窗口"},
      {33825, "工作区"},
      {33826, "记录窗口"},
      {33827, "分组工具条"},
      {33828, "分组窗口"},
      {33829, "图像窗口"},
      {33830, "格中表窗口"},
      {33832, "显示记录数:%d"},
      {33837, "FAQ.txt"},
      {33841, "找不到帮助文件。"},
      {33844, "当前数据表有%d行%d列被隐藏"},
      {34015, "只有管理员才有权进行此操作。"},
      {34120, "%d年%d月"},
      {34123, "当前表元公式=%s"},
      {34142, "记录号:%d"},
      {34143, "青格舟文件(*.odb)|*.odb|Microsoft Access 数据库(*.mdb)|*.mdb||"},
      {34144, "Microsoft Access 数据库(*.mdb)|*.mdb||"},
      {34146, "打开失败！"},
      {34147, "导出失败！"},
      {34155,
       "是否备份数据？建议管理员每天至少备份一次数据。\r\n另外建议管理员每个星期用数据库整理工具整理一次\r\n"
       "数据库，以便提高运行效率和减少文件空间。"},
      {34156, "不能将Access数据库导出为已存在的文件。"},
      {34157, "文件已存在，是否更换文件名称？"},
      {34187, "打开演示文件"},
      {34188,
       "成功导出为Access数据库文件，通过打开文件对话框可打开此文件，并且可在网络环境下，多人共同编辑此文件，"
       "从而实现网络办公。"},
      {34211, "由于上次你没有正常退出，产生了自动存盘文件，现在是否需要打开该文件？"},
      {34218, "格中表/关联表"},
      {34244, "范例.odb"},
      {34249, "找不到计算器！"},
      {34253, "生成或打开文件(%s)失败！"},
      {34254, "收藏夹"},
      {34255, "导出成功！"},
      {34256, "密码修改成功！"},
      {34258, "数据库属性"},
      {34261, "请先保存文件，然后再备份。"},
      {34262, "备份失败！"},
      {34263, "备份"},
      {34264, "备份成功！\r\n备份文件为："},
      {34265, "正在存盘......"},
      {34266, "存盘结束"},
      {34267, "请先存盘后，再发送！"},
      {34268,
       "此文件已被其它应用程序打开，是否以副本方式打开？\n\r说明：如使用网络版青格舟，则多用户可以同时打开同"
       "一个文件，编辑同一个表。"},
      {34269, "正在打开文件......"},
      {34270, "正在进行自动存盘......"},
      {34271, "你无权打开数据表:%s。"},
      {34282, "表[%s]不存在。"},
      {34300, "所有文件(*.*)|*.*||"},
      {34310, "%d年"},
      {34333, "查找/替换"},
      {34342, "是否为新表设置权限？建议！"},
      {34351, "|使用者|时间|动作|"},
      {34356, "当前用户"},
      {61697, "打开文档失败。"},
      // resources/strings/base.txt
      {34122, "宋体"},
      {34251, "不能打开高版本文件。请到主页下载最新版本。"},
      // resources/strings/document.txt
      {34221, "只有管理员才能用青格舟XP打开本系统，其它客户只能用客户端打开本系统。"},
      {34301, "操作失败！"},
      // resources/strings/forms.txt
      {34210, "导航界面不存在！请在青格舟XP里增加导航窗口。"},
      {34220, "属于您的导航窗口不存在，请联络管理员。"},
      {34338, "录入窗口或导航窗口[%s]不存在！"},
      // resources/strings/formula.txt
      {34308, "%d年%d月%d日"},
      // resources/strings/model_storage.txt
      {34299, "你无权插入外部文件。"},
      {34344, "入库"},
      {34345, "出库"},
      {34346, "生成"},
      {34347, "用户%s已经出库此文件！"},
      {34348, "你已出库了此文件！"},
      {34349, "是否真的撤消出库？如撤消出库，本地所作的修改将无效。"},
      {34352, "没有历史记录。"},
      {34353, "请先入库此文件。"},
      {34354, "你没有出库此文件。"},
      // resources/strings/ui.txt
      {57345, "就绪"},
      // resources/strings/users.txt
      {34145, "你无权进行此操作！"},
      {34205, "输入的菜单名称不能与上一级菜单名称相同。"},
      {34274, "真的要删除？"},
      // The document type, the frame's title and the texts with quotation marks or backslashes
      {128, "青格舟XP"},
      {129, "\n文档\n青格舟\n青格舟文件 (*.odb)\n.odb\n青格舟文档\n青格舟文档"},
      {34250, "Admin"},
      {34331, "您无权打开\"%s\"的录入窗口。"},
      {34350, "C:\\My Documents\\青格舟出库文件"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every differing message,
  // each with its number.
  for (const auto& [id, text] : texts) EXPECT_EQ(LoadResString(id).ToUtf8(), std::string(text)) << id;
}

// Checks the dialogs' texts in the same way, but a text is found by its dialog and a key, and the
// key's form decides which DialogText overload is asked.
TEST(AppTexts, EveryDialogTextReadsAsTheProgramShowsIt) {
  struct Text {
    UINT dialog;
    // Either a control's number in decimal digits or the name of a text that has no number here,
    // such as "caption".
    const char* key;
    const char* text;
  };
  const Text texts[] = {
      {130, "caption", "青格舟"},
      {130, "1588", "请输入变量:"},
      {283, "caption", "欢迎使用青格舟"},
      {283, "1286", "新文档"},
      {283, "1288", "打开文档"},
      {283, "1291", "疑难解答"},
      {283, "1293", "帮助系统"},
      {283, "1287", "打开上次编辑的文档"},
      {283, "1289", "打开范例"},
      {283, "list", "打开已有文档:"},
      {283, "1285", "启动时显示欢迎屏幕"},
      {100, "caption", "关于青格舟"},
      {100, "title", "青格舟XP"},
      {100, "version", "版本 V2.9 (2003.7.27)"},
      {355, "caption", "设置自动打开文件"},
      {355, "1136", "…"},
      {286, "caption", "自动存盘"},
      {286, "label", "请输入自动存盘时间(分钟):"},
      {416, "caption", "编辑内部文件"},
      {416, "group", "编辑方式"},
      {416, "1024", "编辑副本"},
      {416, "1025", "出库到本地硬盘后编辑"},
      {417, "caption", "文件入库"},
      {417, "from", "来自:"},
      {417, "1013", "保持出库"},
      {417, "remark", "备注:"},
      {418, "caption", "历史记录"},
      {418, "label", "历史记录:"},
      {418, "1", "关闭"},
  };
  for (const Text& t : texts) {
    const std::string key = t.key;
    // "1286" has no character outside the digits and is taken as a control number; "caption" fails
    // at its first letter and is used as a name. The check for an empty key is needed because
    // find_first_not_of finds nothing in an empty string either, and std::stoul would then throw.
    const bool control = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
    const QString shown =
        control ? DialogText(t.dialog, static_cast<UINT>(std::stoul(key))) : DialogText(t.dialog, t.key);
    // Both parts are printed because a key alone is ambiguous: "caption" occurs in several
    // dialogs.
    EXPECT_EQ(shown.toStdString(), std::string(t.text)) << t.dialog << " " << t.key;
  }
}

}  // namespace
