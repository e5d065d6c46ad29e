#include "platform/ui/paste_gate.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "platform/ui/qt_owned.h"

namespace {

// insertFromMimeData is protected; a pointer to it taken through a class that makes it
// public still calls the box's own override.
struct PlainTextAccess : QPlainTextEdit {
  using QPlainTextEdit::insertFromMimeData;
};
struct RichTextAccess : QTextEdit {
  using QTextEdit::insertFromMimeData;
};
struct SpinBoxAccess : QAbstractSpinBox {
  using QAbstractSpinBox::lineEdit;
};

// The text box `object` is: a line edit, a multi-line box, or the line edit of an
// editable combo box or a spin box (numbers, dates, times). Those two keep the focus
// and hand their keys on to their line edit directly, past the gate: their line edit's
// own paste of a clipboard without text would put nothing in place of the selection.
QWidget* BoxOf(QObject* object) {
  if (qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QTextEdit*>(object) || qobject_cast<QLineEdit*>(object))
    return static_cast<QWidget*>(object);
  if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->lineEdit();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(object)) {
    QLineEdit* (QAbstractSpinBox::*line)() const = &SpinBoxAccess::lineEdit;
    return (spin->*line)();
  }
  return nullptr;
}

// The multi-line box whose viewport `object` is (mouse and drop events go there).
QWidget* BoxOfViewport(QObject* object) {
  auto* viewport = qobject_cast<QWidget*>(object);
  QWidget* parent = viewport ? viewport->parentWidget() : nullptr;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(parent)) return plain->viewport() == viewport ? plain : nullptr;
  if (auto* rich = qobject_cast<QTextEdit*>(parent)) return rich->viewport() == viewport ? rich : nullptr;
  return nullptr;
}

bool IsReadOnly(const QWidget* box) {
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->isReadOnly();
  if (auto* rich = qobject_cast<const QTextEdit*>(box)) return rich->isReadOnly();
  if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->isReadOnly();
  return true;
}

// Points the paste item of a text box's own context menu at the gate: the menu was
// offered while the clipboard held text, which may have gone by the time it is chosen.
void RouteMenuPaste(QMenu* menu) {
  QWidget* box = nullptr;
  for (QWidget* w = menu->parentWidget(); w != nullptr && box == nullptr; w = w->parentWidget()) box = BoxOf(w);
  if (box == nullptr) return;
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste")) continue;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, box, [box] { PasteIntoBox(box); });
  }
}

class CPasteGate : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: return OnKey(watched, static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonRelease: return OnMiddleButton(watched, static_cast<QMouseEvent*>(event));
      case QEvent::Show:
        if (auto* menu = qobject_cast<QMenu*>(watched)) RouteMenuPaste(menu);
        return false;
      default: return false;
    }
  }

 private:
  static bool OnKey(QObject* watched, QKeyEvent* key) {
    if (!key->matches(QKeySequence::Paste)) return false;
    QWidget* box = BoxOf(watched);
    if (box == nullptr || IsReadOnly(box)) return false;
    key->accept();
    PasteIntoBox(box);
    return true;
  }

  // X11 pastes its selection where the middle button lets go.
  static bool OnMiddleButton(QObject* watched, QMouseEvent* mouse) {
    if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
    QWidget* box = BoxOfViewport(watched);
    if (box == nullptr || IsReadOnly(box)) return false;
    const QPoint at = mouse->position().toPoint();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
      plain->setTextCursor(plain->cursorForPosition(at));
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
      rich->setTextCursor(rich->cursorForPosition(at));
    }
    mouse->accept();
    PasteIntoBox(box, QClipboard::Selection);
    return true;
  }
};

}  // namespace

void InstallPasteGate() {
  // The application owns the gate; a later application gets a gate of its own.
  static QPointer<QObject> installed;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || installed != nullptr) return;
  installed = MakeQtChild<CPasteGate>(app);
  app->installEventFilter(installed);
}

std::unique_ptr<QMimeData> TextDataOf(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return nullptr;
  const QString text = source->text();
  if (text.isEmpty()) return nullptr;
  auto data = std::make_unique<QMimeData>();
  data->setText(text);
  if (source->hasHtml()) {
    const QString html = source->html();
    if (!html.isEmpty()) data->setHtml(html);
  }
  return data;
}

namespace {

// What the clipboard offers as far as the program knows; unknown while another program
// holds it.
struct KnownOffers {
  bool known = false;
  bool text = false;
  QStringList formats;
};

KnownOffers& Offers() {
  static KnownOffers offers;
  return offers;
}

// Learns what the clipboard offers where that needs no other program: the program's own
// data, or a platform that keeps the clipboard in the program.
void LearnOffers() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString platform = QGuiApplication::platformName();
  KnownOffers& offers = Offers();
  offers.known = clipboard->ownsClipboard() || platform == QLatin1String("offscreen") ||
                 platform == QLatin1String("minimal");
  const QMimeData* data = offers.known ? clipboard->mimeData() : nullptr;
  offers.formats = data != nullptr ? data->formats() : QStringList();
  offers.text = data != nullptr && data->hasText();
}

const KnownOffers& CurrentOffers() {
  static QPointer<QObject> watch;
  if (watch.isNull() && QCoreApplication::instance() != nullptr) {
    watch = MakeQtChild<QObject>(QCoreApplication::instance());
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, watch, [] { LearnOffers(); });
    LearnOffers();
  }
  return Offers();
}

}  // namespace

bool ClipboardMayOfferText() {
  const KnownOffers& offers = CurrentOffers();
  return !offers.known || offers.text;
}

bool ClipboardMayOffer(const QString& format) {
  const KnownOffers& offers = CurrentOffers();
  return !offers.known || offers.formats.contains(format);
}

std::unique_ptr<QMimeData> ClipboardTextData(QClipboard::Mode mode) {
  return TextDataOf(QGuiApplication::clipboard()->mimeData(mode));
}

QByteArray ClipboardBytes(const QString& format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasFormat(format) ? data->data(format) : QByteArray();
}

bool PasteIntoBox(QWidget* box, QClipboard::Mode mode) {
  if (box == nullptr || IsReadOnly(box)) return false;
  const std::unique_ptr<QMimeData> data = ClipboardTextData(mode);
  if (data == nullptr) return false;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
    void (QPlainTextEdit::*insert)(const QMimeData*) = &PlainTextAccess::insertFromMimeData;
    (plain->*insert)(data.get());
  } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
    void (QTextEdit::*insert)(const QMimeData*) = &RichTextAccess::insertFromMimeData;
    (rich->*insert)(data.get());
  } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
    // What a line edit's own paste does, with the text read once.
    line->insert(data->text());
  } else {
    return false;
  }
  return true;
}
