/*
 * Supplies the flow views with their texts, menu and tool bar from the library's compiled
 * resources, and with the names offered as handlers and steps. Texts, menu and tool bar are read
 * on first use and kept for the life of the program; each route registers the resources before
 * reading. The name lists are computed anew on each call, as document and template change.
 */
#include "workflow/workflow_controls.h"

#include <QFile>
#include <algorithm>
#include <cassert>

#include "model/database.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/ui/dialog_text.h"
#include "platform/ui/qt_text.h"
#include "workflow/model/flow_machine.h"
#include "workflow/workflow_ids.h"

// Must stay outside any namespace, as Q_INIT_RESOURCE requires. It is needed when the library is
// linked statically, where the resources would not register themselves.
void InitWorkflowResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(workflow);
}

namespace {

const CDialogTextTable& Texts() {
  static const CDialogTextTable texts(QStringLiteral(":/workflow/dialog_text.txt"), InitWorkflowResources);
  return texts;
}

}  // namespace

QString WorkflowText(UINT dialogId, const char* key) { return Texts().Get(dialogId, key); }

QString WorkflowText(UINT dialogId, UINT controlId) { return Texts().Get(dialogId, controlId); }

QString WorkflowString(UINT stringId) { return ToQString(LoadResString(stringId)); }

namespace {

// A resource text of this library; empty when it is missing.
std::string ReadResource(const char* name) {
  InitWorkflowResources();
  QFile file(QStringLiteral(":/workflow/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

const MenuData& FlowTemplateMenu() {
  static const MenuData items = [] {
    MenuData data;
    std::string error;
    // The assert reports bad data in debug builds; with NDEBUG the caller gets an empty menu
    // instead. Just the first pop-up in the resource is used.
    bool ok = ParseMenuData(ReadResource("menu_425.txt"), data, error);
    assert(ok && !data.empty() && "menu 425 missing or malformed");
    return ok && !data.empty() ? data.front().items : MenuData();
  }();
  return items;
}

const ToolBarData& JudgeToolBar() {
  static const ToolBarData data = [] {
    ToolBarData bar;
    std::string error;
    bool ok = ParseToolBarData(ReadResource("toolbar_422.txt"), bar, error);
    assert(ok && !bar.empty() && "tool bar 422 missing or malformed");
    return ok ? bar : ToolBarData();
  }();
  return data;
}

CStringArray FlowHandlerChoices(const CODatabase* database) {
  CStringArray out;
  if (database == nullptr) return out;
  out.push_back(LoadResString(IDS_APPLICANT_HEAD));
  const CString suffix = LoadResString(IDS_HEAD_SUFFIX);
  for (const auto& department : database->m_departments) out.push_back(department->m_name + suffix);
  for (const auto& user : database->m_users) out.push_back(user->m_name);
  return out;
}

CStringArray StepNamesNotMade(CFlowMachine* steps) {
  CStringArray out;
  if (steps == nullptr) return out;
  // Found as the flow finds the step it goes to.
  auto add = [&](const CString& target) {
    // Skips empty targets, steps that exist and names already listed. If two answers lead to
    // "tell" and no such step exists, "tell" is returned once.
    if (target.IsEmpty() || steps->FindItem(target) != nullptr ||
        std::find(out.begin(), out.end(), target) != out.end())
      return;
    out.push_back(target);
  };
  // Answers come first, then the other target, then the conditions, which fixes the order of the
  // result.
  for (int i = 0; i < steps->GetItemCount(); ++i) {
    const CFlowItem* step = steps->GetItem(i);
    for (const CString& target : step->m_answerTargets) add(target);
    add(step->m_otherTarget);
    step->m_conditions.ForEach([&](const CString&, const CString& target) { add(target); });
  }
  return out;
}

CStringArray OtherStepNames(const CFlowMachine* steps, const CString& excluded) {
  CStringArray out;
  if (steps == nullptr) return out;
  for (int i = 0; i < steps->GetItemCount(); ++i) {
    CString name = steps->GetItemName(i);
    if (name != excluded) out.push_back(name);
  }
  return out;
}
