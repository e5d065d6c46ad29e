#pragma once
// Stored definitions: the formulas and rules stored with a table, a field, a row, a
// window, a report or a flow, which the program runs later, whoever's session it is. Each
// carries its author, the least privileged user who set its current text (empty: the
// administrator, and whatever an older file held), and runs with no more than its author
// and the session's user both may, as a function runs with no more than its owner's
// rights: a table either may not open has no rows for it, a column either may not read is
// unknown to it, a row either's row-rights formula bars is absent, and a write either may
// not make is refused.
//
// A definition that reads (a condition, a format, a validation, a default, a candidate
// list, a label, a report expression, a flow condition, a query) writes nothing, whoever
// stored it: every write the gate judges is refused while it runs, but what a table
// computes for itself (its column formulas' stored results) on the way. One that writes
// (a column, cell, fill or refresh formula, a trigger) writes only what its author and
// the user may, and is judged when stored by every row it would change.
//
//   CDefinitionRun run(database, Definition::kConditionFormat, field->AuthorOf(...));
//   if (!run.Allowed()) return ...;
//
// The list is the one the walk of definitions goes through: a new kind takes its entry
// here, its author where it is stored and a run where it is evaluated.

#include <cstddef>
#include <iterator>

#include "platform/base/cstring.h"
#include "platform/base/lifted_rights.h"

class CObject;
class CODatabase;

enum class Definition : int {
  kColumnFormula,
  kCellFormula,
  kFillFormula,
  kDefaultValue,
  kValidation,
  kCandidateList,
  kTrigger,
  kConditionFormat,
  kNamedCondition,
  kRefreshFormula,
  kSummaryRow,
  kLabel,
  kReportExpression,
  kFlowCondition,
  kQueryText,
  kCount
};

enum class DefinitionRole {
  reads,   // evaluated to read or to judge: writes nothing
  writes,  // its results are written into rows
};

struct DefinitionInfo {
  Definition kind;
  const char* name;
  DefinitionRole role;
};

// Every kind, in the order of Definition.
inline constexpr DefinitionInfo kDefinitions[] = {
    {Definition::kColumnFormula, "column formula", DefinitionRole::writes},
    {Definition::kCellFormula, "cell formula", DefinitionRole::writes},
    {Definition::kFillFormula, "fill formula", DefinitionRole::writes},
    {Definition::kDefaultValue, "default value", DefinitionRole::reads},
    {Definition::kValidation, "validation", DefinitionRole::reads},
    {Definition::kCandidateList, "candidate list", DefinitionRole::reads},
    {Definition::kTrigger, "trigger", DefinitionRole::writes},
    {Definition::kConditionFormat, "conditional format", DefinitionRole::reads},
    {Definition::kNamedCondition, "named condition", DefinitionRole::reads},
    {Definition::kRefreshFormula, "refresh formula", DefinitionRole::writes},
    {Definition::kSummaryRow, "summary row", DefinitionRole::reads},
    {Definition::kLabel, "label formula", DefinitionRole::reads},
    {Definition::kReportExpression, "report expression", DefinitionRole::reads},
    {Definition::kFlowCondition, "flow condition", DefinitionRole::reads},
    {Definition::kQueryText, "query text", DefinitionRole::reads},
};
static_assert(std::size(kDefinitions) == static_cast<std::size_t>(Definition::kCount));

constexpr const DefinitionInfo& DefinitionOf(Definition kind) {
  return kDefinitions[static_cast<std::size_t>(kind)];
}

// The author a definition stored in `database`'s document by its current user is kept
// with: empty for the administrator (or outside a database), else his name.
CString SessionAuthor(const CODatabase* database);

// The author of a definition whose text goes from `oldText` (set by `oldAuthor`) to
// `newText` by the current user: an unchanged text keeps its author, whoever sets it
// again (the administrator's OK over a member's text leaves it the member's); a changed
// one is the current user's (SessionAuthor).
CString AuthorAfterStore(const CODatabase* database, const CString& oldText, const CString& newText,
                         const CString& oldAuthor);

