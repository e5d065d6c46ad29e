#pragma once
// CDocTemplate: the program's one document template (resource 129: document CDataDoc,
// child frame CChildFrame, view CDataView). It makes documents with their windows, keeps
// the open documents (and owns them), names new documents "文档1", "文档2", ... and
// holds the document menu that documents with a database show.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/resource_data.h"

class CDataDoc;
class CMainFrame;

class CDocTemplate {
 public:
  // The doc strings are string `resourceId`'s lines; the menu is menu `resourceId`.
  explicit CDocTemplate(UINT resourceId);
  ~CDocTemplate();
  CDocTemplate(const CDocTemplate&) = delete;
  CDocTemplate& operator=(const CDocTemplate&) = delete;

  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  // One line of the doc strings; empty when missing.
  CString GetDocString(DocStringIndex index) const;

  // A new document (empty `path`) or the document at `path`, in a new window of `frame`.
  // Null, with the failure reported, when it could not be made or opened.
  CDataDoc* OpenDocumentFile(CMainFrame* frame, const CString& path);
  // The open documents, in the order they were opened.
  std::vector<CDataDoc*> GetDocuments() const;
  // Takes the document out of the list and hands it back (the caller lets it go).
  std::unique_ptr<CDataDoc> RemoveDocument(CDataDoc* doc);
  // "文档" followed by the next number.
  void SetDefaultTitle(CDataDoc* doc);

  // The document menu (129), shared by the template's documents.
  MenuData m_menu;

 private:
  UINT m_resourceId;
  int m_untitledCount = 0;
  std::vector<std::unique_ptr<CDataDoc>> m_documents;
};
