#pragma once
// CFlatControlPainter: the flat look of the standard controls inside dialogs, as a proxy
// style over the application's style. While idle, edits, lists, trees, spin boxes, combo
// boxes, push buttons, check boxes and radio buttons get thin flat frames; while the mouse
// is over them (hot) or they have the focus, the ordinary raised and sunken edges of the
// base style. Scroll bars (arrows and thumb), header items, track bars (channel and
// thumb) and the buttons of dialog tool bars get flat frames that rise or sink with the
// mouse. Controls outside dialogs keep the base look. Installed once at start-up.

#include <QProxyStyle>

class CFlatControlPainter : public QProxyStyle {
  Q_OBJECT
 public:
  CFlatControlPainter();
  // Makes a new instance the application's style (the application owns it).
  static void Install();
  // True when `widget` lies inside a dialog, where the flat look applies.
  static bool InDialog(const QWidget* widget);

  void polish(QWidget* widget) override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

 private:
  // The basic frame of an idle control: shadow and highlight outside, then the inner
  // line in light (or highlight when small), face when disabled or read-only.
  void DrawBasicFrame(QPainter* painter, const QRect& rect, bool disabled) const;
};
