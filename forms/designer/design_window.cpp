#include "forms/designer/design_window.h"

#include <memory>

#include "forms/designer/designer_ids.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

// "<table>_<kind><n>": n counts the table's windows, this one included.
CString TableWindowName(const COTableDef& table, UINT kindName) {
  return FormatString("%s_%s%d", table.GetName().GetString(), LoadResString(kindName).GetString(),
                      static_cast<int>(table.m_inputWindows.size()) + 1);
}

}  // namespace

BOOL DesignBusinessWindow(QWidget* parent, COTableDef* table, CWndDesignData* window, int kind,
                          const CString& filesFolder) {
  if (!table) return FALSE;
  CODatabase* database = table->GetDatabase();
  if (kind == kNavigationWindow) {
    if (!database) return FALSE;
    if (!database->IsCurrentUserAdministrator()) {
      AfxMessageBox(IDS_NO_DESIGN_RIGHT);
      return FALSE;
    }
  } else {
    if (!table->CanDesign(CString())) {
      AfxMessageBox(IDS_NO_WINDOW_RIGHT);
      return FALSE;
    }
    if (!table->CanView(CString())) {
      AfxMessageBox(IDS_NO_STAT_DESIGN_RIGHT);
      return FALSE;
    }
  }
  // A new window joins its table or the database once the designer has closed: nothing
  // is noted to be written while the user is waited for, and the command writes once.
  std::unique_ptr<CWndDesignData> made;
  if (!window) {
    made = std::make_unique<CWndDesignData>();
    made->SetAuthor(SessionAuthor(database));
    window = made.get();
    if (kind == kNavigationWindow) {
      made->SetName(LoadResString(IDS_NAVIGATION_WINDOW) +
                    FormatString("%d", static_cast<int>(database->m_navigationWindows.size()) + 1));
    } else if (kind == kNewQueryWindow) {
      made->SetName(TableWindowName(*table, IDS_QUERY_WINDOW));
      made->SetTable(table);
      window->GenerateQueryWindow();
    } else {
      made->SetName(TableWindowName(*table, IDS_INPUT_WINDOW));
      made->SetTable(table);
      if (AfxMessageBox(IDS_GENERATE_CONTROLS, MB_YESNO | MB_ICONQUESTION) == IDYES)
        window->GenerateInputWindow();
    }
  }
  window->m_filesFolder = filesFolder;
  RunWindowDesigner(parent, table, window);
  if (made) {
    if (kind == kNavigationWindow)
      database->AddNavigationWindow(std::move(made));
    else
      table->AddInputWindow(std::move(made));
  }
  if (kind != kNavigationWindow) table->SaveTableDef();
  return TRUE;
}

void RunWindowDesigner(QWidget* parent, COTableDef* table, CWndDesignData* design) {
  if (!table || !design) return;
  CODatabase* database = table->GetDatabase();
  const std::unique_ptr<CWndDesignData> before = design->Clone();
  CWndDesignDlg designer(parent);
  designer.m_database = database;
  designer.m_table = table;
  designer.m_design = design;
  designer.DoModal();
  design->SetAuthor(AuthorOfSavedDesign(database, *before, *design, before->GetAuthor()));
}
