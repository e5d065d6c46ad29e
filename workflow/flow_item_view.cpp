#include "workflow/flow_item_view.h"

#include <QToolBar>

#include "forms/model/wnd_design_data.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/run_surface.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "workflow/judge_opinion_dlg.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

namespace {

constexpr char kOtherStep[] = "Other";

// Why a flow's first automatic step stopped, as the applicant is told.
CString StartStoppedText(const CFlowStore& store) {
  CString reason;
  switch (store.LastFailure()) {
    case CFlowMachine::Failure::kNoCondition: reason = LoadResString(IDS_NO_CONDITION); break;
    case CFlowMachine::Failure::kNoStep:
      reason = FormatString(LoadResString(IDS_NO_SUCH_STEP).GetString(), store.LastFailedStep().GetString());
      break;
    case CFlowMachine::Failure::kNobodyToNotify: reason = LoadResString(IDS_NOBODY_TO_NOTIFY); break;
    case CFlowMachine::Failure::kUnknownType: reason = LoadResString(IDS_UNKNOWN_STEP_TYPE); break;
    case CFlowMachine::Failure::kEndless: reason = LoadResString(IDS_ENDLESS_STEPS); break;
    default: reason = LoadResString(IDS_FLOW_NOT_STORED); break;
  }
  return FormatString(LoadResString(IDS_START_STOPPED).GetString(), reason.GetString());
}

}  // namespace

// ---- CFlowItemView ------------------------------------------------------------------------

CWndDesignData* CFlowItemView::FirstInputWindow(COTableDef* table) {
  return table != nullptr ? dynamic_cast<CWndDesignData*>(table->GetInputWindow(0, FALSE)) : nullptr;
}

CFlowItemView::CFlowItemView(CFlowStore* store, QWidget* parent) : QScrollArea(parent), m_store(store) {
  setFrameShape(QFrame::NoFrame);
  m_surface = MakeQtChild<CWndRunSurface>();
  m_surface->m_onRecordFocus = [this](int record) { OnRecordFocus(record); };
  setWidget(m_surface);
  setWidgetResizable(false);

  struct AnswerCommand {
    UINT id;
    int answer;
  };
  for (AnswerCommand c : {AnswerCommand{ID_FLOW_AGREE, CFlowItem::kAgree},
                          {ID_FLOW_DISAGREE, CFlowItem::kDisagree},
                          {ID_FLOW_TO_STUDY, CFlowItem::kToBeStudied}}) {
    MapCommand(c.id, [this, answer = c.answer] { OnAnswer(answer); });
    MapUpdate(c.id, [this, answer = c.answer](CCmdUI* ui) {
      ui->Enable(m_mode == kAwaitingList && !m_isOtherStep && HasFlow());
      ui->SetCheck(m_shownAnswer == answer ? 1 : 0);
    });
  }
  MapCommand(ID_FLOW_OPINION, this, &CFlowItemView::OnOpinion);
  MapUpdate(ID_FLOW_OPINION, [this](CCmdUI* ui) { ui->Enable(m_mode == kAwaitingList && HasFlow()); });
  MapCommand(ID_FLOW_SAVE, this, &CFlowItemView::OnSaveChanges);
  MapUpdate(ID_FLOW_SAVE,
            [this](CCmdUI* ui) { ui->Enable(m_mode == kAwaitingList && m_design != nullptr && HasFlow()); });
  MapCommand(ID_FLOW_SUBMIT, this, &CFlowItemView::OnSubmit);
  MapUpdate(ID_FLOW_SUBMIT,
            [this](CCmdUI* ui) { ui->Enable(m_mode == kNewFlow || (m_mode == kAwaitingList && HasFlow())); });
  MapCommand(ID_FLOW_CANCEL_NEW, this, &CFlowItemView::OnCancelNewFlow);
  MapUpdate(ID_FLOW_CANCEL_NEW, [this](CCmdUI* ui) { ui->Enable(m_mode == kNewFlow); });
  MapCommand(ID_FLOW_PROGRESS, [] {});
  MapUpdate(ID_FLOW_PROGRESS, [this](CCmdUI* ui) { ui->Enable(m_mode != kNewFlow); });
}

CFlowItemView::~CFlowItemView() { ForgetWindow(); }

bool CFlowItemView::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  if (pass == CmdPass::execute && m_design != nullptr && m_design->RouteCmdMsg(id)) return true;
  return CView::OnCmdMsg(id, pass, ui);
}

