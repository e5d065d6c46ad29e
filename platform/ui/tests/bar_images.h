#pragma once
// Checks that a window's tool bar shows an image on every command button, as do the menu
// items of those commands, and saves a picture of the bar for a look.

#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/menu_builder.h"
#include "platform/ui/resource_data.h"
#include "platform/ui/tests/screenshot.h"

namespace bar_images {

// The tool bar of `window` that holds command `id`; null when none does.
inline QToolBar* BarHolding(const QWidget* window, UINT id) {
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (FindCommandAction(bar, id) != nullptr) return bar;
  }
  return nullptr;
}

// Walks every button of `data` in its bar of `window`: each shows an image of its own
// (not its text, which a button without an image shows), and the item of the command in
// `menus`, when there is one, the same image. The bar's picture goes to the screenshot
// `shot` (SaveScreenshot).
inline void ExpectEveryButtonHasAnImage(const QWidget* window, const ToolBarData& data, const QWidget* menus,
                                        const QString& shot) {
  QToolBar* bar = nullptr;
  int buttons = 0;
  for (const ToolBarButtonData& b : data) {
    if (b.id == 0) continue;
    ++buttons;
    SCOPED_TRACE(testing::Message() << "command " << b.id);
    if (bar == nullptr) bar = BarHolding(window, b.id);
    ASSERT_NE(bar, nullptr);
    QAction* action = FindCommandAction(bar, b.id);
    ASSERT_NE(action, nullptr);
    const QIcon icon = action->icon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_FALSE(button->icon().isNull()) << "the button shows its text";
    if (QAction* item = FindCommandAction(menus, b.id)) {
      EXPECT_EQ(item->icon().cacheKey(), icon.cacheKey()) << "the menu item shows the button's image";
    }
  }
  ASSERT_NE(bar, nullptr);
  int shown = 0;
  for (QAction* action : bar->actions()) shown += CommandIdOf(action) != 0 ? 1 : 0;
  EXPECT_EQ(shown, buttons) << "every command button of the bar was walked";
  EXPECT_TRUE(SaveScreenshot(bar->grab().toImage(), shot)) << shot.toStdString();
}

}  // namespace bar_images
