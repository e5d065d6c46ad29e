#pragma once
// Opening a new flow as a user does: the template list (新建公文), a double click on its
// only template and Yes to the question.

class CMainFrame;
class CNewFlowView;
class CRecordingUiSink;

// The new-flow view the active document window shows then, owned by that window;
// nullptr, with the test failed, when a step did not come about.
CNewFlowView* OpenTheOnlyNewFlow(CMainFrame* frame, CRecordingUiSink& sink);
