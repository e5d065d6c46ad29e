#pragma once
// The check record of a file kept in an internal-file cell: who holds it checked out,
// where the working copy lies, and the history of stored versions.

#include "platform/base/collections.h"
#include "platform/base/date_time.h"
#include "platform/base/object.h"

// One stored version of a file.
class CCheckHistory : public CObject {
  DECLARE_SERIAL(CCheckHistory)
 public:
  CCheckHistory() = default;
  CCheckHistory(const CString& user, CTime time, const CString& remark, const CString& action)
      : m_user(user), m_time(time), m_remark(remark), m_action(action) {}

  // User, time, remark, action.
  void Serialize(CArchive& ar) override;

  CString m_user;
  CTime m_time;
  CString m_remark;
  CString m_action;  // 34346 for the first insertion, 34344 for a check-in
};

class CCheckInfo : public CObject {
  DECLARE_SERIAL(CCheckInfo)
 public:
  // Empty texts and history; the time is now.
  CCheckInfo();

  // History, local path, holder, time, remark.
  void Serialize(CArchive& ar) override;

  // Appends the entry, taking ownership; null is ignored.
  void AddHistory(std::unique_ptr<CCheckHistory> entry);
  // The entry or nullptr out of range.
  CCheckHistory* GetHistory(int index) const;

  COwnedArray<CCheckHistory> m_history;  // oldest first
  CString m_localPath;                   // working copy of the holder; empty when nobody holds the file
  CString m_holder;                      // user holding the file checked out; empty when nobody does
  CTime m_time;
  CString m_remark;
};
