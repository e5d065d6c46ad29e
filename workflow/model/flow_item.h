#pragma once
// CFlowItem: one step of a flow template or instance.
//
// Archive form (schema 2): name, description, step type, notify targets (texts); the
// conditions map (count, then key and value in the map's iteration order); chosen
// condition; answer targets (count, texts); answer; other target, handler, reserved
// (texts); arrival and completion time (doubles); end-step flag; the conditions' author
// (schema 2 on: a step of schema 1 stops at the flag).
//
// The conditions keep the framework's hash order (platform/base/string_map.h), which
// decides which of several true conditions wins. Reading a map and copying a step
// insert the keys in their source's iteration order, so keys sharing a bucket come out
// reversed at each such copy; this is the order stored flows rely on.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"
#include "platform/base/string_map.h"

class CFlowMachine;
class CODatabase;

class CFlowItem : public CObject {
  DECLARE_SERIAL(CFlowItem)
 public:
  // Answers of a "ManualJudge" step.
  static constexpr int kNoAnswer = -1;
  static constexpr int kAgree = 0;
  static constexpr int kDisagree = 1;
  static constexpr int kToBeStudied = 2;

  CFlowItem();
  CFlowItem(const CFlowItem&) = delete;
  CFlowItem& operator=(const CFlowItem&) = delete;

  void Serialize(CArchive& ar) override;
  // A new step filled by CopyFrom; owned by the caller.
  virtual std::unique_ptr<CFlowItem> Clone() const;
  // Copies every field but the owner; nothing for a null source. The conditions are
  // refilled in the source's iteration order.
  virtual void CopyFrom(const CFlowItem* source);

  // Appends the user names a "Notify" step notifies: the applicant ("Applicant"), the
  // first head of the applicant's department ("DepCharge"), every user of the owner's
  // database ("All"), or the entries of a list in which every entry ends with a comma:
  // "Applicant", "DepCharge", a department (optionally followed by the text of string
  // 34360), whose first head is added, or a user name. Keywords ignore case; the
  // applicant and user names are not added twice. Nothing without an owner.
  void ResolveNotifyTargets(CStringArray& out) const;
  // The user name of the person who acts on the step: for the text of string 34370 the
  // first head of the applicant's department, for a department name (optionally
  // followed by the text of string 34360) that department's first head, else the
  // handler as written. Empty without a database or an owner.
  CString ResolveHandler(const CODatabase* database) const;

  CFlowMachine* GetOwner() const { return m_owner; }
  void SetOwner(CFlowMachine* owner) { m_owner = owner; }

  CString m_name;
  CString m_description;            // in an instance: the judge's opinion on this step
  CString m_stepType;               // "ConJudge", "ManualJudge", "Notify" or "Other"
  CString m_notifyTargets;          // "", "Applicant", "All", "DepCharge" or "entry,entry,"
  CMapStringToString m_conditions;  // formula text -> name of the following step
  int m_chosenCondition = -1;       // position, in iteration order, of the condition that fired
  CStringArray m_answerTargets;     // steps after agree, disagree, to be studied
  int m_answer = kNoAnswer;
  CString m_otherTarget;
  CString m_handler;
  CString m_reserved;           // stored and copied, never set
  double m_arrivalTime = 0;     // date serial; 0 = not recorded
  double m_completionTime = 0;  // date serial; 0 = the step is open
  int m_endStep = 0;
  // Who stored the step's conditions (model/definitions.h): they run with no more than
  // he may, whoever advances the flow. Empty for the administrator, and for every step
  // an older store held.
  CString m_author;

 private:
  CFlowMachine* m_owner = nullptr;  // observed; set when fetched from a machine
};
