#include "platform/ui/paste_gate.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/ui/clipboard_read.h"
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
  using QAbstractSpinBox::stepEnabled;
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

// Whether `box` has selected text, and whether all its text is selected.
struct Selected {
  bool some = false;
  bool all = false;
};

Selected SelectedIn(const QWidget* box) {
  if (auto* line = qobject_cast<const QLineEdit*>(box))
    return {line->hasSelectedText(), !line->text().isEmpty() && line->selectedText() == line->text()};
  QTextCursor cursor;
  const QTextDocument* document = nullptr;
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
    cursor = plain->textCursor();
    document = plain->document();
  } else if (auto* rich = qobject_cast<const QTextEdit*>(box)) {
    cursor = rich->textCursor();
    document = rich->document();
  }
  if (document == nullptr) return {};
  return {cursor.hasSelection(), !document->isEmpty() && cursor.selectionStart() == 0 &&
                                     cursor.selectionEnd() == document->characterCount() - 1};
}

// The item texts are Qt's own, which the program's Qt translation gives in Chinese as its
// other menus show them.
QAction* AddItem(QMenu* menu, const char* text, QKeySequence::StandardKey key, const char* name,
                 bool enabled) {
  QString label = QCoreApplication::translate("QLineEdit", text);
  if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus())
    label += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
  QAction* action = menu->addAction(label);
  action->setObjectName(QLatin1String(name));
  action->setEnabled(enabled);
  return action;
}

// The context menu of a text box (the line edit of `spin` with its steps): undo, cut,
// copy, paste, delete and select all, built without asking the clipboard's owner
// anything, which Qt's own menu does before it shows. The paste item reads the
// clipboard as every paste does.
void ShowBoxMenu(QWidget* box, QAbstractSpinBox* spin, const QPoint& at) {
  auto* line = qobject_cast<QLineEdit*>(box);
  auto* plain = qobject_cast<QPlainTextEdit*>(box);
  auto* rich = qobject_cast<QTextEdit*>(box);
  const bool readOnly = IsReadOnly(box);
  const Selected selected = SelectedIn(box);
  const bool shown = line == nullptr || line->echoMode() == QLineEdit::Normal;
  QTextDocument* document = plain ? plain->document() : rich ? rich->document() : nullptr;
  const bool undo = line ? line->isUndoAvailable() : document != nullptr && document->isUndoAvailable();
  const bool empty = line ? line->text().isEmpty() : document == nullptr || document->isEmpty();

  QMenu* menu = MakeQtChild<QMenu>(box);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(AddItem(menu, "&Undo", QKeySequence::Undo, "edit-undo", !readOnly && undo),
                   &QAction::triggered, box, [line, plain, rich] {
                     if (line) line->undo();
                     if (plain) plain->undo();
                     if (rich) rich->undo();
                   });
  menu->addSeparator();
  QObject::connect(AddItem(menu, "Cu&t", QKeySequence::Cut, "edit-cut", !readOnly && selected.some && shown),
                   &QAction::triggered, box, [line, plain, rich] {
                     if (line) line->cut();
                     if (plain) plain->cut();
                     if (rich) rich->cut();
                   });
  QObject::connect(AddItem(menu, "&Copy", QKeySequence::Copy, "edit-copy", selected.some && shown),
                   &QAction::triggered, box, [line, plain, rich] {
                     if (line) line->copy();
                     if (plain) plain->copy();
                     if (rich) rich->copy();
                   });
  QObject::connect(
      AddItem(menu, "&Paste", QKeySequence::Paste, "edit-paste", !readOnly && ClipboardMayOfferText()),
      &QAction::triggered, box, [box] { PasteIntoBox(box); });
  QObject::connect(
      AddItem(menu, "Delete", QKeySequence::UnknownKey, "edit-delete", !readOnly && selected.some),
      &QAction::triggered, box, [line, plain, rich] {
        if (line) line->del();
        if (plain) plain->textCursor().removeSelectedText();
        if (rich) rich->textCursor().removeSelectedText();
      });
  menu->addSeparator();
  QObject::connect(
      AddItem(menu, "Select All", QKeySequence::SelectAll, "select-all", !empty && !selected.all),
      &QAction::triggered, box, [box, spin] {
        if (spin != nullptr) {
          spin->selectAll();
        } else if (auto* l = qobject_cast<QLineEdit*>(box)) {
          l->selectAll();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
          p->selectAll();
        } else if (auto* r = qobject_cast<QTextEdit*>(box)) {
          r->selectAll();
        }
      });
  if (spin != nullptr) {
    // A spin box's menu steps its value too.
    QAbstractSpinBox::StepEnabled (QAbstractSpinBox::*steps)() const = &SpinBoxAccess::stepEnabled;
    const QAbstractSpinBox::StepEnabled enabled = (spin->*steps)();
    menu->addSeparator();
    QAction* up = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
    up->setEnabled(enabled.testFlag(QAbstractSpinBox::StepUpEnabled));
    QObject::connect(up, &QAction::triggered, spin, [spin] { spin->stepBy(1); });
    QAction* down = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "Step &down"));
    down->setEnabled(enabled.testFlag(QAbstractSpinBox::StepDownEnabled));
    QObject::connect(down, &QAction::triggered, spin, [spin] { spin->stepBy(-1); });
  }
  menu->popup(at);
}

