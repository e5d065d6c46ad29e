#pragma once
// The one road every paste of the program reads the clipboard by, without making the
// window thread wait for another program.
//
// Under X11 the clipboard (and the selection the middle button pastes) belongs to
// whichever program set it, and is read by asking that program, which answers when it
// likes, or never. Qt asks on the window thread and waits up to five seconds for each of
// its questions: a hung owner froze every paste for ten seconds and more. Here, while the
// program holds the clipboard itself it is read at once; another program's is read on an
// X connection of its own, on a thread of its own, within a limit (ClipboardReadLimit),
// while the window goes on answering with a busy cursor; the paste applies when the data
// arrives, to what asked for it if it is still there. Esc, or a click outside what asked,
// drops the paste; so does a newer paste. Where the platform offers no such reader
// (Wayland), the clipboard is read through Qt, one format at a time, whose reader gives up
// after the same limit.

#include <QClipboard>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/x11_selection_reader.h"

class QMimeData;
class QWidget;

// Takes what the clipboard gave, on the window thread; called only while the widget that
// asked still exists and shows, and only with data holding at least one of the formats
// asked for (text: a text that is not empty).
using ClipboardReceiver = std::function<void(const QMimeData& data)>;

// Reads `formats` (MIME types; "text/plain" for text, "text/html" beside it for its
// formatting) from the clipboard (or the X11 selection with `mode`) for `asker`, and
// hands them to `receive`: at once when the program holds the clipboard, otherwise when
// they arrive. Drops any read still under way. Nothing happens when nothing arrives: no
// owner, none of the formats, an owner that did not answer within the limit.
void ReadClipboardFor(QWidget* asker, QClipboard::Mode mode, const QStringList& formats,
                      ClipboardReceiver receive);

// A read for a paste is under way (the busy cursor shows).
bool ClipboardReadUnderWay();

// Drops the read under way, if any: what it brings is not pasted.
void DropClipboardRead();

// How long another program may take over each answer (and each piece of a long one)
// before a read gives up; about a second unless set.
std::chrono::milliseconds ClipboardReadLimit();
void SetClipboardReadLimit(std::chrono::milliseconds limit);

// A reader of another program's clipboard, run on the reading thread: ReadX11Selection's
// arguments but the display.
using ClipboardReader = std::function<SelectionReadResult(const std::string& selection,
                                                          const std::vector<std::vector<std::string>>& wanted,
                                                          std::chrono::milliseconds limit, int cancel)>;

// For tests on any platform: every read goes through `reader` as if another program held
// the clipboard (ClipboardMayOfferText answers true meanwhile); an empty function ends it.
void SetClipboardReaderForTesting(ClipboardReader reader);

// The clipboard of `mode` is the program's own to read at once: it holds it, or the
// platform keeps the clipboard in the process (and no reader for tests is set).
bool ClipboardIsTheProgramsOwn(QClipboard::Mode mode = QClipboard::Clipboard);
