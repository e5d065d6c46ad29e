#pragma once
// The clipboards a paste must take nothing from, as other programs leave them, and one
// holding text to show that pasting still works. Under X11 (platform "xcb") another X
// client holds them (x_clipboard_owner, built beside the tests); offscreen, where the
// clipboard never leaves the process, they are made with what Qt offers: a data object
// with no format stands for a clipboard without owner (what the X11 clipboard answers
// then), and one that offers text at the first look and nothing after stands for an
// owner that has gone between the program's look and its paste.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QProcess;
class QTemporaryDir;

enum class ClipboardCase { empty, image, foreign, ownerGone, text };

// The case's name for test names and messages.
std::string ClipboardCaseName(ClipboardCase kind);

// The text the text case holds.
inline const QString kClipboardCaseText = QStringLiteral("pasted");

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
  // How many requests the client of HoldWithoutAnswering has had so far (read from its
  // output, after the events the program has sent it reached it).
  int TimesAsked();
  // Ends the other X client holding the clipboard, if one runs, and waits (5 s at most)
  // until the program has heard it go; call it before the program takes the clipboard
  // back, after which the client's end would be waited for in vain.
  void EndOwner();

 private:
  QString OfferOnX11(ClipboardCase kind);
  // Starts another X client holding the clipboard with `target`'s `bytes`.
  QString StartOwner(const char* target, const QByteArray& bytes);
  // Starts another X client with `arguments`, waits until it holds the clipboard and the
  // program has heard so.
  QString StartOwnerWith(const QStringList& arguments);

  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<QProcess> m_owner;
  int m_asked = 0;
};
