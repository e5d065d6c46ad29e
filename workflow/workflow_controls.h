#pragma once
// What the flow views and dialogs share: the texts of this library (workflow/res), the
// template list's context menu, the flow form's tool bar, and the people and steps offered in the step
// dialogs.

#include <QString>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/ui/resource_data.h"

class CFlowMachine;
class CODatabase;

// Makes this library's compiled resources available; safe to call again.
void InitWorkflowResources();
// A text of this library's dialogs and views (workflow/res/dialog_text.txt).
QString WorkflowText(UINT dialogId, const char* key);
QString WorkflowText(UINT dialogId, UINT controlId);
// A string-table text as Qt shows it.
QString WorkflowString(UINT stringId);

// Menu 425's pop-up: the template list's context menu.
const MenuData& FlowTemplateMenu();
// Tool bar 422: the flow commands above a flow's form.
const ToolBarData& JudgeToolBar();

// Who may judge or handle a step: "申请者部门负责人", each department followed by
// "负责人", each user; nothing without a database.
CStringArray FlowHandlerChoices(const CODatabase* database);
// The names of the steps of `steps` other than `excluded` (exact), in order; none for null.
CStringArray OtherStepNames(const CFlowMachine* steps, const CString& excluded);
// The names the steps of `steps` lead to (answer, other and condition targets) that no
// step has yet: the steps still to be made, each once, in the order they are first named.
CStringArray StepNamesNotMade(CFlowMachine* steps);
