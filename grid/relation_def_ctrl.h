#pragma once
// CORelationDefCtrl: the table grid of the detail rows of one master record. Bound to a
// detail table, it shows only the rows whose link fields hold the master record's values,
// and the rows it adds get those values. Other grids of the same table keep seeing all
// of its rows.

#include <cstdint>
#include <memory>
#include <vector>

#include "grid/table_def_ctrl.h"
#include "model/related_index.h"

class CORelationDefCtrl : public COTableDefCtrl {
  Q_OBJECT

 public:
  explicit CORelationDefCtrl(QWidget* parent = nullptr);

  // The master table's name and record (-1: none); the next refresh shows its details.
  void SetMaster(const CString& table, int record);
  // Un-hides the joined fields (by name), refreshes showing the master's details only,
  // then gives the table's rows back to the other grids. While the rows can be found
  // through the grid's index of the link field (a text link, no row rights, fill formula,
  // query or group rows), only the master's rows are looked at and the table's filter
  // flags stay as they are; a grid that follows clicks on a large master table then
  // costs the rows it shows.
  void RefreshGrid() override;
  const CRelatedRowsIndex& GetIndex() const { return m_index; }

  // Lays the grid out again when its table's rows changed since the last layout (sorted,
  // deleted, inserted, read again, a value edited): the rows are found again, so each grid
  // row names the record it shows now, never a row number kept from before. When the
  // master table changed and the master record no longer holds the link values the rows
  // were found by, the master becomes the row that holds them now (any such row links the
  // same rows and gives new rows the same values); with none left the grid lets go of its
  // table. Runs at every idle moment and before a row command; an open in-place edit waits
  // for the next one. TRUE when it laid the grid out.
  BOOL FollowTable() override;

 private:
  // Runs a row command of the table grid with the table's new-row link set to the master.
  void WithMasterLink(void (COTableDefCtrl::*command)());

  CRelatedRowsIndex m_index;
  std::vector<int> m_masterRows;
  // The master table while the grid follows a master record; nullptr otherwise.
  COTableDef* MasterTable() const;
  // Keeps what the last layout was made from (FollowTable compares it).
  void NoteShownStamps();
  // The master's link values (one per joined master field) at m_nMasterRecord, read at
  // the last layout; empty without a master.
  std::vector<CString> MasterValues(int record) const;
  // The first row of the master table holding `values`; -1 when none does.
  int FindMasterRow(const std::vector<CString>& values) const;

  std::uint64_t m_masterStamp = 0;  // TableRowsStamp of the master table at the last layout
  std::vector<CString> m_masterValues;
};
