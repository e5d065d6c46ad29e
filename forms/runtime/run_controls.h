#pragma once
// The live controls of a running window: the widget each design object makes (its kind,
// style and rights) and the adaptor through which the window-free logic reads and sets
// it. Control ids are 1000 + the object's index, labels and picture boxes 0xFFFF.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "forms/model/wnd_runtime.h"

class CWndObj;

// A widget as a CWndRunControl. Deleting the adaptor hides the widget and deletes it
// once control returns to the event loop (a click may be destroying its own button).
class CWidgetControl : public CWndRunControl {
 public:
  CWidgetControl(QWidget* widget, BOOL styleReadOnly);
  ~CWidgetControl() override;
  QWidget* Widget() const { return m_widget; }

  CString GetText() const override;
  void SetText(const CString& text) override;
  int GetCheck() const override;
  void SetCheck(int state) override;
  void SetCurSel(int index) override;
  BOOL IsReadOnly() const override;
  void SetReadOnly(BOOL readOnly) override;
  BOOL IsStyleReadOnly() const override { return m_styleReadOnly; }
  BOOL IsEnabled() const override;
  void Enable(BOOL enable) override;
  CString GetPictureName() const override;
  void SetPictureName(const CString& name) override;
  void SetRow(int row) override;
  void SelectPage(int index) override;
  double GetDate() const override;
  void SetDate(double serial) override;

 private:
  QPointer<QWidget> m_widget;
  BOOL m_styleReadOnly;
};

// Makes the widgets of a window's objects as children of `parent`; a button's click
// calls `onCommand` with its id.
class CWndQtFactory : public CWndControlFactory {
 public:
  CWndQtFactory(QWidget* parent, std::function<void(UINT id)> onCommand)
      : m_parent(parent), m_onCommand(std::move(onCommand)) {}
  std::unique_ptr<CWndRunControl> CreateControl(CWndObj& obj, UINT id, COTableDef* table, BOOL visible) override;

 private:
  QWidget* m_parent;
  std::function<void(UINT id)> m_onCommand;
};

// The id of the widget of a label or picture box: commands never address them.
constexpr UINT kStaticControlId = 0xFFFF;
