#pragma once
// The one road every paste into a text box of the program takes, and the reading of the
// clipboard every other paste uses.
//
// Qt's text boxes read the clipboard when they paste and hand what they got to their text
// control. The clipboard is not the program's: under X11 it belongs to whichever program
// set it and is read lazily, so with no owner, or one that has gone, the data offers no
// format at all, and another read a moment later can answer differently from the first.
// Qt 6.4's multi-line boxes take the first of those formats without looking whether there
// is one, and crash. The gate, an event filter on the application, takes every paste aimed
// at a text box — the paste keys, the middle button, the paste item of a box's own context
// menu — reads the clipboard once into data of its own, and pastes text only: with none
// (nothing, an image, another program's private format, an owner that went) the box is
// left as it was and nothing is said. (Qt lets a drop into a box only when the box can
// take what it brings.)

#include <QByteArray>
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

// TextDataOf the clipboard (or the X11 selection with `mode`).
std::unique_ptr<QMimeData> ClipboardTextData(QClipboard::Mode mode = QClipboard::Clipboard);

// The clipboard's bytes in `format` (a MIME type), asked once; empty when the clipboard
// offers nothing in it.
QByteArray ClipboardBytes(const QString& format);

// What the clipboard may offer, for the update handlers of the paste commands, which run
// at every idle pass: answered from what the program learnt when the clipboard last
// changed (QClipboard's change signal), never by asking the clipboard's owner, another
// program that may take seconds to answer, or never. While the program holds the
// clipboard (or the platform keeps it in the program) the answer is exact; while another
// program holds it, true: the paste itself reads the clipboard and takes nothing when
// there is nothing to take.
bool ClipboardMayOfferText();
bool ClipboardMayOffer(const QString& format);

// Pastes the clipboard's text into `box` (a QPlainTextEdit, QTextEdit or QLineEdit, or a
// class derived from one) as its own paste would, through the box's insertFromMimeData;
// false, the box unchanged, when `box` is none of them, is read-only, or the clipboard
// offers no text.
bool PasteIntoBox(QWidget* box, QClipboard::Mode mode = QClipboard::Clipboard);
