#pragma once
// CFlowStore: the workflow of a database-backed document, kept in six tables of its
// database: osysMTemplate (templates), osysMInstance (instances), osysTask (instances
// still open) and the per-user lists osysFlowNotify, osysSubFlow and osysJudgedFlow.
// The store caches nothing: every operation runs its own query on the database's
// connection. Each table is created, every column nullable, the first time something is
// written to it; reading a table that does not exist yet finds nothing.
//
// Every operation first needs the database set and connected (EnsureConnection);
// otherwise it answers FALSE, 0 or nullptr and writes nothing, which is the fate of every
// call in an archive document. Failures of the data layer are shown by it (the record
// sets show their errors) and turn into FALSE or nullptr here. Names and user names
// reach the database as bound values, instance numbers as 32-bit integers.
//
// Instance numbers are allocated by compare-and-set (AllocateMachineID), so users
// sharing a database never get the same number.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "workflow/model/flow_machine.h"

// Columns of the flow tables that both the store and the flow lists read.
namespace flow_columns {
inline constexpr char kNameColumn[] = "MachineName";
inline constexpr char kIdColumn[] = "MachineID";
inline constexpr char kUserColumn[] = "UserName";
}  // namespace flow_columns

class CADORecordset;
class CDbConnection;
class CDbTransaction;
class CODatabase;
class COTableDef;
class CVariant;

class CFlowStore {
 public:
  // The longest flow name every table can hold (characters): osysMInstance keeps the
  // names of instances in 50 characters.
  static constexpr int kMaxFlowNameChars = 50;
  // Automatic steps followed by one Submit before the flow counts as running in a circle.
  static constexpr int kMaxAutomaticSteps = 100;

  CFlowStore() = default;
  CFlowStore(const CFlowStore&) = delete;
  CFlowStore& operator=(const CFlowStore&) = delete;

  // The document binds its database before every use; observed, not owned.
  void SetDatabase(CODatabase* database) { m_database = database; }
  CODatabase* GetDatabase() const { return m_database; }
  // TRUE when the database is set and its connection open (opened on demand).
  BOOL IsConnected() const;

  // TRUE when `name` fits every table (kMaxFlowNameChars characters or fewer).
  static BOOL IsFlowNameStorable(const CString& name);

  // ---- templates ------------------------------------------------------------------------
  // The template stored under `name` (the first such row), its store set to this one and
  // its database left null; nullptr when there is none or its blob holds no flow.
  std::unique_ptr<CFlowMachine> LoadTemplate(const CString& name);
  // Writes the template under its m_name, updating the row of that name or adding one
  // (the machine's store is then set). FALSE for a null machine, an empty or too long
  // name, or a write that fails. A bare write, for what keeps a template in step (a field
  // rename): a design of the user's goes through SaveNewTemplate or
  // SaveRedesignedTemplate, which judge it.
  BOOL SaveTemplate(CFlowMachine* machine);
  // Deletes the template's row; instances, tasks and list rows stay. FALSE when none, or
  // when the current user may not design it (MayDesignTemplate, told).
  BOOL DeleteTemplate(const CString& name);
  // Renames the template's row only (its stored m_name stays). TRUE at once, writing
  // nothing, when the names are equal ignoring case; FALSE for an empty or too long new
  // name, a new name some template has (ignoring case), no template of the old name, or
  // a template the current user may not design (MayDesignTemplate, told).
  BOOL RenameTemplate(const CString& oldName, const CString& newName);
  // Whether the current user may design, rename or delete the template stored as
  // `storedName` (none for a new one) and store `designed` (null when it only goes or is
  // renamed): a flow decides who judges a table's rows and which way its conditions send
  // them, so it is the design of its linked table. The administrator may; anyone else
  // only where he may design the stored template's table and the designed one's
  // (COTableDef::CanDesign), both tables of the database. Refused: told 34007
  // "你无权进行数据表设计。", false.
  bool MayDesignTemplate(const CString& storedName, const CFlowMachine* designed);
  // Gives each step of `designed` the author of its conditions: the stored step's of the
  // same name (template `storedName`) when they stand as stored, else the current user's
  // (model/definitions.h), whoever stored them before.
  void AuthorSteps(const CString& storedName, CFlowMachine& designed);
  // The names of all templates in their stored order (nothing without the table).
  BOOL GetTemplateNames(CStringArray& names);
  // A clone of the template's step named `step` (ignoring case), owned by the caller;
  // nullptr when the template or the step is missing.
  std::unique_ptr<CFlowItem> CloneTemplateStep(const CString& flowName, const CString& step);