// The box whose context menu `object` is asked for, unless the box shows a menu of its
// own (another context menu policy); `spin` is set for a spin box's line edit. A combo or
// spin box shows the menu of its line edit itself (their line edits refuse menus of their
// own).
QWidget* MenuBoxOf(QObject* object, QAbstractSpinBox** spin) {
  const auto byDefault = [](const QWidget* w) { return w->contextMenuPolicy() == Qt::DefaultContextMenu; };
  *spin = qobject_cast<QAbstractSpinBox*>(object);
  if (*spin != nullptr || qobject_cast<QComboBox*>(object) != nullptr)
    return byDefault(static_cast<QWidget*>(object)) ? BoxOf(object) : nullptr;
  QWidget* box = BoxOfViewport(object);
  if (box == nullptr && (qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QTextEdit*>(object) ||
                         qobject_cast<QLineEdit*>(object)))
    box = static_cast<QWidget*>(object);
  return box != nullptr && byDefault(box) ? box : nullptr;
}

class CPasteGate : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: return OnKey(watched, static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonRelease: return OnMiddleButton(watched, static_cast<QMouseEvent*>(event));
      case QEvent::ContextMenu: return OnContextMenu(watched, static_cast<QContextMenuEvent*>(event));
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
    if (box == nullptr) box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr || IsReadOnly(box)) return false;
    const QPoint at = mouse->position().toPoint();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
      plain->setTextCursor(plain->cursorForPosition(at));
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
      rich->setTextCursor(rich->cursorForPosition(at));
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
      line->setCursorPosition(line->cursorPositionAt(at));
    }
    mouse->accept();
    PasteIntoBox(box, QClipboard::Selection);
    return true;
  }

  static bool OnContextMenu(QObject* watched, QContextMenuEvent* event) {
    QAbstractSpinBox* spin = nullptr;
    QWidget* box = MenuBoxOf(watched, &spin);
    if (box == nullptr) return false;
    event->accept();
    ShowBoxMenu(box, spin, event->globalPos());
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

// What the clipboard offered when it last changed, as far as the program could tell
// without asking another program.
struct KnownOffers {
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
  const bool inProcess = clipboard->ownsClipboard() || platform == QLatin1String("offscreen") ||
                         platform == QLatin1String("minimal");
  const QMimeData* data = inProcess ? clipboard->mimeData() : nullptr;
  KnownOffers& offers = Offers();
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
  return !ClipboardIsTheProgramsOwn() || offers.text;
}

bool ClipboardMayOffer(const QString& format) {
  const KnownOffers& offers = CurrentOffers();
  return !ClipboardIsTheProgramsOwn() || offers.formats.contains(format);
}

bool PasteIntoBox(QWidget* box, QClipboard::Mode mode) {
  if (box == nullptr || IsReadOnly(box)) return false;  // read-only, or not a text box
  auto* rich = qobject_cast<QTextEdit*>(box);
  QStringList formats{QStringLiteral("text/plain")};
  if (rich != nullptr && rich->acceptRichText()) formats << QStringLiteral("text/html");
  // A combo or spin box is what the user sees of its line edit: a click on its button
  // is not a click elsewhere.
  QWidget* asker = box;
  if (QWidget* holder = box->parentWidget();
      holder != nullptr && (qobject_cast<QComboBox*>(holder) || qobject_cast<QAbstractSpinBox*>(holder)))
    asker = holder;
  ReadClipboardFor(asker, mode, formats, [box = QPointer<QWidget>(box)](const QMimeData& data) {
    if (box == nullptr || IsReadOnly(box)) return;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
      void (QPlainTextEdit::*insert)(const QMimeData*) = &PlainTextAccess::insertFromMimeData;
      (plain->*insert)(&data);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
      void (QTextEdit::*insert)(const QMimeData*) = &RichTextAccess::insertFromMimeData;
      (rich->*insert)(&data);
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
      // What a line edit's own paste does, with the text read once.
      line->insert(data.text());
    }
  });
  return true;
}
