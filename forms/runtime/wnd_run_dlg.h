#pragma once
// The hosts that run a business window over its table: the modal window CWndRunDlg
// (dialog 149) and the input view CInputView, a scrolled form inside a document's frame.
// Both create the live controls, load them from the current record, save through
// validation (a refused save leaves the record as it was), route the buttons' commands
// and follow a record chosen in a grid of the window.

#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

#include "forms/model/wnd_runtime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_route.h"

class CODatabase;
class COTableDef;
class CWndDesignData;
class CWndRunSurface;

// The query dialog a QUERY button opens over the window's table, installed by the side
// that builds it: the record chosen there, or -1 when the user cancelled or chose none.
// Until one is installed the button does nothing.
using WndQueryDialog = std::function<int(QWidget* parent, COTableDef* table)>;
void SetWndQueryDialog(WndQueryDialog dialog);

// What both hosts share: the shown design, its live controls on a surface and the
// answers to the buttons that do not depend on the kind of host.
class CWndHostCore : public CWndRunHost {
 public:
  // The design shown (not owned) and the database windows are looked up in (may be null).
  CWndDesignData* m_design = nullptr;
  CODatabase* m_database = nullptr;

  // Loads or saves the record; either way, what the controls show then is what the
  // window holds unsaved changes against.
  BOOL UpdateData(BOOL save) override;
  void RecordMoved(const CString& move) override;
  int RunQueryDialog(COTableDef* table) override;
  CWndRunSurface* GetSurface() const { return m_surface; }

  // Keeps the window's result grid on the record just chosen.
  void SyncResultGrid(const CString& move);
  // A grid of the window chose a record: it becomes current unless an edit or a new
  // record is under way.
  void OnRecordFocus(int record);
  // Runs the command of the control with that id (a button's click).
  void OnCommand(UINT id);

  // The design is being deleted: forgotten, untouched (its objects take their controls).
  void DesignGoing(const CWndDesignData* design) override;
  // ReleaseDesign when the host shows a design of `database` or works on it (UsesDatabase).
  void DatabaseGoing(const CODatabase* database) override;
  // Lets go of the shown design and its database: destroys the design's controls when
  // this host made them (the design lets go of a row it was adding), then forgets both.
  // A host adds what else of the document it holds.
  virtual void ReleaseDesign();
  // Whether the host shows a design of `database`'s tables or works on the database.
  virtual bool UsesDatabase(const CODatabase* database) const;

  // Whether the controls hold input typed since the record was last loaded or saved, in
  // a window that could save it: an input window standing on a record of a table the
  // user may modify.
  BOOL HasUnsavedInput() const;
  // Every road by which the window or its shown design goes passes here first: with typed,
  // unsaved input it asks whether to save it (61699, "是否保存对“%s”的修改？", Yes/No/
  // Cancel). TRUE when the window may go (nothing typed, saved as the window's Save()
  // saves, or given up); FALSE when it stays (cancelled, or the save was refused, with
  // the refusing control's own message).
  BOOL MayLeaveInput();

 protected:
  virtual ~CWndHostCore() = default;
  // Binds the design: run-time fields, controls (created hidden when not visible), the
  // background picture.
  void ShowDesign(CWndDesignData* design, int inView, BOOL visible);
  // The window of that name: the shown table's window, else any window of the database;
  // nullptr after 34338 (found nowhere) or 34145 (its table may not be viewed).
  CWndDesignData* FindWindowDesign(const CString& name, const CString& tableName) const;
  // Applies the user filter and sets the trigger lock; a record the filter hides (or
  // none, with firstVisible) becomes the first visible one.
  void PrepareTable(bool firstVisible);

  CWndRunSurface* m_surface = nullptr;  // owned by its Qt parent

 private:
  // What the controls show, one text per control (tab pages' included).
  std::vector<CString> ShownInput() const;
  // Notes what the controls show as the record's own: at once, and again once the
  // events the load posted have run (a date edit writes its date in its own format then).
  void NoteRecordShown();
  std::vector<CString> m_recordShown;
};

class CWndRunDlg : public CDialog, public CWndHostCore {
  Q_OBJECT
 public:
  static constexpr UINT kDialogId = 149;
  explicit CWndRunDlg(QWidget* parent = nullptr);
  ~CWndRunDlg() override;

  // The modal loop; afterwards the controls of the design shown last are destroyed.
  int DoModal();
  // GOTOWND: shows the window of that name in place of the shown one.
  void OpenWindowByName(const CString& name);

  BOOL UpdateData(BOOL save) override { return CWndHostCore::UpdateData(save); }
  // The design goes, and so does a running modal loop: it would show nothing.
  void ReleaseDesign() override;
  void OpenWindow(const CString& name) override { OpenWindowByName(name); }
  void OpenTableLater() override;
  void CloseWindow() override { OnCancel(); }
  void RecordSaved() override {}

  CString m_picturePath;

 protected:
  BOOL OnInitDialog() override;
  // Enter moves to the next control; the window never closes on it.
  void OnOK() override;
  // Esc, the close box and the buttons' closing: input typed and not saved is saved only
  // when the user says so (MayLeaveInput); a cancelled question keeps the window open.
  void OnCancel() override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TakeDesignSize();
};

// The view takes the main frame's record commands itself (mapped by its constructor);
// the rest go on to its document.
class CInputView : public QScrollArea, public CWndHostCore, public CView {
  Q_OBJECT
 public:
  // Record commands of the main frame.
  static constexpr UINT ID_FIRST_ROW = 1538, ID_PREV_ROW = 1535, ID_NEXT_ROW = 1536, ID_LAST_ROW = 1539,
                        ID_ADD_ROW = 33450, ID_DELETE_ROW = 33451, ID_RELOAD = 33196;

  explicit CInputView(QWidget* parent = nullptr);
  ~CInputView() override;

  // The first showing of `m_design`: controls, title, size; a design narrower than the
  // view is centred.
  void OnInitialUpdate();
  // Shows the window of that name in place of the shown one; FALSE (the shown one stays)
  // when it is found nowhere, its table may not be viewed, or the user kept the shown one
  // to save what he typed there (MayLeaveInput).
  BOOL OpenInputWindow(const CString& windowName, const CString& tableName, BOOL addHistory);
  // The record commands: whether one is enabled now, and running it.
  BOOL IsRecordCommandEnabled(UINT id);
  void RunRecordCommand(UINT id);
  // Destroys the shown design's controls and lets go of the design, the database and the
  // document: the document that owns them is closing while the view waits to be deleted.
  void ReleaseDesign() override;
  // Shows the window as one opened from a menu is shown: its background picture and its
  // name as the title (for a view first made with m_showControls 0).
  void LayOut();

  BOOL UpdateData(BOOL save) override { return CWndHostCore::UpdateData(save); }
  void OpenWindow(const CString& name) override;
  void OpenTableLater() override;
  void CloseWindow() override {}
  void RecordSaved() override;

  int m_showControls = 1;
  int m_tableLocked = 0;
  // The document's files folder, given to every design shown (empty: the design keeps
  // its own).
  CString m_filesFolder;
  // Where the view reaches its document: going back, opening a table, marking it
  // modified, the back list. Unset ones do nothing.
  std::function<void()> m_goBack;
  std::function<void(const CString& table)> m_openTable;
  std::function<void()> m_setModified;
  std::function<void(const CString& entry)> m_addHistory;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
