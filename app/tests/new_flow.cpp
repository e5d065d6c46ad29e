/*
 * Sets up approval flows for tests by working the running program's own commands, views and
 * stores. A test first gets a database document, made by writing an archive, exporting it and
 * opening the export, then stores templates on it, and only then opens a new flow from the
 * template list. Both ways of opening a flow share one helper, which reports a failure and returns
 * null at the first step that does not come about. Answers to questions are queued in the sink
 * before the action that asks them.
 */
#include "app/tests/new_flow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/main_frame.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/run_controls.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_ids.h"

namespace {

// The template list of the active window, the flow of `name` (any when null, which must
// then be the only one) selected and double-clicked, Yes to the question.
CNewFlowView* DoubleClickTemplate(CMainFrame* frame, CRecordingUiSink& sink, const CString* name) {
  CChildFrame* child = frame->GetActiveChildFrame();
  if (child == nullptr || !frame->SendCommand(ID_FLOW_TEMPLATES)) {
    ADD_FAILURE() << "no template list";
    return nullptr;
  }
  auto* templates = qobject_cast<CFlowTemplateView*>(child->GetOtherView());
  // The count matters only when no name is given: with two templates stored, item 0 would be an
  // arbitrary pick, so the test fails instead.
  if (templates == nullptr || (name == nullptr && templates->count() != 1)) {
    ADD_FAILURE() << "no template list of one template";
    return nullptr;
  }
  QListWidgetItem* item = templates->item(0);
  if (name != nullptr) {
    const QList<QListWidgetItem*> found = templates->findItems(ToQString(*name), Qt::MatchExactly);
    // No match and a duplicate name both give null, so an ambiguous name fails the test rather
    // than opening either flow.
    item = found.size() == 1 ? found.front() : nullptr;
  }
  if (item == nullptr) {
    ADD_FAILURE() << "no template of that name";
    return nullptr;
  }
  templates->setCurrentItem(item);
  item->setSelected(true);
  sink.QueueAnswer(IDYES);
  emit templates->itemDoubleClicked(item);
  ProcessEvents();
  // The child's other view is fetched again, since the double click puts the new flow where the
  // template list was.
  auto* newFlow = qobject_cast<CNewFlowView*>(child->GetOtherView());
  if (newFlow == nullptr) ADD_FAILURE() << "no new flow shown";
  return newFlow;
}

}  // namespace

CNewFlowView* OpenTheOnlyNewFlow(CMainFrame* frame, CRecordingUiSink& sink) {
  return DoubleClickTemplate(frame, sink, nullptr);
}

CNewFlowView* OpenNewFlow(CMainFrame* frame, CRecordingUiSink& sink, const CString& name) {
  return DoubleClickTemplate(frame, sink, &name);
}

QLineEdit* FieldEdit(const CWndDesignData* design, const char* field) {
  if (design == nullptr) return nullptr;
  for (int i = 0; i < design->GetObjectCount(); ++i) {
    auto* edit = dynamic_cast<CWndEditBox*>(design->GetItem(i));
    if (edit == nullptr || edit->m_fieldName != CString::FromUtf8(field)) continue;
    auto* control = dynamic_cast<CWidgetControl*>(edit->GetControl());
    // The first edit box bound to the field decides: if it has no running control, the result is
    // null and later boxes are not tried.
    return control != nullptr ? qobject_cast<QLineEdit*>(control->Widget()) : nullptr;
  }
  return nullptr;
}

std::unique_ptr<CFlowItem> JudgeStep(const char* name, const CString& handler, CStringArray targets,
                                     int endStep) {
  auto step = std::make_unique<CFlowItem>();
  step->m_name = name;
  step->m_stepType = "ManualJudge";
  step->m_handler = handler;
  step->m_answerTargets = std::move(targets);
  step->m_endStep = endStep;
  return step;
}

CString FlowProgramTest::ExportAndClose(CDataDoc* doc, const char* file) {
  const CString path = Scratch(file);
  // EXPECT rather than ASSERT, which cannot be used in a function returning a value; after a
  // failed export the documents are still closed and the path returned.
  EXPECT_TRUE(doc->ExportToAccessFile(path, FixedDatabasePassword(), CString()));
  m_app->CloseAllDocuments();
  ProcessEvents();
  return path;
}

CDataDoc* FlowProgramTest::OpenOrdersDatabase(const char* name, CString* path) {
  const CString source = Scratch((std::string(name) + ".odb").c_str());
  WriteDocument(source, Tables(MakeTableWithWindow("Orders", 0)));
  CDataDoc* doc = Open(source);
  if (doc == nullptr) return nullptr;
  const CString database = ExportAndClose(doc, (std::string(name) + ".mdb").c_str());
  // Set before the opening, so the caller has the path even when null is returned.
  if (path != nullptr) *path = database;
  return Open(database);
}

void FlowProgramTest::SaveFlow(CDataDoc* doc, const char* name, std::vector<std::unique_ptr<CFlowItem>> steps,
                               const char* table) {
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  CFlowMachine flow;
  flow.m_name = name;
  flow.m_tableName = table;
  // Each step's ownership moves into the flow, in vector order.
  for (auto& step : steps) flow.Append(std::move(step));
  ASSERT_TRUE(store.SaveTemplate(&flow));
}

void FlowProgramTest::SaveOneStepFlow(CDataDoc* doc, const char* name) {
  std::vector<std::unique_ptr<CFlowItem>> steps;
  // Pushed rather than listed in braces, because an initializer list would have to copy the
  // unique_ptr.
  steps.push_back(JudgeStep("check", "Admin", {"", "", ""}, 1));
  SaveFlow(doc, name, std::move(steps));
}

void FlowProgramTest::CloseAnsweringNo() {
  for (int i = 0; i < 4; ++i) m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();
  // Cleared last, so that messages from the closing don't show up in the test's next look at the
  // sink.
  m_sink.Clear();
}

void FlowProgramTest::Restart() {
  // The old program goes before Start makes the next one, so the two never run side by side.
  m_app.reset();
  ProcessEvents();
  ASSERT_TRUE(Start());
  m_app->CloseAllDocuments();  // the start made a new document
  ProcessEvents();
  m_sink.Clear();
}
