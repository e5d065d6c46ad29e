// How a flow moves: the advance of one step, the submit that follows automatic steps,
// and the start, judgement and cancellation of a flow by its users.

#include "model/database.h"
#include "model/database_columns.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_transaction.h"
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

// TRUE when some answer of a "ManualJudge" step leads to a step.
bool HasAnySuccessor(const CFlowItem& step) {
  for (const CString& target : step.m_answerTargets) {
    if (!target.IsEmpty()) return true;
  }
  return false;
}

}  // namespace

BOOL CFlowMachine::Advance(int answer) {
  m_failure = Failure::kNone;
  m_failedStep.Empty();
  if (!m_store || m_steps.empty()) return FALSE;
  CFlowItem* step = GetItem(GetItemCount() - 1);
  const bool endStep = step->m_endStep == 1;
  // The step that follows `target`, appended; a missing one fails the advance.
  auto appendStep = [this](const CString& target) {
    if (std::unique_ptr<CFlowItem> next = m_store->CloneTemplateStep(m_name, target)) {
      Append(std::move(next));
      return true;
    }
    m_failure = Failure::kNoStep;
    m_failedStep = target;
    return false;
  };
  BOOL advanced = FALSE;
  if (step->m_completionTime != 0 &&
      (step->m_stepType == kConJudge || step->m_stepType == kManualJudge || step->m_stepType == kNotify ||
       step->m_stepType == kOther)) {
    advanced = TRUE;
  } else if (step->m_stepType == kConJudge) {
    int position = -1;
    CString target;
    if (!FirstTrueCondition(*this, *step, position, target)) {
      m_failure = Failure::kNoCondition;
    } else {
      step->m_chosenCondition = position;
      step->m_completionTime = Now();
      advanced = appendStep(target) ? TRUE : FALSE;
      if (advanced) CurrentItem()->m_answer = CFlowItem::kNoAnswer;
    }
  } else if (step->m_stepType == kManualJudge) {
    if (answer < CFlowItem::kAgree || answer > CFlowItem::kToBeStudied) {
      m_failure = Failure::kNoAnswer;
      return FALSE;
    }
    step->m_answer = answer;
    const auto index = static_cast<std::size_t>(answer);
    const CString target = index < step->m_answerTargets.size() ? step->m_answerTargets[index] : CString();
    if (endStep && !HasAnySuccessor(*step)) {
      // The last judgement of a flow: nothing follows it, and the flow is done.
      step->m_completionTime = Now();
      advanced = TRUE;
    } else if (index < step->m_answerTargets.size()) {
      step->m_completionTime = Now();
      advanced = appendStep(target) ? TRUE : FALSE;
    } else {
      m_failure = Failure::kNoStep;
    }
  } else if (step->m_stepType == kNotify) {
    step->m_arrivalTime = step->m_completionTime = Now();
    CStringArray people;
    step->ResolveNotifyTargets(people);
    for (const CString& user : people) m_store->AddNotify(m_name, m_instanceId, user);
    advanced = people.empty() ? FALSE : TRUE;
    if (!advanced) m_failure = Failure::kNobodyToNotify;
  } else if (step->m_stepType == kOther) {
    if (step->m_otherTarget.IsEmpty() && endStep) {
      step->m_completionTime = Now();
      advanced = TRUE;
    } else {
      step->m_completionTime = Now();
      advanced = appendStep(step->m_otherTarget) ? TRUE : FALSE;
    }
  } else {
    m_failure = Failure::kUnknownType;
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

CDbConnection* CFlowStore::Connection() const {
  return m_database ? m_database->m_connection.GetActiveConnection().get() : nullptr;
}

BOOL CFlowStore::Submit(const CString& name, int id, int answer) {
  m_lastFailure = CFlowMachine::Failure::kNone;
  m_lastFailedStep.Empty();
  if (!IsConnected()) return FALSE;
  // Automatic steps run in a loop, each from the instance as the last one saved it; a
  // circle of automatic steps stops at the bound instead of running for ever. Each
  // step's advance and save are one transaction: a step that cannot be saved leaves
  // the flow, its task and its notifications as they were.
  for (int level = 0; level <= kMaxAutomaticSteps; ++level) {
    CDbTransaction transaction(Connection());
    std::unique_ptr<CFlowMachine> flow = transaction.Started() ? LoadInstance(name, id) : nullptr;
    const BOOL advanced = flow && flow->Advance(level == 0 ? answer : 0);
    if (!advanced || !SaveInstance(name, id, flow.get()) || !transaction.Commit()) {
      m_lastFailure = flow && !advanced ? flow->m_failure : CFlowMachine::Failure::kNotStored;
      if (flow && !advanced) m_lastFailedStep = flow->m_failedStep;
      transaction.Rollback();
      return level == 0 ? FALSE : MarkError(name, id);
    }
    const CFlowItem* current = flow->CurrentItem();
    if (!current || current->m_completionTime != 0 || WaitsForAPerson(*current)) return TRUE;
  }
  m_lastFailure = CFlowMachine::Failure::kEndless;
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
  m_lastFailure = CFlowMachine::Failure::kNone;
  m_lastFailedStep.Empty();
  {
    // The instance, its task and the applicant's entry are stored together or not at
    // all: an instance nobody lists is lost, a listed one without its instance is noise.
    CDbTransaction transaction(Connection());
    if (!transaction.Started() || !SaveInstance(name, id, instance.get()) || !AddTask(name, id) ||
        !AddSubmitted(name, id, applicant) || !transaction.Commit()) {
      m_lastFailure = CFlowMachine::Failure::kNotStored;
      return StartResult::failed;
    }
  }
  const BOOL advanced = automatic ? Submit(name, id, 0) : TRUE;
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
  BOOL deleted = FALSE;
  {
    // A flow submitted once (its first automatic step failed) goes with its row: its
    // instance, task and list entries would otherwise point at a row that is gone.
    CDbTransaction transaction(Connection());
    if (!transaction.Started() || !DeleteInstanceRows(flow->m_name, id)) return FALSE;
    CADORecordset rs(&connection);
    rs.SetShowErrors(TRUE);
    const CString sql = "SELECT * FROM " + connection.QuoteName(table ? table->GetName() : flow->m_tableName) +
                        " WHERE " + connection.QuoteName(kMachineIdColumn) + " = ?";
    if (!rs.OpenQuery(sql, {CVariant::FromLong(id)})) return FALSE;
    try {
      deleted = !rs.IsEOF() && rs.Delete();
    } catch (const CDbException&) {
      deleted = FALSE;
    }
    rs.Close();
    if (!deleted || !transaction.Commit()) deleted = FALSE;
  }
  if (table) table->LoadRows();
  return deleted;
}