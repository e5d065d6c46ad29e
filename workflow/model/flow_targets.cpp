// Who a step concerns: the people a notification goes to and the handler of a step.

#include "model/database.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "workflow/model/flow_item.h"
#include "workflow/model/flow_machine.h"

namespace {
constexpr UINT kHeadSuffixId = 34360;     // "负责人"
constexpr UINT kApplicantHeadId = 34370;  // "申请者部门负责人"

// The first head of the applicant's department; empty when there is none.
CString ApplicantHead(const CODatabase* database, const CString& applicant) {
  if (!database || applicant.IsEmpty()) return CString();
  const CDepartmen* department = database->GetUserDepartment(applicant);
  return department ? department->GetFirstHead() : CString();
}

// A department named by `text`, with every "负责人" taken out; nullptr when none.
const CDepartmen* NamedDepartment(const CODatabase* database, const CString& text) {
  if (!database) return nullptr;
  CString name = text;
  CString suffix = LoadResString(kHeadSuffixId);
  if (!suffix.IsEmpty()) name.Replace(suffix.GetString(), "");
  return database->FindDepartment(name);
}

// A notification needs a user: an empty name (no applicant, a department without
// heads) adds nobody.
void AppendName(CStringArray& out, const CString& name) {
  if (!name.IsEmpty()) out.push_back(name);
}

void AppendOnce(CStringArray& out, const CString& name) {
  if (!name.IsEmpty() && FindStringInArray(out, name) < 0) out.push_back(name);
}
}  // namespace

void CFlowItem::ResolveNotifyTargets(CStringArray& out) const {
  if (!m_owner || m_notifyTargets.IsEmpty()) return;
  const CFlowMachine& owner = *m_owner;
  if (m_notifyTargets.CompareNoCase("Applicant") == 0) {
    AppendName(out, owner.m_applicantName);
    return;
  }
  if (m_notifyTargets.CompareNoCase("DepCharge") == 0) {
    AppendName(out, ApplicantHead(owner.m_database, owner.m_applicantName));
    return;
  }
  if (m_notifyTargets.CompareNoCase("All") == 0) {
    if (owner.m_database) owner.m_database->GetUserNames(out);
    return;
  }
  // A list: each comma ends an entry; text after the last comma is no entry.
  int start = 0;
  for (int comma = m_notifyTargets.Find(','); comma >= 0; comma = m_notifyTargets.Find(',', start)) {
    CString entry = m_notifyTargets.Mid(start, comma - start);
    start = comma + 1;
    if (entry.IsEmpty()) continue;
    if (entry.CompareNoCase("Applicant") == 0) {
      AppendOnce(out, owner.m_applicantName);
    } else if (entry.CompareNoCase("DepCharge") == 0) {
      AppendName(out, ApplicantHead(owner.m_database, owner.m_applicantName));
    } else if (const CDepartmen* department = NamedDepartment(owner.m_database, entry)) {
      AppendName(out, department->GetFirstHead());  // heads reached twice are listed twice
    } else {
      AppendOnce(out, entry);
    }
  }
}

CString CFlowItem::ResolveHandler(const CODatabase* database) const {
  if (!database || !m_owner) return CString();
  if (m_handler == LoadResString(kApplicantHeadId)) return ApplicantHead(database, m_owner->m_applicantName);
  if (const CDepartmen* department = NamedDepartment(database, m_handler)) return department->GetFirstHead();
  return m_handler;
}
