#pragma once
// CFlowMachine: a flow template or a flow instance. A template lists the steps the
// designer defined (the first is where every instance starts); an instance carries one
// row of its table and lists the steps it reached, the last being the current one.
//
// Archive form (no schema test): name, table name, applicant name (texts), instance
// number, status (text), then the steps as an object array. A null step is refused.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"
#include "workflow/model/flow_item.h"

class CODatabase;
class CFlowStore;

class CFlowMachine : public CObject {
  DECLARE_SERIAL(CFlowMachine)
 public:
  CFlowMachine() = default;
  CFlowMachine(const CFlowMachine&) = delete;
  CFlowMachine& operator=(const CFlowMachine&) = delete;
  ~CFlowMachine() override;

  void Serialize(CArchive& ar) override;
  // A new machine filled by CopyFrom; owned by the caller.
  virtual std::unique_ptr<CFlowMachine> Clone() const;
  // Nothing for a null source. Deletes the own steps, copies name, table name,
  // applicant, instance number and status, and appends a clone of every source step.
  // The database and the store are not copied.
  virtual void CopyFrom(const CFlowMachine* source);
  // Deletes every step, last first.
  virtual void RemoveAllItems();

  int GetItemCount() const { return static_cast<int>(m_steps.size()); }
  // The step at the position (its owner set to this machine); nullptr out of range.
  CFlowItem* GetItem(int position);
  // The step's name; empty when there is no such step.
  CString GetItemName(int position) const;
  // The first step whose name equals `name` ignoring ASCII case (its owner set);
  // nullptr for an empty name or none.
  CFlowItem* FindItem(const CString& name);
  // The last step; nullptr when there are none.
  CFlowItem* CurrentItem() const;
  // Appends the step, which the machine then owns; a null step is ignored.
  void Append(std::unique_ptr<CFlowItem> step);
  // Deletes the step at the position and closes the gap; FALSE out of range.
  BOOL RemoveItem(int position);

  // Why the last Advance failed; kNone after one that succeeded.
  enum class Failure {
    kNone,
    kNoCondition,     // no condition holds on the linked row (or the row is missing)
    kNoStep,          // the template or its step named m_failedStep is missing
    kNobodyToNotify,  // a "Notify" step that names nobody
    kNoAnswer,        // a "ManualJudge" step asked with an answer outside 0..2
    kUnknownType,     // a step type the advance does not know
    kEndless,         // automatic steps that run in a circle (set by the store's Submit)
    kNotStored,       // the store refused to write (its data layer has shown why)
  };

  // Completes the current step and appends the one that follows (flow_advance.cpp):
  // "ConJudge" by the first condition that holds on the linked row, "ManualJudge" by the
  // answer (0 agree, 1 disagree, 2 to be studied), "Other" to its fixed target; a
  // "Notify" step notifies its people and ends the path. A completed step changes
  // nothing and succeeds. An end step whose answer or target leads to no step
  // ("ManualJudge" answered with an empty target, "Other" without a target) completes
  // the flow. A flow left at a step that waits for a person is kept in the open tasks;
  // otherwise leaving a step marked as the end step removes its task, once the advance
  // succeeded. FALSE without a store or steps, for an unknown step type, and when the
  // step cannot complete, also when the store refuses a notification or the task
  // (m_failure says why; the store's Submit undoes whatever the failed advance wrote).
  BOOL Advance(int answer);

  CString m_name;
  CString m_applicantName;  // empty in a template
  CString m_tableName;
  int m_instanceId = 0;              // 0 in a template; the linked row's osysMachineID
  CString m_status;                  // empty, or "Error" after an automatic advance failed
  CODatabase* m_database = nullptr;  // run time only, observed
  CFlowStore* m_store = nullptr;     // run time only, observed
  Failure m_failure = Failure::kNone;  // run time only
  CString m_failedStep;                // run time only: the step kNoStep looked for

 private:
  COwnedArray<CFlowItem> m_steps;
};
