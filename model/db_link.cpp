/*
 * Loads and saves the login links as one archive: the list text, then the links, each through its
 * own Serialize. Reading lets archive exceptions reach the caller. Writing catches CException and
 * answers with a message and FALSE.
 */
#include "model/db_link.h"

#include "model/app_settings.h"
#include "model/copy_or_null.h"
#include "platform/base/file.h"
#include "platform/base/ui_sink.h"

IMPLEMENT_SERIAL(CDBLink, CObject, VERSIONABLE_SCHEMA | 1)

const char kDBLinkKindFile[] = "File";
const char kDBLinkKindLink[] = "Link";

namespace {
constexpr UINT kIdsOperationFailed = 34301;  // "操作失败！"
}  // namespace

void CDBLink::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_connection << m_kind;
  } else {
    ar >> m_name >> m_connection >> m_kind;
  }
}

std::unique_ptr<CDBLink> CDBLink::Clone() const { return NewCopyOrNull<CDBLink>(this); }

void CDBLink::CopyFrom(const CDBLink* other) {
  if (!other) return;
  m_name = other->m_name;
  m_connection = other->m_connection;
  m_kind = other->m_kind;
}

CString GetDBLinkFilePath() { return GetAppFolder() + "DBLink.dbl"; }

BOOL ReadDBLinkFile(const CString& path, CString& listText, COwnedArray<CDBLink>& links) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  while (!links.empty()) links.pop_back();
  listText.Empty();
  CArchive ar(&file, CArchive::load);
  ar.m_strFileName = path;
  CString text;
  ar >> text;
  ReadObArray(ar, links);
  // Assigned only once the links are read, so a damaged archive leaves the list text empty.
  listText = text;
  return TRUE;
}

BOOL WriteDBLinkFile(const CString& path, const CString& listText, const COwnedArray<CDBLink>& links) {
  try {
    // Serializing into memory first means a failure here comes before the file at `path` is
    // touched.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << listText;
    WriteObArray(ar, links);
    // Flushes the archive's buffered tail into `file`; Data() taken earlier could miss it.
    ar.Close();
    // A settings file the user keeps elsewhere through a link stays linked.
    WriteFileAtomically(path, file.Data(), -1, AtomicPlacing::kThroughLink);
    return TRUE;
  } catch (const CException&) {
    AfxMessageBox(kIdsOperationFailed);
    return FALSE;
  }
}
