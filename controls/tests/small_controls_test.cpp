// The link label, the flat look, the dialog tool bar and the folder tree.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "controls/dialog_bar.h"
#include "controls/flat_style.h"
#include "controls/folder_tree.h"
#include "controls/link_label.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

namespace {

TEST(LinkLabel, ColoursSizeAndErrorTexts) {
  QWidget parent;
  auto* label = MakeQtChild<CLinkLabel>(&parent);
  label->setGeometry(10, 10, 300, 40);
  label->setText("www.example.org");
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  parent.show();
  EXPECT_EQ(label->GetURL(), "www.example.org");  // an empty URL takes the text
  EXPECT_EQ(label->geometry().right(), 309);      // right-aligned: keeps its right edge
  EXPECT_LT(label->width(), 300);
  EXPECT_EQ(label->CurrentColor(), RGB(0, 0, 238));
  label->SetVisited(true);
  EXPECT_EQ(label->CurrentColor(), RGB(85, 26, 139));
  EXPECT_TRUE(label->font().underline());
  EXPECT_EQ(CLinkLabel::ErrorText(2), "Unable to open hyperlink:\n\nThe specified file was not found.");
  EXPECT_EQ(CLinkLabel::ErrorText(99), "Unable to open hyperlink:\n\nUnknown Error (99) occurred.");
}

TEST(FlatLook, IdleEditsInDialogsAreFlat) {
  QDialog dialog;
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* edit = MakeQtChild<QLineEdit>();
  layout->addWidget(edit);
  CFlatControlPainter style;
  edit->setStyle(&style);
  dialog.show();
  QImage shot = edit->grab().toImage();
  // The idle frame: shadow on the top edge, highlight on the bottom edge.
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0), ToQColor(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_TRUE(CFlatControlPainter::InDialog(edit));
  QWidget plain;
  EXPECT_FALSE(CFlatControlPainter::InDialog(&plain));
}

// A track bar that tells its style option, to find its parts.
class CTestSlider : public QSlider {
 public:
  CTestSlider() : QSlider(Qt::Horizontal) {}
  QStyleOptionSlider Option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
  }
};

TEST(FlatLook, ScrollBarsAndTrackBarsInDialogsAreFlat) {
  QDialog dialog;
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* bar = MakeQtChild<QScrollBar>(Qt::Horizontal);
  bar->setRange(0, 100);
  auto* slider = MakeQtChild<CTestSlider>();
  for (QWidget* w : std::initializer_list<QWidget*>{bar, slider}) layout->addWidget(w);
  CFlatControlPainter style;
  for (QWidget* w : std::initializer_list<QWidget*>{bar, slider}) w->setStyle(&style);
  dialog.resize(300, 150);
  dialog.show();
  const QColor highlight = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
  const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));

  // The idle arrow at the bar's start: raised, highlight above and shadow below.
  QImage shot = bar->grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), highlight);
  EXPECT_EQ(shot.pixelColor(0, shot.height() - 1), shadow);

  // The channel sunk: shadow above, highlight below; the thumb raised.
  shot = slider->grab().toImage();
  const QStyleOptionSlider option = slider->Option();
  const QRect groove = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
  const QRect thumb = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  const int x = thumb.right() + (groove.right() - thumb.right()) / 2;  // the channel right of the thumb
  EXPECT_EQ(shot.pixelColor(x, groove.top()), shadow);
  EXPECT_EQ(shot.pixelColor(x, groove.bottom()), highlight);
  EXPECT_EQ(shot.pixelColor(thumb.center().x(), thumb.top()), highlight);
}

// A spin box or date-time edit that tells its style option, to find its halves.
template <class Base>
class COptionOf : public Base {
 public:
  QStyleOptionSpinBox Option() const {
    QStyleOptionSpinBox option;
    this->initStyleOption(&option);
    return option;
  }
};

