#pragma once
// CPrintProgress: a print job as long work. Pages are laid out and printed on the window
// thread; between two pages (and between two pages gathered for their pictures) the job
// reports here, and at most every 30 ms the program's events go through: the windows
// paint, 取消 is heard, a close asked meanwhile asks whether to stop the job (the job is
// registered, long_work.h) and then waits for it. Once the job has gone on for half a
// second a progress window ("PrintJobProgress", application-modal, over the window active
// when the job began) shows the page being printed, its place among the job's pages and
// 取消.

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/long_work.h"

class QProgressDialog;

class CPrintProgress : public ILongWork {
 public:
  // `docName` is the job's name, which the question of a close names.
  explicit CPrintProgress(const CString& docName);
  ~CPrintProgress();
  CPrintProgress(const CPrintProgress&) = delete;
  CPrintProgress& operator=(const CPrintProgress&) = delete;

  // The job prints pages `first` to `last` (known once the source laid it out).
  void SetPages(UINT first, UINT last);
  // Page `page` is about to be printed (`printing`), or painted where nothing shows to
  // ask for its pictures. FALSE once the job was stopped (取消, or a close the user let
  // stop it): nothing more is printed.
  bool Step(UINT page, bool printing);
  // The same between other steps of the job (its layout, its end).
  bool GoesOn();

  void Stop() override { m_stopped = true; }
  bool IsStopping() const override { return m_stopped; }
  CString Label() const override;

  // The window while it shows; null otherwise.
  QProgressDialog* Window() const;

 private:
  void Show();
  // The window says which page is under way, and with `bar` moves its bar there.
  void ShowPage(bool bar);

  CString m_docName;
  UINT m_first = 1;
  UINT m_last = 0;
  UINT m_page = 0;
  bool m_printing = false;
  UINT m_shownPage = 0;  // what the window says
  bool m_shownPrinting = false;
  bool m_stopped = false;
  QElapsedTimer m_started;
  QElapsedTimer m_sinceEvents;
  QPointer<QProgressDialog> m_window;         // deleted here; QPointer, as its parent may go first
  std::unique_ptr<CLongWorkScope> m_running;  // last: registered once the rest is made
};

// Sets how long a print job goes on before its progress window shows, in milliseconds,
// and returns the one before (tests show it at once).
int SetPrintProgressDelay(int milliseconds);

// Sets how often a print job lets the events through, in milliseconds (the first time once
// that long has passed since it began), and returns the one before (tests let them through
// at the job's first step, however short the job).
int SetPrintEventsInterval(int milliseconds);
