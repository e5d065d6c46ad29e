#include "app/tests/new_flow.h"

#include <gtest/gtest.h>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "platform/base/ui_sink.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/workflow_ids.h"

CNewFlowView* OpenTheOnlyNewFlow(CMainFrame* frame, CRecordingUiSink& sink) {
  CChildFrame* child = frame->GetActiveChildFrame();
  if (child == nullptr || !frame->SendCommand(ID_FLOW_TEMPLATES)) {
    ADD_FAILURE() << "no template list";
    return nullptr;
  }
  auto* templates = qobject_cast<CFlowTemplateView*>(child->GetOtherView());
  if (templates == nullptr || templates->count() != 1) {
    ADD_FAILURE() << "no template list of one template";
    return nullptr;
  }
  templates->setCurrentRow(0);
  templates->item(0)->setSelected(true);
  sink.QueueAnswer(IDYES);
  emit templates->itemDoubleClicked(templates->item(0));
  ProcessEvents();
  auto* newFlow = qobject_cast<CNewFlowView*>(child->GetOtherView());
  if (newFlow == nullptr) ADD_FAILURE() << "no new flow shown";
  return newFlow;
}