CString CFlowItemView::CurrentUser() const {
  const CODatabase* database = m_store != nullptr ? m_store->GetDatabase() : nullptr;
  return database != nullptr ? database->m_currentUser : CString();
}

void CFlowItemView::ForgetWindow() {
  if (m_design == nullptr) return;
  // Every road out of a new flow's form passes here: a row left as it came, its flow
  // never started, goes with the form.
  if (m_mode == kNewFlow && m_newFlowNumber >= 0 && m_store != nullptr &&
      m_store->WithdrawNewFlow(m_flowName, m_newFlowNumber, m_design->GetTable(), m_design->m_record,
                               m_design, m_dropFilledRow))
    m_newFlowNumber = -1;
  // The window belongs to its table: another view may be showing it by now, with
  // controls of its own.
  if (m_design->m_host == this) {
    m_design->DestroyControls();
    m_design->m_host = nullptr;
  }
  m_design = nullptr;
}

void CFlowItemView::ReleaseDesign() {
  ForgetWindow();
  CWndHostCore::ReleaseDesign();
  m_store = nullptr;
  SetDocument(nullptr);
}

bool CFlowItemView::UsesDatabase(const CODatabase* database) const {
  return CWndHostCore::UsesDatabase(database) ||
         (database != nullptr && m_store != nullptr && m_store->GetDatabase() == database);
}

void CFlowItemView::ShowWindow(CWndDesignData* window, int record) {
  window->m_record = record;
  m_design = window;
  window->m_host = this;
  CWndQtFactory factory(m_surface, [this](UINT id) { OnCommand(id); });
  window->CreateControlsHideButtons(factory);
  m_surface->resize(window->m_width, window->m_height);
  m_surface->SetPicture(window->m_picture, window->m_filesFolder, window->m_pictureMode);
  setWindowTitle(ToQString(window->GetName()));
  UpdateData(FALSE);
}

void CFlowItemView::ShowFlow(const CString& name, int id) {
  m_flowName.Empty();
  m_instanceNumber = -1;
  m_shownAnswer = -1;
  m_isOtherStep = FALSE;
  ForgetWindow();
  if (name.IsEmpty() || id < 0 || m_store == nullptr) return;
  m_database = m_store->GetDatabase();
  std::unique_ptr<CFlowMachine> flow = m_store->LoadInstance(name, id);
  if (!flow) return;
  if (const CFlowItem* step = flow->CurrentItem()) {
    m_shownAnswer = step->m_answer;
    m_isOtherStep = step->m_stepType.CompareNoCase(kOtherStep) == 0;
  }
  m_tableName = flow->m_tableName;
  COTableDef* table = m_database != nullptr ? m_database->FindTable(m_tableName) : nullptr;
  if (table != nullptr) table->LoadRows();
  if (CWndDesignData* window = FirstInputWindow(table)) {
    window->m_inView = 1;
    window->m_filesFolder = m_filesFolder;
    const int row = table->FindFlowRow(name, id);
    // Without its row the form would show another flow's data: the flow stays forgotten.
    if (row < 0) return;
    // Nor is a row the row-rights formula bars to the user shown (the window would stand
    // on another of his rows, which 保存 would then write under this flow): he is told.
    if (!MayShowRow(table, row)) return;
    ShowWindow(window, row);
  }
  m_flowName = name;
  m_instanceNumber = id;
}

void CFlowItemView::OnInitialUpdate() {
  if (m_mode != kNewFlow || m_store == nullptr) return;
  m_database = m_store->GetDatabase();
  COTableDef* table = m_database != nullptr ? m_database->FindTable(m_tableName) : nullptr;
  CWndDesignData* window = FirstInputWindow(table);
  if (window == nullptr || m_flowName.IsEmpty()) return;
  // The row carries the name the flow's instance will be stored under: another flow on
  // the table numbers its rows alike.
  std::unique_ptr<CFlowMachine> flow = m_store->LoadTemplate(m_flowName);
  if (!flow) return;
  window->m_inView = 1;
  window->m_filesFolder = m_filesFolder;
  int id = -1;
  if (!m_store->AllocateMachineID(m_flowName, id) || !table->AppendFlowRow(flow->m_name, id)) return;
  m_newFlowNumber = id;
  m_newFlowRowName = flow->m_name;
  // The row is the applicant's while he fills it in, whatever his row formula says of
  // its empty values: the form stays on it.
  const int row = table->GetRowCount(FALSE) - 1;
  window->StandOnAddedRow(row);
  ShowWindow(window, row);
}

