/*
 * Stores and loads a window design through an archive held in memory, so an export hands the file
 * over in one piece and an import replaces the design only after the whole object has been read.
 */
#include "forms/model/inw_file.h"

#include "forms/model/wnd_design_data.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

void ExportInwFile(const CWndDesignData& design, const CString& path) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.m_strFileName = path;
  ar.WriteObject(&design);
  // Closed first, so that the bytes taken next are the finished archive.
  ar.Close();
  WriteFileAtomically(path, file.Data());
}

void ImportInwFile(const CString& path, CWndDesignData& design) {
  CMemFile file(ReadWholeFile(path));
  CArchive ar(&file, CArchive::load);
  ar.m_strFileName = path;
  std::unique_ptr<CWndDesignData> loaded = ar.ReadObjectAs<CWndDesignData>();
  if (!loaded) {
    throw CArchiveException(CArchiveException::badClass, path, "the file holds no window design");
  }
  // Only a complete read touches the design being edited.
  design.DeleteAllObjects();
  design.CopyFrom(loaded.get());
}
