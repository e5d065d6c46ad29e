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
      // The conditions are keys: a renamed one is a new key, which the map places as any
      // new key; the others keep their places, and with them their precedence.
      std::vector<std::pair<CString, CString>> renamed;  // old condition, new condition
      for (const auto& [condition, target] : step->m_conditions.Entries()) {
        CString now = RenameFieldsInFormula(condition, renames.table, renames);
        if (now != condition) renamed.emplace_back(condition, std::move(now));
      }
      if (renamed.empty()) continue;
      std::vector<CString> targets;
      for (const auto& [from, to] : renamed) {
        targets.push_back(step->m_conditions[from]);
        step->m_conditions.RemoveKey(from);
      }
      for (std::size_t k = 0; k < renamed.size(); ++k)
        step->m_conditions.SetAt(renamed[k].second, targets[k]);
      changed = true;
    }
    if (changed) store.SaveTemplate(flow.get());
  }
}
