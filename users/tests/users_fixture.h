#pragma once
// What the administration dialogs' tests share: a small database of users and
// departments, the message recorder, and ways to drive list controls and nested dialogs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QTreeWidget>
#include <memory>

#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"

inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

// Users Admin (the administrator, in Plant), Li and Wang (Sales), Zhao (no department)
// and Qian (Plant); departments Sales (head Zhao) and Plant (no heads); one table
// "Orders" with the fields Name and Amount, created by Li.
std::unique_ptr<CODatabase> MakeDatabase();

// The texts of a list box, a check list's ticked entries, a report list's column.
CStringArray Entries(const QListWidget* list);
CStringArray Ticked(const QListWidget* list);
CStringArray Column(const QTreeWidget* list, int column);
// Highlights an entry by its text (the first match), or a report row by its index.
void Highlight(QListWidget* list, const char* text);
void Highlight(QTreeWidget* list, int row);
// Clicks the button `id` of `dialog`.
void Click(QDialog* dialog, UINT id);
// The names of the users of a list, in order.
CStringArray UserNames(const COwnedArray<CUser>& users);

// Answers the next list chooser: ticks `tick`, highlights `highlight` (none when empty)
// and presses OK.
void AnswerChooser(CStringArray tick, CString highlight);

class UsersTest : public ::testing::Test {
 protected:
  // The texts of the message boxes shown so far.
  std::vector<CString> Messages() const { return m_sink.Messages(); }
  static CString Text(UINT id) { return LoadResString(id); }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};
