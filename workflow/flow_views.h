#pragma once
// The views a document shows its flows in: CNewFlowView (the form of a new flow with its
// tool bar), CFlowView (CFlowFrame: the list of flows, the form of the selected one and
// its history, one above the other). Each reads and writes through the document's flow
// store (observed, bound to the document's database by the caller); the document is the
// views' command route past their own handlers.

#include <QLabel>
#include <QSplitter>
#include <QWidget>

#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"

class CFlowItemView;
class CFlowStateView;
class CFlowStore;
class CInBoxView;
class CJudgeFrame;

class CNewFlowView : public QWidget, public CView {
  Q_OBJECT
 public:
  // `store` is observed and must outlive the view. The judge frame's item view starts
  // in the mode of a new flow.
  explicit CNewFlowView(CFlowStore* store, QWidget* parent = nullptr);

  // The document (the route of the view and of its form) and its files folder.
  void Bind(CDocument* document, const CString& filesFolder);
  // The first update: the item view opens the new flow (names set on the judge frame
  // first).
  void OnInitialUpdate();
  CJudgeFrame* JudgeFrame() const { return m_judgeFrame; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CJudgeFrame* m_judgeFrame;  // a child filling the view
};

// Three rows: the flows of a list, the selected flow's form with its tool bar, and the
// selected flow's judgements.
class CFlowFrame : public QSplitter, public CFrameWnd {
  Q_OBJECT
 public:
  explicit CFlowFrame(CFlowStore* store, QWidget* parent = nullptr);

  CView* GetActiveView() const override;
  CInBoxView* InBoxView() const { return m_inBox; }
  CJudgeFrame* JudgeFrame() const { return m_judgeFrame; }
  CFlowItemView* ItemView() const;
  CFlowStateView* StateView() const { return m_stateView; }

 private:
  CInBoxView* m_inBox;
  CJudgeFrame* m_judgeFrame;
  CFlowStateView* m_stateView;
};

// The frame under a heading that names the list shown.
class CFlowView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CFlowView(CFlowStore* store, QWidget* parent = nullptr);

  // Shows list 1 (awaiting the user) to 4 (judged by the user) and names it.
  void ShowList(int listType);
  // The name of the list shown ("待审公文" ...).
  CString Heading() const;
  CFlowFrame* Frame() const { return m_frame; }
  // The document (the route of the view and of its form) and its files folder.
  void Bind(CDocument* document, const CString& filesFolder);

 private:
  QLabel* m_heading;
  CFlowFrame* m_frame;
};
