// How a flow moves: the advance of one step, the submit that follows automatic steps,
// and the start, judgement and cancellation of a flow by its users.

#include "model/database.h"
#include "model/database_columns.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/data/ado_recordset.h"
#include "workflow/model/flow_store.h"

namespace {

constexpr char kConJudge[] = "ConJudge";
constexpr char kManualJudge[] = "ManualJudge";
constexpr char kNotify[] = "Notify";
constexpr char kOther[] = "Other";
constexpr char kErrorStatus[] = "Error";

double Now() { return COleDateTime::GetCurrentTime(); }

// A step waits for a person unless it runs by itself.
bool WaitsForAPerson(const CFlowItem& step) {
  return step.m_stepType.CompareNoCase(kManualJudge) == 0 || step.m_stepType.CompareNoCase(kOther) == 0;
}

// The first condition of `step` that holds on the flow's own row: its position in the
// map's order and its target. FALSE when the flow has no database, table or row (a row
// found by no number, or by another flow's, would judge someone else's data), or when
// no condition holds.
BOOL FirstTrueCondition(const CFlowMachine& flow, const CFlowItem& step, int& position, CString& target) {
  if (step.m_stepType != kConJudge || !flow.m_database) return FALSE;
  COTableDef* table = flow.m_database->FindTable(flow.m_tableName);
  if (!table || !table->OpenRecordset(FALSE)) return FALSE;
  const int row = table->FindRowByMachineId(flow.m_instanceId);
  if (row < 0) return FALSE;
  CFormulaOperation operation;
  int index = 0;
  BOOL found = FALSE;
  step.m_conditions.ForEach([&](const CString& formula, const CString& next) {
    if (!found && IsConditionTrue(table, row, formula)) {
      found = TRUE;
      position = index;
      target = next;
    }
    ++index;
  });
  return found;
}

}  // namespace

BOOL CFlowMachine::Advance(int answer) {
  if (!m_store || m_steps.empty()) return FALSE;
  CFlowItem* step = GetItem(GetItemCount() - 1);
  const bool endStep = step->m_endStep == 1;
  BOOL advanced = FALSE;
  if (step->m_stepType == kConJudge) {
    if (step->m_completionTime != 0) {
      advanced = TRUE;
    } else {
      int position = -1;
      CString target;
      if (FirstTrueCondition(*this, *step, position, target)) {
        step->m_chosenCondition = position;
        step->m_completionTime = Now();
        if (std::unique_ptr<CFlowItem> next = m_store->CloneTemplateStep(m_name, target)) {
          next->m_answer = CFlowItem::kNoAnswer;
          Append(std::move(next));
          advanced = TRUE;
        }
      }
    }
  } else if (step->m_stepType == kManualJudge) {
    if (answer < CFlowItem::kAgree || answer > CFlowItem::kToBeStudied) return FALSE;
    if (step->m_completionTime != 0) {
      advanced = TRUE;
    } else {
      step->m_answer = answer;
      if (answer < static_cast<int>(step->m_answerTargets.size())) {
        step->m_completionTime = Now();
        if (std::unique_ptr<CFlowItem> next =
                m_store->CloneTemplateStep(m_name, step->m_answerTargets[static_cast<std::size_t>(answer)])) {
          Append(std::move(next));
          advanced = TRUE;
        }
      }
    }
  } else if (step->m_stepType == kNotify) {
    if (step->m_completionTime != 0) {
      advanced = TRUE;
    } else {
      step->m_arrivalTime = step->m_completionTime = Now();
      CStringArray people;
      step->ResolveNotifyTargets(people);
      for (const CString& user : people) m_store->AddNotify(m_name, m_instanceId, user);
      advanced = people.empty() ? FALSE : TRUE;
    }
  } else if (step->m_stepType == kOther) {
    if (step->m_completionTime != 0) {
      advanced = TRUE;
    } else if (std::unique_ptr<CFlowMachine> flow = m_store->LoadTemplate(m_name)) {
      if (CFlowItem* next = flow->FindItem(step->m_otherTarget)) {
        step->m_completionTime = Now();
        Append(next->Clone());
        advanced = TRUE;
      }
    }
  }
  // Only a flow that really left its end step leaves the open tasks: a failed advance
  // keeps it listed where someone can act on it.
  if (advanced && endStep) m_store->RemoveTask(m_name, m_instanceId);
  return advanced;
}