  // TRUE when a stored template has that name ignoring case (template names are one
  // user's word for a flow, whatever the database's comparison of texts).
  BOOL IsTemplateNameTaken(const CString& name);
  // A template designed as new: refused (FALSE, `exists` set) when a template of that
  // name (ignoring case) is stored, else SaveTemplate.
  BOOL SaveNewTemplate(CFlowMachine* machine, BOOL* exists);
  // A template designed again, stored under `oldName` and now named machine->m_name:
  // when the name changed (ignoring case) the row is renamed first; a new name another
  // template has is refused (FALSE, `exists` set) and nothing is written; then
  // SaveTemplate. A change of letter case only is written into the old row.
  BOOL SaveRedesignedTemplate(const CString& oldName, CFlowMachine* machine, BOOL* exists);

  // ---- instance numbers -----------------------------------------------------------------
  // The template's MaxMachineID, the number its next instance gets; 0 when there is no
  // template or the value is empty.
  int GetMaxMachineID(const CString& name);
  // Stores the value in the template's row; FALSE when there is none.
  BOOL SetMaxMachineID(const CString& name, int value);
  // Takes the template's next instance number for the caller: writes the number after
  // it only when the row still holds the number read (an UPDATE naming the old value),
  // reading again when another user took it meanwhile. A number a flow of that name
  // holds is never given again (its instance, or its row in the template's table, left
  // by a template deleted and made again): the number taken is past all of them. TRUE
  // with `id` the number taken; FALSE when there is no such template, the numbers are
  // used up (2^31 - 1), or the database refuses.
  BOOL AllocateMachineID(const CString& name, int& id);
  // Tests: called between reading the number and claiming it, to let another user
  // claim it first.
  std::function<void()> m_beforeClaimForTests;

  // ---- instances, tasks and the users' lists ---------------------------------------------
  // The instance stored under (name, id), its store and database set; nullptr when none
  // or its blob holds no flow.
  std::unique_ptr<CFlowMachine> LoadInstance(const CString& name, int id);
  // Updates the instance's row or adds one. FALSE for a null machine or a failed write.
  BOOL SaveInstance(const CString& name, int id, CFlowMachine* machine);
  // Adding finds a matching row first and then adds nothing (TRUE); removing deletes
  // the first matching row, FALSE when there is none.
  BOOL AddTask(const CString& name, int id);
  BOOL RemoveTask(const CString& name, int id);
  // Takes the flow off the open tasks: TRUE when it is not listed afterwards (removed
  // now, or never listed); FALSE when the database refused the removal (shown by the
  // data layer).
  BOOL CloseTask(const CString& name, int id);
  BOOL AddNotify(const CString& name, int id, const CString& user);
  BOOL RemoveNotify(const CString& name, int id, const CString& user);
  BOOL AddSubmitted(const CString& name, int id, const CString& user);
  BOOL RemoveSubmitted(const CString& name, int id, const CString& user);
  BOOL AddJudged(const CString& name, int id, const CString& user);
  BOOL RemoveJudged(const CString& name, int id, const CString& user);

  // Advances the instance (name, id) with `answer` and saves it; then runs every step
  // that runs by itself (an open step of a type other than "ManualJudge" and "Other")
  // with answer 0, each saved in turn. FALSE when the first advance fails (nothing
  // saved). When an automatic step cannot advance by the flow's rules, or more than
  // kMaxAutomaticSteps run, the instance as last saved gets the status "Error" and the
  // answer is FALSE. The whole submit is one transaction: a write the database refuses
  // at any step (LastFailure kNotStored, shown by the data layer), or a refused commit,
  // leaves the instance, its task and every list as they were before.
  BOOL Submit(const CString& name, int id, int answer);

