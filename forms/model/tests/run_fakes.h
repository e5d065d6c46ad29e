#pragma once
// Plain stand-ins for the live controls and the host of a running window.

#include <memory>
#include <vector>

#include "forms/model/run_exchange.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_runtime.h"

// A control that keeps what it is given.
class CFakeControl : public CWndRunControl {
 public:
  CString GetText() const override { return m_text; }
  void SetText(const CString& text) override { m_text = text; }
  int GetCheck() const override { return m_check; }
  void SetCheck(int state) override { m_check = state; }
  void SetCurSel(int index) override { m_curSel = index; }
  BOOL IsReadOnly() const override { return m_readOnly; }
  void SetReadOnly(BOOL readOnly) override { m_readOnly = readOnly; }
  BOOL IsStyleReadOnly() const override { return m_styleReadOnly; }
  BOOL IsEnabled() const override { return m_enabled; }
  void Enable(BOOL enable) override { m_enabled = enable; }
  CString GetPictureName() const override { return m_picture; }
  void SetPictureName(const CString& name) override { m_picture = name; }
  void SelectPage(int index) override { m_page = index; }

  CString m_text;
  int m_check = 0;
  int m_curSel = -1;
  BOOL m_readOnly = FALSE;
  BOOL m_styleReadOnly = FALSE;
  BOOL m_enabled = TRUE;
  CString m_picture;
  int m_page = 0;
};

// A grid that shows the rows of its table that pass its row condition.
class CFakeGrid : public CWndGridControl {
 public:
  BOOL IsEnabled() const override { return TRUE; }
  void Enable(BOOL /*enable*/) override {}
  void SetTableDef(COTableDef* table, const CString& view) override;
  COTableDef* GetTableDef() const override { return m_table; }
  void SetRowCondition(const CString& condition) override { m_condition = condition; }
  void SetMaster(const CString& /*masterTable*/, int /*record*/) override {}
  void RefreshGrid() override { ++m_refreshes; }
  std::vector<int> GetRowRecordIndexes() const override { return m_rows; }
  int GetFocusRecord() const override { return m_rows.empty() ? -1 : m_rows.front(); }
  void SyncFocus(const CString& move) override { m_moves.push_back(move); }
  BOOL IsReadOnly() const override { return m_gridReadOnly; }
  void SetReadOnly(BOOL readOnly) override { m_gridReadOnly = readOnly; }

  COTableDef* m_table = nullptr;
  BOOL m_gridReadOnly = FALSE;  // a grid lets cells be edited until told otherwise
  CString m_view;
  CString m_condition;
  CString m_lastCondition;  // the condition the last binding applied
  std::vector<int> m_rows;
  std::vector<CString> m_moves;
  int m_refreshes = 0;
};

// Makes fake controls for every object (grids for grid objects).
class CFakeFactory : public CWndControlFactory {
 public:
  std::unique_ptr<CWndRunControl> CreateControl(CWndObj& obj, UINT id, COTableDef* table, BOOL visible) override;
  std::vector<BOOL> m_visible;  // per created control
};

// A host whose data exchange is the shared one, recording what the buttons ask of it.
class CFakeHost : public CWndRunHost {
 public:
  explicit CFakeHost(CWndDesignData& design) : m_design(design) { design.m_host = this; }
  BOOL UpdateData(BOOL save) override {
    save ? ++m_saves : ++m_loads;
    return RunDataExchange(m_design, save);
  }
  void OpenWindow(const CString& name) override { m_opened.push_back(name); }
  void RecordMoved(const CString& move) override { m_moves.push_back(move); }
  void OpenTableLater() override { ++m_openTables; }
  void CloseWindow() override { ++m_closes; }
  void RecordSaved() override { ++m_saved; }

  CWndDesignData& m_design;
  int m_saves = 0;
  int m_loads = 0;
  int m_closes = 0;
  int m_saved = 0;
  int m_openTables = 0;
  std::vector<CString> m_opened;
  std::vector<CString> m_moves;
};
