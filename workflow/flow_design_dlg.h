#pragma once
// The dialogs that design a flow template: CFlowDesignDlg (428) edits its name, linked
// table and steps; CFlowStepDlg (429) one step; CConditionFlowDlg (432) one condition of
// a "ConJudge" step. They work on copies and never touch the database: the template
// list saves what the design dialog hands back on OK.

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/string_map.h"
#include "platform/ui/dialog.h"
#include "workflow/model/flow_machine.h"

class CODatabase;
class COTableDef;
class QWidget;

class CFlowDesignDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CFlowDesignDlg(QWidget* parent = nullptr);

  CODatabase* m_designDatabase = nullptr;  // observed: the tables offered, the step dialog's people
  CFlowMachine m_designSteps;              // the steps edited (clones, taken back as clones)
  CString m_flowName;
  CString m_linkedTable;
  CString m_remarks;  // exchanged with its edit, never stored

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // An empty name says 34358, a name too long for the store says so; both stay open.
  void OnOK() override;

 private:
  void OnAddStep();
  void OnEditStep();
  void OnDeleteStep();
};

class CFlowStepDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CFlowStepDlg(QWidget* parent = nullptr);

  // Fills the fields from a step (its handler as approver or handler by its type).
  void LoadStep(const CFlowItem& step);
  // Writes the fields into a step after OK; the name only for a new step or when it
  // changed. Other fields keep their values.
  void SaveStep(CFlowItem& step, BOOL isNew) const;

  CODatabase* m_stepDatabase = nullptr;   // observed
  CFlowMachine* m_stepMachine = nullptr;  // observed: the names of the other steps and their targets
  CString m_stepTable;

  CString m_stepName;
  int m_endStepBox = 0;
  CString m_stepDescription;
  CString m_stepKind;  // "ManualJudge", "ConJudge", "Notify", "Other" or empty
  CString m_namedList;
  CString m_agreeTarget;
  CString m_disagreeTarget;
  CString m_studyTarget;
  CString m_approver;
  CString m_otherHandler;
  CString m_otherTargetBox;
  CString m_stepNotify;
  CStringArray m_stepAnswers;
  CMapStringToString m_stepConditions;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnNotifyChoice(int index);
  void OnChooseNamed();
  void OnAddCondition();
  void OnEditCondition();
  void OnDeleteCondition();
  // The linked table; says 34365 and answers nullptr when there is none.
  COTableDef* LinkedTable() const;
  void FillConditionList();

  CString m_openedName;  // the step's name when the dialog opened
};

class CConditionFlowDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CConditionFlowDlg(QWidget* parent = nullptr);

  COTableDef* m_conditionTable = nullptr;            // observed
  const CFlowMachine* m_conditionMachine = nullptr;  // observed
  CString m_excludedStep;
  CString m_conditionText;
  CString m_conditionTarget;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Either field empty says 34364 and stays open.
  void OnOK() override;

 private:
  void OnBuildFormula();
};

// Runs the design dialog over `flow` (its name, table and clones of its steps) and, on
// OK, writes the result back into it: name, table and clones of the designed steps.
// FALSE when cancelled (the flow is unchanged).
BOOL DesignFlow(CFlowMachine& flow, CODatabase* database, QWidget* parent);
