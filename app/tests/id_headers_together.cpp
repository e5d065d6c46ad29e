// Compiles only while the components' id headers can be included in one file: an id that
// two of them define (one name, one value) must be defined once, in a header both include.
// Not here: tableview/table_view_ids.h and forms/designer/designer_ids.h, which share
// names but not values with others (the alignment commands, the picture insertion, the
// import warning).

#include "app/app_ids.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "grid/database_grid_ctrl.h"
#include "grid/grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/model_strings.h"
#include "platform/data/data_strings.h"
#include "platform/ui/command_ids.h"
#include "reports/ui/report_ui_ids.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/tabletools_strings.h"
#include "tableview/table_view_link_ids.h"
#include "users/users_ids.h"
#include "workflow/workflow_ids.h"
