#pragma once
// CTriggerPropDlg (dialog 394, "触发属性"): one trigger on a working copy (m_trigger): its
// name (1079), kind (1171), active table (1172) and field (1174), passive table (1173,
// the tables related to the active one) and field (1175), result (1176, offered by the
// active field's type and the kind), auto-add (1177) and alarms (list 1178). Stored names
// select their entries only when spelled exactly (a new trigger's empty names select the
// first entries). OK refuses an empty name (33855) and an incomplete trigger (34326).

#include "model/trigger.h"
#include "platform/ui/dialog.h"

class CODatabase;
class QComboBox;
class QTreeWidget;

class CTriggerPropDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 394;
  static constexpr UINT kName = 1079, kKind = 1171, kActiveTable = 1172, kPassiveTable = 1173,
                        kActiveField = 1174, kPassiveField = 1175, kResult = 1176, kAutoAdd = 1177,
                        kAlarms = 1178, kAddAlarm = 3, kDeleteAlarm = 4;

  explicit CTriggerPropDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  COTrigger m_trigger;                // the working copy

  // The user's choices (index -1: none).
  void OnActiveTableChosen(int index);
  void OnPassiveTableChosen(int index);
  void OnActiveFieldChosen(int index);
  void OnPassiveFieldChosen(int index);
  void OnKindChosen(int index);
  void OnResultChosen(int index);
  void OnAddAlarm();
  void OnEditAlarm(int row);
  void OnDeleteAlarm();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  QComboBox* Combo(UINT id) const;
  void FillForActiveTable();
  void FillResults();
  void FillPassiveFields();
  void FillAlarms();
};
