#pragma once
// CSplashWnd: the picture shown while the program starts (Settings\Face, else Face.bmp in
// the program folder). It closes after 3.5 seconds or at the first key or mouse press,
// which it swallows. At most one exists.

#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
  Q_OBJECT

 public:
  // Set from the command line: no splash for -Embedding and -Automation.
  static void EnableSplashScreen(bool enable);
  // Shows the splash over `owner` when it is enabled, none is up and the picture file
  // exists; then holds the program 2 seconds (also when the picture cannot be read).
  static void ShowSplashScreen(QWidget* owner);
  // The splash window now up; null when none.
  static CSplashWnd* Current();
  // Closes the splash window, if one is up.
  static void HideSplashScreen();

  // A splash window over `owner`; it deletes itself when it closes.
  CSplashWnd(QImage picture, QWidget* owner);
  ~CSplashWnd() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage m_picture;
  QWidget* m_owner;
};
