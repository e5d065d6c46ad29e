/*
 * Shows the templates, the flows of one user and the history of one flow as Qt item widgets over a
 * shared flow store. Selecting a flow row passes its name and number to the form's callback and to
 * the history view, which reads the judgements itself. Template commands go to the store first and
 * touch the icons only when it accepts the change, so the list does not run ahead of the database.
 * Refilling clears the widget and reads everything again; nothing is kept between fills but the
 * items.
 */
#include "workflow/flow_list_views.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <memory>

#include "model/database.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/users_controls.h"
#include "workflow/flow_design_dlg.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

namespace {

constexpr int kIdRole = Qt::UserRole;

// The two pictures the template list alternates: a flow sheet with three linked steps,
// in two colours.
QIcon TemplateImage(int index) {
  // Draws each picture on its first use and keeps it for the rest of the run. The index goes
  // straight into an array of two, so callers pass 0 or 1. It needs a running GUI application, as
  // every QPixmap does.
  static QIcon images[2];
  if (!images[index].isNull()) return images[index];
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = index == 0 ? QColor(40, 110, 190) : QColor(40, 150, 90);
  p.setPen(QPen(Qt::darkGray, 1));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(4, 2, 32, 36);
  p.setPen(QPen(colour, 2));
  p.setBrush(colour.lighter(170));
  // The boxes start at 6, 17 and 28 and are 7 high, so the first two end at 13 and 24: the two
  // lines below bridge the gaps 13 to 17 and 24 to 28.
  for (int step = 0; step < 3; ++step) p.drawRoundedRect(10, 6 + step * 11, 20, 7, 2, 2);
  p.drawLine(20, 13, 20, 17);
  p.drawLine(20, 24, 20, 28);
  p.end();
  images[index] = QIcon(pixmap);
  return images[index];
}

// Label edits go to the view, which decides what the item shows.
class TemplateNameDelegate : public QStyledItemDelegate {
 public:
  explicit TemplateNameDelegate(CFlowTemplateView* view) : QStyledItemDelegate(view), m_view(view) {}
  // Neither the model nor the base class is called, so while the view judges the typed text the
  // item still carries its old name, and OnEndLabelEdit reads that name from it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) m_view->OnEndLabelEdit(index.row(), FromQString(line->text()));
  }

 private:
  CFlowTemplateView* m_view;
};

// Without a store or a database the name is empty, so callers need no check of their own.
CString CurrentUser(const CFlowStore* store) {
  const CODatabase* database = store != nullptr ? store->GetDatabase() : nullptr;
  return database != nullptr ? database->m_currentUser : CString();
}

}  // namespace

// ---- template list ------------------------------------------------------------------------

