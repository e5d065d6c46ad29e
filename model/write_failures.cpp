/*
 * Words each noted failure as one line, gathers the lines and shows them together in one message
 * box. Note stores a line, and the scope depth decides whether it is told at once or left for the
 * close of the outermost scope. Tell empties the store into the box, while the busy flag and the
 * list of lines told outside a scope last until the next settling.
 */
#include "model/write_failures.h"

#include <algorithm>

#include "model/model_strings.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/db_transaction.h"

namespace {

// More lines than a box can show say nothing more: the rest are counted.
constexpr std::size_t kMostLines = 8;

// Only columnGone uses `field` and only other uses `detail`, so failures that differ just in an
// unused part give equal lines and are told once.
CString LineOf(WriteFailure why, const CString& table, const CString& field, const CString& detail) {
  switch (why) {
    case WriteFailure::rowGone:
      return FormatString(LoadResString(IDS_WRITE_ROW_GONE).GetString(), table.GetString());
    case WriteFailure::columnGone:
      return FormatString(LoadResString(IDS_WRITE_COLUMN_GONE).GetString(), table.GetString(),
                          field.GetString());
    case WriteFailure::busy:
      return FormatString(LoadResString(IDS_WRITE_BUSY).GetString(), table.GetString());
    case WriteFailure::staleDefinition:
      return FormatString(LoadResString(IDS_DEFINITION_STALE).GetString(), table.GetString());
    case WriteFailure::staleDatabaseInfo: return LoadResString(IDS_DATABASE_INFO_STALE);
    case WriteFailure::other: break;
  }
  CString reason = detail;
  reason.TrimRight();
  return FormatString(LoadResString(IDS_WRITE_FAILED).GetString(), table.GetString(), reason.GetString());
}

}  // namespace

void CWriteFailures::Note(WriteFailure why, const CString& table, const CString& field, const CString& detail,
                          CDbConnection* connection) {
  if (connection) CDbTransaction::FailRunning(connection);
  if (why == WriteFailure::busy) m_busy = true;
  const CString line = LineOf(why, table, field, detail);
  if (m_depth == 0) {
    // By now the transaction has failed and the busy flag is set, so a repeated failure loses only
    // its message.
    if (std::find(m_toldOutside.begin(), m_toldOutside.end(), line) != m_toldOutside.end()) return;
    m_toldOutside.push_back(line);
  }
  if (std::find(m_lines.begin(), m_lines.end(), line) == m_lines.end()) m_lines.push_back(line);
  if (m_depth == 0) Tell();
}

void CWriteFailures::Settle() {
  m_busy = false;
  m_toldOutside.clear();
}

void CWriteFailures::OpenScope() {
  if (m_depth++ == 0) Settle();
}

void CWriteFailures::CloseScope() {
  // From depth 2 the first close leaves 1 and returns; the second reaches 0 and tells. A close at
  // depth 0 also tells, and the depth stays 0.
  if (m_depth > 0 && --m_depth > 0) return;
  m_busy = false;
  Tell();
}

void CWriteFailures::Tell() {
  if (m_lines.empty()) return;
  // Taken out before the box is shown, so a failure noted meanwhile starts a new list.
  std::vector<CString> lines = std::move(m_lines);
  m_lines.clear();
  CString text;
  for (std::size_t i = 0; i < lines.size() && i < kMostLines; ++i)
    text += (text.IsEmpty() ? CString() : CString("\n")) + lines[i];
  if (lines.size() > kMostLines) text += "\n\xA1\xAD\xA1\xAD";  // ……
  TellAfterLiftedRights(FormatString(LoadResString(IDS_WRITES_NOT_STORED).GetString(), text.GetString()),
                        MB_OK | MB_ICONEXCLAMATION);
}

CWriteFailures& WriteFailures() {
  // Each thread has its own depth and lists, so no lock is needed.
  thread_local CWriteFailures failures;
  return failures;
}
