// How the windows meet the desktop: labels' mnemonics, tool bar images from the icon
// theme and Qt's own texts in Chinese.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/cmd_target.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_translations.h"

namespace {

// No label here is given a buddy by the test, so each buddy found after show() was set by the
// dialog. Layout order decides the pairs, which is why every label is added before the control it
// names.
TEST(DesktopLook, LabelsWithAMnemonicTakeTheControlAfterThem) {
  CDialog dialog(0);
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* fields = MakeQtChild<QLabel>(QString::fromUtf8("字段列表(&L):"));
  layout->addWidget(fields);
  auto* list = MakeQtChild<QListWidget>();
  layout->addWidget(list);
  auto* plain = MakeQtChild<QLabel>(QStringLiteral("A && B"));
  layout->addWidget(plain);
  auto* name = MakeQtChild<QLabel>(QStringLiteral("&Name:"));
  layout->addWidget(name);
  auto* edit = MakeQtChild<QLineEdit>();
  layout->addWidget(edit);
  // This marker is last in the layout, so the dialog cuts the whole "(&N)" and keeps the colon.
  auto* last = MakeQtChild<QLabel>(QString::fromUtf8("说明(&N):"));
  layout->addWidget(last);
  dialog.show();
  EXPECT_EQ(fields->buddy(), list);
  EXPECT_EQ(name->buddy(), edit) << "the next control, past other labels";
  EXPECT_EQ(plain->buddy(), nullptr) << "a doubled ampersand is no mnemonic";
  EXPECT_EQ(plain->text(), QStringLiteral("A && B"));
  EXPECT_EQ(last->buddy(), nullptr) << "no control follows";
  EXPECT_EQ(last->text(), QString::fromUtf8("说明:")) << "so the marker goes";
  dialog.hide();
}

TEST(DesktopLook, ToolBarButtonsTakeTheThemesImages) {
  // Both name lookups come before the skip, so the mapping from command id to name is checked on a
  // machine without an icon theme too.
  ASSERT_STREQ(ThemeIconName(57601), "document-open");
  EXPECT_EQ(ThemeIconName(33465), nullptr) << "no freedesktop name fits the table design";
  if (ThemeCommandIcon(57601).isNull()) GTEST_SKIP() << "no icon theme with action icons is installed";
  CCmdTarget owner;
  QWidget parent;
  QToolBar* bar =
      BuildToolBar({{57601, std::string()}, {57603, std::string()}, {33465, std::string()}}, &owner, &parent);
  for (QAction* action : bar->actions()) {
    const UINT id = CommandIdOf(action);
    // The theme's image where a name fits; the table design keeps the program's drawing.
    EXPECT_FALSE(action->icon().isNull()) << id;
    const char* name = ThemeIconName(id);
    // QIcon::name() gives the theme name an icon was made from. For 33465 the expected name is
    // empty although the icon is not null, which shows that its image did not come from the theme.
    EXPECT_EQ(action->icon().name(), name != nullptr ? QString::fromLatin1(name) : QString()) << id;
  }
}

TEST(DesktopLook, QtsOwnTextsAreChinese) {
  std::unique_ptr<QTranslator> translator = InstallQtTranslations();
  if (translator == nullptr) GTEST_SKIP() << "Qt's translations are not installed";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
  // The translator leaves the application before the unique_ptr deletes it, so tests that run
  // later see Qt's texts as they were.
  QCoreApplication::removeTranslator(translator.get());
}

}  // namespace
