#pragma once
// CWndDefGrid: a table grid in a business window. Its field name says what it shows:
// "this" (the window's own table, where query results appear), a sub-table field of the
// window's table, or another table of the database related to the current record.
//
// Archive form (schema 2003), after the CWndObj part: field name; view name (2003 on).

#include "forms/model/wnd_obj.h"

class CWndDefGrid : public CWndObj {
  DECLARE_SERIAL(CWndDefGrid)
 public:
  // Run time (wnd_grid_run.cpp): what the live grid shows for the record.
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  // The field name of the grid that shows the window's own table.
  static constexpr const char* kThisTable = "this";

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;

  // TRUE when the grid shows the window's own table.
  BOOL ShowsOwnTable() const { return m_fieldName == kThisTable ? TRUE : FALSE; }

  CString m_fieldName;
  CString m_viewName;  // the saved view applied when the grid is made
};
