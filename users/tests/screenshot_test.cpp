// Pictures of the user administration and table rights dialogs, written into the build
// folder for a look.

#include "platform/ui/tests/screenshot.h"

#include <QDir>
#include <QImage>

#include "users/table_rights_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/user_admin.h"
#include "users/users_ids.h"

namespace {

using ScreenshotTest = UsersTest;

// Draws the dialog into an image, so it has to be called while the dialog is up. The expectations
// do not stop the caller on failure, so the handler still goes on to close its dialog.
void Save(QDialog* dialog, const char* name) {
  const QString file = QStringLiteral("users/") + name;
  QImage shot = dialog->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(SaveScreenshot(shot, file)) << file.toStdString();
}

TEST_F(ScreenshotTest, UserAdministrationAndTableRights) {
  auto db = MakeDatabase();
  // A title and a superior are filled in so that the pictures show more than bare names.
  db->m_users[0]->m_title = CString::FromUtf8("经理");
  db->m_users[1]->m_superior = "Zhao";
  WhenDialogShows(IDD_USER_LIST, [](QDialog* dialog) {
    Highlight(dialog->findChild<QTreeWidget*>("1493"), 1);
    Save(dialog, "user_list.png");
    // The user info dialog opens on top of the list from button 5, so its handler is set before
    // the click and closes it before the list is closed.
    WhenDialogShows(IDD_USER_INFO, [](QDialog* info) {
      Save(info, "user_info.png");
      info->reject();
    });
    Click(dialog, 5);
    dialog->reject();
  });
  EditUsers(db.get());

  COTableDef* table = db->GetTable(0);
  // The rights are written straight into the table to give the boxes and the pair list something
  // to show. The dialog is cancelled, so the picture is all this part produces.
  table->m_allowedDepartments = {"Sales"};
  table->m_allowedUsers = {"Zhao"};
  table->m_barredModifyUsers = {"Wang"};
  table->m_userViews.SetAt("Li", "Mine");
  WhenDialogShows(IDD_TABLE_RIGHT, [](QDialog* dialog) {
    Save(dialog, "table_rights.png");
    dialog->reject();
  });
  EditTableRights(table);
}

}  // namespace
