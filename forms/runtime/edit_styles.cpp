#include "forms/runtime/edit_styles.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QValidator>
#include <algorithm>

#include "platform/ui/paste_gate.h"
#include "platform/ui/qt_owned.h"

namespace {

bool Printable(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// A line edit validates its whole text after each change; only the part the user put in
// is judged, found as what lies between the text's unchanged start and end. A text set
// by loading (which leaves the edit unmodified) passes as it is, so a record holding
// letters in a digits edit can still be edited and only new letters are refused.
class CEditStyleValidator : public QValidator {
 public:
  CEditStyleValidator(DWORD style, QLineEdit* edit)
      : QValidator(edit), m_edit(edit), m_style(style), m_before(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
  }

  State validate(QString& input, int& pos) const override {
    if (!m_edit->isModified()) return Acceptable;
    const qsizetype shorter = std::min(input.size(), m_before.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == m_before[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input[input.size() - 1 - tail] == m_before[m_before.size() - 1 - tail])
      ++tail;
    const qsizetype length = input.size() - head - tail;
    QString inserted = input.mid(head, length);
    if (!StyleInsertedText(m_style, inserted, false)) return Invalid;
    if (inserted.size() != length && pos >= head + length) pos += static_cast<int>(inserted.size() - length);
    input.replace(head, length, inserted);
    return Acceptable;
  }

 private:
  QLineEdit* m_edit;  // the validator's parent
  DWORD m_style;
  QString m_before;  // the edit's text before the change being validated
};

}  // namespace

bool HasInputStyle(DWORD style) { return (style & (kEditUpperCase | kEditLowerCase | kEditDigitsOnly)) != 0; }

bool StyleInsertedText(DWORD style, QString& inserted, bool multiLine) {
  if (style & kEditDigitsOnly) {
    for (const QChar c : inserted) {
      const bool lineBreak = c == u'\n' || c == u'\r';
      if ((c < u'0' || c > u'9') && !(multiLine && lineBreak)) return false;
    }
  }
  if (style & kEditUpperCase)
    inserted = inserted.toUpper();
  else if (style & kEditLowerCase)
    inserted = inserted.toLower();
  return true;
}

void ApplyInputStyle(QLineEdit* edit, DWORD style) {
  if (HasInputStyle(style)) edit->setValidator(MakeQtChild<CEditStyleValidator>(style, edit));
}

CStyledMemoEdit::CStyledMemoEdit(DWORD style, QWidget* parent)
    : QPlainTextEdit(parent), m_inputStyle(style) {}

void CStyledMemoEdit::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  // Shortcuts, Enter, Tab and the editing keys carry no printable text and pass.
  if (!HasInputStyle(m_inputStyle) || isReadOnly() || !Printable(typed)) {
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  QString styled = typed;
  if (!StyleInsertedText(m_inputStyle, styled, true)) {
    e->accept();  // refused: the key types nothing
    return;
  }
  QKeyEvent converted(e->type(), e->key(), e->modifiers(), styled, e->isAutoRepeat(),
                      static_cast<quint16>(e->count()));
  QPlainTextEdit::keyPressEvent(&converted);
  e->setAccepted(converted.isAccepted());
}

void CStyledMemoEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (!HasInputStyle(m_inputStyle) || e->commitString().isEmpty()) {
    QPlainTextEdit::inputMethodEvent(e);
    return;
  }
  QString styled = e->commitString();
  QInputMethodEvent converted(e->preeditString(), e->attributes());
  if (StyleInsertedText(m_inputStyle, styled, true))
    converted.setCommitString(styled, e->replacementStart(), e->replacementLength());
  QPlainTextEdit::inputMethodEvent(&converted);
  e->setAccepted(converted.isAccepted());
}

void CStyledMemoEdit::insertFromMimeData(const QMimeData* source) {
  // A memo takes text only, read once (a drop may bring anything).
  const std::unique_ptr<QMimeData> data = TextDataOf(source);
  if (data == nullptr) return;
  QString text = data->text();
  if (!StyleInsertedText(m_inputStyle, text, true)) return;
  QMimeData plain;
  plain.setText(text);
  QPlainTextEdit::insertFromMimeData(&plain);
}
