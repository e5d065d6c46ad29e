#pragma once
// Drawing that arrives after the paint that asked for it (a picture another process
// draws): the paint shows a stand-in and notes where it painted; when the drawing
// arrives, every window noted is painted again, and whatever keeps painted images of its
// own (the print preview's pages) hears of it and paints them anew. A paint on something
// that is no window (an image, a pixmap) repaints every window, so no road that forgets
// to listen is left showing the stand-in. For the window thread.
//
// A print job cannot paint its pages again: it first paints its pages where nothing shows
// (CPrintDrawingJob, gathering), so that each drawing they need is asked for and held,
// then waits once for them all, at most one bound for the whole job, showing its
// progress and answering its windows meanwhile, and then prints them; a drawing that has
// not arrived by then prints as its stand-in. So a page never waits for a picture,
// however many it holds. A job whose drawings would not all fit in memory at once, or of
// more pages than a batch gathers (print_job.cpp), is gathered and printed in batches of
// pages; their waits share the job's one bound.

#include <QObject>
#include <cstddef>
#include <cstdint>

class QPainter;
class QWidget;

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

// The window `painter` paints on; null when it paints on something else (an image, a
// pixmap, a printer).
QWidget* PaintedWindow(QPainter* painter);

// `painter` painted a stand-in for drawing still to come. Nothing is noted while a print
// job paints (it waits for its drawings itself).
void NoteDeferredDrawing(QPainter* painter);
// Drawing arrived: repaints what NoteDeferredDrawing noted and emits `arrived`. Window
// thread only.
void DeferredDrawingArrived();

// What the window thread is painting for: a window (or a preview's page), a print job
// asking for the drawings its pages need, or a print job's pages themselves.
enum class DeferredDrawingPass { kWindow, kGathering, kPrinting };

// The drawer behind deferred drawing (the metafile helper's drawings) as a print job
// sees it. Its functions may be called from the window thread only, while the drawer
// lives; the drawer installs itself (SetDeferredDrawer).
class IDeferredDrawer {
 public:
  virtual ~IDeferredDrawer() = default;
  // Of the drawings asked for while job `job` gathered (each held for the job until it
  // ends): how many, how many of them have arrived or failed, and the bytes they take.
  virtual void CountJob(std::uint64_t job, int* asked, int* settled, std::size_t* bytes) = 0;
  // Blocks until some drawing arrives or fails, or `milliseconds` pass.
  virtual void WaitForNext(int milliseconds) = 0;
  // Job `job` ended: the drawings it held may go, and what it asked for and has not
  // started drawing is not drawn.
  virtual void EndJob(std::uint64_t job) = 0;
};
// Installs the drawer print jobs wait for (null: none, and they wait for nothing).
void SetDeferredDrawer(IDeferredDrawer* drawer);
// TRUE when a drawer is installed: a print job has drawings to ask for only then.
bool DeferredDrawingPossible();

// One print job's part in deferred drawing, on the window thread: from construction the
// job gathers; WaitForDrawings waits and turns it to printing; NextBatch starts gathering
// the next batch of pages; destruction ends it. Jobs do not nest: a job made while
// another lives leaves that one current.
class CPrintDrawingJob {
 public:
  CPrintDrawingJob();
  ~CPrintDrawingJob();
  CPrintDrawingJob(const CPrintDrawingJob&) = delete;
  CPrintDrawingJob& operator=(const CPrintDrawingJob&) = delete;

  // The job the window thread paints for; null outside print jobs.
  static CPrintDrawingJob* Current();
  // The drawer's name for the batch being gathered or printed.
  std::uint64_t Id() const { return m_id; }
  DeferredDrawingPass Pass() const { return m_pass; }
  // TRUE when the drawings the batch has asked for take all the memory a batch may hold:
  // its gathering ends with the page being gathered.
  bool Full() const;
  // Waits for the drawings the batch asked for, for what is left of the bound of
  // SetPrintDrawingWait for the whole job, processing the program's events meanwhile
  // (user input excepted) and showing the job's progress in a window ("PrintProgress")
  // once the wait lasts; then the batch prints. Returns how many drawings arrived or
  // failed in time, and sets `asked` (when not null) to how many were asked for.
  int WaitForDrawings(int* asked = nullptr);
  // The batch is printed: its drawings may go, and the next batch gathers.
  void NextBatch();

 private:
  std::uint64_t m_id;
  DeferredDrawingPass m_pass = DeferredDrawingPass::kGathering;
  CPrintDrawingJob* m_outer;
  qint64 m_waitedMs = 0;
};

// What the window thread paints for now: the current print job's pass, else kWindow.
DeferredDrawingPass CurrentDeferredDrawingPass();

// Sets the bound a print job waits for its drawings, in milliseconds, and returns the
// one before (tests lengthen it to see pictures on paper on a busy machine, or shorten
// it to see a job that does not wait for one stuck).
int SetPrintDrawingWait(int milliseconds);
// Sets the bytes of drawings one batch of a job's pages holds at most (a batch holds at
// least a page) and returns the one before (tests shorten it to print in batches).
std::size_t SetPrintDrawingBatch(std::size_t bytes);
// How many times print jobs have waited for drawings so far (tests count them).
std::uint64_t PrintDrawingWaits();
