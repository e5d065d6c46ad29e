/*
 * Keeps a stack of running definitions for each thread and answers from its top entry what may be
 * written and whose rights bound the work. CDefinitionRun pushes an entry and its destructor pops
 * one, so runs must end on their own thread in the reverse order of their start. The rights
 * functions combine the session's user with the bounding author, and the tighter right wins.
 * Separate functions choose the author a text or design is stored with, and a second thread-local
 * pointer replaces the user name that formulas read.
 */
#include "model/definitions.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "model/database.h"
#include "model/user.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

// `author` and `authorId` are set together or not at all. `database` is only compared by address
// here.
struct Run {
  const CODatabase* database;
  Definition kind;
  DefinitionRole role;
  CString author;  // empty when it bounds nothing
  int authorId;    // 0 when it bounds nothing
};

thread_local std::vector<Run> t_runs;
// Points into the innermost living CJudgedUser, null when there is none.
thread_local const CString* t_judgedUser = nullptr;

// A wait works for the user alone: the runs go aside until it ends.
const LiftedRule kRunningDefinitions{[]() -> std::function<void()> {
  // The returned function moves the saved runs back over whatever the stack then holds, so it is
  // good for one call.
  std::vector<Run> runs = std::exchange(t_runs, {});
  return [runs = std::move(runs)]() mutable { t_runs = std::move(runs); };
}};

// One number per author name, whatever its case, for marks that compare it.
int InternAuthor(const CString& author) {
  // The map is shared by all threads, so a name has the same number on each of them.
  static std::mutex mutex;
  static std::map<std::string, int> ids;
  CString key = author;
  key.MakeUpper();
  const std::lock_guard<std::mutex> lock(mutex);
  // emplace keeps an entry that is already there. The first name gets 1, a second one 2, and the
  // first again in other case still 1, so 0 stays free for "no author".
  const auto [it, added] = ids.emplace(key.str(), static_cast<int>(ids.size()) + 1);
  (void)added;
  return it->second;
}

}  // namespace

CString SessionAuthor(const CODatabase* database) {
  if (database == nullptr || IsAdministrator(&database->m_users, database->m_currentUser)) return CString();
  return database->m_currentUser;
}

CString AuthorAfterStore(const CODatabase* database, const CString& oldText, const CString& newText,
                         const CString& oldAuthor) {
  if (oldText == newText) return oldAuthor;
  return SessionAuthor(database);
}

CString AuthorOfWhole(const CODatabase* database, const CString& oldAuthor) {
  const CString session = SessionAuthor(database);
  return session.IsEmpty() ? oldAuthor : session;
}

namespace {

std::vector<BYTE> ArchivedBytes(const CObject& object) {
  CMemFile file;
  {
    // The inner scope ends the archive before Detach, so bytes it still buffers reach the memory
    // file first.
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&object);
  }
  return file.Detach();
}

}  // namespace

CString AuthorOfSavedDesign(const CODatabase* database, const CObject& before, const CObject& after,
                            const CString& oldAuthor) {
  if (ArchivedBytes(before) == ArchivedBytes(after)) return oldAuthor;
  return AuthorOfWhole(database, oldAuthor);
}

bool IsBoundingAuthor(const CODatabase* database, const CString& author) {
  return database != nullptr && !author.IsEmpty() && !IsAdministrator(&database->m_users, author);
}

CDefinitionRun::CDefinitionRun(const CODatabase* database, Definition kind, const CString& author,
                               bool dryRun)
    : m_narrowed(kRunningDefinitions) {
  // Tested before the push: with 15 runs open a sixteenth is allowed, with 16 open the next is
  // refused. A refused run is pushed all the same, which keeps the destructor's pop balanced.
  m_allowed = t_runs.size() < static_cast<std::size_t>(kMaxDefinitionDepth);
  // His own definition in his own session is bounded by him already: nothing to ask twice.
  const bool bounds =
      IsBoundingAuthor(database, author) && author.CompareNoCase(database->m_currentUser) != 0;
  // The rights policy itself (kCount) judges for whom it is asked and writes its marks.
  DefinitionRole role = kind == Definition::kCount ? DefinitionRole::writes : DefinitionOf(kind).role;
  if (dryRun) role = DefinitionRole::reads;
  t_runs.push_back({database, kind, role, bounds ? author : CString(), bounds ? InternAuthor(author) : 0});
}

CDefinitionRun::~CDefinitionRun() {
  if (!t_runs.empty()) t_runs.pop_back();
}

bool DefinitionReadsOnly() { return !t_runs.empty() && t_runs.back().role == DefinitionRole::reads; }

bool DefinitionMayFill() { return t_runs.empty() || t_runs.back().role == DefinitionRole::writes; }

const CString* BoundingAuthor(const CODatabase* database) {
  if (t_runs.empty() || database == nullptr) return nullptr;
  const Run& run = t_runs.back();
  // The pointer leads into the run stack: starting or ending a run can invalidate it, so copy the
  // name if it must last longer.
  return run.authorId != 0 && run.database == database ? &run.author : nullptr;
}

// Unlike BoundingAuthor, this does not ask which database the run belongs to.
int BoundingAuthorId() { return t_runs.empty() ? 0 : t_runs.back().authorId; }

Definition RunningDefinition() { return t_runs.empty() ? Definition::kCount : t_runs.back().kind; }

namespace {

// Ranks rights for comparison; a text that is neither of the two counts as the loosest.
int Tightness(const CString& right) {
  if (right == kRightStarHide) return 2;
  if (right == kRightReadOnly) return 1;
  return 0;
}

}  // namespace

CString ColumnRightOfUsers(const CODatabase& database, const CString& key) {
  const CUser* user = database.FindUser(database.m_currentUser);
  CString right = user != nullptr ? user->GetColumnRight(key) : CString(kRightModify);
  if (const CString* author = BoundingAuthor(&database)) {
    const CUser* bound = database.FindUser(*author);
    // A removed author reads nothing.
    const CString authorRight = bound != nullptr ? bound->GetColumnRight(key) : CString(kRightStarHide);
    // A user with "Modify" (0) and an author with "ReadOnly" (1) give "ReadOnly"; on a tie the
    // user's right stays.
    if (Tightness(authorRight) > Tightness(right)) right = authorRight;
  }
  return right;
}

CString ActingUsersKey(const CODatabase& database) {
  const CString* author = BoundingAuthor(&database);
  // The separator keeps pairs apart that would otherwise join alike, such as "AB" with "C" and "A"
  // with "BC".
  return author == nullptr ? database.m_currentUser : database.m_currentUser + "\x1f" + *author;
}

// Points at its own copy of the name, so the caller's string may go away; the outer judged user is
// remembered for the destructor to restore.
CJudgedUser::CJudgedUser(const CString& user) : m_previous(t_judgedUser), m_user(user) {
  t_judgedUser = &m_user;
}

CJudgedUser::~CJudgedUser() { t_judgedUser = m_previous; }

CString FormulaUserName(const CODatabase* database) {
  if (t_judgedUser != nullptr) return *t_judgedUser;
  return database != nullptr ? database->m_currentUser : CString();
}
