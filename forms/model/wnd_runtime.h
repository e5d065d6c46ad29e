#pragma once
// What a running business window is made of, as the window-free logic sees it: the data
// exchange of one direction, the live control of a design object, the factory that makes
// live controls and the host that runs the window. forms/runtime implements them with
// widgets; tests implement them with plain objects.
//
// A design object owns its live control (CWndObj::m_control); the control's widget is
// owned by the host window, so a control object outliving its widget must do nothing.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"

class CODatabase;
class COTableDef;
class CReporterDataBase;
class CWndDesignData;
class CWndObj;

// One data exchange: load (record to controls) or save (controls to record). A step that
// refuses calls Fail; the later steps of the same exchange then do nothing.
class CWndDataExchange {
 public:
  explicit CWndDataExchange(BOOL save) : m_bSaveAndValidate(save) {}
  void Fail() { m_failed = TRUE; }
  BOOL Failed() const { return m_failed; }

  const BOOL m_bSaveAndValidate;

 private:
  BOOL m_failed = FALSE;
};

// The live control of one design object. Every operation that the control's kind does
// not have does nothing (getters answer empty, 0 or FALSE).
class CWndRunControl {
 public:
  virtual ~CWndRunControl() = default;

  // The window text (an edit's text, a combo's edit text, a button's caption).
  virtual CString GetText() const = 0;
  virtual void SetText(const CString& text) = 0;
  // Check boxes: 0 unchecked, 1 checked.
  virtual int GetCheck() const { return 0; }
  virtual void SetCheck(int /*state*/) {}
  // Combo boxes: selects item index (-1 none), which also sets the edit text.
  virtual void SetCurSel(int /*index*/) {}
  // Edits: whether typing is refused now; SetReadOnly changes it (never the style the
  // control was created with, see IsStyleReadOnly).
  virtual BOOL IsReadOnly() const { return FALSE; }
  virtual void SetReadOnly(BOOL /*readOnly*/) {}
  // Whether the control was created read-only (ES_READONLY in its style).
  virtual BOOL IsStyleReadOnly() const { return FALSE; }
  virtual BOOL IsEnabled() const = 0;
  virtual void Enable(BOOL enable) = 0;
  // Picture boxes: the picture's file name; setting it repaints the box.
  virtual CString GetPictureName() const { return CString(); }
  virtual void SetPictureName(const CString& /*name*/) {}
  // The file edit of an internal-file field: the record it works on.
  virtual void SetRow(int /*row*/) {}
  // Tab controls: brings page index to the front.
  virtual void SelectPage(int /*index*/) {}
  // Date fields shown with a picker rather than a text edit: the value as a date serial
  // (0 empty).
  virtual double GetDate() const { return 0; }
  virtual void SetDate(double /*serial*/) {}
};

// The live grid of a grid object. The records of a table shown are row numbers of that
// table; -1 for none.
class CWndGridControl : public CWndRunControl {
 public:
  CString GetText() const override { return CString(); }
  void SetText(const CString& /*text*/) override {}

  // Shows table (nullptr: nothing) with the saved view; every row the table shows
  // and, when a row condition is set, only rows where it holds (rows failing it are
  // flagged filtered out in the table, and the condition is emptied).
  virtual void SetTableDef(COTableDef* table, const CString& view) = 0;
  virtual COTableDef* GetTableDef() const = 0;
  virtual void SetRowCondition(const CString& condition) = 0;
  // Lists only the rows of the shown table related to record of masterTable.
  virtual void SetMaster(const CString& masterTable, int record) = 0;
  // Reads the shown table again and keeps the focus row where it can.
  virtual void RefreshGrid() = 0;
  // Whether typing into the grid's cells is refused, and refusing or allowing it (the
  // grid's editing flag). Allowed, each cell is still judged by the shown table's rights
  // on its column, its locks and formulas; the grid of the window's own table only lists.
  BOOL IsReadOnly() const override = 0;
  void SetReadOnly(BOOL readOnly) override = 0;
  // The records of the data rows, in grid order.
  virtual std::vector<int> GetRowRecordIndexes() const = 0;
  // The record of the focus row; -1 when none.
  virtual int GetFocusRecord() const = 0;
  // Moves the focus: "NextRecord" one row down, "PrevRecord" up, "HeadRecord" the first
  // row, "EndRecord" the last, "NewRecord" refresh then the last, "DeleteRecord" refresh
  // then the row above, "InsertRecord" refresh.
  virtual void SyncFocus(const CString& move) = 0;
};