CFlowTemplateView::CFlowTemplateView(CFlowStore* store, QWidget* parent) : QListWidget(parent), m_store(store) {
  setFrameShape(QFrame::NoFrame);
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);  // resizing arranges the icons
  setMovement(QListView::Static);
  setIconSize(QSize(40, 40));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);  // the rename command starts an edit
  setItemDelegate(MakeQtChild<TemplateNameDelegate>(this));
  MapCommand(ID_FLOW_NEW, [this] { OnNewFlow(); });
  MapCommand(ID_FLOW_DESIGN, [this] { OnDesignFlow(); });
  MapCommand(ID_FLOW_DELETE, [this] { OnDeleteFlow(); });
  MapCommand(ID_FLOW_RENAME, [this] { OnRenameFlow(); });
  MapCommand(ID_FLOW_RIGHTS, [] {});  // offered, and does nothing
  // A double click offers to start a flow, not to design the template. The selection is read only
  // after a Yes, and the callback may be unset.
  connect(this, &QListWidget::itemDoubleClicked, this, [this] {
    if (AfxMessageBox(IDS_NEW_FLOW_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CString name = Selected();
    if (!name.IsEmpty() && m_onStartFlow) m_onStartFlow(name);
  });
}

void CFlowTemplateView::Fill() {
  // Cleared before the connection is tested, so a lost connection leaves an empty list and not the
  // old names.
  clear();
  if (m_store == nullptr || !m_store->IsConnected()) return;
  CStringArray names;
  m_store->GetTemplateNames(names);
  for (const CString& name : names) AddItem(name);
}

void CFlowTemplateView::AddItem(const CString& name) {
  // The count is taken before the item joins the list: the first template gets picture 0, the
  // second 1, the third 0 again. Giving the list as parent is what inserts the item.
  auto* item = MakeQtChild<QListWidgetItem>(TemplateImage(count() % 2), ToQString(name), this);
  // List items are not editable by default, and without this flag editItem would open no editor.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
}

// Qt can have a current item that is not selected, so both are checked; otherwise a command could
// act on a template the user sees as unselected.
CString CFlowTemplateView::Selected() const {
  QListWidgetItem* item = currentItem();
  return item != nullptr && item->isSelected() ? FromQString(item->text()) : CString();
}

void CFlowTemplateView::SayExists(const CString& name) const {
  CString text;
  text.Format(LoadResString(IDS_FLOW_EXISTS).GetString(), name.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CFlowTemplateView::OnNewFlow() {
  if (m_store == nullptr) return;
  // A design the store cannot keep is refused before it is made, never dropped after.
  if (!m_store->IsConnected()) {
    AfxMessageBox(IDS_FLOWS_NEED_DATABASE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CFlowMachine flow;
  if (!DesignFlow(flow, m_store->GetDatabase(), this)) return;
  // Tells a name already in use from other reasons for a failed save; only the first has a message
  // here.
  BOOL exists = FALSE;
  if (m_store->SaveNewTemplate(&flow, &exists)) {
    AddItem(flow.m_name);
  } else if (exists) {
    SayExists(flow.m_name);
  }
}

void CFlowTemplateView::OnDesignFlow() {
  const CString name = Selected();
  if (name.IsEmpty()) {
    AfxMessageBox(IDS_CHOOSE_FLOW, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::unique_ptr<CFlowMachine> flow = m_store != nullptr ? m_store->LoadTemplate(name) : nullptr;
  if (!flow || !DesignFlow(*flow, m_store->GetDatabase(), this)) return;
  BOOL exists = FALSE;
  // The old name goes along because the design may have changed it: the store is told which
  // template is replaced as well as what replaces it.
  if (m_store->SaveRedesignedTemplate(name, flow.get(), &exists)) {
    if (name.CompareNoCase(flow->m_name) != 0) currentItem()->setText(ToQString(flow->m_name));
  } else if (exists) {
    SayExists(flow->m_name);
  }
}

void CFlowTemplateView::OnDeleteFlow() {
  const CString name = Selected();
  // The order matters: no question without a selection, no deletion without a Yes, and the icon
  // stays when the store does not delete.
  if (name.IsEmpty() || !AskDelete() || !m_store->DeleteTemplate(name)) return;
  std::unique_ptr<QListWidgetItem> taken(takeItem(currentRow()));  // out of the list: ours to free
}

void CFlowTemplateView::OnRenameFlow() {
  // editItem works although the edit triggers are off. The typed text comes back through the
  // delegate to OnEndLabelEdit.
  if (QListWidgetItem* item = currentItem(); item != nullptr && item->isSelected()) editItem(item);
}

// Each early return leaves the item untouched, so a refused name shows the old one again. The
// label changes only in the last step, after the store has renamed the template.
void CFlowTemplateView::OnEndLabelEdit(int row, const CString& text) {
  QListWidgetItem* item = this->item(row);
  if (item == nullptr || m_store == nullptr || m_store->GetDatabase() == nullptr) return;
  const CString old = FromQString(item->text());
  // Case is ignored: typing "order" over "Order" counts as no change and ends here, before the
  // name could be reported as taken by the template itself.
  if (text.IsEmpty() || text.CompareNoCase(old) == 0) return;
  if (m_store->IsTemplateNameTaken(text)) {
    SayExists(text);
    return;
  }
  if (!CFlowStore::IsFlowNameStorable(text)) {
    CString message;
    message.Format(LoadResString(IDS_FLOW_NAME_TOO_LONG).GetString(), CFlowStore::kMaxFlowNameChars);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!m_store->RenameTemplate(old, text)) return;
  // New flows take their name from the stored template and find it by that name: it
  // must carry the new name too.
  if (std::unique_ptr<CFlowMachine> flow = m_store->LoadTemplate(text)) {
    flow->m_name = text;
    m_store->SaveTemplate(flow.get());
  }
  item->setText(ToQString(text));
}

void CFlowTemplateView::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's commands go by the selection, so the template under the pointer is selected first.
  // A click beside the icons keeps the selection as it was.
  if (QListWidgetItem* item = itemAt(event->pos())) setCurrentItem(item);
  std::unique_ptr<QMenu> menu(BuildPopupMenu(FlowTemplateMenu(), this, nullptr));
  RunMenu(*menu, event->globalPos());
}

// ---- history ------------------------------------------------------------------------------

CFlowStateView::CFlowStateView(CFlowStore* store, QWidget* parent) : QTreeWidget(parent), m_store(store) {
  setFrameShape(QFrame::NoFrame);
  const CString titles = LoadResString(IDS_STATE_TITLES);
  QStringList labels;
  // Titles are picked from one string by position, counted from 1, while the tree's columns count
  // from 0.
  for (int i = 1; i <= 4; ++i) labels << ToQString(GetListItem(titles, i));
  setColumnCount(4);
  setHeaderLabels(labels);
  int column = 0;
  for (int width : {80, 80, 120, 320}) setColumnWidth(column++, width);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// The shown flow is forgotten before the read and set only after it succeeds, so FlowName and
// InstanceNumber never name a flow whose rows are not listed.
void CFlowStateView::ShowFlow(const CString& name, int id) {
  m_flowName.Empty();
  m_id = -1;
  clear();
  std::vector<CFlowStore::HistoryRow> rows;
  if (m_store == nullptr || !m_store->ReadHistory(name, id, rows)) return;
  for (const CFlowStore::HistoryRow& row : rows)
    SetRowTexts(MakeQtChild<QTreeWidgetItem>(this), {row.handler, row.decision, row.time, row.opinion});
  m_flowName = name;
  m_id = id;
}

// ---- flow lists ---------------------------------------------------------------------------

CInBoxView::CInBoxView(CFlowStore* store, CFlowStateView* stateView, QWidget* parent)
    : QTreeWidget(parent), m_store(store), m_stateView(stateView) {
  setFrameShape(QFrame::NoFrame);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setColumnCount(0);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelect(); });
}

void CInBoxView::ShowList(int listType) {
  m_listType = listType;
  // The form lets go of its flow before the rows vanish; an empty name with -1 stands for none.
  if (m_onShowFlow) m_onShowFlow(CString(), -1);
  clear();
  setColumnCount(0);
  std::vector<CFlowStore::ListRow> rows;
  const bool connected = m_store != nullptr && m_store->IsConnected();
  if (connected) {
    const bool awaiting = listType == CFlowStore::kAwaiting;
    // Only the awaiting list has a column for the step, hence its own titles and four columns
    // against three. The row texts below must keep the same order as the titles.
    const CString titles = LoadResString(awaiting ? IDS_AWAITING_TITLES : IDS_LIST_TITLES);
    const int columns = awaiting ? 4 : 3;
    QStringList labels;
    for (int i = 1; i <= columns; ++i) labels << ToQString(GetListItem(titles, i));
    setColumnCount(columns);
    setHeaderLabels(labels);
    for (int i = 0; i < columns; ++i) setColumnWidth(i, 120);
    m_store->ReadFlowList(listType, CurrentUser(m_store), rows);
    for (const CFlowStore::ListRow& row : rows) {
      auto* item = MakeQtChild<QTreeWidgetItem>(this);
      const CString time = CFlowStore::FormatFlowTime(row.startTime);
      if (awaiting) {
        SetRowTexts(item, {row.flowName, row.stepName, row.applicant, time});
      } else {
        SetRowTexts(item, {row.flowName, row.applicant, time});
      }
      // The number is shown in no column. It rides on column 0 beside the flow name, and OnSelect
      // and OnDelete need both to identify the flow.
      item->setData(0, kIdRole, row.id);
    }
  }
  // Told without a connection too, so the form knows the list type even when the list is empty.
  if (m_onListType) m_onListType(listType);
}

void CInBoxView::OnSelect() {
  QTreeWidgetItem* item = currentItem();
  // The signal also comes when a selection is lost; then the form and history are left alone.
  if (item == nullptr || !item->isSelected()) return;
  const CString name = FromQString(item->text(0));
  const int id = item->data(0, kIdRole).toInt();
  if (m_onShowFlow) m_onShowFlow(name, id);
  if (m_stateView != nullptr) m_stateView->ShowFlow(name, id);
}

void CInBoxView::keyPressEvent(QKeyEvent* event) {
  // Flows awaiting the user cannot be removed from here; in that list the key takes the tree's
  // normal handling.
  if (event->key() == Qt::Key_Delete && m_listType != CFlowStore::kAwaiting) {
    OnDelete();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CInBoxView::OnDelete() {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty() || m_store == nullptr || !AskDelete()) return;
  const CString user = CurrentUser(m_store);
  for (const QTreeWidgetItem* item : selected) {
    const CString name = FromQString(item->text(0));
    const int id = item->data(0, kIdRole).toInt();
    // The awaiting list never gets here, as keyPressEvent holds it back, so the default case
    // serves the judged flows.
    switch (m_listType) {
      case CFlowStore::kNotifications: m_store->RemoveNotify(name, id, user); break;
      case CFlowStore::kSubmittedFlows: m_store->RemoveSubmitted(name, id, user); break;
      default: m_store->RemoveJudged(name, id, user); break;
    }
  }
  // Form and history are emptied before the refill. ShowList frees the items, so it has to come
  // after the loop that reads them.
  if (m_onShowFlow) m_onShowFlow(CString(), -1);
  if (m_stateView != nullptr) m_stateView->ShowFlow(CString(), -1);
  ShowList(m_listType);
}
