#pragma once
// CDialog: a QDialog built in code whose controls carry their ids as object names
// (tests and code find them by id), with the framework's life cycle (OnInitDialog,
// DoDataExchange through UpdateData, OnOK, OnCancel, EndDialog) and its place in the
// command route (its own handlers, then the application's).
//
// Data exchange moves values between members and controls by id, in both directions:
//   void DoDataExchange(CDataExchange* dx) override {
//     DDX_Text(dx, 1018, m_fileName);
//     DDX_Text(dx, 1020, m_minutes);
//     DDV_MinMaxInt(dx, m_minutes, 0, 180);
//   }
// When a value cannot be read back (not a number, out of range) a message box says
// so, the control gets the focus and UpdateData returns FALSE: OK keeps the dialog open.

#include <QDialog>
#include <initializer_list>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/cmd_target.h"

class CDataExchange;
class QDialogButtonBox;

class CDialog : public QDialog, public CCmdTarget {
  Q_OBJECT

 public:
  // `dialogId` becomes the dialog's object name, as its template id.
  explicit CDialog(UINT dialogId, QWidget* parent = nullptr);

  // Shows the dialog modally, running OnInitDialog first (again on every call).
  // Returns the code given to EndDialog: IDOK, IDCANCEL or another.
  int DoModal();
  // Closes the dialog; DoModal returns `result`.
  void EndDialog(int result);

  // Gives a control its id (its object name).
  static void SetControlId(QWidget* control, UINT id);
  // A control's id; 0 when its name is not one.
  static UINT GetControlId(const QWidget* control);
  // The control of `id` among the dialog's descendants; null when there is none.
  QWidget* GetDlgItem(UINT id) const;
  template <class T>
  T* GetDlgItem(UINT id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }

  // OK and Cancel buttons (ids IDOK and IDCANCEL, captions from the string table)
  // wired to OnOK and OnCancel; the box belongs to the dialog, the caller lays it out.
  QDialogButtonBox* CreateOkCancelButtons(bool withCancel = true);

  // Runs DoDataExchange: controls to members when `saveAndValidate`, else members to
  // controls. FALSE when a value could not be read back.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Its own handlers, then the application's (commands below the system range).
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

  // QDialog: showing runs OnInitDialog the first time (and on every DoModal), and a
  // dialog of its own window opens at least as wide as its caption needs (CaptionWidth);
  // accept() is OnOK, reject() (Esc, the close button) is OnCancel.
  void setVisible(bool visible) override;
  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 protected:
  // A dialog that is a form inside another window (a property page, a bar's panel) never
  // ends itself from the keyboard: Esc, and Enter when the form has no default button of
  // its own, go to the window around it.
  void keyPressEvent(QKeyEvent* event) override;

 protected:
  // Fills the controls (UpdateData(FALSE)); TRUE.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
  // Reads the controls back and closes with IDOK when that worked.
  virtual void OnOK();
  // Closes with IDCANCEL.
  virtual void OnCancel();

 private:
  bool m_initialised = false;
};

// The width a window needs for its title bar to show `caption` whole: the title font's
// advance of the text and room for the bar's icon and buttons; 0 for no caption.
int CaptionWidth(const QString& caption);

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // The control of `id`, remembered as the one a later failure focuses; null when the
  // dialog has none (a programming error).
  QWidget* PrepareCtrl(UINT id);
  // Ends the exchange as failed: the last prepared control gets the focus and the
  // remaining DDX_/DDV_ calls do nothing.
  void Fail();
  bool Failed() const { return m_failed; }
  // The control prepared last; null before any.
  QWidget* LastControl() const;

  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;

 private:
  UINT m_idLastControl = 0;
  bool m_failed = false;
};

// Text of a line edit, multi-line edit (line breaks are CR LF in the program), combo
// box (its edit text, or the item of that text in a list-only combo box), label,
// button or spin box.
void DDX_Text(CDataExchange* dx, UINT id, CString& value);
// A decimal integer in the same controls; reading fails (with message 61712) on
// anything else.
void DDX_Text(CDataExchange* dx, UINT id, int& value);
// A number (float, shown with 6 significant digits) or a whole number of 0 or more
// (UINT); reading anything else fails with message 61714 or 61716.
void DDX_Text(CDataExchange* dx, UINT id, float& value);
void DDX_Text(CDataExchange* dx, UINT id, UINT& value);
// Check box state 0, 1 or 2 (indeterminate); a checkable button's 0 or 1.
void DDX_Check(CDataExchange* dx, UINT id, int& value);
// The selected item of a combo box; -1 for none.
void DDX_CBIndex(CDataExchange* dx, UINT id, int& index);
// The selected row of a list; -1 for none.
void DDX_LBIndex(CDataExchange* dx, UINT id, int& index);
// The selected rows of a multiple-selection list, ascending.
void DDX_LBSelections(CDataExchange* dx, UINT id, std::vector<int>& rows);
// The radio button of a group that is checked: its position in `ids`, -1 for none.
// Writing checks the button at `value` (none for a value outside the group).
void DDX_Radio(CDataExchange* dx, std::initializer_list<UINT> ids, int& value);
// On reading: fails with message 61713 when value lies outside min..max.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
// The same for numbers (message 61715) and whole numbers of 0 or more (61717).
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
// On writing: a line edit of the last exchanged control takes no more than `maxChars`
// characters. On reading: fails with message 61716 when the text has more (characters,
// not bytes).
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
