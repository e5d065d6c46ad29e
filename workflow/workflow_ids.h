#pragma once
// The ids of the flow views and dialogs: templates, commands and the string-table texts
// they show.

#include "platform/base/types.h"
#include "platform/ui/shared_ids.h"

// ---- dialogs --------------------------------------------------------------------------
constexpr UINT IDD_FLOW_DESIGN = 428;
constexpr UINT IDD_FLOW_STEP = 429;
constexpr UINT IDD_CONDITION_FLOW = 432;
constexpr UINT IDD_JUDGE_OPINION = 433;

// ---- menus and tool bars --------------------------------------------------------------
constexpr UINT IDR_FLOW_TEMPLATE_MENU = 425;  // the template list's context menu
constexpr UINT IDR_JUDGE_BAR = 422;           // the flow commands above a flow's form

// ---- commands -------------------------------------------------------------------------
constexpr UINT ID_FLOW_DESIGN = 33470;
constexpr UINT ID_FLOW_RIGHTS = 33469;
constexpr UINT ID_FLOW_DELETE = 33595;
constexpr UINT ID_FLOW_NEW = 33598;
constexpr UINT ID_FLOW_RENAME = 33599;
// The flow form's commands (tool bar 422).
constexpr UINT ID_FLOW_AGREE = 33553;
constexpr UINT ID_FLOW_DISAGREE = 33554;
constexpr UINT ID_FLOW_TO_STUDY = 33555;
constexpr UINT ID_FLOW_OPINION = 33463;
constexpr UINT ID_FLOW_SAVE = 33556;
constexpr UINT ID_FLOW_SUBMIT = 33557;
constexpr UINT ID_FLOW_CANCEL_NEW = 33421;
constexpr UINT ID_FLOW_PROGRESS = 33471;  // offered outside new flows; does nothing
// The document's flow commands: the template list and the four lists of flows.
constexpr UINT ID_FLOW_TEMPLATES = 33490;
constexpr UINT ID_FLOW_AWAITING = 33510;
constexpr UINT ID_FLOW_NOTIFIED = 33472;
constexpr UINT ID_FLOW_SUBMITTED = 33479;
constexpr UINT ID_FLOW_JUDGED = 33538;

// ---- strings --------------------------------------------------------------------------
constexpr UINT IDS_DELETE_QUESTION = 34274;     // "真的要删除？"
constexpr UINT IDS_FLOW_EXISTS = 34357;         // "流程名称(%s)已存在。"
constexpr UINT IDS_ENTER_FLOW_NAME = 34358;     // "请输入流程名称。"
constexpr UINT IDS_CHOOSE_FLOW = 34359;         // "请选择流程。"
constexpr UINT IDS_HEAD_SUFFIX = 34360;         // "负责人"
constexpr UINT IDS_CONDITION_TITLES = 34361;    // "条件|满足条件流向步骤"
constexpr UINT IDS_CHOOSE_STEP_TYPE = 34362;    // "请选择步骤类型。"
constexpr UINT IDS_ENTER_TARGET = 34363;        // "请输入流向步骤："
constexpr UINT IDS_FILL_IN_ALL = 34364;         // "请填写完整。"
constexpr UINT IDS_NO_FLOW_TABLE = 34365;       // "流程没有关联表。"
constexpr UINT IDS_NEW_FLOW_QUESTION = 34366;   // "是否要生成新的流程？"
constexpr UINT IDS_APPLICANT = 34368;           // "申请者"
constexpr UINT IDS_APPLICANT_HEAD = 34370;      // "申请者部门负责人"
constexpr UINT IDS_SUBMIT_QUESTION = 34369;     // "是否提交到下一流程？"
constexpr UINT IDS_FLOW_NAME_TOO_LONG = 40701;  // "流程名称不能超过%d个字。"
constexpr UINT IDS_AWAITING_TITLES = 40702;     // "|流程名称|步骤名称|发起人|发起时间|"
constexpr UINT IDS_LIST_TITLES = 40703;         // "|流程名称|发起人|发起时间|"
constexpr UINT IDS_STATE_TITLES = 40704;        // "|处理人|批复|时间|意见|"
constexpr UINT IDS_JUDGE_FIRST = 40705;         // "请先审批再提交。"
constexpr UINT IDS_SUBMITTED = 40706;           // "提交完毕！"
constexpr UINT IDS_NO_ADD_RIGHT = 34075;        // "你没有权限增加记录。"
constexpr UINT IDS_NO_MODIFY = 34355;           // "你无权修改数据！"
constexpr UINT IDS_START_STOPPED = 40707;       // "流程已提交，但第一步未能自动完成：%s"
constexpr UINT IDS_NO_CONDITION = 40708;        // "没有成立的条件。"
constexpr UINT IDS_NO_SUCH_STEP = 40709;        // "流程模板中没有步骤“%s”。"
constexpr UINT IDS_NOBODY_TO_NOTIFY = 40710;    // "通知步骤没有可通知的人。"
constexpr UINT IDS_UNKNOWN_STEP_TYPE = 40711;   // "步骤类型无法识别。"
constexpr UINT IDS_ENDLESS_STEPS = 40712;       // "自动步骤首尾相连，已停止。"
constexpr UINT IDS_FLOW_NOT_STORED = 40713;     // "流程未能保存。"
constexpr UINT IDS_FLOWS_NEED_DATABASE = 40714; // "工作流只能用于数据库文档。..."
constexpr UINT IDS_LIST_NAMES = 40715;          // "|待审公文|公文通知|已提公文|已审公文|"
constexpr UINT IDS_TEMPLATES_CAPTION = 40716;   // "新建公文"
constexpr UINT IDS_NO_FLOW_WINDOW = 40717;      // "流程关联的数据表“%s”没有录入窗口，..."
constexpr UINT IDS_NEW_FLOW_WITHOUT_ROW = 40718;  // "新流程没有可填写的记录，不能提交。"
constexpr UINT IDS_NOT_JUDGE = 40730;  // "此流程已不在等你审批的步骤上，未作任何更改。"
constexpr UINT IDS_NEW_FLOW_UNSUBMITTED = 40731;  // "新流程尚未提交，所填的内容将不保留。是否现在提交审批？"
