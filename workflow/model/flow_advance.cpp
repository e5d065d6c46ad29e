// How a flow moves: the advance of one step, the submit that follows automatic steps,
// and the start, judgement and cancellation of a flow by its users.

#include "model/database.h"
#include "model/database_columns.h"
#include "model/definitions.h"
#include "model/formula_hook.h"
#include "model/read_scope.h"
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
  const int row = table->FindFlowRow(flow.m_name, flow.m_instanceId);
  if (row < 0) return FALSE;
  // The conditions are the flow's own: who advances it does not choose its way; they read
  // with no more than their author may, whoever advances it.
  const CDefinitionRun run(flow.m_database, Definition::kFlowCondition, step.m_author);
  if (!run.Allowed()) return FALSE;
  // A row its author may not see is none his conditions judge.
  if (BoundingAuthor(flow.m_database) != nullptr) {
    table->UpdateBarredRows();
    if (table->IsRowBarred(row)) return FALSE;
  }
  CReadAsTable scope(table, TableRead::kFlowCondition);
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
    if (endStep && target.IsEmpty()) {
      // An answer of the end step that leads to no step finishes the flow, whatever its
      // other answers lead to (a refusal usually goes back to an earlier step).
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
    if (people.empty()) {
      m_failure = Failure::kNobodyToNotify;
      return FALSE;
    }
    // A notification the database refuses fails the step, which the store then undoes
    // whole: completed with someone left out, the step would never run again and that
    // person would never hear of the flow.
    for (const CString& user : people) {
      if (!m_store->AddNotify(m_name, m_instanceId, user)) {
        m_failure = Failure::kNotStored;
        return FALSE;
      }
    }
    advanced = TRUE;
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
  if (!advanced) return FALSE;
  // The open tasks are where a person finds the flow: one that now waits for a person
  // stays listed, also when an answer of the end step sent it back to an earlier step.
  // Otherwise a flow that really left its end step leaves them (a failed advance keeps
  // it listed where someone can act on it). A list the database refuses to change fails
  // the step like any other refused write: finished yet listed, the flow would wait in
  // someone's in-box for ever.
  const CFlowItem* current = CurrentItem();
  const bool stored = current->m_completionTime == 0 && WaitsForAPerson(*current)
                          ? m_store->AddTask(m_name, m_instanceId)
                          : !endStep || m_store->CloseTask(m_name, m_instanceId);
  if (!stored) {
    m_failure = Failure::kNotStored;
    return FALSE;
  }
  return TRUE;
}

