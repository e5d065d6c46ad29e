#pragma once
// Drawing that arrives after the paint that asked for it (a picture another process
// draws): the paint shows a stand-in and notes where it painted; when the drawing
// arrives, every window noted is painted again, and whatever keeps painted images of its
// own (the print preview's pages) hears of it and paints them anew. A paint on something
// that is no window (an image, a pixmap) repaints every window, so no road that forgets
// to listen is left showing the stand-in. For the window thread.

#include <QObject>
#include <cstdint>

class QPainter;

class CDeferredDrawing : public QObject {
  Q_OBJECT

 public:
  // The one instance, made on first use; it lives as long as the program.
  static CDeferredDrawing* Instance();
  // How many stand-ins have been painted so far: a paint that painted one shows
  // something that will change (the preview keeps no page image painted with one).
  std::uint64_t StandIns() const { return m_standIns; }

 signals:
  // Drawing arrived: images painted with a stand-in are out of date.
  void arrived();

 private:
  friend void NoteDeferredDrawing(QPainter* painter);
  friend void DeferredDrawingArrived();
  CDeferredDrawing() = default;
  std::uint64_t m_standIns = 0;
  bool m_everyWindow = false;
};

// `painter` painted a stand-in for drawing still to come.
void NoteDeferredDrawing(QPainter* painter);
// Drawing arrived: repaints what NoteDeferredDrawing noted and emits `arrived`. Window
// thread only.
void DeferredDrawingArrived();