  // ---- starting, judging and cancelling flows (flow_advance.cpp) --------------------------
  enum class StartResult {
    nothing,    // no template of that name, or it has no table or no steps
    failed,     // the instance could not be stored
    started,    // stored and listed; a first step that runs by itself ran
    notAdvanced // stored and listed, but its first automatic step failed
  };
  // Starts an instance of the template `flowName` under the number `id` the caller
  // allocated (AllocateMachineID) for the row it appended: the instance (a clone of the
  // template holding a clone of its first step, arrived now) is saved, its task added,
  // a first "ConJudge" or "Notify" step submitted, and the flow listed as the
  // applicant's submitted flow.
  StartResult StartInstance(const CString& flowName, int id, const CString& applicant);

  enum class JudgeResult { nothing, notJudge, unanswered, failed, judged };
  // Submits the current step of the instance (name, id) with the answer stored in it and
  // lists the flow as judged by `user`, both in one transaction (a refused list entry
  // undoes the submit: `failed`, LastFailure kNotStored). `notJudge`: `user` does not judge
  // the step as the store holds it in that transaction (IsJudgeOf; nothing written);
  // `unanswered`: the step has no answer and is no "Other" step (nothing written);
  // `nothing`: no such instance or step.
  JudgeResult Judge(const CString& name, int id, const CString& user);

  // ---- who judges a step (flow_judging.cpp) ------------------------------------------------
  // A judgement counts only from the judge of the step the flow stands at when it is
  // stored: another program, or another window of this one, may have moved the flow on
  // since a form showed it.
  //
  // Whether `user` judges the current step of `flow` now: the step is open (no completion
  // time), waits for a person ("ManualJudge" or "Other") and its handler, resolved with the
  // flow's database (CFlowItem::ResolveHandler), is `user`, ignoring case as user names
  // compare (the in-box lists a flow for the same person). False for an empty user.
  static bool IsJudgeOf(CFlowMachine& flow, const CString& user);
  // IsJudgeOf for the instance (name, id) as stored now; false when there is none.
  bool MayJudge(const CString& name, int id, const CString& user);
  enum class StepWrite { written, notJudge, nothing, failed };
  // The answer commands of the form: the current step's answer becomes `answer`, or none
  // (CFlowItem::kNoAnswer) when it already is `answer`, and the instance is saved, all in
  // one transaction with the check that `user` judges the step (IsJudgeOf). `shown` gets
  // the step's answer now (written) or as stored (notJudge). `nothing`: no such instance
  // or step; `failed`: the database refused (shown by the data layer). Only `written`
  // wrote anything.
  StepWrite AnswerStep(const CString& name, int id, const CString& user, int answer, int& shown);
  // The opinion command: `opinion` becomes the description of the current step, when it
  // is still the step at `position` (0 the first) that the form asked about and `user`
  // judges it; otherwise `notJudge`. Results as AnswerStep.
  StepWrite WriteOpinion(const CString& name, int id, const CString& user, int position,
                         const CString& opinion);

  // Takes back a new flow that was never submitted, or whose start stopped at its first
  // automatic step: deletes the first record of the template's table that carries the
  // flow's name and `id` (COTableDef::AppendFlowRow), with the flow's instance, task and
  // list entries, all in one transaction, and reloads that table's rows. The number
  // stays used. FALSE (nothing deleted) when there is no template, table or such record,
  // or a write fails.
  BOOL CancelNewFlow(const CString& flowName, int id);
  // A new flow its applicant leaves without starting it, its row as it came, goes as if
  // never opened: `row` of `table`, appended for instance `id` of the template
  // `flowName` and still held unfilled by `adder` (the window that added it,
  // COTableDef::MarkRowAdded), is withdrawn (COTableDef::WithdrawAddedRow), and the
  // template takes the number back unless a later one was taken since. With
  // `givenUp` the row goes filled in as well (its applicant gave up its values). FALSE,
  // nothing done, when there is no such template, the flow was started (its instance is
  // stored), or `row` is not the flow's row, is not held by `adder`, or was filled in
  // and not given up.
  BOOL WithdrawNewFlow(const CString& flowName, int id, COTableDef* table, int row, const void* adder,
                       bool givenUp = false);

