#pragma once
// CORecordCtrl: one record of a table as a two-column form, one row per field (the
// fields the record window shows and the user may see): the field's name on the left,
// the record's value on the right, edited in place with the table's data cells.

#include "grid/database_grid_ctrl.h"

class QStyle;

class CORecordCtrl : public CODatabaseGridCtrl {
  Q_OBJECT

 public:
  explicit CORecordCtrl(QWidget* parent = nullptr);

  // The least width of a value column beside the names.
  static constexpr int kLeastValueWidth = 80;
  // The width a record grid needs to show a name column of the default cell width and the
  // least value column whole beside it, with the rows' scroll bar and its frame.
  static int LeastWidth(const QStyle* style);

  // Shows record `record` of the bound table (the owner binds the table first).
  void SetRecord(int record);
  int GetRecord() const { return m_nRecord; }
  // Rebuilds every row from the table and the record; an unbound grid or a record
  // outside the table leaves no rows and no columns.
  void RefreshGrid() override;
  // Refreshes the values of formula fields (command 105).
  void RefreshFormulaValues();
  BOOL IsCellEditable(int row, int col) const override;
  // As IsCellEditable, without the length limit of the in-place editor.
  BOOL IsCellWritable(int row, int col) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  TargetMark CopyQuestionMark() const override { return TargetMark::kFullWidth; }
  // The value column keeps to the grid's width (FitValueColumn).
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The editability rules; `inPlace` adds the in-place editor's length limit.
  BOOL CanChangeCell(int row, int col, bool inPlace) const;
  // Gives the value cell of `row` the class and value the field's edit style asks for.
  void SetValueCell(int row, COField* field);
  // RefreshGrid's filling of the rows.
  void FillRows();
  // Column 1 takes the width the grid's client area leaves beside column 0, at least 80
  // pixels: the client area as it is now, less the rows' scroll bar when they need one.
  void FitValueColumn();

  int m_nRecord = -1;
};
