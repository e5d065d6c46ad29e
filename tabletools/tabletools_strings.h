#pragma once
// String-table ids of the design, query and analysis dialogs
// (resources/strings/tabletools.txt, and the texts other components keep).

#include "model/model_strings.h"
#include "platform/base/types.h"
#include "platform/ui/shared_ids.h"

constexpr UINT IDS_DESIGN_TABLE_CAPTION = 33849;    // 设计数据表
constexpr UINT IDS_NEED_ONE_FIELD = 33851;          // 至少要有一个字段。
constexpr UINT IDS_CONFIRM_DESIGN = 33852;          // 表结构的修改是永久性的！... %s
constexpr UINT IDS_COLUMN_FORMULA_PROMPT = 33854;   // 请输入[%s]的计算公式
constexpr UINT IDS_ENTER_TABLE_NAME = 33856;        // 请输入表名。
constexpr UINT IDS_FILTER_PROMPT = 33857;           // 请输入筛选条件:
constexpr UINT IDS_CHECK_ONE_COLUMN = 33865;        // 请至少选中一列。
constexpr UINT IDS_DEFAULT_FORMULA_PROMPT = 33868;  // 请输入默认值公式:
constexpr UINT IDS_DEFAULT_DATA_WRONG = 33869;      // 默认值设置有误！
constexpr UINT IDS_PIVOT_FIELDS_EQUAL = 33877;      // 用到的三个字段不能相同。
constexpr UINT IDS_STRUCTURES_DIFFER = 33879;  // 选择的两个数据表字段结构不一致，不能合并。
constexpr UINT IDS_CHOOSE_ONE_FIELD = 33880;      // 请至少选择一个字段
constexpr UINT IDS_ENTER_NEW_TABLE_NAME = 33881;  // 请输入新表名称
constexpr UINT IDS_JOIN_TABLE_EMPTY = 33882;      // 被连接表不能为空。
constexpr UINT IDS_NO_COMMON_KEY = 33883;         // 两表没有相同的主键，不能进行自然连接。
constexpr UINT IDS_REFRESH_FORMULA_PROMPT = 33885;   // 请输入刷新公式:
constexpr UINT IDS_REFRESH_CONDITION_WRONG = 33886;  // 刷新条件有误！
constexpr UINT IDS_DATE_STYLE_CHINESE = 33887;       // 1999年1月29日
constexpr UINT IDS_LOGIC_TRUE_FALSE = 33888;         // 真/假 (33889 是/否, 33890 开/关, 33891 男/女)
constexpr UINT IDS_CANNOT_EDIT_ORIGINAL_VIEW = 33894;
constexpr UINT IDS_CANNOT_DELETE_ORIGINAL_VIEW = 33895;
constexpr UINT IDS_ENTER_VIEW_NAME = 33896;
constexpr UINT IDS_VIEW_NAME_FORMAT = 33897;      // 视图%d
constexpr UINT IDS_ENTER_CONDITION_NAME = 33907;  // 请输入名称。
constexpr UINT IDS_ENTER_CONDITION = 33908;       // 请输入条件。
constexpr UINT IDS_STAT_FORMULA_PROMPT = 33919;   // 请输入统计公式:
constexpr UINT IDS_CASCADE_TABLE_NAME = 33920;    // 层叠表
constexpr UINT IDS_NO_CASCADE_FIELD = 33921;
constexpr UINT IDS_NEW_TABLE_NAME_EMPTY = 33922;
constexpr UINT IDS_TABLES_NOT_RELATED = 33923;
constexpr UINT IDS_CASCADE_STRUCTURES_DIFFER = 33924;
constexpr UINT IDS_DIRECTORY_NAME_EMPTY = 33938;     // 目录名称不能为空！
constexpr UINT IDS_DESIGN_SUBTABLE_CAPTION = 33961;  // 设计格中表
constexpr UINT IDS_REFRESH_PROMPT = 33978;           // 将[%s]刷新为:
constexpr UINT IDS_NO_COMMON_FIELDS = 34099;
constexpr UINT IDS_CHOOSE_TARGET_TABLE = 34100;
constexpr UINT IDS_CONDITION_FORMULA_PROMPT = 34101;  // 请输入条件公式:
constexpr UINT IDS_ADD_CONDITION_FIRST = 34102;       // 请增加条件。
constexpr UINT IDS_CONDITION_LABEL = 34103;           // 条件%d
constexpr UINT IDS_CHOOSE_CONDITION_TO_DELETE = 34104;
constexpr UINT IDS_NO_FORMAT_SET = 34105;    // 未设置格式
constexpr UINT IDS_FORMAT_SAMPLE = 34106;    // 青格舟XP
constexpr UINT IDS_ENTER_SEPARATOR = 34107;  // 请输入分隔符。
constexpr UINT IDS_DUPLICATE_FIELD = 34128;  // 不能出现同名字段。
constexpr UINT IDS_TABLE_NAME_CHARS = 34150;
constexpr UINT IDS_FIELD_NAME_CHARS = 34153;  // %s: the name
constexpr UINT IDS_FIELD_NAME_ROWINFO = 34158;
constexpr UINT IDS_FIELD_NAME_EMPTY = 34159;
constexpr UINT IDS_TRIGGER_KIND_CHANGE = 34167;    // 修改 (users.txt)
constexpr UINT IDS_FUZZY_MODES = 34172;            // |包含|不包含|
constexpr UINT IDS_FIELD_TYPES = 34173;            // |字符型|...|内部文件|
constexpr UINT IDS_ARITHMETIC_OPERATIONS = 34180;  // |加|减|乘|除|
constexpr UINT IDS_FORMULA_PROMPT = 34183;         // 请输入公式:
constexpr UINT IDS_FIELD_BY_FORMULA = 34184;       // 根据公式返回字段名称
constexpr UINT IDS_TABLE_BY_FORMULA = 34185;       // 根据公式返回表名称
constexpr UINT IDS_SQL_CORRECT = 34193;            // SQL语句正确！
constexpr UINT IDS_TRIGGER_COLUMNS = 34222;
constexpr UINT IDS_TABLE_NAME_EXISTS = 34260;    // %s (app.txt)
constexpr UINT IDS_CONFIRM_DELETE = 34274;       // 真的要删除？ (users.txt)
constexpr UINT IDS_NEW_FIELD_NAME = 34278;       // 列%d (model_table.txt)
constexpr UINT IDS_JOIN_PROMPT = 34281;          // 请选择连接到[%s]的数据表。
constexpr UINT IDS_TABLE_MISSING = 34282;        // 表[%s]不存在。 (app.txt)
constexpr UINT IDS_CANDIDATE_PROMPT = 34289;     // [%s]候选值列表来源:
constexpr UINT IDS_MONTH_DAY = 34309;            // %d月%d日 (formula.txt)
constexpr UINT IDS_TRIGGER_KINDS = 34315;        // |增加|修改|删除|
constexpr UINT IDS_TRIGGER_ADD_NUMBER = 34316;   // to 34321: the result lists
constexpr UINT IDS_TRIGGER_KIND_ADD = 34322;     // 增加
constexpr UINT IDS_TRIGGER_KIND_DELETE = 34323;  // 删除
constexpr UINT IDS_YES_TEXT = 34324;             // 是
constexpr UINT IDS_NO_TEXT = 34325;              // 否
constexpr UINT IDS_TRIGGER_INCOMPLETE = 34326;
constexpr UINT IDS_ALARM_CONDITION = 34329;
constexpr UINT IDS_ALARM_TEXT = 34330;
constexpr UINT IDS_ALARM_PROMPT = 34334;  // 请输入报警条件:
constexpr UINT IDS_PASSIVE_TABLE_MISSING = 34335;
constexpr UINT IDS_CUSTOM_SORT_PROMPT = 34035;  // 请输入[%s]的排序列表：
// Texts of our own.
constexpr UINT IDS_NAME_HIDDEN_PREFIX = 40502;  // %s: a name beginning with "osys"
constexpr UINT IDS_VIEW_NAME_EXISTS = 40503;    // %s
constexpr UINT IDS_FOLDER_NAME_EXISTS = 40323;  // %s (app.txt)
constexpr UINT IDS_PICTURE_NOT_LOADED = 40506;  // %s: the file

