/*
 * Turns a report into archive bytes in memory and writes them to disk in one step, and reads one
 * back as a typed object or throws.
 */
#include "reports/model/orp_file.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"

void WriteReportFile(const CString& path, const CReporterData& report) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar.m_strFileName = path;
    ar.WriteObject(&report);
    // Ends the archive before the bytes are taken from memory.
    ar.Close();
  }
  WriteFileAtomically(path, memory.Data());
}

std::unique_ptr<CReporterData> ReadReportFile(const CString& path) {
  CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CReporterData> report = ar.ReadObjectAs<CReporterData>();
  if (!report) throw CArchiveException(CArchiveException::badClass, path, "the file holds no report");
  return report;
}
