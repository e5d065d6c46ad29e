#pragma once
// CPenStyleCombo: the flat combo box in which the report's property page offers border
// styles, each item drawn as a sample line. Choosing an item emits styleChanged (the
// platform's message 2031 to the parent: style, control id).

#include "controls/combo_boxes.h"
#include "platform/ui/dc.h"

class CPenStyleCombo : public CFlatComboBox {
  Q_OBJECT
 public:
  explicit CPenStyleCombo(QWidget* parent = nullptr);
  // "PS_NULL" (5), "PS_SOLID" (0), "PS_DASH" (1), "PS_DOT" (2), "PS_DASHDOT" (3),
  // "PS_DASHDOTDOT" (4), "PS_2PIXEL_SOLID" (100), "PS_3PIXEL_SOLID" (101).
  void FillStyles();
  // Selects the first item of that style; the item count (nothing selected) when none.
  int SelectStyle(int style);
  int GetStyle() const { return m_style; }
  COLORREF m_color = 0;
  // Draws item `index` (-1 for none) into `rect` of `dc`.
  void DrawItem(CDC& dc, const CRect& rect, int index, bool selected, bool focused) const;

 signals:
  void styleChanged(int style, int controlId);

 protected:
  void PaintFace(QPaintEvent* event) override;

 private:
  int m_style = 0;
};