// The dialogs that show a grid.
constexpr UINT IDS_TEXT_FILE_FILTER = 33884;        // 文本文件(*.txt)|*.txt|CSV文件(*.csv)|*.csv||
constexpr UINT IDS_NO_QUERY_RESULT = 33933;         // 查询结果不存在。
constexpr UINT IDS_NO_INSERT_RIGHT = 33866;         // 你无权插入记录。
constexpr UINT IDS_NO_DELETE_RIGHT = 33867;         // 你无权删除记录。 (forms.txt)
constexpr UINT IDS_LEAVE_PREVIEW_FIRST = 33926;     // 请先退出打印预览。
constexpr UINT IDS_NO_QUERY_TO_PRINT = 33927;       // 没有查询结果。
constexpr UINT IDS_QUERY_CONDITION_PROMPT = 33928;  // 请输入查询条件:
constexpr UINT IDS_CHOOSE_QUERY_TABLE = 33929;      // 请指定查询表。
constexpr UINT IDS_QUERY_NOTHING_FOUND = 33930;     // 找不到符合条件的记录。 (forms.txt)
constexpr UINT IDS_QUERY_MATCH_COUNT = 33931;       // 符合条件记录数:%d
constexpr UINT IDS_NO_ROW_CHOSEN = 33932;           // 没有选中行。
constexpr UINT IDS_QUERY_NO_DATABASE = 33934;       // 数据库不存在，不能保存查询结果。
constexpr UINT IDS_QUERY_SAVE_FAILED = 33935;       // 保存失败！
constexpr UINT IDS_QUERY_SUFFIX = 33936;            // 查询
constexpr UINT IDS_QUERY_SAVED = 33937;             // 已将查询结果保存为数据表(%s)。
constexpr UINT IDS_NEW_TABLE_NUMBERED = 34002;      // 数据表%d
constexpr UINT IDS_CHOOSE_STAT_ITEM = 34133;        // 请选择统计项目
constexpr UINT IDS_NO_ROW_STAT_ITEM = 34134;        // 行统计项目不存在。
constexpr UINT IDS_NO_COLUMN_STAT_ITEM = 34135;     // 列统计项目不存在。
constexpr UINT IDS_STAT_COLUMN_NAME = 34138;        // 名称 (34139 类型, 34140 汇总字段, 34141 条件)
constexpr UINT IDS_FILE_READ_WRITE_ERROR = 40314;   // 读写文件“%s”时出错。 (base.txt)
constexpr UINT IDS_GRID_LOAD_FAILED = 61763;        // Unable to load grid data (grid.txt)
constexpr UINT IDS_ODBC_CONNECT_FAILED = 40561;     // %s: what failed (odbc_import.h)
constexpr UINT IDS_ODBC_READ_FAILED = 40562;        // %s: what failed (odbc_import.h)
constexpr UINT IDS_IMPORTING = 40571;               // 正在导入......
constexpr UINT IDS_DESIGN_RUNNING = 40681;          // 正在修改表结构......
constexpr UINT IDS_STATISTICS_RUNNING = 40863;      // 正在统计......
constexpr UINT IDS_CHARACTERS_REPLACED = 61790;     // %d characters, %d the first one's line
constexpr UINT IDS_RELATION_TABLE1 = 33916;         // 表1
constexpr UINT IDS_RELATION_TABLE2 = 33917;         // 表2
constexpr UINT IDS_RELATION_FIELD = 33918;          // 关联列
constexpr UINT IDS_RELATION_CASCADE = 34194;        // 关联删除

// Find and replace.
constexpr UINT IDS_FIND_NOT_FOUND = 33845;          // 查找完成，没有找到指定内容。
constexpr UINT IDS_NO_REPLACE_RIGHT = 33846;        // 你无权进行替换操作。
constexpr UINT IDS_FIND_CONDITION_PROMPT = 33847;   // 请输入查找条件:
constexpr UINT IDS_REPLACE_FORMULA_PROMPT = 33848;  // 请输入替换公式:
constexpr UINT IDS_FIND_KINDS = 34178;              // |包含|不包含|等于|...|拼音首字符|
constexpr UINT IDS_FIND_EQUAL = 34181;              // 等于
