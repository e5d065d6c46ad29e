/*
 * Makes documents together with their windows and owns them in one list. A document enters the
 * list before its window is made and its content loaded, so a failed start has to take it out
 * again; a successful one ends with the view's first update and the frame title.
 */
#include "app/doc_template.h"

#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"

CDocTemplate::CDocTemplate(UINT resourceId) : m_resourceId(resourceId) {
  m_menu = LoadMenuResource(resourceId);
}

CDocTemplate::~CDocTemplate() = default;

CString CDocTemplate::GetDocString(DocStringIndex index) const {
  CString text = LoadResString(m_resourceId);
  int line = 0;
  int start = 0;
  // Each pass moves start past one line feed: for "A\nB\nC" and index 1, start becomes 2, end is
  // 3, and "B" is returned.
  while (line < index) {
    int next = text.Find('\n', start);
    if (next < 0) return CString();
    start = next + 1;
    ++line;
  }
  int end = text.Find('\n', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

void CDocTemplate::SetDefaultTitle(CDataDoc* doc) {
  CString name = GetDocString(docName);
  if (name.IsEmpty()) name = "Untitled";
  // The number is spent even if OnNewDocument then fails, and closing a document does not give it
  // back.
  doc->SetTitle(name + FormatString("%d", ++m_untitledCount));
}

CDataDoc* CDocTemplate::OpenDocumentFile(CMainFrame* frame, const CString& path) {
  m_documents.push_back(std::make_unique<CDataDoc>());
  CDataDoc* doc = m_documents.back().get();
  // The window exists while the document loads (hidden), so the load may use it.
  auto* child = MakeQtChild<CChildFrame>(frame, doc);
  auto drop = [&] {
    // Held here until the lambda ends, so the document outlives the call that closes its window.
    std::unique_ptr<CDataDoc> gone = RemoveDocument(doc);
    child->CloseForDocument();  // the window deletes itself
  };
  if (path.IsEmpty()) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      drop();
      return nullptr;
    }
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(path)) {
      drop();
      return nullptr;
    }
    doc->SetPathName(path);
  }
  if (frame != nullptr) frame->AddChildFrame(child);
  child->GetActiveDataView()->OnInitialUpdate();
  child->GetActiveDataView()->UpdateFrameTitle();
  return doc;
}

std::vector<CDataDoc*> CDocTemplate::GetDocuments() const {
  std::vector<CDataDoc*> out;
  for (const auto& doc : m_documents) out.push_back(doc.get());
  return out;
}

std::unique_ptr<CDataDoc> CDocTemplate::RemoveDocument(CDataDoc* doc) {
  for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
    if (it->get() == doc) {
      // Moved out before the erase, which would otherwise destroy the document along with its list
      // entry.
      std::unique_ptr<CDataDoc> out = std::move(*it);
      m_documents.erase(it);
      return out;
    }
  }
  return nullptr;
}
