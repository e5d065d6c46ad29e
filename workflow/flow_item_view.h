#pragma once
// The form of one flow: CFlowItemView shows the flow's row through its table's first
// input window (the window's buttons hidden) and carries the flow commands: the three
// answers, the opinion, saving the row, submitting, and cancelling a new flow.
// CJudgeFrame puts tool bar 422 above it.
//
// The item view reads and writes through the document's flow store (observed; bound to
// the document's database by the caller). Commands it leaves to the document (the
// template list after a new flow, the refreshed in-box after a judgement) are posted
// along its route, that is to its document.

#include <QMainWindow>
#include <QScrollArea>
#include <functional>

#include "forms/runtime/wnd_run_dlg.h"
#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"
#include "workflow/model/flow_store.h"

class COTableDef;
class CWndDesignData;
class QToolBar;

class CFlowItemView : public QScrollArea, public CView, public CWndHostCore {
  Q_OBJECT
 public:
  // Modes: a new flow being filled in, or the list (1 to 4) the shown flow was chosen
  // from; only list 1 may judge.
  static constexpr int kNewFlow = 0;
  static constexpr int kAwaitingList = 1;

  // `store` is observed and must outlive the view.
  explicit CFlowItemView(CFlowStore* store, QWidget* parent = nullptr);
  ~CFlowItemView() override;

  // Shows instance `id` of the flow `name`: its current step's answer, and its row in
  // the table's first input window. An empty name or a negative number shows nothing; so
  // does a flow whose row no longer carries its number (its commands then stay disabled).
  void ShowFlow(const CString& name, int id);
  // The first update. In a new flow (mode 0, m_tableName and m_flowName set): takes the
  // template's next number, appends the row that carries it with the flow's name
  // (COTableDef::AppendFlowRow) and shows it in the table's first input window. A table
  // without an input window gets no row.
  void OnInitialUpdate();
  // Destroys the controls of the shown window and forgets it (the window belongs to its
  // table definition). A new flow's form leaving the row it appended unfilled and the
  // flow unstarted takes the row back first (CFlowStore::WithdrawNewFlow), whatever road
  // it leaves by: another view shown in its place, the document or the program closed.
  void ForgetWindow();
  // Every road out of a new flow's form asks here first (another view shown in its
  // place, the document or the program closed): with values typed into the form, or
  // given to its row, that the flow never took, the applicant is asked (40731, Yes/No/
  // Cancel) whether to submit it now. TRUE when the form may go: nothing typed, submitted
  // and started (Yes), or given up (No: the row and its number go with the form); FALSE
  // when it stays (Cancel, or a submit that did not start the flow, told why).
  BOOL MayLeaveNewFlow();
  // The document closes: the form lets go of its window (ForgetWindow), the store, the
  // database and the document, all of which go before the view does.
  void ReleaseDesign() override;
  bool UsesDatabase(const CODatabase* database) const override;
  // The first input window of `table`, which a flow's form shows (owned by the table);
  // nullptr for none or no table.
  static CWndDesignData* FirstInputWindow(COTableDef* table);

  // The commands.
  void OnAnswer(int answer);
  void OnOpinion();
  void OnSaveChanges();
  void OnSubmit();
  void OnCancelNewFlow();

  // Commands not handled here go to the shown window's objects, then to the document.
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

  // The window's hosting (its buttons are hidden, so little of it is reachable).
  void OpenWindow(const CString& /*name*/) override {}
  void OpenTableLater() override {}
  void CloseWindow() override {}
  void RecordSaved() override {}

  // The shown window is CWndHostCore's m_design, the document's database its m_database.
  CString m_filesFolder;  // the document's files folder, handed to the window
  CString m_tableName;
  CString m_flowName;
  int m_mode = 2;
  int m_instanceNumber = -1;
  int m_shownAnswer = -1;
  BOOL m_isOtherStep = FALSE;
  // The number the new flow's row took (-1: none); submit and cancel use this one, never
  // the template's counter, which another user may have moved on meanwhile.
  int m_newFlowNumber = -1;
  // The flow's name that row carries with its number: the name the flow's instance is
  // stored under (the template's own).
  CString m_newFlowRowName;
  // Told (flow name, number) whenever the view has written the shown flow (an answer,
  // an opinion, a judgement), so that what shows it follows at once.
  std::function<void(const CString&, int)> m_onFlowChanged;

 private:
  // Writes the form into the row: FALSE when an object refused, or (the user told) when
  // the window no longer stands on its flow's row, that row is barred to him, or the
  // flow's step is not his to judge as the store holds it (CFlowStore::IsJudgeOf); TRUE
  // without a window.
  BOOL SaveForm();
  // Whether `row` of `table` is not barred to the user; when it is, he is told.
  static bool MayShowRow(COTableDef* table, int row);
  // Tells the user that the shown flow's step is not his to judge (any more), and has
  // the in-box read again.
  void TellNotJudge();
  void ShowWindow(CWndDesignData* window, int record);
  // Starts the new flow on its row (the form written into it first, SaveForm). The
  // applicant is told when it could not start, or its first automatic step stopped
  // (notAdvanced: the form stays, to be mended and submitted again or cancelled).
  // `nothing` when the flow has no row.
  CFlowStore::StartResult StartNewFlow();
  void FlowChanged();
  BOOL HasFlow() const { return !m_flowName.IsEmpty() && m_instanceNumber != -1; }
  CString CurrentUser() const;

  CFlowStore* m_store;
  // The applicant gave up what he gave the new flow's row (MayLeaveNewFlow): it goes
  // with the form even so.
  bool m_dropFilledRow = false;
};

class CJudgeFrame : public QMainWindow, public CFrameWnd {
  Q_OBJECT
 public:
  // `store` is observed and must outlive the frame.
  explicit CJudgeFrame(CFlowStore* store, QWidget* parent = nullptr);

  CView* GetActiveView() const override;
  CFlowItemView* ItemView() const { return m_itemView; }
  QToolBar* ToolBar() const { return m_toolBar; }
  void SetTableName(const CString& name);
  void SetFlowName(const CString& name);

 private:
  CFlowItemView* m_itemView;  // the frame's central widget
  QToolBar* m_toolBar;
};
