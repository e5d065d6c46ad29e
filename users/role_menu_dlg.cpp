/*
 * Edits the menu of one department at a time as a tree and stores the result in the database's
 * departments. OnDepartmentChanged clones the chosen department's menu into m_menu; the context
 * menu commands change only that copy and then call Rebuild, which fills the tree anew through
 * InsertMenuItemTree. Tree entries hold the addresses of COMenuItem objects, so the tree must be
 * rebuilt whenever m_menu is replaced or loses an item. The copy goes back on a change of
 * department or on OK, and m_changed tells the caller of EditRoleMenu that a department was
 * written.
 */
#include "users/role_menu_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cassert>

#include "model/database.h"
#include "model/design_links.h"
#include "model/menu_item.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource_data.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

namespace {

// Both roles sit on column 0 of an entry: the owning COMenuItem's address, and the image number,
// which IsPopupEntry reads back because an icon cannot be asked for its kind.
constexpr int kMenuItemRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kPopupImage = 0;
constexpr int kCommandImage = 1;

// The images of bitmap 379, drawn: 0 a pop-up (a small menu), 1 a command entry.
QIcon MenuTreeImage(int index) {
  // An icon is drawn at its first use and then kept, since a QPixmap needs the running GUI
  // application and must not be made during static initialisation. Only 0 and 1 are valid, as the
  // array has two places.
  static QIcon images[2];
  if (!images[index].isNull()) return images[index];
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (index == kPopupImage) {
    p.setPen(QColor(0x37, 0x47, 0x4F));
    p.setBrush(QColor(0xFF, 0xF3, 0xC4));
    p.drawRect(2, 1, 11, 13);
    p.fillRect(3, 2, 10, 3, QColor(0x1E, 0x88, 0xE5));
    for (int y = 7; y <= 11; y += 2) p.drawLine(5, y, 11, y);
  } else {
    p.setPen(QColor(0x2E, 0x7D, 0x32));
    p.setBrush(QColor(0xC8, 0xE6, 0xC9));
    p.drawEllipse(4, 4, 7, 7);
  }
  // The painter has to let go of the pixmap before the icon copies it.
  p.end();
  images[index] = QIcon(pixmap);
  return images[index];
}

// Menu 378's pop-up: the tree's context menu.
const MenuData& CustomMenu() {
  // Parsed once, at the first call, and shared by the later ones. The assert vanishes when NDEBUG
  // is defined; a missing or malformed file then gives an empty menu. Only the items of the first
  // top-level menu are used.
  static const MenuData items = [] {
    InitUsersResources();
    QFile file(QStringLiteral(":/users/menu_378.txt"));
    MenuData data;
    std::string error;
    bool ok = file.open(QIODevice::ReadOnly) && ParseMenuData(file.readAll().toStdString(), data, error);
    assert(ok && !data.empty() && "menu 378 missing or malformed");
    return ok && !data.empty() ? data.front().items : MenuData();
  }();
  return items;
}

QTreeWidgetItem* MakeEntry(QTreeWidget* tree, QTreeWidgetItem* parent, const CString& text, COMenuItem* item,
                           int image) {
  auto* entry = parent != nullptr ? MakeQtChild<QTreeWidgetItem>(parent) : MakeQtChild<QTreeWidgetItem>(tree);
  entry->setText(0, ToQString(text));
  entry->setIcon(0, MenuTreeImage(image));
  entry->setData(0, kMenuItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
  entry->setData(0, kImageRole, image);
  return entry;
}

// The pop-up entry of `item` in the tree; null when none.
QTreeWidgetItem* FindPopupEntry(QTreeWidget* tree, const COMenuItem* item) {
  if (item == nullptr) return nullptr;
  // Compares addresses, not captions, so two pop-ups of the same name are told apart. A command
  // entry carries the same address as its pop-up, hence the test of the kind.
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    if (IsPopupEntry(*it) && MenuItemOfEntry(*it) == item) return *it;
  }
  return nullptr;
}

}  // namespace