  // ---- lists (flow_lists.cpp) -------------------------------------------------------------
  enum ListType { kAwaiting = 1, kNotifications = 2, kSubmittedFlows = 3, kJudgedFlows = 4 };
  struct ListRow {
    CString flowName;
    int id = 0;
    CString stepName;   // the current step's name (list kAwaiting only)
    CString applicant;
    double startTime = 0;  // the first step's arrival; 0 when not recorded
  };
  // The rows of a list as the user sees them, the last stored first: kAwaiting the open
  // flows whose current step's handler is `user` (ignoring case, as user names compare); the others the user's rows of
  // osysFlowNotify, osysSubFlow or osysJudgedFlow whose instance exists. Two queries per
  // list whatever its length. FALSE (no rows) without a connection or a list type.
  BOOL ReadFlowList(int listType, const CString& user, std::vector<ListRow>& rows);

  struct HistoryRow {
    CString handler;   // resolved now
    CString decision;  // "同意", "不同意", "有待研究" or "未审批"
    CString time;      // FormatFlowTime of the completion
    CString opinion;
  };
  // The "ManualJudge" steps of the instance, the newest first. FALSE when none is stored.
  BOOL ReadHistory(const CString& name, int id, std::vector<HistoryRow>& rows);

  // "year-month-day hour:minute" without leading zeros; empty for 0.
  static CString FormatFlowTime(double serial);

  // Why the last Submit or StartInstance failed (kNone when it did not), and the step
  // a kNoStep failure looked for.
  CFlowMachine::Failure LastFailure() const { return m_lastFailure; }
  const CString& LastFailedStep() const { return m_lastFailedStep; }

 private:
  enum Table { kTemplates, kInstances, kTasks, kNotified, kSubmitted, kJudged, kTableCount };
  static const char* TableName(Table table);

  // Creates the table when the database has none of that name.
  BOOL EnsureTable(Table table);
  // Writes the template into the row named `rowName`, adding it when missing.
  BOOL WriteTemplate(const CString& rowName, CFlowMachine* machine);
  BOOL HasTable(Table table);
  // Opens the rows of `table` whose MachineName (and MachineID, and UserName) equal the
  // values given (an id of nullptr and an empty `user` leave those columns out). FALSE
  // when the table is missing or the query fails (shown by the data layer).
  BOOL OpenMatching(CADORecordset& rs, Table table, const CString& name, const int* id, const CString* user);
  BOOL AddListRow(Table table, const CString& name, int id, const CString* user);
  BOOL RemoveListRow(Table table, const CString& name, int id, const CString* user);
  std::unique_ptr<CFlowMachine> LoadMachine(CADORecordset& rs);
  // Marks the instance as the running submit saved it "Error" and commits `transaction`;
  // FALSE always (kNotStored when the mark or the commit was refused: nothing stays).
  BOOL MarkError(const CString& name, int id, CDbTransaction& transaction);
  // Makes `id` the template's next number again when the next number is still id + 1;
  // nothing otherwise, nor when the database refuses (the number then stays used, as a
  // cancelled flow's does).
  void ReturnMachineID(const CString& name, int id);
  // The first number past every one a flow of the template `name` holds: its instances
  // (under the template's row name or its own name) and the rows of its table that name
  // it. 0 when none; -1 when the database could not tell.
  LONG FirstUnheldNumber(const CString& name);
  // Deletes the instance (name, id) and its rows in the task and list tables.
  BOOL DeleteInstanceRows(const CString& name, int id);
  // The database's connection; null without a database.
  CDbConnection* Connection() const;

  CODatabase* m_database = nullptr;
  CFlowMachine::Failure m_lastFailure = CFlowMachine::Failure::kNone;
  CString m_lastFailedStep;
};
