#pragma once
// CGridView: a view that owns one table grid and passes the grid's commands on to it.
// A view used on its own keeps a database of its own; the document's table view
// (app's CDataView) answers the database, the users and the modified flag from its
// document instead, through the virtual operations below.

#include <QWidget>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"

class CODatabase;
class COTableDef;
class COTableDefCtrl;
class CUser;

// The child id of the view's grid.
constexpr UINT ID_GRID_VIEW_GRID = 1000;

class CGridView : public QWidget, public CView {
  Q_OBJECT

 public:
  explicit CGridView(QWidget* parent = nullptr);
  ~CGridView() override;

  // The grid; lives as long as the view.
  COTableDefCtrl* GetGrid() const { return m_pGrid; }
  // Shows `table` in the grid (null empties it); the table must outlive the binding.
  void BindTable(COTableDef* table);
  // The folder the grid keeps the files of file fields in.
  void SetFilesFolder(const CString& path);

  // The view's own database, made on the first call with the current user as its first
  // user (its administrator, no password). Owned by the view.
  virtual CODatabase* GetDatabase();
  // A new table of GetDatabase() named `name` (empty: "数据表<count + 1>") with eight text
  // fields 列1..列8 and eight empty rows, bound to the grid. A taken name is asked again;
  // null when there is no database, the user cancels, or the database refuses the table.
  // The database owns the result.
  virtual COTableDef* NewTable(const CString& name);
  // The user `name` of the grid table's database; null without one.
  virtual CUser* FindUser(const CString& name);
  // The first user of GetDatabase() (its administrator); empty without one.
  virtual CString GetOwnerName();
  virtual void SetModified(BOOL modified) { m_bModified = modified; }
  virtual CString GetCurrentUserName() { return m_strUserName; }
  virtual CUser* GetCurrentUser() { return FindUser(GetCurrentUserName()); }
  BOOL IsViewModified() const { return m_bModified; }

  // Binds the grid to the database's first table, else to a new table (left unmodified).
  virtual void OnInitialUpdate();

  // The view's own handlers, then the grid's (a command of the grid that changes the
  // table marks the view modified), then the document's.
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  COTableDefCtrl* m_pGrid = nullptr;  // child widget
  std::unique_ptr<CODatabase> m_pDatabase;
  CString m_strUserName;
  BOOL m_bModified = FALSE;
};