void InsertMenuItemTree(QTreeWidget* tree, COMenuItem* item, QTreeWidgetItem* parent, BOOL expandAll,
                        const CString& reveal) {
  if (tree == nullptr || item == nullptr) return;
  // The entry goes in before its children because the recursion needs it as their parent. A pop-up
  // with two empty child pop-ups and one command yields four entries: itself, the two pop-ups,
  // then the command.
  QTreeWidgetItem* entry = MakeEntry(tree, parent, item->m_caption, item, kPopupImage);
  for (const auto& child : item->m_children) InsertMenuItemTree(tree, child.get(), entry, expandAll, reveal);
  item->m_properties.ForEach(
      [&](const CString& key, const CString&) { MakeEntry(tree, entry, key, item, kCommandImage); });
  bool revealed = !reveal.IsEmpty() && FromQString(entry->text(0)).CompareNoCase(reveal) == 0;
  if (!expandAll && !revealed) return;
  entry->setExpanded(true);
  if (revealed) {
    // An expanded entry stays out of sight while an ancestor is folded, so the whole chain above
    // it is opened.
    for (QTreeWidgetItem* up = entry->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
  }
}

COMenuItem* MenuItemOfEntry(const QTreeWidgetItem* entry) {
  return entry != nullptr ? reinterpret_cast<COMenuItem*>(entry->data(0, kMenuItemRole).value<quintptr>())
                          : nullptr;
}

BOOL IsPopupEntry(const QTreeWidgetItem* entry) {
  return entry != nullptr && entry->data(0, kImageRole).toInt() == kPopupImage;
}

// ---- the menu item dialog ---------------------------------------------------------------------

CMenuItemEditDlg::CMenuItemEditDlg(QWidget* parent) : CDialog(IDD_MENU_ITEM_EDIT, parent) {
  setWindowTitle(UsersText(IDD_MENU_ITEM_EDIT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  form->addRow(UsersText(IDD_MENU_ITEM_EDIT, 1127), MakeLineEdit(1127));
  QComboBox* command = MakeEditableCombo(1620);
  command->setMinimumWidth(260);
  form->addRow(UsersText(IDD_MENU_ITEM_EDIT, 1620), command);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CMenuItemEditDlg::OnInitDialog() {
  auto* commands = GetDlgItem<QComboBox>(1620);
  commands->clear();
  if (m_database != nullptr) {
    for (int i = 0; i < m_database->GetTableCount(); ++i) {
      const COTableDef* table = m_database->GetTable(i);
      const CString& name = table->GetName();
      CString text;
      text.Format("OpenTable(%s)", name.GetString());
      commands->addItem(ToQString(text));
      for (const auto& window : table->m_inputWindows) {
        text.Format("OpenInputWnd(%s,%s)", name.GetString(), window->GetName().GetString());
        commands->addItem(ToQString(text));
      }
      for (const auto& report : table->m_reports) {
        text.Format("OpenReport(%s,%s)", name.GetString(), report->GetName().GetString());
        commands->addItem(ToQString(text));
      }
    }
  }
  commands->setEnabled(!m_popup);
  return CDialog::OnInitDialog();
}

void CMenuItemEditDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1127, m_name);
  DDX_Text(dx, 1620, m_command);
}

void CMenuItemEditDlg::OnOK() {
  // Moves the fields into m_name and m_command through DoDataExchange, so the name can be tested
  // only after this. A failed transfer or an empty name leaves the dialog open.
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    AfxMessageBox(IDS_USERS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(1127)->setFocus();
    return;
  }
  EndDialog(IDOK);
}

// ---- the business menu dialog ------------------------------------------------------------------

CRoleMenuDlg::CRoleMenuDlg(QWidget* parent) : CDialog(IDD_ROLE_MENU, parent) {
  setWindowTitle(UsersText(IDD_ROLE_MENU, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* departments = MakeQtChild<QComboBox>();
  SetControlId(departments, 1159);
  form->addRow(UsersText(IDD_ROLE_MENU, 1159), departments);
  auto* tree = MakeQtChild<QTreeWidget>();
  SetControlId(tree, 1156);
  tree->setHeaderHidden(true);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->setMinimumSize(280, 240);
  layout->addWidget(tree, 1);
  // The template's table menu: filled and kept in step with the table, never shown.
  auto* tableLabel = MakeQtChild<QLabel>(UsersText(IDD_ROLE_MENU, 1158));
  auto* tables = MakeQtChild<QComboBox>();
  SetControlId(tables, 1158);
  auto* tableTree = MakeQtChild<QTreeWidget>();
  SetControlId(tableTree, 1157);
  for (QWidget* hidden :
       {static_cast<QWidget*>(tableLabel), static_cast<QWidget*>(tables), static_cast<QWidget*>(tableTree)}) {
    layout->addWidget(hidden);
    hidden->hide();
  }
  auto* note = MakeQtChild<QLabel>(UsersText(IDD_ROLE_MENU, "note"));
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addWidget(CreateOkCancelButtons());
  // QComboBox::activated comes only from a choice by the user, not from setCurrentIndex, which is
  // why OnInitDialog calls OnDepartmentChanged itself. It also comes when the same department is
  // chosen again.
  connect(departments, &QComboBox::activated, this, [this] { OnDepartmentChanged(); });
  connect(tables, &QComboBox::activated, this, [this, tables, tableTree] {
    if (m_database != nullptr && m_database->FindTable(FromQString(tables->currentText())) != nullptr)
      tableTree->clear();
  });
  connect(tree, &QTreeWidget::customContextMenuRequested, this, &CRoleMenuDlg::ShowContextMenu);
  MapCommand(ID_MENU_ADD_POPUP, this, &CRoleMenuDlg::OnAddPopup);
  MapCommand(ID_MENU_ADD_ITEM, this, &CRoleMenuDlg::OnAddItem);
  MapCommand(ID_MENU_MODIFY, this, &CRoleMenuDlg::OnModify);
  MapCommand(ID_MENU_DELETE, this, &CRoleMenuDlg::OnDelete);
  resize(420, 460);
}

// Defined here, where COMenuItem is complete: the header only declares that class, and unique_ptr
// needs its full definition to delete it.
CRoleMenuDlg::~CRoleMenuDlg() = default;

BOOL CRoleMenuDlg::OnInitDialog() {
  auto* departments = GetDlgItem<QComboBox>(1159);
  departments->clear();
  auto* tables = GetDlgItem<QComboBox>(1158);
  tables->clear();
  if (m_database != nullptr) {
    for (const auto& department : m_database->m_departments)
      departments->addItem(ToQString(department->m_name));
    for (int i = 0; i < m_database->GetTableCount(); ++i)
      tables->addItem(ToQString(m_database->GetTableName(i)));
  }
  tables->setCurrentIndex(
      tables->findText(ToQString(m_tableName), Qt::MatchFixedString | Qt::MatchCaseSensitive));
  // Both are emptied before the first OnDepartmentChanged, or a copy left from an earlier run
  // would be written to its department.
  m_menu.reset();
  m_shownDepartment.Empty();
  departments->setCurrentIndex(departments->count() > 0 ? 0 : -1);
  OnDepartmentChanged();
  return CDialog::OnInitDialog();
}

// Works in two halves whose order matters: the copy is first written to the department named by
// m_shownDepartment, then replaced by a clone of the chosen one's menu. The combo box already
// points at the new choice by now, so only m_shownDepartment still tells where the old copy
// belongs.
void CRoleMenuDlg::OnDepartmentChanged() {
  if (m_database == nullptr) return;
  if (!m_shownDepartment.IsEmpty() && m_menu != nullptr) {
    if (CDepartmen* shown = m_database->FindDepartment(m_shownDepartment)) {
      if (shown->m_menu == nullptr) shown->m_menu = std::make_unique<COMenuItem>();
      shown->m_menu->CopyFrom(m_menu.get());
      m_changed = TRUE;
    }
  }
  m_menu.reset();
  int index = GetDlgItem<QComboBox>(1159)->currentIndex();
  // No choice gives index -1 and a null department: the copy and m_shownDepartment end up empty,
  // and the next change then writes nothing.
  const CDepartmen* chosen = index >= 0 && index < static_cast<int>(m_database->m_departments.size())
                                 ? m_database->m_departments[index].get()
                                 : nullptr;
  if (chosen != nullptr && chosen->m_menu != nullptr) m_menu = chosen->m_menu->Clone();
  m_shownDepartment = chosen != nullptr ? chosen->m_name : CString();
  Rebuild(nullptr);
}

QTreeWidgetItem* CRoleMenuDlg::Highlighted() const {
  QTreeWidgetItem* entry = GetDlgItem<QTreeWidget>(1156)->currentItem();
  return entry != nullptr && entry->isSelected() ? entry : nullptr;
}

void CRoleMenuDlg::Rebuild(const COMenuItem* item) {
  auto* tree = GetDlgItem<QTreeWidget>(1156);
  // Destroys the old entries, so a QTreeWidgetItem pointer taken before this call must not be used
  // after it. COMenuItem pointers into the working copy stay good.
  tree->clear();
  InsertMenuItemTree(tree, m_menu.get(), nullptr, TRUE, item != nullptr ? item->m_caption : CString());
  if (QTreeWidgetItem* entry = FindPopupEntry(tree, item)) {
    tree->setCurrentItem(entry);
    entry->setSelected(true);
  }
}

void CRoleMenuDlg::ShowContextMenu(const QPoint& pos) {
  auto* tree = GetDlgItem<QTreeWidget>(1156);
  // A right click on an entry makes it the target of the command; one on empty space keeps the
  // earlier highlight.
  if (QTreeWidgetItem* entry = tree->itemAt(pos)) {
    tree->setCurrentItem(entry);
    entry->setSelected(true);
  }
  std::unique_ptr<QMenu> menu(BuildPopupMenu(CustomMenu(), this, nullptr));
  RunMenu(*menu, tree->viewport()->mapToGlobal(pos));
}

void CRoleMenuDlg::OnAddPopup() {
  CMenuItemEditDlg dlg(this);
  dlg.m_popup = TRUE;
  dlg.m_database = m_database;
  if (dlg.DoModal() != IDOK || dlg.m_name.IsEmpty()) return;
  COMenuItem* parent = nullptr;
  if (m_menu == nullptr) {
    m_menu = std::make_unique<COMenuItem>(LoadResString(IDS_ROLE_MENU_ROOT), nullptr);
    parent = m_menu.get();
  } else {
    // A highlighted command entry stands for its pop-up, so the new pop-up becomes a sibling of
    // that command. With no highlight nothing is added.
    parent = MenuItemOfEntry(Highlighted());
    if (parent == nullptr) return;
  }
  auto child = std::make_unique<COMenuItem>(dlg.m_name, parent);
  COMenuItem* added = child.get();
  parent->m_children.push_back(std::move(child));
  Rebuild(added);
}

void CRoleMenuDlg::OnAddItem() {
  CMenuItemEditDlg dlg(this);
  dlg.m_database = m_database;
  if (dlg.DoModal() != IDOK || dlg.m_name.IsEmpty()) return;
  if (m_menu == nullptr) {
    // The first entry of an empty menu becomes its root; the root's own entries never
    // show in the main menu, so its command is not kept.
    m_menu = std::make_unique<COMenuItem>(dlg.m_name, nullptr);
    Rebuild(m_menu.get());
    return;
  }
  COMenuItem* item = MenuItemOfEntry(Highlighted());
  if (item == nullptr) return;
  if (dlg.m_name == item->m_caption) {
    AfxMessageBox(IDS_MENU_NAME_AS_PARENT, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  item->m_properties.SetAt(dlg.m_name, dlg.m_command);
  Rebuild(item);
}

void CRoleMenuDlg::OnModify() {
  QTreeWidgetItem* entry = Highlighted();
  COMenuItem* item = MenuItemOfEntry(entry);
  if (item == nullptr) return;
  CMenuItemEditDlg dlg(this);
  dlg.m_database = m_database;
  if (IsPopupEntry(entry)) {
    dlg.m_popup = TRUE;
    dlg.m_name = item->m_caption;
    if (dlg.DoModal() != IDOK) return;
    item->m_caption = dlg.m_name;
  } else {
    // The entry's text is its key in m_properties. It is kept apart because the dialog may change
    // dlg.m_name.
    CString key = FromQString(entry->text(0));
    dlg.m_name = key;
    const CString* command = item->m_properties.PLookup(key);
    if (command != nullptr) dlg.m_command = *command;
    if (dlg.DoModal() != IDOK) return;
    // Taking the old key out first makes a rename move the entry instead of leaving it under both
    // names: "Open" changed to "Show" leaves only "Show".
    item->m_properties.RemoveKey(key);
    // An emptied command takes the entry away.
    if (!dlg.m_command.IsEmpty()) item->m_properties.SetAt(dlg.m_name, dlg.m_command);
  }
  Rebuild(item);
}

void CRoleMenuDlg::OnDelete() {
  QTreeWidgetItem* entry = Highlighted();
  COMenuItem* item = MenuItemOfEntry(entry);
  if (item == nullptr || !AskDelete()) return;
  if (!IsPopupEntry(entry)) {
    item->m_properties.RemoveKey(FromQString(entry->text(0)));
    Rebuild(item);
    return;
  }
  // Read before the erase, which destroys the item along with the pop-ups and commands below it.
  COMenuItem* parent = item->m_parent;
  if (parent == nullptr) return;  // the root stays
  std::erase_if(parent->m_children, [item](const auto& child) { return child.get() == item; });
  Rebuild(parent);
}

void CRoleMenuDlg::OnOK() {
  if (m_menu != nullptr && m_database != nullptr) {
    CDepartmen* department =
        m_database->FindDepartment(FromQString(GetDlgItem<QComboBox>(1159)->currentText()));
    if (department != nullptr) {
      if (department->m_menu != nullptr) {
        // An existing menu object is filled in place; only a department without one takes over the
        // working copy itself, which leaves m_menu null.
        department->m_menu->CopyFrom(m_menu.get());
      } else {
        department->m_menu = std::move(m_menu);
      }
      m_changed = TRUE;
    }
  }
  EndDialog(IDOK);
}

void CRoleMenuDlg::OnCancel() {
  // Only the current copy is dropped: departments written on an earlier change keep their new
  // menus, and m_changed stays TRUE.
  m_menu.reset();
  EndDialog(IDCANCEL);
}

BOOL EditRoleMenu(COTableDef* table, QWidget* parent) {
  CODatabase* database = table != nullptr ? table->GetDatabase() : nullptr;
  if (database == nullptr) return FALSE;
  if (database->m_departments.empty()) database->AddDepartment("Public");
  if (!CheckAdministrator(*database)) return FALSE;
  CRoleMenuDlg dlg(parent);
  dlg.m_database = database;
  dlg.m_tableName = table->GetName();
  dlg.DoModal();
  // The result of DoModal is not used, because a cancelled dialog may already have written a
  // department.
  return dlg.m_changed;
}
