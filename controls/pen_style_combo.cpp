/*
 * Shows pen styles as sample lines, both in the drop-down list and on the closed combo box.
 * FillStyles stores each style number as item data, and that number, not the item's text, drives
 * selection and drawing. The list's delegate and PaintFace both end in DrawItem, so a row and the
 * closed face look alike. A user's choice updates m_style and is then announced by styleChanged.
 */
#include "controls/pen_style_combo.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "controls/line_drawer.h"
#include "platform/base/string_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"

namespace {

constexpr UINT IDS_PEN_NONE = 34239;  // 无

class CPenStyleDelegate : public QStyledItemDelegate {
 public:
  explicit CPenStyleDelegate(CPenStyleCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view paints its rows with one shared painter, so what DrawItem changes must not reach
    // the next row.
    painter->save();
    CDC dc(painter);
    const QRect r = option.rect;
    // QRect's right() and bottom() are the last pixel inside, CRect's are one past it: a row at 0
    // and 60 wide has right() 59 and needs 60.
    m_combo->DrawItem(dc, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), index.row(),
                      option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Takes the larger value in each direction, so a hint of 45 x 24 becomes 60 x 24.
    return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(60, 20));
  }

 private:
  CPenStyleCombo* m_combo;
};

}  // namespace

CPenStyleCombo::CPenStyleCombo(QWidget* parent) : CFlatComboBox(parent) {
  setItemDelegate(MakeQtChild<CPenStyleDelegate>(this));
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    if (index < 0) return;
    // Stored before the signal, so a slot calling GetStyle already gets the new style.
    m_style = itemData(index).toInt();
    emit styleChanged(m_style, static_cast<int>(CDialog::GetControlId(this)));
    update();
  });
}

void CPenStyleCombo::FillStyles() {
  const std::pair<const char*, int> styles[] = {{"PS_NULL", PS_NULL},
                                                {"PS_SOLID", PS_SOLID},
                                                {"PS_DASH", PS_DASH},
                                                {"PS_DOT", PS_DOT},
                                                {"PS_DASHDOT", PS_DASHDOT},
                                                {"PS_DASHDOTDOT", PS_DASHDOTDOT},
                                                {"PS_2PIXEL_SOLID", PS_2PIXEL_SOLID},
                                                {"PS_3PIXEL_SOLID", PS_3PIXEL_SOLID}};
  for (const auto& [name, style] : styles) addItem(name, style);
}

int CPenStyleCombo::SelectStyle(int style) {
  for (int i = 0; i < count(); ++i)
    if (itemData(i).toInt() == style) {
      // Qt emits activated only for a user's choice, so selecting here sends no styleChanged.
      setCurrentIndex(i);
      m_style = style;
      return i;
    }
  setCurrentIndex(-1);
  return count();
}

void CPenStyleCombo::DrawItem(CDC& dc, const CRect& item, int index, bool selected, bool focused) const {
  CRect r = item;
  r.DeflateRect(2, 2);
  CPen frame(PS_SOLID, 1, selected ? RGB(0, 0, 255) : RGB(255, 255, 255));
  CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* old = dc.SelectObject(&frame);
  dc.Rectangle(r);
  if (focused) {
    dc.SelectObject(&blue);
    // With no brush the second rectangle adds only the blue outline and leaves the first one's
    // filling.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(r);
  }
  dc.SelectObject(old);
  // For an item 60 x 20 at the origin the two deflations leave 6 to 54 across and 4 to 16 down,
  // which puts the line at y = 10.
  r.DeflateRect(4, 2);
  // With nothing selected PaintFace passes -1 and gets the frame alone.
  if (index < 0) return;
  const int style = itemData(index).toInt();
  const int middle = (r.top + r.bottom) / 2;
  if (style == PS_NULL) {
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(LoadResString(IDS_PEN_NONE), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (style >= PS_2PIXEL_SOLID && style <= PS_THIN_THICK_THIN) {
    DrawStyledSample(&dc, r.left, middle, r.right, middle, style, m_color);
  } else {
    CPen pen(style, 1, m_color);
    CPen* previous = dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(r.left, middle);
    dc.LineTo(r.right, middle);
    dc.SelectObject(previous);
  }
}

void CPenStyleCombo::PaintFace(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  CDC dc(&painter);
  dc.SelectStockObject(WHITE_BRUSH);
  DrawItem(dc, CRect(field.left(), field.top(), field.right() + 1, field.bottom() + 1), currentIndex(), false,
           hasFocus());
}
