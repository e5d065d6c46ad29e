/*
 * Takes window objects through a byte buffer and back: WriteDesignObjects turns a list into bytes
 * and ReadDesignObjects builds new objects from them. One test compares order, fields and nested
 * tab pages, and another feeds in buffers that must end in CArchiveException. BytesOf builds lists
 * with unsuitable entries for that second test. The last test asks IsDesignObjectClass directly
 * which classes belong in such a list.
 */
#include <gtest/gtest.h>

#include "forms/model/wnd_button.h"
#include "forms/model/wnd_clipboard.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

// Writes the count and then the objects straight into an archive, with no class check of its own,
// so a list can hold a base object, a design or a null pointer. Close comes before Detach because
// a storing archive may still hold buffered bytes.
std::vector<BYTE> BytesOf(const std::vector<const CObject*>& objects) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteCount(static_cast<DWORD>(objects.size()));
  for (const CObject* obj : objects) ar.WriteObject(obj);
  ar.Close();
  return file.Detach();
}

TEST(Clipboard, ObjectsComeBackAsCopiesInOrder) {
  CWndButton button;
  button.SetRect(1, 2, 3, 4);
  button.m_command = "Next()";
  CWndEditBox edit;
  edit.m_fieldName = "名称";
  CWndTabCtrl tab;
  auto page = std::make_unique<CWndDesignData>();
  page->AddObject(std::make_unique<CWndStaticText>());
  tab.AddPage(std::move(page));

  const std::vector<BYTE> bytes = WriteDesignObjects({&button, &edit, &tab});
  std::vector<std::unique_ptr<CWndObj>> read = ReadDesignObjects(bytes);
  ASSERT_EQ(read.size(), 3u);
  auto* b = DynamicDowncast<CWndButton>(read[0].get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetRect(), CRect(1, 2, 3, 4));
  EXPECT_EQ(b->m_command, "Next()");
  EXPECT_EQ(DynamicDowncast<CWndEditBox>(read[1].get())->m_fieldName, "名称");
  EXPECT_EQ(DynamicDowncast<CWndTabCtrl>(read[2].get())->GetPage(0)->GetObjectCount(), 1);
  // The same bytes an object list in a design has.
  EXPECT_EQ(WriteDesignObjects({read[0].get(), read[1].get(), read[2].get()}), bytes);
  // An empty list survives the round trip, whereas a buffer without any bytes throws in the next
  // test.
  EXPECT_TRUE(ReadDesignObjects(WriteDesignObjects({})).empty());
}

TEST(Clipboard, ForeignOrDamagedBytesAreRefusedWhole) {
  CWndButton button;
  CWndObj bare;  // the base class is no object a window is made of
  CWndDesignData design;
  CWndTabCtrl tabWithBase;
  auto page = std::make_unique<CWndDesignData>();
  page->AddObject(std::make_unique<CWndObj>());
  tabWithBase.AddPage(std::move(page));

  std::vector<BYTE> good = WriteDesignObjects({&button, &button});
  std::vector<BYTE> trailing = good;
  trailing.push_back(0);
  std::vector<BYTE> truncated(good.begin(), good.end() - 3);
  const std::vector<std::vector<BYTE>> refused = {
      BytesOf({&button, &bare}),         // a valid object before a refused one
      BytesOf({&design}),                // a design is no object
      BytesOf({&button, &tabWithBase}),  // nor is a base object inside a tab page
      BytesOf({&button, nullptr}),
      trailing,
      truncated,
      {},
      {0x05, 0x00},
  };
  // The index names the failing entry, counted from 0: case 3 is the list with the null pointer.
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_THROW(ReadDesignObjects(refused[i]), CArchiveException) << "case " << i;
  }
}

TEST(Clipboard, OnlyTheElevenWindowObjectClassesCount) {
  EXPECT_TRUE(IsDesignObjectClass(CWndTabCtrl::GetThisClass()));
  EXPECT_TRUE(IsDesignObjectClass(CWndRadioButton::GetThisClass()));
  EXPECT_FALSE(IsDesignObjectClass(CWndObj::GetThisClass()));
  EXPECT_FALSE(IsDesignObjectClass(CWndDesignData::GetThisClass()));
  EXPECT_FALSE(IsDesignObjectClass(nullptr));
}

}  // namespace