// The author of what the current user brings in or saves whole (a copied or imported
// table, a window or report design saved from its designer, a flow template): a member
// makes it his; the administrator keeps the author it had, since he cannot be told
// from what the member left in it.
CString AuthorOfWhole(const CODatabase* database, const CString& oldAuthor);

// The author of a design (a window, a report) the current user saves whole, `before`
// being what was stored and `after` what he saves: the author it had when nothing changed
// (the designer opened and closed, an author's design saved unchanged), else AuthorOfWhole.
CString AuthorOfSavedDesign(const CODatabase* database, const CObject& before, const CObject& after,
                            const CString& oldAuthor);

// Whether `author` bounds what runs for `database`: a name that is not the
// administrator's (a user since removed included: he may read nothing).
bool IsBoundingAuthor(const CODatabase* database, const CString& author);

// While it lives, the definition of `kind` stored by `author` runs on this thread for
// `database` (not owned): what runs works for the author as well as the session's user
// (the database's rights checks, model/table_rights.cpp, and the barred rows ask both),
// and while the innermost run only reads, every write the gate judges is refused without
// a word. An empty author is the administrator's: he bounds nothing, and the run only
// says what it may write. Runs nest; the innermost decides. A wait or an event loop
// reached meanwhile works for the user alone (platform/base/lifted_rights.h).
// Definition::kCount stands for the rights policy itself (the row-rights formula): it
// runs unbounded, whoever's rows it judges, and refuses no write.
class CDefinitionRun {
 public:
  // With `dryRun` the definition is evaluated only to judge what it would write: it runs
  // as a reading one, whatever its kind, so that judging it writes nothing.
  CDefinitionRun(const CODatabase* database, Definition kind, const CString& author, bool dryRun = false);
  ~CDefinitionRun();
  CDefinitionRun(const CDefinitionRun&) = delete;
  CDefinitionRun& operator=(const CDefinitionRun&) = delete;
  // False when the run may not start, the caller then evaluating nothing: the runs on
  // this thread are nested too deep (definitions adding rows whose definitions add rows
  // again), so no run recurses without end.
  bool Allowed() const { return m_allowed; }

 private:
  CNarrowedRights m_narrowed;
  bool m_allowed = true;
};

// How deep definition runs nest on a thread before the next one is refused.
inline constexpr int kMaxDefinitionDepth = 16;

// Whether the innermost run on this thread only reads (so every judged write is refused).
bool DefinitionReadsOnly();

// Whether a formula may fill or replace a table here (DSELECTFILL and the other writing
// built-ins): no definition runs on this thread (the user's own formula, his rights
// judging it), or the innermost one writes.
bool DefinitionMayFill();

// The author bounding what runs on this thread for `database`: the innermost run's, when
// it is a bounding author of that database; nullptr otherwise.
const CString* BoundingAuthor(const CODatabase* database);

// A number standing for the bounding author of the innermost run (the same for the same
// name, whatever its case), 0 when none bounds. Marks kept for an author compare it.
int BoundingAuthorId();

// The right on the column `key` ("table@field") of the session's user of `database`,
// tightened by the bounding author's (BoundingAuthor): "StarHide" over "ReadOnly" over
// "Modify". "Modify" for a session without a user of that name and no author.
CString ColumnRightOfUsers(const CODatabase& database, const CString& key);

// Who what runs now works for, as one text: the session's user, and the bounding
// author of the definition running (BoundingAuthor) when there is one. What is made for
// a user and kept (his private database) is kept for this.
CString ActingUsersKey(const CODatabase& database);

// The innermost run's kind; Definition::kCount when none runs.
Definition RunningDefinition();

// While it lives, the user name a formula reads ([用户名]) is `user`: a row-rights formula
// judging the rows of a definition's author. Nests.
class CJudgedUser {
 public:
  explicit CJudgedUser(const CString& user);
  ~CJudgedUser();
  CJudgedUser(const CJudgedUser&) = delete;
  CJudgedUser& operator=(const CJudgedUser&) = delete;

 private:
  const CString* m_previous;
  CString m_user;
};

// The user name formulas of `database` read now: the judged user inside a CJudgedUser,
// else the session's user.
CString FormulaUserName(const CODatabase* database);