TEST(FlatLook, UpDownHalvesOfSpinBoxesAndDateEditsInDialogsAreFlat) {
  QDialog dialog;
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* spin = MakeQtChild<COptionOf<QSpinBox>>();
  auto* date = MakeQtChild<COptionOf<QDateTimeEdit>>();
  date->setDateTime(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
  CFlatControlPainter style;
  for (QWidget* w : std::initializer_list<QWidget*>{spin, date}) {
    layout->addWidget(w);
    w->setStyle(&style);
  }
  dialog.resize(220, 90);
  dialog.show();
  const QColor highlight = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
  const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
  const QColor face = ToQColor(GetSysColor(COLOR_BTNFACE));
  const std::pair<QAbstractSpinBox*, QStyleOptionSpinBox> controls[] = {{spin, spin->Option()}, {date, date->Option()}};
  for (const auto& [control, option] : controls) {
    const QImage shot = control->grab().toImage();
    for (QStyle::SubControl part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      const QRect half = style.subControlRect(QStyle::CC_SpinBox, &option, part, control);
      ASSERT_TRUE(half.isValid());
      // Idle: raised by one line of highlight and shadow, the face inside.
      EXPECT_EQ(shot.pixelColor(half.left() + 2, half.top()), highlight) << control->metaObject()->className();
      EXPECT_EQ(shot.pixelColor(half.left(), half.top() + 1), highlight);
      EXPECT_EQ(shot.pixelColor(half.right(), half.bottom()), shadow);
      EXPECT_EQ(shot.pixelColor(half.left() + 1, half.bottom() - 1), face);
    }
  }
  SaveScreenshot(dialog.grab(), QStringLiteral("controls/flat_spin_boxes.png"));
}

// A check box or radio button that tells its style option.
template <class Base>
class CButtonOption : public Base {
 public:
  using Base::Base;
  QStyleOptionButton Option() const {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    return option;
  }
};

// Check boxes and radio buttons in dialogs never show the focus, neither on their box
// nor around their text; under the mouse their box is rimmed in the dark shadow.
TEST(FlatLook, CheckBoxesAndRadioButtonsRiseUnderTheMouseAndShowNoFocus) {
  QDialog dialog;
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* check = MakeQtChild<CButtonOption<QCheckBox>>(QString::fromUtf8("多行"));
  auto* radio = MakeQtChild<CButtonOption<QRadioButton>>(QString::fromUtf8("居中"));
  check->setChecked(true);
  CFlatControlPainter style;
  for (QWidget* w : std::initializer_list<QWidget*>{check, radio}) {
    layout->addWidget(w);
    w->setStyle(&style);
  }
  dialog.show();
  const QColor dark = ToQColor(GetSysColor(COLOR_3DDKSHADOW));
  struct Case {
    QAbstractButton* button;
    QStyleOptionButton option;
    QStyle::ControlElement control;
    QStyle::SubElement indicator;
    QPoint rim;  // a pixel of the hot rim, from the indicator's top-left and its centring
    int size;
  };
  const Case cases[] = {
      {check, check->Option(), QStyle::CE_CheckBox, QStyle::SE_CheckBoxIndicator, QPoint(0, 0), 13},
      {radio, radio->Option(), QStyle::CE_RadioButton, QStyle::SE_RadioButtonIndicator, QPoint(1 + 1, 7), 12},
  };
  for (const Case& c : cases) {
    auto paint = [&](QStyle::State extra) {
      QStyleOptionButton option = c.option;
      option.state |= extra;
      QImage image(option.rect.size(), QImage::Format_RGB32);
      image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
      QPainter painter(&image);
      style.drawControl(c.control, &option, &painter, c.button);
      return image;
    };
    const QImage idle = paint({});
    EXPECT_EQ(paint(QStyle::State_HasFocus), idle) << c.button->metaObject()->className();
    const QImage hot = paint(QStyle::State_MouseOver);
    const QRect box = style.subElementRect(c.indicator, &c.option, c.button);
    const QPoint rim = box.topLeft() + QPoint(0, (box.height() - c.size) / 2) + c.rim;
    EXPECT_EQ(hot.pixelColor(rim), dark) << c.button->metaObject()->className();
    EXPECT_NE(idle.pixelColor(rim), dark);
  }
  check->setFocus();
  SaveScreenshot(dialog.grab(), QStringLiteral("controls/flat_check_boxes.png"));
}

class BarDialog : public CDialog {
 public:
  BarDialog() : CDialog(147) {
    MapUpdate(100, [](CCmdUI* ui) { ui->Enable(FALSE); });
    MapCommand(101, [] {});
  }
};

TEST(DialogBar, ButtonsFollowTheDialogsUpdateHandlers) {
  BarDialog dialog;
  COStarDialogBar bar;
  ToolBarData data = {{100, ""}, {101, ""}, {102, ""}};
  QToolBar* toolBar = bar.Create(data, &dialog);
  ASSERT_NE(toolBar, nullptr);
  const QList<QAction*> actions = toolBar->actions();
  ASSERT_EQ(actions.size(), 3);
  // Hidden: nothing changes.
  bar.OnIdleUpdateCmdUI(true);
  EXPECT_TRUE(actions[0]->isEnabled());
  dialog.show();
  bar.OnIdleUpdateCmdUI(false);
  EXPECT_FALSE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[2]->isEnabled());  // no handler, flag 0: kept
  bar.OnIdleUpdateCmdUI(true);
  EXPECT_TRUE(actions[1]->isEnabled());
  EXPECT_FALSE(actions[2]->isEnabled());  // no handler, flag set: disabled
}

TEST(FolderTree, FoldersOnlyFilledOnce) {
  QTemporaryDir root;
  QDir dir(root.path());
  dir.mkpath("a/x");
  dir.mkpath("b");
  QFile(dir.filePath("file.txt")).open(QIODevice::WriteOnly);
  CShellFolderTree tree;
  tree.FillFromDesktop();
  ASSERT_GE(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "/");
  tree.clear();
  tree.FillFolder(root.path(), nullptr);
  ASSERT_EQ(tree.topLevelItemCount(), 2);  // the file is not listed
  QTreeWidgetItem* a = tree.topLevelItem(0);
  QTreeWidgetItem* b = tree.topLevelItem(1);
  EXPECT_EQ(a->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(b->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  // Selecting fills the folder; expanding afterwards adds nothing.
  tree.setCurrentItem(a);
  CString path;
  ASSERT_TRUE(tree.OnSelChanged(&path));
  EXPECT_EQ(ToQString(path), dir.filePath("a"));
  EXPECT_EQ(a->childCount(), 1);
  tree.expandItem(a);
  EXPECT_EQ(a->childCount(), 1);
  tree.setCurrentItem(nullptr);
  EXPECT_FALSE(tree.OnSelChanged(&path));
}

}  // namespace
