// A picture with a Chinese name shown by a business window's picture box. (Every road of
// the app tests runs in a scratch folder with a Chinese name; the picture pick is in
// table_view_links_test.cpp.)

#include <QDialog>
#include <QDir>
#include <QImage>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_image_static.h"
#include "forms/runtime/picture_box.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "model/table_def.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr UINT kShowInputWindow = 32791;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

using FileNamesTest = DocumentWindowTest;

// A business window's picture box finds a picture with a Chinese name in the document's
// files folder.
TEST_F(FileNamesTest, APictureBoxShowsAPictureWithAChineseName) {
  std::unique_ptr<COTableDef> goods = MakeTableWithWindow("Goods", 1);
  auto* window = DynamicDowncast<CWndDesignData>(goods->FindInputWindow(CString::FromUtf8("录入"), FALSE));
  auto image = std::make_unique<CWndImageStatic>();
  image->SetRect(400, 20, 480, 100);
  image->m_fileName = CString::FromUtf8("商品 照片.bmp");
  window->AddObject(std::move(image));
  OpenWindow("商店.odb", Tables(std::move(goods)));
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  const QString files = ToQString(View()->GetDataDoc()->GetFilesFolder());
  ASSERT_TRUE(QDir().mkpath(files));
  WritePicture(files + U("/商品 照片.bmp"), Qt::blue);

  QColor shown;
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    auto* box = dialog->findChild<CPictureBoxStatic*>();
    ASSERT_NE(box, nullptr);
    const QImage shot = box->grab().toImage();
    EXPECT_TRUE(SaveScreenshot(dialog->grab().toImage(), QStringLiteral("app/picture_box_chinese_name.png")));
    shown = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
  ProcessEvents();
  EXPECT_EQ(shown, QColor(Qt::blue));
}

}  // namespace
