#pragma once
// CORelationDefCtrl: the table grid of the detail rows of one master record. Bound to a
// detail table, it shows only the rows whose link fields hold the master record's values,
// and the rows it adds get those values. Other grids of the same table keep seeing all
// of its rows.

#include "grid/table_def_ctrl.h"

class CORelationDefCtrl : public COTableDefCtrl {
  Q_OBJECT

 public:
  explicit CORelationDefCtrl(QWidget* parent = nullptr);

  // The master table's name and record (-1: none); the next refresh shows its details.
  void SetMaster(const CString& table, int record);
  // Un-hides the joined fields (by name), refreshes showing the master's details only,
  // then gives the table's rows back to the other grids.
  void RefreshGrid() override;

 private:
  // Runs a row command of the table grid with the table's new-row link set to the master.
  void WithMasterLink(void (COTableDefCtrl::*command)());
};
