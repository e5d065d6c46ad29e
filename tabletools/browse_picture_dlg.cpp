#include "tabletools/browse_picture_dlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/dib_draw.h"
#include "model/dibmap.h"
#include "platform/ui/dc.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The picture area: draws the dialog's picture centred, proportions kept.
class PictureFrame : public QFrame {
 public:
  explicit PictureFrame(const std::unique_ptr<CDibmap>& picture) : m_picture(picture) {
    setFrameShape(QFrame::Box);
    setMinimumSize(240, 180);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (!m_picture || m_picture->IsEmpty()) return;
    CPaintDC dc(this, event);
    DrawFit(*m_picture, &dc, 1, 1, width() - 1, height() - 1);
  }

 private:
  const std::unique_ptr<CDibmap>& m_picture;
};

}  // namespace

CBrowsePictureDlg::CBrowsePictureDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("浏览图片"));
  setSizeGripEnabled(true);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kFrame, MakeQtChild<PictureFrame>(m_picture));
  // The buttons keep together in the middle: a change of the width moves them by half of it.
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addStretch(1);
  connect(AddControl(row, kOpen, MakeQtChild<QPushButton>(QStringLiteral("打开"))), &QPushButton::clicked, this,
          [this] { OnOpen(); });
  connect(AddControl(row, kClear, MakeQtChild<QPushButton>(QStringLiteral("清除"))), &QPushButton::clicked, this,
          [this] { OnClear(); });
  row->addSpacing(16);
  row->addWidget(CreateOkCancelButtons());
  row->addStretch(1);
}

CBrowsePictureDlg::~CBrowsePictureDlg() = default;

void CBrowsePictureDlg::OnOpen() {
  FileDialogRequest request;
  request.filter = LoadResString(IDS_PICTURE_FILTER);
  request.fileMustExist = true;
  CString path = AskFileName(request, this);
  if (path.IsEmpty()) return;
  std::unique_ptr<CDibmap> loaded = LoadDibmapFromFile(path);
  // A file that is no bitmap is read whole all the same: without a width and a height
  // it is no picture.
  if (!loaded || loaded->IsEmpty() || loaded->GetWidth() == 0 || loaded->GetHeight() == 0) {
    ShowMessage(IDS_PICTURE_NOT_LOADED, path);
    return;
  }
  m_picture = std::move(loaded);
  GetDlgItem(kFrame)->update();
}

void CBrowsePictureDlg::OnClear() {
  m_picture.reset();
  GetDlgItem(kFrame)->update();
}
