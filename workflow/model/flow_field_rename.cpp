#include "workflow/model/flow_field_rename.h"

#include "model/database.h"
#include "model/field_rename.h"
#include "workflow/model/flow_item.h"
#include "workflow/model/flow_store.h"

void RenameFieldsInFlows(const FieldRenames& renames) {
  if (renames.database == nullptr || renames.table == nullptr) return;
  CFlowStore store;
  store.SetDatabase(renames.database);
  if (!store.IsConnected()) return;
  CStringArray names;
  if (!store.GetTemplateNames(names)) return;
  for (const CString& name : names) {
    std::unique_ptr<CFlowMachine> flow = store.LoadTemplate(name);
    if (flow == nullptr || !renames.Renames(renames.database->FindTable(flow->m_tableName))) continue;
    bool changed = false;
    for (int i = 0; i < flow->GetItemCount(); ++i) {
      CFlowItem* step = flow->GetItem(i);
      if (step == nullptr) continue;
      // The conditions are keys: the map is made again in its iteration order.
      const std::vector<std::pair<CString, CString>> entries = step->m_conditions.Entries();
      std::vector<std::pair<CString, CString>> renamed;
      bool stepChanged = false;
      for (const auto& [condition, target] : entries) {
        renamed.emplace_back(RenameFieldsInFormula(condition, renames.table, renames), target);
        stepChanged |= renamed.back().first != condition;
      }
      if (!stepChanged) continue;
      step->m_conditions.RemoveAll();
      for (const auto& [condition, target] : renamed) step->m_conditions.SetAt(condition, target);
      changed = true;
    }
    if (changed) store.SaveTemplate(flow.get());
  }
}
