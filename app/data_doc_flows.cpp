#include "app/data_doc_flows.h"

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "platform/ui/qt_text.h"
#include "workflow/flow_commands.h"
#include "workflow/flow_list_views.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_ids.h"

namespace {

// The document as the flow commands see it: its one flow store and its active window.
class CDocumentFlowHost : public CFlowDocumentHost {
 public:
  explicit CDocumentFlowHost(CDataDoc* doc) : m_doc(doc) {}

  CFlowStore* GetFlowStore() override {
    if (m_doc->m_data.m_database == nullptr) return nullptr;
    m_store.SetDatabase(m_doc->m_data.m_database.get());
    return &m_store;
  }
  CString GetFilesFolder() const override { return m_doc->GetFilesFolder(); }
  CDocument* GetDocument() override { return m_doc; }
  QWidget* GetShownView() const override {
    CChildFrame* frame = Frame();
    return frame != nullptr ? frame->GetOtherView() : nullptr;
  }
  BOOL ReplaceView(std::unique_ptr<QWidget> view, CView* route) override {
    CChildFrame* frame = Frame();
    if (frame == nullptr) return FALSE;
    if (!frame->ShowOtherView(view.release(), route)) return FALSE;
    m_doc->RebuildMenu();
    return TRUE;
  }
  void SetCaption(const CString& caption) override {
    CChildFrame* frame = Frame();
    if (frame == nullptr || frame->GetOtherView() == nullptr) return;
    frame->setWindowTitle(ToQString(caption));
    if (CMainFrame* main = frame->GetMainFrame()) main->UpdateTitle();
  }

  // The active window when it shows this document, else the document's first window.
  CChildFrame* Frame() const {
    CMainFrame* main = GetMainFrame();
    CChildFrame* active = main != nullptr ? main->GetActiveChildFrame() : nullptr;
    if (active != nullptr && active->GetDocument() == m_doc) return active;
    CDataView* view = m_doc->GetFirstView();
    return view != nullptr ? qobject_cast<CChildFrame*>(view->parentWidget()) : nullptr;
  }

 private:
  CDataDoc* m_doc;  // owns this host through its command handlers
  CFlowStore m_store;
};

}  // namespace

void MapDocumentFlowCommands(CDataDoc* doc) {
  auto host = std::make_shared<CDocumentFlowHost>(doc);
  MapFlowCommands(*doc, host);
  // The template list goes into the history: back returns to the view it replaced.
  doc->MapCommand(ID_FLOW_TEMPLATES, [doc, host] {
    const QWidget* before = host->GetShownView();
    const CString left = CDataDoc::ViewHistoryEntry(host->Frame());
    ShowFlowTemplates(host);
    const QWidget* shown = host->GetShownView();
    if (shown != before && qobject_cast<const CFlowTemplateView*>(shown) != nullptr) doc->AddHistory(left);
  });
}
