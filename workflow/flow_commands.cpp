#include "workflow/flow_commands.h"

#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_ids.h"

void ShowFlowTemplates(const std::shared_ptr<CFlowDocumentHost>& host) {
  CFlowStore* store = host->GetFlowStore();
  if (store == nullptr || qobject_cast<CFlowTemplateView*>(host->GetShownView()) != nullptr) return;
  auto view = std::make_unique<CFlowTemplateView>(store);
  CFlowTemplateView* shown = view.get();
  shown->SetDocument(host->GetDocument());
  // The view never outlives its document's window, but a started flow's question may
  // still be open while the document goes.
  shown->m_onStartFlow = [weak = std::weak_ptr<CFlowDocumentHost>(host)](const CString& name) {
    if (std::shared_ptr<CFlowDocumentHost> alive = weak.lock()) ShowFlowItem(alive, name);
  };
  shown->Fill();
  if (host->ReplaceView(std::move(view), shown)) host->SetCaption(LoadResString(IDS_TEMPLATES_CAPTION));
}

void ShowFlowList(const std::shared_ptr<CFlowDocumentHost>& host, int listType) {
  CFlowStore* store = host->GetFlowStore();
  if (store == nullptr) return;
  auto* shown = qobject_cast<CFlowView*>(host->GetShownView());
  if (shown == nullptr) {
    auto view = std::make_unique<CFlowView>(store);
    view->Bind(host->GetDocument(), host->GetFilesFolder());
    CFlowView* made = view.get();
    if (!host->ReplaceView(std::move(view), made)) return;
    shown = made;
  }
  shown->ShowList(listType);
  host->SetCaption(shown->Heading());
}

BOOL ShowFlowItem(const std::shared_ptr<CFlowDocumentHost>& host, const CString& name) {
  CFlowStore* store = host->GetFlowStore();
  std::unique_ptr<CFlowMachine> flow = store != nullptr ? store->LoadTemplate(name) : nullptr;
  if (!flow || qobject_cast<CNewFlowView*>(host->GetShownView()) != nullptr) return FALSE;
  // A new flow is filled in as a row of its table, through the table's input window:
  // without either there is nothing to fill in, and the user is told so rather than
  // shown an empty page whose submit does nothing.
  CODatabase* database = store->GetDatabase();
  COTableDef* table =
      database != nullptr && !flow->m_tableName.IsEmpty() ? database->FindTable(flow->m_tableName) : nullptr;
  if (table == nullptr) {
    AfxMessageBox(IDS_NO_FLOW_TABLE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // A new flow adds a row to its table: a user who may not add to it starts none.
  if (!table->CanModify(CString())) {
    AfxMessageBox(IDS_NO_ADD_RIGHT, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (CFlowItemView::FirstInputWindow(table) == nullptr) {
    AfxMessageBox(FormatResString(IDS_NO_FLOW_WINDOW, table->GetName()), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  auto view = std::make_unique<CNewFlowView>(store);
  CNewFlowView* made = view.get();
  made->Bind(host->GetDocument(), host->GetFilesFolder());
  made->JudgeFrame()->SetTableName(flow->m_tableName);
  made->JudgeFrame()->SetFlowName(name);
  if (!host->ReplaceView(std::move(view), made)) return FALSE;
  host->SetCaption(name);
  made->OnInitialUpdate();
  return TRUE;
}

void MapFlowCommands(CCmdTarget& document, std::shared_ptr<CFlowDocumentHost> host) {
  document.MapCommand(ID_FLOW_TEMPLATES, [host] { ShowFlowTemplates(host); });
  struct ListCommand {
    UINT id;
    int list;
  };
  for (ListCommand c : {ListCommand{ID_FLOW_AWAITING, CFlowStore::kAwaiting},
                        {ID_FLOW_NOTIFIED, CFlowStore::kNotifications},
                        {ID_FLOW_SUBMITTED, CFlowStore::kSubmittedFlows},
                        {ID_FLOW_JUDGED, CFlowStore::kJudgedFlows}}) {
    document.MapCommand(c.id, [host, list = c.list] { ShowFlowList(host, list); });
  }
  for (UINT id : {ID_FLOW_TEMPLATES, ID_FLOW_AWAITING, ID_FLOW_NOTIFIED, ID_FLOW_SUBMITTED, ID_FLOW_JUDGED}) {
    document.MapUpdate(id, [host](CCmdUI* ui) { ui->Enable(host->GetFlowStore() != nullptr); });
  }
}