bool CFlowItemView::MayShowRow(COTableDef* table, int row) {
  table->UpdateBarredRows();
  if (!table->IsRowBarred(row)) return true;
  AfxMessageBox(IDS_NO_MODIFY, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

BOOL CFlowItemView::SaveForm() {
  if (m_design == nullptr) return TRUE;
  // A flow's form writes its flow's own row only, a new flow's as much as a shown one's:
  // one barred since it was shown, or a window moved off it, takes nothing. (Whether a
  // new flow's values leave its row the applicant's is the save's own question.)
  const bool newFlow = m_mode == kNewFlow;
  if (newFlow || HasFlow()) {
    COTableDef* table = m_design->GetTable();
    const int row = m_design->m_record;
    const int number = newFlow ? m_newFlowNumber : m_instanceNumber;
    const CString& name = newFlow ? m_newFlowRowName : m_flowName;
    if (table == nullptr || number < 0 || table->FindFlowRow(name, number) != row) {
      AfxMessageBox(IDS_NO_MODIFY, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    if (!MayShowRow(table, row)) return FALSE;
    // A flow of the in-box takes values only from the judge of the step it stands at.
    if (!newFlow && (m_store == nullptr || !m_store->MayJudge(m_flowName, m_instanceNumber, CurrentUser()))) {
      TellNotJudge();
      return FALSE;
    }
  }
  return UpdateData(TRUE);
}

void CFlowItemView::TellNotJudge() {
  AfxMessageBox(IDS_NOT_JUDGE, MB_OK | MB_ICONEXCLAMATION);
  // The in-box follows the store: the flow has left his, or moved on to another step.
  PostCommand(ID_FLOW_AWAITING);
}

void CFlowItemView::OnAnswer(int answer) {
  if (m_store == nullptr) return;
  m_database = m_store->GetDatabase();
  int shown = m_shownAnswer;
  const CFlowStore::StepWrite written =
      m_store->AnswerStep(m_flowName, m_instanceNumber, CurrentUser(), answer, shown);
  if (written == CFlowStore::StepWrite::notJudge) {
    TellNotJudge();
    return;
  }
  if (written != CFlowStore::StepWrite::written) return;
  m_shownAnswer = shown;
  FlowChanged();
  const bool ask = (answer == CFlowItem::kAgree || answer == CFlowItem::kDisagree) && m_shownAnswer == answer;
  if (ask && AfxMessageBox(IDS_SUBMIT_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES)
    SendCommand(ID_FLOW_SUBMIT);
}

void CFlowItemView::OnOpinion() {
  if (m_store == nullptr) return;
  m_database = m_store->GetDatabase();
  std::unique_ptr<CFlowMachine> flow = m_store->LoadInstance(m_flowName, m_instanceNumber);
  CFlowItem* step = flow ? flow->CurrentItem() : nullptr;
  if (step == nullptr) return;
  const CString user = CurrentUser();
  if (!CFlowStore::IsJudgeOf(*flow, user)) {
    TellNotJudge();
    return;
  }
  const int position = flow->GetItemCount() - 1;
  CJudgeOpinionDlg dialog(this);
  dialog.m_opinion = step->m_description;
  if (dialog.DoModal() != IDOK) return;
  // The flow as stored after the dialog, not as read before it: another program may have
  // moved it on meanwhile, and the copy read then would undo that.
  switch (m_store->WriteOpinion(m_flowName, m_instanceNumber, user, position, dialog.m_opinion)) {
    case CFlowStore::StepWrite::written: FlowChanged(); break;
    case CFlowStore::StepWrite::notJudge: TellNotJudge(); break;
    default: break;
  }
}

void CFlowItemView::FlowChanged() {
  if (m_onFlowChanged) m_onFlowChanged(m_flowName, m_instanceNumber);
}

void CFlowItemView::OnSaveChanges() { SaveForm(); }

CFlowStore::StartResult CFlowItemView::StartNewFlow() {
  if (m_store == nullptr) return CFlowStore::StartResult::nothing;
  // A new flow without its row (it could not be made when the view opened) has nothing
  // to start: the applicant is told, not left pressing a button that does nothing.
  if (m_newFlowNumber < 0) {
    AfxMessageBox(IDS_NEW_FLOW_WITHOUT_ROW, MB_OK | MB_ICONEXCLAMATION);
    return CFlowStore::StartResult::nothing;
  }
  const CFlowStore::StartResult result = m_store->StartInstance(m_flowName, m_newFlowNumber, CurrentUser());
  // The form stays: the applicant can mend the row and submit again, or cancel the
  // flow with everything stored for it.
  if (result == CFlowStore::StartResult::notAdvanced)
    AfxMessageBox(StartStoppedText(*m_store), MB_OK | MB_ICONEXCLAMATION);
  return result;
}

BOOL CFlowItemView::MayLeaveNewFlow() {
  if (m_mode != kNewFlow || m_newFlowNumber < 0 || m_design == nullptr || m_store == nullptr) return TRUE;
  COTableDef* table = m_design->GetTable();
  const int row = m_design->m_record;
  // Started already (a first automatic step stopped it): the flow stays whatever follows.
  if (table == nullptr || m_store->LoadInstance(m_newFlowRowName, m_newFlowNumber)) return TRUE;
  const bool filled = HasUnsavedInput() || !table->IsAddedRowAsAdded(row, m_design);
  if (!filled) return TRUE;
  switch (AfxMessageBox(IDS_NEW_FLOW_UNSUBMITTED, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return SaveForm() && StartNewFlow() == CFlowStore::StartResult::started ? TRUE : FALSE;
    case IDNO:
      // Given up: the row goes with the form, whatever it holds.
      m_dropFilledRow = true;
      return TRUE;
    default: return FALSE;
  }
}

void CFlowItemView::OnSubmit() {
  if (m_store == nullptr || !SaveForm()) return;
  if (m_mode == kNewFlow) {
    // The template list replaces this view: posted, so that the view outlives its command.
    if (StartNewFlow() == CFlowStore::StartResult::started) PostCommand(ID_FLOW_TEMPLATES);
    return;
  }
  switch (m_store->Judge(m_flowName, m_instanceNumber, CurrentUser())) {
    case CFlowStore::JudgeResult::notJudge: TellNotJudge(); break;
    case CFlowStore::JudgeResult::unanswered:
      AfxMessageBox(IDS_JUDGE_FIRST, MB_OK | MB_ICONEXCLAMATION);
      break;
    case CFlowStore::JudgeResult::judged:
      FlowChanged();
      AfxMessageBox(IDS_SUBMITTED, MB_OK | MB_ICONINFORMATION);
      PostCommand(ID_FLOW_AWAITING);
      break;
    default:
      // A judgement that did not go through may still have moved the flow on in part.
      FlowChanged();
      break;
  }
}

void CFlowItemView::OnCancelNewFlow() {
  const int number = m_newFlowNumber;
  // Cancelled, not withdrawn: the number stays used, the instance goes too.
  m_newFlowNumber = -1;
  // The row goes before the window lets go of it: a row it was adding and that his
  // row-rights formula bars would go with the window, and the cancel then find none.
  if (m_store != nullptr && number >= 0) m_store->CancelNewFlow(m_flowName, number);
  ForgetWindow();
  PostCommand(ID_FLOW_TEMPLATES);
}

// ---- CJudgeFrame --------------------------------------------------------------------------

CJudgeFrame::CJudgeFrame(CFlowStore* store, QWidget* parent) : QMainWindow(parent) {
  setWindowFlags(Qt::Widget);
  m_itemView = MakeQtChild<CFlowItemView>(store, this);
  setCentralWidget(m_itemView);
  m_toolBar = BuildToolBar(JudgeToolBar(), this, this);
  m_toolBar->setObjectName(QString::number(IDR_JUDGE_BAR));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
  for (QAction* action : m_toolBar->actions()) {
    if (QWidget* button = m_toolBar->widgetForAction(action); button != nullptr && !action->isSeparator())
      button->setMinimumSize(50, 20);
  }
  addToolBar(Qt::TopToolBarArea, m_toolBar);
}

CView* CJudgeFrame::GetActiveView() const { return m_itemView; }

void CJudgeFrame::SetTableName(const CString& name) {
  if (m_itemView != nullptr) m_itemView->m_tableName = name;
}

void CJudgeFrame::SetFlowName(const CString& name) {
  if (m_itemView != nullptr) m_itemView->m_flowName = name;
}