BOOL CFlowStore::MarkError(const CString& name, int id, CDbTransaction& transaction) {
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  if (flow) flow->m_status = kErrorStatus;
  if (!flow || !SaveInstance(name, id, flow.get()) || !transaction.Commit()) {
    // Unmarked, the steps before would stand as a flow that still runs: none of it stays.
    m_lastFailure = CFlowMachine::Failure::kNotStored;
    m_lastFailedStep.Empty();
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
  // The submit is one transaction: a write the database refuses at any step (the
  // instance, a task, a notification), or its commit, leaves the flow, its task and
  // every list as they were before it, so nothing is half done and the user can submit
  // again. An automatic step that cannot advance by the flow's own rules is no refusal:
  // the steps before it stay, and the flow is marked "Error" where it stopped.
  CDbTransaction transaction(Connection());
  if (!transaction.Started()) {
    m_lastFailure = CFlowMachine::Failure::kNotStored;
    return FALSE;
  }
  // Automatic steps run in a loop, each from the instance as the last one saved it; a
  // circle of automatic steps stops at the bound instead of running for ever.
  for (int level = 0; level <= kMaxAutomaticSteps; ++level) {
    std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
    const BOOL advanced = flow && flow->Advance(level == 0 ? answer : 0);
    if (!advanced || !SaveInstance(name, id, flow.get())) {
      m_lastFailure = flow && !advanced ? flow->m_failure : CFlowMachine::Failure::kNotStored;
      if (flow && !advanced) m_lastFailedStep = flow->m_failedStep;
      if (level == 0 || m_lastFailure == CFlowMachine::Failure::kNotStored) return FALSE;
      return MarkError(name, id, transaction);
    }
    const CFlowItem* current = flow->CurrentItem();
    if (!current || current->m_completionTime != 0 || WaitsForAPerson(*current)) {
      if (transaction.Commit()) return TRUE;
      m_lastFailure = CFlowMachine::Failure::kNotStored;
      return FALSE;
    }
  }
  m_lastFailure = CFlowMachine::Failure::kEndless;
  return MarkError(name, id, transaction);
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
  if (!IsConnected()) return JudgeResult::nothing;
  // The judgement and the judge's own list entry are kept together or not at all, and
  // judged by the flow as this transaction reads it.
  CDbTransaction transaction(Connection());
  if (!transaction.Started()) {
    m_lastFailure = CFlowMachine::Failure::kNotStored;
    return JudgeResult::failed;
  }
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  const CFlowItem* step = flow ? flow->CurrentItem() : nullptr;
  if (!step) return JudgeResult::nothing;
  if (!IsJudgeOf(*flow, user)) return JudgeResult::notJudge;
  if (step->m_answer == CFlowItem::kNoAnswer && step->m_stepType.CompareNoCase(kOther) != 0) {
    return JudgeResult::unanswered;
  }
  const BOOL submitted = Submit(flow->m_name, flow->m_instanceId, step->m_answer);
  if (submitted && !AddJudged(flow->m_name, flow->m_instanceId, user)) {
    m_lastFailure = CFlowMachine::Failure::kNotStored;
    return JudgeResult::failed;
  }
  // A submit that failed may still have marked the flow "Error"; that mark is kept.
  if (!transaction.Commit() && submitted) {
    m_lastFailure = CFlowMachine::Failure::kNotStored;
    return JudgeResult::failed;
  }
  return submitted ? JudgeResult::judged : JudgeResult::failed;
}

BOOL CFlowStore::CancelNewFlow(const CString& flowName, int id) {
  std::unique_ptr<CFlowMachine> flow = LoadTemplate(flowName);
  if (!flow || flow->m_tableName.IsEmpty() || !IsConnected()) return FALSE;
  COTableDef* table = m_database->FindTable(flow->m_tableName);
  // Only a row named by the flow is its own: another flow on the table numbers its rows
  // alike, and a row that names no flow may be any flow's.
  if (!table || !table->HasFlowRowNames()) return FALSE;
  CADODataBase& connection = m_database->m_connection;
  BOOL deleted = FALSE;
  {
    // A flow submitted once (its first automatic step failed) goes with its row: its
    // instance, task and list entries would otherwise point at a row that is gone.
    CDbTransaction transaction(Connection());
    if (!transaction.Started() || !DeleteInstanceRows(flow->m_name, id)) return FALSE;
    CADORecordset rs(&connection);
    rs.SetShowErrors(TRUE);
    const CString sql = "SELECT * FROM " + connection.QuoteName(table->GetName()) + " WHERE " +
                        connection.QuoteName(kMachineIdColumn) + " = ? AND " +
                        connection.QuoteName(kMachineNameColumn) + " = ?";
    if (!rs.OpenQuery(sql, {CVariant::FromLong(id), CVariant::FromText(flow->m_name)})) return FALSE;
    try {
      deleted = !rs.IsEOF() && rs.Delete();
    } catch (const CDbException&) {
      deleted = FALSE;
    }
    rs.Close();
    if (!deleted || !transaction.Commit()) deleted = FALSE;
  }
  table->LoadRows();
  return deleted;
}

BOOL CFlowStore::WithdrawNewFlow(const CString& flowName, int id, COTableDef* table, int row,
                                 const void* adder, bool givenUp) {
  std::unique_ptr<CFlowMachine> flow = LoadTemplate(flowName);
  if (!flow || !table || id < 0 || adder == nullptr || !IsConnected()) return FALSE;
  // Started, the flow is the applicant's to cancel; filled in, the row holds his values
  // unless he gave them up.
  const bool held = givenUp ? table->RowAddedBy(row) == adder : table->IsAddedRowAsAdded(row, adder);
  if (LoadInstance(flow->m_name, id) || table->FindFlowRow(flow->m_name, id) != row || !held ||
      !table->WithdrawAddedRow(row))
    return FALSE;
  ReturnMachineID(flowName, id);
  return TRUE;
}
