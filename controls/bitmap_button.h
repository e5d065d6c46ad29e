#pragma once
// CMappedBitmapButton: a push button whose four looks (normal, pressed, focused, disabled)
// are the four equal parts of one bitmap, left to right. The bitmap's greys are the
// button's colours of the current palette (black text, dark grey shadow, light grey face,
// white highlight), mapped again when the palette changes.

#include <QImage>
#include <QToolButton>

class CMappedBitmapButton : public QToolButton {
  Q_OBJECT
 public:
  explicit CMappedBitmapButton(QWidget* parent = nullptr);

  // Cuts `strip` into four images of (width / 4) x height (the remainder on the right is
  // lost). FALSE for an image too narrow for four parts.
  bool LoadBitmap(const QImage& strip);
  // Takes the place of `parent`'s child named `controlId` (its place in its layout or its
  // position, its name and tip), loads the strip and sizes the button to one image. A
  // button taken over stays hidden and nameless and reports this button's clicks as its
  // own, so whoever listened to it still hears them; another widget is deleted. FALSE
  // when the child is missing or the strip cannot be cut.
  bool AutoLoad(int controlId, QWidget* parent, const QImage& strip);
  // 0 normal, 1 pressed, 2 focused, 3 disabled: the look drawn now.
  int CurrentImageIndex() const;
  const QImage& Image(int index) const { return m_images[index]; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void MapImages();

  QImage m_strip;
  QImage m_images[4];
};
