#pragma once
// The clipboards a paste must take nothing from, as other programs leave them, and one
// holding text to show that pasting still works. Under X11 (platform "xcb") another X
// client holds them (x_clipboard_owner, built beside the tests); offscreen, where the
// clipboard never leaves the process, they are made with what Qt offers: a data object
// with no format stands for a clipboard without owner (what the X11 clipboard answers
// then), and one that offers text at the first look and nothing after stands for an
// owner that has gone between the program's look and its paste. An owner that answers only
// when told, or never, is played offscreen by a reader for tests (SetClipboardReaderForTesting)
// that the program reads through as it reads another program's clipboard.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QProcess;
class QTemporaryDir;
struct CHeldOffers;

enum class ClipboardCase { empty, image, foreign, ownerGone, text };

// The case's name for test names and messages.
std::string ClipboardCaseName(ClipboardCase kind);

// The text the text case holds.
inline const QString kClipboardCaseText = QStringLiteral("pasted");

// What another program offers: X11 targets (atom names) and their bytes.
using ClipboardOffers = std::vector<std::pair<QByteArray, QByteArray>>;

// Processes events until no read for a paste is under way (ClipboardReadUnderWay), 30 s at
// most: what a paste asked of another program has arrived, or the read gave up.
void SettleClipboardRead();

// Whether the window thread is free while a paste reads from an owner that holds its
// answer: an event posted now is processed while the read is still under way, with the
// busy cursor showing. Empty when it is, otherwise what is wrong.
QString WindowFreeWhileReading();

class CClipboardCases {
 public:
  CClipboardCases();
  ~CClipboardCases();  // ends an owner still running
  CClipboardCases(const CClipboardCases&) = delete;
  CClipboardCases& operator=(const CClipboardCases&) = delete;

  // Puts `kind` on the clipboard, ending the owner of the case before; an empty text, or
  // the reason it could not be made.
  QString Offer(ClipboardCase kind);
  // Under X11, another X client takes the clipboard and never answers a request for it
  // (as a hung program would); an empty text, or the reason it could not be made.
  QString HoldWithoutAnswering();
  // Under X11, another X client takes the clipboard and the selection the middle button
  // pastes, offering `offers`, and holds every request (as a slow program would) until
  // Answer(); an empty text, or the reason it could not be made.
  QString HoldOffering(const ClipboardOffers& offers);
  // Under X11, another X client takes the clipboard offering `offers`, sending an answer
  // longer than `pieceBytes` in pieces (as programs send long texts); an empty text, or
  // the reason it could not be made.
  QString OfferInPieces(const ClipboardOffers& offers, int pieceBytes);
  // Under X11, another X client takes the clipboard offering `refused` first and then
  // `offers`, and refuses every request for `refused`: its answer names no property, or
  // (`unwritten`) one it never writes. An empty text, or the reason it could not be made.
  QString OfferRefusingFirst(const QByteArray& refused, bool unwritten, const ClipboardOffers& offers);
  // Under X11, another X client takes the clipboard offering `offers` and answers every
  // request twice. An empty text, or the reason it could not be made.
  QString OfferAnsweringTwice(const ClipboardOffers& offers);
  // The client of HoldOffering answers what it was asked and what it is asked later /
  // holds the requests that come later; each returns once the client has switched (an
  // empty text, or the reason it did not).
  QString Answer();
  QString Hold();
  // How many requests the client of HoldWithoutAnswering or HoldOffering has had so far
  // (read from its output, after the events the program has sent it reached it).
  int TimesAsked();
  // Whether the owner has been asked, waiting (10 s at most) for a request on its way.
  bool WaitUntilAsked();
  // Ends the other X client holding the clipboard, if one runs, and waits (5 s at most)
  // until the program has heard it go; call it before the program takes the clipboard
  // back, after which the client's end would be waited for in vain.
  void EndOwner();

 private:
  QString OfferOnX11(ClipboardCase kind);
  // Starts another X client holding the clipboard with `offers`, after `options`.
  QString StartOwner(const ClipboardOffers& offers, const QStringList& options = {});
  // Tells the client `command` and waits for its acknowledgement `ack`.
  QString Tell(const char* command, const char* ack);
  // Starts another X client with `arguments`, waits until it holds the clipboard and the
  // program has heard so.
  QString StartOwnerWith(const QStringList& arguments);

  std::unique_ptr<QTemporaryDir> m_folder;
  // Offscreen the other program is a reader for tests answering from here.
  QString HoldOffscreen(const ClipboardOffers& offers, bool never);

  std::unique_ptr<QProcess> m_owner;
  std::shared_ptr<CHeldOffers> m_held;
  int m_asked = 0;
};