BOOL CFlowStore::MarkError(const CString& name, int id) {
  if (std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id)) {
    flow->m_status = kErrorStatus;
    SaveInstance(name, id, flow.get());
  }
  return FALSE;
}

BOOL CFlowStore::Submit(const CString& name, int id, int answer) {
  // Automatic steps run in a loop, each from the instance as the last one saved it; a
  // circle of automatic steps stops at the bound instead of running for ever.
  for (int level = 0; level <= kMaxAutomaticSteps; ++level) {
    std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
    if (!flow || !flow->Advance(level == 0 ? answer : 0) || !SaveInstance(name, id, flow.get())) {
      return level == 0 ? FALSE : MarkError(name, id);
    }
    const CFlowItem* current = flow->CurrentItem();
    if (!current || current->m_completionTime != 0 || WaitsForAPerson(*current)) return TRUE;
  }
  return MarkError(name, id);
}

CFlowStore::StartResult CFlowStore::StartInstance(const CString& flowName, int id, const CString& applicant) {
  std::unique_ptr<CFlowMachine> flow = LoadTemplate(flowName);
  if (!flow || flow->m_tableName.IsEmpty() || flow->GetItemCount() == 0) return StartResult::nothing;
  std::unique_ptr<CFlowMachine> instance = flow->Clone();
  instance->RemoveAllItems();
  instance->m_instanceId = id;
  instance->m_applicantName = applicant;
  std::unique_ptr<CFlowItem> first = flow->GetItem(0)->Clone();
  first->m_arrivalTime = Now();
  const bool automatic = first->m_stepType == kConJudge || first->m_stepType == kNotify;
  instance->Append(std::move(first));
  const CString name = instance->m_name;
  // An instance that is not stored is no flow: nothing may list it.
  if (!SaveInstance(name, id, instance.get())) return StartResult::failed;
  AddTask(name, id);
  const BOOL advanced = automatic ? Submit(name, id, 0) : TRUE;
  AddSubmitted(name, id, applicant);
  return advanced ? StartResult::started : StartResult::notAdvanced;
}

CFlowStore::JudgeResult CFlowStore::Judge(const CString& name, int id, const CString& user) {
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  const CFlowItem* step = flow ? flow->CurrentItem() : nullptr;
  if (!step) return JudgeResult::nothing;
  if (step->m_answer == CFlowItem::kNoAnswer && step->m_stepType.CompareNoCase(kOther) != 0) {
    return JudgeResult::unanswered;
  }
  if (!Submit(flow->m_name, flow->m_instanceId, step->m_answer)) return JudgeResult::failed;
  AddJudged(flow->m_name, flow->m_instanceId, user);
  return JudgeResult::judged;
}

BOOL CFlowStore::CancelNewFlow(const CString& flowName, int id) {
  std::unique_ptr<CFlowMachine> flow = LoadTemplate(flowName);
  if (!flow || flow->m_tableName.IsEmpty() || !IsConnected()) return FALSE;
  COTableDef* table = m_database->FindTable(flow->m_tableName);
  CADODataBase& connection = m_database->m_connection;
  CADORecordset rs(&connection);
  rs.SetShowErrors(TRUE);
  const CString sql = "SELECT * FROM " + connection.QuoteName(table ? table->GetName() : flow->m_tableName) +
                      " WHERE " + connection.QuoteName(kMachineIdColumn) + " = ?";
  if (!rs.OpenQuery(sql, {CVariant::FromLong(id)})) return FALSE;
  try {
    if (rs.IsEOF() || !rs.Delete()) return FALSE;
  } catch (const CDbException&) {
    return FALSE;
  }
  rs.Close();
  if (table) table->LoadRows();
  return TRUE;
}
