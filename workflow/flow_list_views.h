#pragma once
// The flow lists: CFlowTemplateView (the templates as icons, with the commands that
// create, design, delete and rename them and start a new flow), CInBoxView (flows
// awaiting the user, notifications, submitted and judged flows) and CFlowStateView (the
// judgements made on one flow). Each reads the document's flow store, which the caller
// binds to the document's database; the current user is that database's.

#include <QListWidget>
#include <QTreeWidget>
#include <functional>

#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"

class CFlowStore;

class CFlowTemplateView : public QListWidget, public CView {
  Q_OBJECT
 public:
  // `store` is observed and must outlive the view.
  explicit CFlowTemplateView(CFlowStore* store, QWidget* parent = nullptr);

  // Reads the template names (nothing without a connection).
  void Fill();
  // The document starts a new flow of the named template (a double click answered Yes).
  std::function<void(const CString&)> m_onStartFlow;

  // Commands of menu 425.
  void OnNewFlow();
  void OnDesignFlow();
  void OnDeleteFlow();
  void OnRenameFlow();
  // The end of a label edit: the list never takes the text itself. A new name (ignoring
  // case) that another template has says 34357; else the template's row is renamed.
  void OnEndLabelEdit(int row, const CString& text);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void AddItem(const CString& name);
  // The selected template's name; empty when none.
  CString Selected() const;
  void SayExists(const CString& name) const;

  CFlowStore* m_store;
};

class CFlowStateView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CFlowStateView(CFlowStore* store, QWidget* parent = nullptr);
  // Lists the "ManualJudge" steps of the instance, the newest first; nothing for an
  // empty name or a negative number.
  void ShowFlow(const CString& name, int id);
  const CString& FlowName() const { return m_flowName; }
  int InstanceNumber() const { return m_id; }

 private:
  CFlowStore* m_store;
  CString m_flowName;
  int m_id = -1;
};

class CInBoxView : public QTreeWidget {
  Q_OBJECT
 public:
  CInBoxView(CFlowStore* store, CFlowStateView* stateView, QWidget* parent = nullptr);

  // Shows list 1 (awaiting the user), 2 (notifications), 3 (submitted) or 4 (judged).
  void ShowList(int listType);
  int ListType() const { return m_listType; }
  // The flow form shows the selected flow (an empty name and -1: none); set by the
  // frame that hosts the form, told the list type first.
  std::function<void(const CString&, int)> m_onShowFlow;
  std::function<void(int)> m_onListType;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnSelect();
  // Lists 2 to 4: asks 34274, removes the user's rows of the selected flows, refills.
  void OnDelete();

  CFlowStore* m_store;
  CFlowStateView* m_stateView;  // observed
  int m_listType = 1;
};
