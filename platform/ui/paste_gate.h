#pragma once
// The one road every paste into a text box of the program takes.
//
// Qt's text boxes read the clipboard when they paste, when they paste the X11 selection at
// the middle button, and when they build their context menu (to enable its paste item):
// each time on the window thread, asking whichever program holds the clipboard and
// waiting seconds for one that does not answer. The clipboard's data is not to be trusted
// either: with no owner, or one that has gone, it offers no format at all, another read a
// moment later can answer differently from the first, and Qt 6.4's multi-line boxes take
// the first of those formats without looking whether there is one, and crash. The gate, an
// event filter on the application, takes every paste aimed at a text box (the paste keys,
// the middle button) and shows the program's own context menu in place of Qt's, its paste
// item enabled from what the program knows of the clipboard; each paste reads the clipboard
// through ReadClipboardFor (never waiting for another program) and pastes text only: with
// none (nothing, an image, another program's private format, an owner that went) the box
// is left as it was and nothing is said. (Qt lets a drop into a box only when the box can
// take what it brings.) A box that wants a menu of its own sets another context menu
// policy.

#include <QClipboard>
#include <QString>
#include <memory>

class QMimeData;
class QWidget;

// Installs the gate on the running QApplication; once only, nothing without one. The
// application object owns it.
void InstallPasteGate();

// The text `source` offers, read once, as data of its own (its HTML beside it when it has
// some); null when there is no source, no text, only an empty text, or the text could not
// be read (the owner went between the two questions). The caller owns the result.
std::unique_ptr<QMimeData> TextDataOf(const QMimeData* source);

// What the clipboard may offer, for the update handlers of the paste commands, which run
// at every idle pass: answered from what the program learnt when the clipboard last
// changed (QClipboard's change signal), never by asking the clipboard's owner, another
// program that may take seconds to answer, or never. While the program holds the
// clipboard (or the platform keeps it in the program) the answer is exact; while another
// program holds it, true: the paste itself reads the clipboard and takes nothing when
// there is nothing to take.
bool ClipboardMayOfferText();
bool ClipboardMayOffer(const QString& format);

// Pastes the clipboard's text (or, with `mode`, the X11 selection's) into `box` (a
// QPlainTextEdit, QTextEdit or QLineEdit, or a class derived from one) as its own paste
// would, through the box's insertFromMimeData, when the text arrives (at once while the
// program holds the clipboard); nothing when none arrives. False, with nothing asked,
// when `box` is none of them or is read-only.
bool PasteIntoBox(QWidget* box, QClipboard::Mode mode = QClipboard::Clipboard);
