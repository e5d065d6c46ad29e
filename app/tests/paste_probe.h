#pragma once
// Ctrl+V, pressed as a user presses it, into every box of a window the program shows: each
// visible, enabled, editable text box (line edits, multi-line boxes, the line edit of an
// editable combo box or a spin box) with its text selected, the cell editor of each of the
// window's grids as typing opens it on a cell (one of each kind of editor the grid opens),
// and the window and report designers' canvases. Each paste is made with a clipboard the
// case list gives; with one that holds no text the box keeps its text (the selection not
// replaced by nothing), the canvas its objects, the window stays, and nothing is shown: no
// message, no dialog. The boxes are found by walking the window, so a box added to one is
// covered unasked.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/tests/clipboard_cases.h"

class CPasteProbe {
 public:
  // `cases` are the clipboards to paste with; `shown` counts what the program has shown
  // through its own roads so far (messages, prompts, file dialogs...). With `rotate`, each
  // window is probed with one case, the next window with the next; otherwise with each.
  CPasteProbe(std::vector<ClipboardCase> cases, bool rotate, std::function<std::size_t()> shown);

  // Probes `window` (activated first); `cellEditors` false leaves its grids' cells alone.
  // Returns the kinds of box probed: class names of text boxes, "cell editor", "window
  // designer", "report designer". What went wrong goes to the faults. The clipboard is
  // left holding the text it held before.
  std::set<std::string> Probe(QWidget* window, bool cellEditors = true);

  // One line per box and clipboard that went wrong, naming the window and the box; taken.
  QStringList TakeFaults() { return std::exchange(m_faults, {}); }
  // One line per window probed: its name, the clipboards and the boxes; taken.
  QStringList TakeRecord() { return std::exchange(m_record, {}); }

 private:
  // Presses Ctrl+V on `target` with the case's clipboard. Dialogs and menus shown
  // meanwhile are noted and closed; false when the clipboard could not be made or the
  // window went (both noted).
  bool Press(QWidget* target, const QString& where);
  // Presses Ctrl+V on `target` once with each clipboard of the window, `prepare` run
  // before each, and notes where `text` (what `box` holds) changed; false when the
  // window went or a clipboard could not be made.
  bool PressEach(const QPointer<QWidget>& box, QWidget* target, const QString& where,
                 const std::function<QString()>& text, const std::function<void()>& prepare);
  void ProbeBoxes(std::set<std::string>& kinds);
  void ProbeGrids(std::set<std::string>& kinds);
  void ProbeCanvases(std::set<std::string>& kinds);
  // The window is still there to probe.
  bool Open() const;
  void Fault(const QString& where, const QString& what);

  std::vector<ClipboardCase> m_cases;
  bool m_rotate;
  std::size_t m_turn = 0;
  std::function<std::size_t()> m_shown;
  CClipboardCases m_clipboards;
  // The window being probed, its name and the clipboard in use.
  QPointer<QWidget> m_window;
  QString m_name;
  std::vector<ClipboardCase> m_now;  // the clipboards of this window
  ClipboardCase m_case = ClipboardCase::empty;
  QStringList m_faults;
  QStringList m_record;
};