// Makes the live control of one object inside the host's window: what the object's
// class asks (its kind, style and rights, see run_styles.h). nullptr when the object has
// none (an unbound edit box) or the control cannot be made.
class CWndControlFactory {
 public:
  virtual ~CWndControlFactory() = default;
  virtual std::unique_ptr<CWndRunControl> CreateControl(CWndObj& obj, UINT id, COTableDef* table, BOOL visible) = 0;
};

// The window that runs a design: the modal host, the input view, a flow form. Designs
// belong to their tables and database, which many roads end while a window still runs
// one (the document closed, a table or a window deleted elsewhere), so the hosts are
// told at the places every road passes: every host is registered while it lives, a
// design tells every host from its destructor, and the document tells every host
// before its database goes (ReleaseRunHostsOf).
class CWndRunHost {
 public:
  // Registers the host: it hears of every design going and every database let go until
  // it is destroyed.
  CWndRunHost();
  virtual ~CWndRunHost();
  CWndRunHost(const CWndRunHost&) = delete;
  CWndRunHost& operator=(const CWndRunHost&) = delete;

  // `design` is about to be deleted, perhaps in the middle of its table going: a host
  // still showing it only drops its pointers to it, touching nothing of it or its table.
  virtual void DesignGoing(const CWndDesignData* /*design*/) {}
  // The document owning `database` closes and its tables, designs and rows are about to
  // go, all still whole: a host showing one of its designs, or working on it, lets go of
  // everything of it now (its controls, the rows it was adding, its pointers), so that
  // it may go any time later without touching any of it.
  virtual void DatabaseGoing(const CODatabase* /*database*/) {}

  // The host's data exchange (RunDataExchange): FALSE when a save was refused.
  virtual BOOL UpdateData(BOOL save) = 0;
  // Open the window of that name ("Back": go back where that means something).
  virtual void OpenWindow(const CString& name) = 0;
  // The record moved ("HeadRecord" ... "DeleteRecord").
  virtual void RecordMoved(const CString& move) = 0;
  // Open the table named by g_OpenTableName once the current command has ended.
  virtual void OpenTableLater() = 0;
  // Close the window without saving (the modal host); nothing where there is nothing to
  // close.
  virtual void CloseWindow() = 0;
  // A button saved the record (the document becomes modified).
  virtual void RecordSaved() = 0;
  // The query dialog over table; the record chosen there, or -1 (cancelled, none).
  virtual int RunQueryDialog(COTableDef* /*table*/) { return -1; }
};

// Tells every registered host that `database` goes (CWndRunHost::DatabaseGoing), and
// every host that `design` goes (CWndRunHost::DesignGoing). Hosts made or destroyed
// meanwhile are handled.
void ReleaseRunHostsOf(const CODatabase* database);
void TellDesignGoing(const CWndDesignData* design);
// Calls visit(host) for every registered host (tests walk them all).
void ForEachRunHost(const std::function<void(CWndRunHost&)>& visit);

// The table named by the last OPENTABLE command (g_OpenTableName).
CString& OpenTableName();

// How a running window prints reports; the reports side installs them. Without them
// PRINTCURINDEXREPORT and PRINTQUERY tell the user that printing is not available.
struct CWndReportHooks {
  // Prints report of table for record, its pictures looked for in filesFolder first,
  // on the printer the print dialog picks.
  std::function<void(COTableDef* table, CReporterDataBase* report, int record, const CString& filesFolder)>
      printRecord;
  // Opens the report designer on a copy of report in print preview over rows (print
  // range 3), focusRecord current; afterwards takes the copy's changes back when the
  // user may design the table.
  std::function<void(COTableDef* table, CReporterDataBase* report, const CString& filesFolder,
                     const std::vector<int>& rows, int focusRecord)>
      previewRows;
};
void SetWndReportHooks(CWndReportHooks hooks);
const CWndReportHooks& WndReportHooks();
