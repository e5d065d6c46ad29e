#pragma once
// Flows in a running program as a user reaches them: a database of the table "Orders"
// with its input window, templates stored on it, a new flow opened from the template
// list (新建公文: a double click on the template and Yes to the question), and the edit
// boxes of the form it shows.

#include <memory>
#include <vector>

#include "app/tests/app_fixture.h"
#include "workflow/model/flow_item.h"

class CDataDoc;
class CMainFrame;
class CNewFlowView;
class CRecordingUiSink;
class CWndDesignData;
class QLineEdit;

// The new-flow view the active document window shows then, owned by that window;
// nullptr, with the test failed, when a step did not come about.
CNewFlowView* OpenTheOnlyNewFlow(CMainFrame* frame, CRecordingUiSink& sink);
// The same for the template named `name` among others.
CNewFlowView* OpenNewFlow(CMainFrame* frame, CRecordingUiSink& sink, const CString& name);

// The edit box of `field` (UTF-8) in the running window `design`; null when it has none.
QLineEdit* FieldEdit(const CWndDesignData* design, const char* field);

// A "ManualJudge" step of a template, handled by `handler`.
std::unique_ptr<CFlowItem> JudgeStep(const char* name, const CString& handler, CStringArray targets,
                                     int endStep);

class FlowProgramTest : public ProgramTest {
 protected:
  // Exports the document as the database `file` of the scratch folder and closes it;
  // the database's path.
  CString ExportAndClose(CDataDoc* doc, const char* file);
  // A document of the table "Orders" (fields "Name", "Note") with its input window "录入",
  // exported as the database `<name>.mdb` of the scratch folder and opened from there;
  // its path goes to `path`.
  CDataDoc* OpenOrdersDatabase(const char* name, CString* path = nullptr);
  // Stores the template `name` on `table` with the steps in order.
  static void SaveFlow(CDataDoc* doc, const char* name, std::vector<std::unique_ptr<CFlowItem>> steps,
                       const char* table = "Orders");
  // The same with one step: "check", Admin's, which ends the flow on any answer.
  static void SaveOneStepFlow(CDataDoc* doc, const char* name);
  // Closes every document, No to whatever is asked (keeping changes, a backup).
  void CloseAnsweringNo();
  // Starts the program again after its main window was closed, with no document open
  // and nothing left to answer.
  void Restart();
};
