#pragma once
// The document's flow commands: 33490 shows the flow templates, 33510, 33472, 33479 and
// 33538 the flows awaiting the user, the user's notifications, and the flows the user
// submitted and judged; starting a flow from the template list opens the new-flow view.
// Each shows its view in the document's active window in place of the one there, unless
// that already is a view of the kind asked for.

#include <QWidget>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"

class CFlowStore;

// What the commands need of the document that carries them.
class CFlowDocumentHost {
 public:
  virtual ~CFlowDocumentHost() = default;
  // The document's flow store bound to its database; nullptr while the document has no
  // database object.
  virtual CFlowStore* GetFlowStore() = 0;
  virtual CString GetFilesFolder() const = 0;
  // The document: the route of its flow views past their own handlers.
  virtual CDocument* GetDocument() = 0;
  // The view the document's active window shows when it is not its table view; nullptr
  // otherwise.
  virtual QWidget* GetShownView() const = 0;
  // Shows `view` in the document's active window in place of what it shows; `route` is
  // the same object as a view. The old view goes once control returns to the event loop
  // (it may be running the command that replaced it). FALSE, the view deleted, when the
  // document has no window.
  virtual BOOL ReplaceView(std::unique_ptr<QWidget> view, CView* route) = 0;
  // Names what the document's active window shows now (a list, the templates, a new
  // flow) in its caption; the table it showed before is no longer there.
  virtual void SetCaption(const CString& caption) { (void)caption; }
};

// Maps the five commands on `document`, enabled while the host has a store; the handlers
// keep the host.
void MapFlowCommands(CCmdTarget& document, std::shared_ptr<CFlowDocumentHost> host);

// The template list, unless the window shows it already.
void ShowFlowTemplates(const std::shared_ptr<CFlowDocumentHost>& host);
// List 1 to 4 in a CFlowView, made in place of the shown view when needed; the window's
// caption names the list.
void ShowFlowList(const std::shared_ptr<CFlowDocumentHost>& host, int listType);
// The new-flow view of the template `name` (its table and `name` handed to the form,
// which then opens the flow). FALSE when no template has that name or it names no
// table, or when the window shows a new flow already.
BOOL ShowFlowItem(const std::shared_ptr<CFlowDocumentHost>& host, const CString& name);
