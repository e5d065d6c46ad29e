#pragma once
// The administration of departments: the department list (dialog 404, "部门设置") over
// working copies of the database's departments, the department information dialog (405,
// "部门信息") that edits one of them, and EditDepartments, which runs the list for the
// administrator and hands the copies back on OK. A department's business menu travels
// with its copy unchanged. Names are unique ignoring case and differ from the
// administrator's, because rights are looked up by name.

#include "model/user.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class QTreeWidgetItem;

class CDepartmentInfoDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CDepartmentInfoDlg(QWidget* parent = nullptr);

  // In: the users offered as heads (not owned; the first, the administrator, is never
  // offered), the navigation window names, the other departments' names and the
  // administrator's name, which the name may not take.
  const COwnedArray<CUser>* m_users = nullptr;
  CStringArray m_windowNames;
  CStringArray m_takenNames;
  CString m_adminName;
  // In and out.
  CString m_name;
  CStringArray m_heads;
  CString m_navigationWindow;

  // "增加负责人" (3): the chooser; the highlighted name is appended (also a second time).
  void OnAddHead();
  // "删除负责人" (4): removes the highlighted head.
  void OnRemoveHead();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Refuses an empty name (33855) and a taken one (42402, 42403); else takes the heads
  // from the box in its order.
  void OnOK() override;
};

class CDepartmentListDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CDepartmentListDlg(QWidget* parent = nullptr);

  COwnedArray<CDepartmen> m_departments;        // the working copies, in list order
  const COwnedArray<CUser>* m_users = nullptr;  // not owned
  CStringArray m_windowNames;

  void OnAdd();
  void OnEdit();
  void OnDelete();

 protected:
  BOOL OnInitDialog() override;

 private:
  void ShowRow(QTreeWidgetItem* row, const CDepartmen& department);
  void PrepareInfo(CDepartmentInfoDlg& dlg, int row) const;
  static void TakeInfo(const CDepartmentInfoDlg& dlg, CDepartmen& department);
};

// The department administration: the administrator only (34015 for anyone else, and
// FALSE); the list works on copies; OK replaces the database's departments by copies of
// them in the list's order, counted as a change of the database's information. TRUE
// after OK.
BOOL EditDepartments(CODatabase* database, QWidget* parent = nullptr);
