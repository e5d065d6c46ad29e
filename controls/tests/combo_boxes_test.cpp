// Auto-completion, the font-name list and its preview, and the pen-style combo box.

#include "controls/combo_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "controls/line_drawer.h"
#include "controls/pen_style_combo.h"
#include "controls/tests/paint_support.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_text.h"

namespace {

TEST(AutoCompleteCombo, CompletesFromTheListButNotAfterDeleting) {
  // Keys reach the combo box (the focused control, which hands them to its edit) or, sent
  // to it, the edit itself; either way they complete alike.
  for (const bool toEdit : {false, true}) {
    SCOPED_TRACE(toEdit ? "keys to the edit" : "keys to the combo box");
    CAutoCompleteCombo combo;
    combo.addItems({"Apple", "Banana", "Apricot", "bandage"});
    combo.show();
    QLineEdit* edit = combo.lineEdit();
    QWidget* keys = toEdit ? static_cast<QWidget*>(edit) : &combo;
    edit->clear();
    combo.setFocus();
    QTest::keyClicks(keys, "Ba");
    EXPECT_EQ(edit->text(), "Banana");
    EXPECT_EQ(edit->selectedText(), "nana");
    // Typing on replaces the completed part.
    QTest::keyClicks(keys, "nd");
    EXPECT_EQ(edit->text(), "bandage");
    EXPECT_EQ(edit->selectedText(), "age");
    // Backspace removes the completion and completes nothing; again, it shortens the text.
    QTest::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "band");
    EXPECT_FALSE(combo.AutoCompletes());
    QTest::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "ban");
    // No item starts with the text: it stays as typed.
    QTest::keyClicks(keys, "x");
    EXPECT_EQ(edit->text(), "banx");
    // Typing in the middle keeps the caret where it was.
    edit->setText("Apple");
    edit->setCursorPosition(2);
    QTest::keyClicks(keys, "r");
    EXPECT_EQ(edit->cursorPosition(), 3);
  }
}

TEST(FontNameCombo, ListsScalableFamiliesAndPreviewsTheHighlightedOne) {
  CFontNameCombo combo;
  combo.FillFonts();
  ASSERT_GT(combo.count(), 0);
  for (int i = 0; i < combo.count(); ++i) EXPECT_FALSE(combo.itemText(i).contains("711"));
  EXPECT_GE(combo.findText(QStringLiteral("宋体"), Qt::MatchExactly), 0);
  EXPECT_EQ(combo.currentText(), QStringLiteral("宋体"));
  combo.show();
  combo.showPopup();
  ASSERT_NE(combo.GetTip(), nullptr);
  emit combo.highlighted(combo.findText("Arial"));
  EXPECT_EQ(combo.GetTip()->LastFace(), "Arial");
  EXPECT_TRUE(combo.GetTip()->isVisible());
  combo.hidePopup();
  EXPECT_EQ(combo.GetTip(), nullptr);
}

TEST(PenStyleCombo, StylesSelectionAndSamples) {
  CPenStyleCombo combo;
  CDialog::SetControlId(&combo, 1234);
  combo.FillStyles();
  ASSERT_EQ(combo.count(), 8);
  EXPECT_EQ(combo.SelectStyle(PS_DOUBLE_THICK), 8);  // not in the list: nothing selected
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.SelectStyle(PS_3PIXEL_SOLID), 7);
  QSignalSpy spy(&combo, &CPenStyleCombo::styleChanged);
  emit combo.activated(0);  // "PS_NULL"
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), PS_NULL);
  EXPECT_EQ(spy.at(0).at(1).toInt(), 1234);
  EXPECT_EQ(combo.GetStyle(), PS_NULL);
  // "PS_NULL" is drawn as the text "无", the 3-pixel style as a thick line.
  QImage none = Paint(120, 24, [&](CDC& dc) { combo.DrawItem(dc, CRect(0, 0, 120, 24), 0, false, false); });
  QImage thick = Paint(120, 24, [&](CDC& dc) { combo.DrawItem(dc, CRect(0, 0, 120, 24), 7, true, false); });
  int dark = 0;
  for (int y = 0; y < 24; ++y) dark += qGray(thick.pixel(60, y)) < 100;
  EXPECT_EQ(dark, 3 + 2);  // the line and the selected frame's top and bottom
  bool text = false;
  for (int x = 40; x < 80; ++x)
    for (int y = 6; y < 18; ++y) text = text || qGray(none.pixel(x, y)) < 128;
  EXPECT_TRUE(text);
}

}  // namespace
