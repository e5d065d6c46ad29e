/*
 * Assembles the flow widgets into the two views a document opens: a form alone for a new flow, and
 * a headed frame of list, form and history. The frame is where the parts meet, as its constructor
 * connects them by callbacks: a selection in the list drives the form, and a change made in the
 * form refreshes the history. Bind hands the document and files folder down to the form in either
 * view.
 */
#include "workflow/flow_views.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/workflow_ids.h"

namespace {

// The form needs the document as well as its host view does: each has its own command route.
void BindItemView(CFlowItemView* view, CDocument* document, const CString& filesFolder) {
  view->SetDocument(document);
  view->m_filesFolder = filesFolder;
}

}  // namespace

// ---- CNewFlowView -------------------------------------------------------------------------

CNewFlowView::CNewFlowView(CFlowStore* store, QWidget* parent) : QWidget(parent) {
  m_judgeFrame = MakeQtChild<CJudgeFrame>(store, this);
  // A provisional size; resizeEvent replaces it once the view gets its real one.
  m_judgeFrame->setGeometry(0, 0, 200, 300);
  m_judgeFrame->ItemView()->m_mode = CFlowItemView::kNewFlow;
}

void CNewFlowView::Bind(CDocument* document, const CString& filesFolder) {
  SetDocument(document);
  BindItemView(m_judgeFrame->ItemView(), document, filesFolder);
}

void CNewFlowView::OnInitialUpdate() { m_judgeFrame->ItemView()->OnInitialUpdate(); }

void CNewFlowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout manages this child, so without this line the form would keep its old size.
  m_judgeFrame->setGeometry(rect());
}

// ---- CFlowFrame ---------------------------------------------------------------------------

CFlowFrame::CFlowFrame(CFlowStore* store, QWidget* parent) : QSplitter(Qt::Vertical, parent) {
  setChildrenCollapsible(false);
  // Made first because the list takes the history view in its constructor. The rows from top to
  // bottom follow the addWidget calls, which also make the splitter the parent of all three.
  m_stateView = MakeQtChild<CFlowStateView>(store);
  m_inBox = MakeQtChild<CInBoxView>(store, m_stateView);
  m_judgeFrame = MakeQtChild<CJudgeFrame>(store);
  addWidget(m_inBox);
  addWidget(m_judgeFrame);
  addWidget(m_stateView);
  // Qt treats these as weights when the height differs: at about 1320 pixels the rows get roughly
  // 200, 560 and 560.
  setSizes({100, 280, 280});
  CFlowItemView* item = m_judgeFrame->ItemView();
  // Each fill forgets the shown flow first and then tells its list, which decides what
  // the form may do.
  m_inBox->m_onShowFlow = [item](const CString& name, int id) { item->ShowFlow(name, id); };
  m_inBox->m_onListType = [item](int type) { item->m_mode = type; };
  // The history follows each answer, opinion and judgement of the shown flow at once.
  item->m_onFlowChanged = [state = m_stateView](const CString& name, int id) { state->ShowFlow(name, id); };
}

// The form counts as the active view, whichever row has the focus.
CView* CFlowFrame::GetActiveView() const { return m_judgeFrame->ItemView(); }

CFlowItemView* CFlowFrame::ItemView() const { return m_judgeFrame->ItemView(); }

// ---- CFlowView ----------------------------------------------------------------------------

CFlowView::CFlowView(CFlowStore* store, QWidget* parent) : QWidget(parent) {
  m_heading = MakeQtChild<QLabel>(this);
  m_heading->setObjectName(QStringLiteral("FlowListHeading"));
  QFont font = m_heading->font();
  font.setBold(true);
  // Scaled from the default font to follow the user's settings: 12 points become 15.
  font.setPointSizeF(font.pointSizeF() * 1.25);
  m_heading->setFont(font);
  m_heading->setContentsMargins(6, 4, 6, 4);
  m_frame = MakeQtChild<CFlowFrame>(store, this);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_heading);
  // The stretch gives spare height to the frame, and the heading keeps its own.
  layout->addWidget(m_frame, 1);
}

void CFlowView::Bind(CDocument* document, const CString& filesFolder) {
  SetDocument(document);
  BindItemView(m_frame->ItemView(), document, filesFolder);
}

void CFlowView::ShowList(int listType) {
  m_frame->InBoxView()->ShowList(listType);
  // The list type doubles as the position in the string of names, counted from 1. The heading is
  // set even when the list stays empty for want of a connection.
  m_heading->setText(ToQString(GetListItem(LoadResString(IDS_LIST_NAMES), listType)));
}

// Read back from the label, so it is empty until the first ShowList.
CString CFlowView::Heading() const { return FromQString(m_heading->text()); }
