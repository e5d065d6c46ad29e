#pragma once
// The letter-case and digits-only styles of run-time edits: what the user types, pastes or
// composes enters in upper or lower case, and with the digits style text holding anything
// but the digits 0 to 9 is refused as it comes. A record's text put in by loading stays as
// the record has it, and so does the rest of the text around what the user adds.

#include <QPlainTextEdit>
#include <QString>

#include "platform/base/types.h"

class QLineEdit;

// The three style bits of an edit object (the designer's edit styles).
constexpr DWORD kEditUpperCase = 0x0008, kEditLowerCase = 0x0010, kEditDigitsOnly = 0x2000;

// True when `style` has any of the three.
bool HasInputStyle(DWORD style);

// Brings `inserted`, text about to enter an edit, into `style`: false (text untouched)
// when the digits style refuses it — line breaks pass in a `multiLine` edit — otherwise
// true with the text in the style's case.
bool StyleInsertedText(DWORD style, QString& inserted, bool multiLine);

// Gives a single-line edit the input styles of `style` (nothing without any); the
// validator made is owned by `edit`.
void ApplyInputStyle(QLineEdit* edit, DWORD style);

// The multi-line edit of a memo field, with the input styles of its object.
class CStyledMemoEdit : public QPlainTextEdit {
 public:
  CStyledMemoEdit(DWORD style, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  DWORD m_inputStyle;
};
