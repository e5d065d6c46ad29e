/*
 * Asks the window layer whether a watched statement goes on and throws the layer's own errors for
 * a busy connection and a stopped run.
 */
#include "platform/data/statement_watch.h"

#include "platform/base/string_table.h"
#include "platform/base/work_progress.h"
#include "platform/data/backend.h"
#include "platform/data/data_strings.h"

namespace tvdb {

bool StatementWatch::Ask() {
  const Busy busy(*this);
  if (WorkGoesOn(LoadResString(IDS_DATA_RUNNING_STATEMENT))) return true;
  // Stays set until a new outermost Run clears it, so later ticks refuse without asking again.
  m_stopped = true;
  return false;
}

void StatementWatch::ThrowBusy() const { ThrowDbText(kResultFail, LayerSource(), IDS_DATA_BUSY); }

void ThrowStopped() { ThrowDbText(kResultCancelled, LayerSource(), IDS_DATA_STOPPED); }

}  // namespace tvdb
