#pragma once
// Ctrl+V, pressed as a user presses it, into every box of a window the program shows: each
// visible, enabled, editable text box (line edits, multi-line boxes, the line edit of an
// editable combo box or a spin box) with its text selected, the cell editor of each of the
// window's grids as typing opens it on a cell (one of each kind of editor the grid opens),
// and the window and report designers' canvases. Each paste is made with a clipboard the
// case list gives; with one that holds no text the box keeps its text (the selection not
// replaced by nothing), the canvas its objects, the window stays, and nothing is shown: no
// message, no dialog. Each text box's context menu must be the program's own, which asks
// the clipboard's owner nothing. The boxes are found by walking the window, so a box added
// to one is covered unasked.
//
// Held, the probe pastes instead from another program that holds its answer until the
// probe lets it answer: each paste must leave the window thread free while the read is
// under way (an event posted then is processed, what was pasted into unchanged), and
// land once the owner answers (the text in a box that takes it, the objects copied on a
// canvas); each text box is pasted into through its context menu as well, which must
// show without the owner being asked.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/app_fixture.h"
#include "platform/ui/tests/clipboard_cases.h"

class QMenu;

class CPasteProbe {
 public:
  // `cases` are the clipboards to paste with; `shown` counts what the program has shown
  // through its own roads so far (messages, prompts, file dialogs...). With `rotate`, each
  // window is probed with one case, the next window with the next; otherwise with each.
  // With `held`, a held probe (the cases and the rotation are not used).
  CPasteProbe(std::vector<ClipboardCase> cases, bool rotate, std::function<std::size_t()> shown,
              bool held = false);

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
  // Presses Ctrl+V on `target` with the case's clipboard (held: from the holding owner).
  // Dialogs and menus shown meanwhile are noted and closed; false when the clipboard could
  // not be made or the window went (both noted).
  bool Press(QWidget* target, const QString& where, const std::function<QString()>& text);
  // Held: runs `paste` with the owner holding its answer, notes a window thread that did
  // not stay free, then lets the owner answer and waits for the paste.
  void PasteHeld(const QString& where, const std::function<QString()>& text,
                 const std::function<void()>& paste);
  // Presses Ctrl+V on `target` once with each clipboard of the window, `prepare` run
  // before each, and notes where `text` (what `box` holds) changed (held: where it did
  // not, though `lands`); false when the window went or a clipboard could not be made.
  bool PressEach(const QPointer<QWidget>& box, QWidget* target, const QString& where,
                 const std::function<QString()>& text, const std::function<void()>& prepare,
                 bool lands = true);
  // Right-clicks `box`: its menu, the program's own; null, noted, when none shows or Qt's.
  QMenu* OpenMenu(QWidget* box, const QString& where);
  // CloseContextMenu with the window probed.
  void CloseMenu(QMenu* menu);
  // Held: pastes into the text `box` by its context menu; otherwise only looks that the
  // menu is the program's.
  void PasteByMenu(QWidget* box, const QString& where, bool lands);
  // Held: the holding owner offers text and `format`'s `bytes` (none when empty).
  bool HoldOffering(const QString& where, const char* format = nullptr, const QByteArray& bytes = {});
  void ProbeBoxes(std::set<std::string>& kinds);
  void ProbeGrids(std::set<std::string>& kinds);
  void ProbeCanvases(std::set<std::string>& kinds);
  // The window is still there to probe.
  bool Open() const;
  void Fault(const QString& where, const QString& what);

  std::vector<ClipboardCase> m_cases;
  bool m_rotate;
  bool m_held;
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

class CCellEditBox;
class CGridCtrl;
class COTableDefCtrl;

class CReporterCtrl;
class CWndDesignCtrl;

// Closes a context menu `menu` shown over `window` and gives `window` the activation back.
void CloseContextMenu(QMenu* menu, QWidget* window);

// Puts objects of `canvas` on the program's clipboard, as its copy does: every object of
// a window design; of a report, the objects of the first band that has some (a table made
// in the first band when none has), that band made the current band. The bytes copied,
// in the canvas's format.
QByteArray CopyCanvasObjects(CWndDesignCtrl* canvas);
QByteArray CopyCanvasObjects(CReporterCtrl* canvas);

// The designers' dialogs (their id headers clash with the grid's).
inline constexpr UINT kWindowDesignerDialog = 147, kReportDesignerDialog = 180, kAutoReportFieldsDialog = 272;

// The shipped sample open as Admin, 订单 shown in the main frame with a memo field added
// and its business window generated, as the paste walks take it.
class PasteWindowsTest : public ProgramTest {
 protected:
  void SetUp() override;
  COTableDefCtrl* Grid();
  static void Activate(QWidget* window);
  std::size_t Said() const { return m_sink.Messages().size(); }
  // Opens the cell editor of `grid` as a user does: a click on the cell and "m3" typed;
  // null when no cell editor took the focus.
  CCellEditBox* OpenEditor(CGridCtrl* grid, int row, int col);
  // Opens each window the walk takes through the program's commands (the main frame with
  // its find bar, the record window, a business window with its edits and memo, the
  // window and report designers, the formula builder and the query dialog), with the
  // dialogs on the way, probes each with `probe` (the cell editors only outside the main
  // frame) and expects no fault and the kinds of box each window must have.
  void ProbeEveryWindow(CPasteProbe& probe);
};
