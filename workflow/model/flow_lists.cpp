// What the flow lists and the history of a flow show, read from the store.

#include <map>
#include <utility>

#include "model/database.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_recordset.h"
#include "workflow/model/flow_store.h"

namespace {
constexpr UINT kDecisionsId = 34367;   // "|同意|不同意|有待研究|"
constexpr UINT kNotJudgedId = 57613;   // "未审批"
using namespace flow_columns;
}  // namespace

CString CFlowStore::FormatFlowTime(double serial) {
  if (serial == 0) return CString();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!COleDateTime(serial).GetParts(year, month, day, hour, minute, second)) return CString();
  CString text;
  text.Format("%d-%d-%d %d:%d", year, month, day, hour, minute);
  return text;
}

BOOL CFlowStore::ReadFlowList(int listType, const CString& user, std::vector<ListRow>& rows) {
  rows.clear();
  if (listType < kAwaiting || listType > kJudgedFlows || !IsConnected()) return FALSE;
  const Table table = listType == kAwaiting        ? kTasks
                      : listType == kNotifications ? kNotified
                      : listType == kSubmittedFlows ? kSubmitted
                                                    : kJudged;
  if (!HasTable(table) || !HasTable(kInstances)) return TRUE;
  CADODataBase& connection = m_database->m_connection;
  const CString list = connection.QuoteName(TableName(table));
  const CString instances = connection.QuoteName(TableName(kInstances));
  std::vector<CVariant> params;
  if (listType != kAwaiting) params.push_back(CVariant::FromText(user));

  // The list's rows in their stored order (the instances' rows come in no set order).
  std::vector<std::pair<CString, int>> entries;
  CADORecordset rs(&connection);
  rs.SetShowErrors(TRUE);
  CString sql = "SELECT * FROM " + list;
  if (listType != kAwaiting) sql += " WHERE " + connection.QuoteName(kUserColumn) + " = ?";
  if (!rs.OpenQuery(sql, params)) return FALSE;
  try {
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString name, owner;
      LONG id = 0;
      rs.GetFieldValueText(kNameColumn, name);
      rs.GetFieldValueLong(kIdColumn, id);
      if (listType != kAwaiting) {
        rs.GetFieldValueText(kUserColumn, owner);
        if (owner.CompareNoCase(user) != 0) continue;
      }
      entries.emplace_back(name, static_cast<int>(id));
    }
  } catch (const CDbException&) {
    return FALSE;
  }

  // Their instances in one query rather than one per row. A join, which every engine
  // answers from an index or a hash of the list, where a subquery per instance would
  // read the whole list for each one.
  auto same = [&](const char* column) {
    return "t." + connection.QuoteName(column) + " = i." + connection.QuoteName(column);
  };
  sql = "SELECT i.* FROM " + instances + " i INNER JOIN " + list + " t ON " + same(kNameColumn) + " AND " +
        same(kIdColumn);
  if (listType != kAwaiting) sql += " WHERE t." + connection.QuoteName(kUserColumn) + " = ?";
  if (!rs.OpenQuery(sql, params)) return FALSE;
  std::map<std::pair<CString, int>, std::unique_ptr<CFlowMachine>> flows;
  try {
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString name;
      LONG id = 0;
      rs.GetFieldValueText(kNameColumn, name);
      rs.GetFieldValueLong(kIdColumn, id);
      auto key = std::make_pair(name, static_cast<int>(id));
      if (flows.count(key)) continue;
      if (std::unique_ptr<CFlowMachine> flow = LoadMachine(rs)) {
        flow->m_store = this;
        flow->m_database = m_database;
        flows.emplace(std::move(key), std::move(flow));
      }
    }
  } catch (const CDbException&) {
    return FALSE;
  }
  rs.Close();

  // The newest row on top.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    auto found = flows.find(*entry);
    if (found == flows.end()) continue;
    CFlowMachine& flow = *found->second;
    ListRow row;
    row.flowName = entry->first;
    row.id = entry->second;
    row.applicant = flow.m_applicantName;
    if (flow.GetItemCount() > 0) row.startTime = flow.GetItem(0)->m_arrivalTime;
    if (listType == kAwaiting) {
      CFlowItem* current = flow.GetItem(flow.GetItemCount() - 1);
      // User names are one person's whatever their letter case (logins and the users'
      // lists compare them so); a head list typed "Bob" still means user "bob".
      if (!current || current->ResolveHandler(m_database).CompareNoCase(user) != 0) continue;
      row.stepName = current->m_name;
    }
    rows.push_back(std::move(row));
  }
  return TRUE;
}

BOOL CFlowStore::ReadHistory(const CString& name, int id, std::vector<HistoryRow>& rows) {
  rows.clear();
  if (name.IsEmpty() || id < 0) return FALSE;
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  if (!flow) return FALSE;
  const CString decisions = LoadResString(kDecisionsId);
  for (int i = flow->GetItemCount() - 1; i >= 0; --i) {
    CFlowItem* step = flow->GetItem(i);
    if (step->m_stepType.CompareNoCase("ManualJudge") != 0) continue;
    HistoryRow row;
    row.handler = step->ResolveHandler(m_database);
    row.decision = step->m_answer >= CFlowItem::kAgree && step->m_answer <= CFlowItem::kToBeStudied
                       ? GetListItem(decisions, step->m_answer + 1)
                       : LoadResString(kNotJudgedId);
    row.time = FormatFlowTime(step->m_completionTime);
    row.opinion = step->m_description;
    rows.push_back(std::move(row));
  }
  return TRUE;
}
