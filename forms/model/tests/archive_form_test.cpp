/*
 * Pins the byte layout of the design objects with hand-written hex. FormCases pairs an object of
 * each class with its expected bytes, and the store, load and clone tests run over that one table.
 * The other tests send older schemas, odd check box styles and damaged streams through LoadObject
 * and check the defaults, the converted values or the cause of the error. Numbers are
 * little-endian, and a text is preceded by its length in one byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/model/system_look.h"
#include "forms/model/tests/archive_bytes.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/app_settings.h"

namespace {

// Every object below has this base part: rectangle (10, 20, 110, 45), style 0x40000008.
constexpr const char* kBase = "0A000000 14000000 6E000000 2D000000  08000040 ";
// Font fields set away from every default: "Arial", 700, italic, 12 points, strike-out,
// underline, red text, green background.
constexpr const char* kFont = "05 'Arial' BC020000 01000000 0C000000 01000000 01000000 FF000000 00FF0000 ";

// Sets the values that kBase spells out, so the two must change together: 0A, 14, 6E and 2D are
// 10, 20, 110 and 45, and the bytes 08 00 00 40 read as 0x40000008.
template <class T>
std::unique_ptr<T> WithBase() {
  auto obj = std::make_unique<T>();
  obj->SetRect(10, 20, 110, 45);
  obj->m_style = 0x40000008;
  return obj;
}

// The counterpart of kFont: BC02 is 700 and 0C is 12. A COLORREF keeps red in its lowest byte, so
// RGB(255, 0, 0) is written as FF000000.
void SetFont(CWndFontFields& f) {
  f.m_fontName = "Arial";
  f.m_fontWeight = 700;
  f.m_fontItalic = TRUE;
  f.m_fontSize = 12;
  f.m_fontStrikeOut = TRUE;
  f.m_fontUnderline = TRUE;
  f.m_textColor = RGB(255, 0, 0);
  f.m_backColor = RGB(0, 255, 0);
}

struct FormCase {
  const char* name;
  // A factory and not an object, so each test works on a fresh instance.
  std::function<std::unique_ptr<CObject>()> make;  // every stored member set
  // In the notation that Hex reads; the tests convert it to bytes.
  std::string golden;
};

// An object starts with FFFF for a class not yet seen in the stream, then the schema, the length
// of the class name and the name: D207 is 2002, and 0700 is the 7 letters of CWndObj. The design
// must stay the last case, because LoadedObjectsBelongToTheirDesign takes it with back().
std::vector<FormCase> FormCases() {
  // Joins the parts with a blank, which Hex skips, so a part may end with or without one.
  auto cat = [](std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p, s += ' ';
    return s;
  };
  return {
      {"CWndObj", [] { return WithBase<CWndObj>(); }, cat({"FFFF D207 0700 'CWndObj'", kBase})},
      {"CWndButton",
       [] {
         // Schema D307 is 2003. The lengths before the texts count bytes: 02 for "OK" and 0C, or
         // 12, for "NextRecord()".
         auto b = WithBase<CWndButton>();
         b->m_caption = "OK";
         b->m_command = "NextRecord()";
         SetFont(*b);
         return b;
       },
       cat({"FFFF D307 0A00 'CWndButton'", kBase, "02 'OK' 0C 'NextRecord()'", kFont})},
      {"CWndStaticText",
       [] {
         // Schema 2004. Caption, formula and font stand in the order in which schemas 2002, 2003
         // and 2004 came to hold them, as the older cases below show.
         auto l = WithBase<CWndStaticText>();
         l->m_caption = "Total";
         l->m_formula = "SUM([a])";
         SetFont(*l);
         return l;
       },
       cat({"FFFF D407 0E00 'CWndStaticText'", kBase, "05 'Total' 08 'SUM([a])'", kFont})},
      {"CWndGroupBox",
       [] {
         auto g = WithBase<CWndGroupBox>();
         g->m_caption = "Box";
         SetFont(*g);
         return g;
       },
       cat({"FFFF D307 0C00 'CWndGroupBox'", kBase, "03 'Box'", kFont})},
      {"CWndCheckbox",
       [] {
         // The base style ends in 8, which has to come back unchanged, although loading a check
         // box turns several other endings into 3.
         auto c = WithBase<CWndCheckbox>();
         c->m_caption = "Paid";
         c->m_fieldName = "done";
         c->m_compareKind = kCompareEqual;
         return c;
       },
       cat({"FFFF D307 0C00 'CWndCheckbox'", kBase, "04 'Paid' 04 'done' 01000000"})},
      {"CWndRadioButton",
       [] {
         auto r = WithBase<CWndRadioButton>();
         r->m_caption = "Yes";
         return r;
       },
       cat({"FFFF D207 0F00 'CWndRadioButton'", kBase, "03 'Yes'"})},
      {"CWndEditBox",
       [] {
         // The compare kind follows the font because it is the later addition: a 2003 edit box
         // ends after the font.
         auto e = WithBase<CWndEditBox>();
         e->m_fieldName = "Price";
         SetFont(*e);
         e->m_compareKind = kCompareGreater;
         return e;
       },
       cat({"FFFF D407 0B00 'CWndEditBox'", kBase, "05 'Price'", kFont, "02000000"})},
      {"CWndComboBox",
       [] {
         // The kind is written as 10 00 00 00, which is 16 and not ten.
         auto c = WithBase<CWndComboBox>();
         c->m_fieldName = "City";
         c->m_compareKind = kComparePinyin;
         return c;
       },
       cat({"FFFF D307 0C00 'CWndComboBox'", kBase, "04 'City' 10000000"})},
      {"CWndDateTimeCtrl",
       [] {
         auto d = WithBase<CWndDateTimeCtrl>();
         d->m_fieldName = "Due";
         return d;
       },
       cat({"FFFF D207 1000 'CWndDateTimeCtrl'", kBase, "03 'Due'"})},
      {"CWndImageStatic",
       [] {
         // The picture mode is not set here; the closing 03000000 is the value a new object has.
         auto i = WithBase<CWndImageStatic>();
         i->m_fileName = "pic.bmp";
         i->m_fieldName = "Photo";
         return i;
       },
       cat({"FFFF D207 0F00 'CWndImageStatic'", kBase, "07 'pic.bmp' 05 'Photo' 03000000"})},
      {"CWndDefGrid",
       [] {
         auto g = WithBase<CWndDefGrid>();
         g->m_fieldName = "this";
         g->m_viewName = "Large";
         return g;
       },
       cat({"FFFF D307 0B00 'CWndDefGrid'", kBase, "04 'this' 05 'Large'"})},
      {"CWndTabCtrl",
       [] {
         auto t = WithBase<CWndTabCtrl>();
         // The page's kind, picture and author are left alone, so its tail holds 0000 for the
         // kind, 00 for the empty picture and a last 00 for the empty author. The size before them
         // is C8 and 64, 200 by 100.
         auto page = std::make_unique<CWndDesignData>();
         auto radio = WithBase<CWndRadioButton>();
         radio->m_caption = "Yes";
         page->AddObject(std::move(radio));
         page->m_width = 200;
         page->m_height = 100;
         page->SetName("P1");
         page->m_pictureMode = CWndDesignData::kPictureTiled;
         t->AddPage(std::move(page));
         return t;
       },
       cat({"FFFF D207 0B00 'CWndTabCtrl'", kBase,
            "0100",                                  // one page
            "FFFF D607 0E00 'CWndDesignData' 0100",  // the page, one object
            "FFFF D207 0F00 'CWndRadioButton'", kBase, "03 'Yes'",
            "C8000000 64000000 02 'P1' 0000 00 01000000 00"})},
      {"CWndDesignData",
       [] {
         // Schema D607 is 2006, the one that holds the author. In the tail 80020000 is 0x280, or
         // 640, and E0010000 is 0x1E0, or 480.
         auto d = std::make_unique<CWndDesignData>();
         auto first = WithBase<CWndButton>();
         first->m_caption = "OK";
         first->m_command = "NextRecord()";
         SetFont(*first);
         d->AddObject(std::move(first));
         // A second object of the same class is needed to cover the short class reference; with
         // one button only the full class name would be written.
         auto second = WithBase<CWndButton>();
         second->m_caption = "No";
         second->m_command = "Close()";
         SetFont(*second);
         d->AddObject(std::move(second));
         d->m_width = 640;
         d->m_height = 480;
         d->SetName("Orders");
         d->m_kind = CWndDesignData::kQueryWindow;
         d->m_picture = "bg.bmp";
         d->m_pictureMode = CWndDesignData::kPictureStretched;
         d->SetAuthor("Li");
         return d;
       },
       // Class 1 and object 2 are the design; the buttons' class is index 3, so the second
       // button refers to it as 0x8003.
       cat({"FFFF D607 0E00 'CWndDesignData' 0200", "FFFF D307 0A00 'CWndButton'", kBase,
            "02 'OK' 0C 'NextRecord()'", kFont, "0380", kBase, "02 'No' 07 'Close()'", kFont,
            "80020000 E0010000 06 'Orders' 0200 06 'bg.bmp' 02000000 02 'Li'"})},
  };
}

TEST(ArchiveForm, EveryClassWritesItsGoldenBytesAndReadsThemBack) {
  for (const FormCase& c : FormCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> golden = Hex(c.golden);
    std::unique_ptr<CObject> obj = c.make();
    // Compared with hand-written bytes first: a writer and a reader that were wrong in the same
    // way would still agree with each other.
    EXPECT_EQ(StoreObject(obj.get()), golden);

    // Starts at a value other than the expected 0, so the check below fails if LoadObject never
    // sets it.
    ULONGLONG left = 99;
    std::unique_ptr<CObject> read = LoadObject<CObject>(golden, &left);
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, c.name);
    EXPECT_EQ(left, 0u);
    // Storing the loaded object again compares all its stored members at once. This catches a
    // member the reader skipped only if the case gave it a value other than its default.
    EXPECT_EQ(StoreObject(read.get()), golden) << "a member was not read back";
  }
}

TEST(ArchiveForm, CloneCarriesEveryStoredMember) {
  for (const FormCase& c : FormCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CObject> obj = c.make();
    std::unique_ptr<CObject> copy;
    // A design is no CWndObj, so the downcast fails for it and its own Clone is called. The
    // static_cast holds only while the design is the one such class in the table.
    if (auto* wndObj = DynamicDowncast<CWndObj>(obj.get())) {
      copy = wndObj->Clone();
    } else {
      copy = static_cast<CWndDesignData*>(obj.get())->Clone();
    }
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetRuntimeClass(), obj->GetRuntimeClass());
    EXPECT_EQ(StoreObject(copy.get()), Hex(c.golden));
  }
}

TEST(ArchiveForm, LoadedObjectsBelongToTheirDesign) {
  // The last case is the design with two buttons.
  std::vector<BYTE> golden = Hex(FormCases().back().golden);
  auto design = LoadObject<CWndDesignData>(golden);
  ASSERT_EQ(design->GetObjectCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(design->GetItem(i)->GetOwner(), design.get());
}

// Older schemas, written by hand: fields the schema lacks keep their defaults, and the
// reader stops exactly where the older writer stopped.
struct OldCase {
  const char* name;
  std::string bytes;
  // Only looks at the object, which stays owned by the loop that loaded it.
  std::function<void(CObject*)> check;
};

// The background is a parameter because its default differs by class: the button face for labels,
// group boxes and buttons, white for edit boxes.
void ExpectDefaultFont(const CWndFontFields& f, COLORREF back) {
  EXPECT_EQ(f.m_fontName, DefaultFontName());
  EXPECT_EQ(f.m_fontWeight, 400);
  EXPECT_EQ(f.m_fontItalic, FALSE);
  EXPECT_EQ(f.m_fontSize, 9);
  EXPECT_EQ(f.m_fontStrikeOut, FALSE);
  EXPECT_EQ(f.m_fontUnderline, FALSE);
  EXPECT_EQ(f.m_textColor, 0u);
  EXPECT_EQ(f.m_backColor, back);
}

TEST(ArchiveForm, OlderSchemasReadWithTheirDefaults) {
  // Read at run time, since SetWndSystemLook can replace the colour.
  const COLORREF face = GetWndSystemLook().buttonFace;
  // A std::string, so that a literal can be joined to it with +; two character pointers cannot be
  // added.
  const std::string base = kBase;
  const std::vector<OldCase> cases = {
      {"label 2002: caption only", "FFFF D207 0E00 'CWndStaticText'" + base + "05 'Total'",
       [&](CObject* o) {
         auto* l = DynamicDowncast<CWndStaticText>(o);
         EXPECT_EQ(l->m_caption, "Total");
         EXPECT_TRUE(l->m_formula.IsEmpty());
         ExpectDefaultFont(*l, face);
       }},
      {"label 2003: caption and formula", "FFFF D307 0E00 'CWndStaticText'" + base + "05 'Total' 03 'a+b'",
       [&](CObject* o) {
         // Schema 2003 ends after the formula, so the whole font has to come from the defaults.
         auto* l = DynamicDowncast<CWndStaticText>(o);
         EXPECT_EQ(l->m_formula, "a+b");
         ExpectDefaultFont(*l, face);
       }},
      {"group box 2002: caption only", "FFFF D207 0C00 'CWndGroupBox'" + base + "03 'Box'",
       [&](CObject* o) {
         auto* g = DynamicDowncast<CWndGroupBox>(o);
         EXPECT_EQ(g->m_caption, "Box");
         ExpectDefaultFont(*g, face);
       }},
      {"check box 2002: no compare kind", "FFFF D207 0C00 'CWndCheckbox'" + base + "04 'Paid' 04 'done'",
       [](CObject* o) {
         auto* c = DynamicDowncast<CWndCheckbox>(o);
         // The name is checked beside the default to show that the fields before the gap were
         // still read in their places.
         EXPECT_EQ(c->m_fieldName, "done");
         EXPECT_EQ(c->m_compareKind, kCompareContains);
       }},
      {"button 2002: no font", "FFFF D207 0A00 'CWndButton'" + base + "02 'OK' 06 'Save()'",
       [&](CObject* o) {
         auto* b = DynamicDowncast<CWndButton>(o);
         EXPECT_EQ(b->m_command, "Save()");
         ExpectDefaultFont(*b, face);
       }},
      {"edit box 2002: field only", "FFFF D207 0B00 'CWndEditBox'" + base + "05 'Price'",
       [](CObject* o) {
         auto* e = DynamicDowncast<CWndEditBox>(o);
         EXPECT_EQ(e->m_fieldName, "Price");
         ExpectDefaultFont(*e, RGB(255, 255, 255));
         EXPECT_EQ(e->m_compareKind, kCompareContains);
       }},
      {"edit box 2003: font, no compare kind", "FFFF D307 0B00 'CWndEditBox'" + base + "05 'Price'" + kFont,
       [](CObject* o) {
         auto* e = DynamicDowncast<CWndEditBox>(o);
         // The font comes from the stream here, so the background is the stored green and not the
         // white an edit box starts with; only the compare kind is a default.
         EXPECT_EQ(e->m_fontName, "Arial");
         EXPECT_EQ(e->m_backColor, RGB(0, 255, 0));
         EXPECT_EQ(e->m_compareKind, kCompareContains);
       }},
      {"combo box 2002: no compare kind", "FFFF D207 0C00 'CWndComboBox'" + base + "04 'City'",
       [](CObject* o) { EXPECT_EQ(DynamicDowncast<CWndComboBox>(o)->m_compareKind, kCompareContains); }},
      {"grid 2002: no view", "FFFF D207 0B00 'CWndDefGrid'" + base + "04 'this'",
       [](CObject* o) {
         auto* g = DynamicDowncast<CWndDefGrid>(o);
         EXPECT_EQ(g->m_fieldName, "this");
         EXPECT_TRUE(g->m_viewName.IsEmpty());
       }},
      {"picture with a stored mode other than 3 loads fitted",
       "FFFF D207 0F00 'CWndImageStatic'" + base + "07 'pic.bmp' 00 01000000",
       [](CObject* o) { EXPECT_EQ(DynamicDowncast<CWndImageStatic>(o)->m_pictureMode, 3); }},
      {"design 2002: no kind, picture or mode",
       "FFFF D207 0E00 'CWndDesignData' 0000 2C010000 C8000000 02 'W1'",
       [](CObject* o) {
         // The object count comes first and is 0 here, then the size: 2C010000 is 0x12C, or 300,
         // and C8000000 is 200.
         auto* d = DynamicDowncast<CWndDesignData>(o);
         EXPECT_EQ(d->m_width, 300);
         EXPECT_EQ(d->m_height, 200);
         EXPECT_EQ(d->GetName(), "W1");
         EXPECT_EQ(d->m_kind, CWndDesignData::kInputWindow);
         EXPECT_TRUE(d->m_picture.IsEmpty());
         EXPECT_EQ(d->m_pictureMode, CWndDesignData::kPictureFit);
       }},
      {"design 2003: kind only", "FFFF D307 0E00 'CWndDesignData' 0000 2C010000 C8000000 02 'W1' 0200",
       [](CObject* o) {
         // The kind takes two bytes, 0200 for a query window, where the picture mode of later
         // schemas takes four.
         auto* d = DynamicDowncast<CWndDesignData>(o);
         EXPECT_EQ(d->m_kind, CWndDesignData::kQueryWindow);
         EXPECT_TRUE(d->m_picture.IsEmpty());
         EXPECT_EQ(d->m_pictureMode, CWndDesignData::kPictureFit);
       }},
      {"design 2004: no mode",
       "FFFF D407 0E00 'CWndDesignData' 0000 2C010000 C8000000 02 'W1' 0000 05 'a.bmp'",
       [](CObject* o) {
         // The kind 0000 stands before the picture, so the name of the picture is found only if
         // the kind was read in two bytes.
         auto* d = DynamicDowncast<CWndDesignData>(o);
         EXPECT_EQ(d->m_picture, "a.bmp");
         EXPECT_EQ(d->m_pictureMode, CWndDesignData::kPictureFit);
       }},
      {"design 2005: the administrator's formulas",
       "FFFF D507 0E00 'CWndDesignData' 0000 2C010000 C8000000 02 'W1' 0000 05 'a.bmp' 02000000",
       [](CObject* o) {
         // Schema 2005 ends after the mode, 02000000 for stretched, and leaves the author empty.
         auto* d = DynamicDowncast<CWndDesignData>(o);
         EXPECT_EQ(d->m_pictureMode, CWndDesignData::kPictureStretched);
         EXPECT_TRUE(d->GetAuthor().IsEmpty());
       }},
  };
  for (const OldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ULONGLONG left = 99;
    std::unique_ptr<CObject> obj = LoadObject<CObject>(Hex(c.bytes), &left);
    ASSERT_TRUE(obj);
    EXPECT_EQ(left, 0u);
    // A design has no rectangle, so the shared check covers only the window objects.
    if (auto* wndObj = DynamicDowncast<CWndObj>(obj.get())) {
      EXPECT_EQ(wndObj->m_rect, CRect(10, 20, 110, 45));
    }
    c.check(obj.get());
  }
}

// The last hex digit decides: 0 and 2 stay, 1 and 3 to 7 come back as 3. The other digits are
// kept, so 0x58010007 becomes 0x58010003.
TEST(ArchiveForm, CheckBoxStylesLoadAsAutomaticCheckBoxes) {
  struct StyleCase {
    DWORD stored;
    DWORD loaded;
  };
  const StyleCase cases[] = {
      {0x50010000, 0x50010000},  // push button bits: left alone
      {0x50010001, 0x50010003},  // default push button
      {0x50010002, 0x50010002},  // plain check box: left alone
      {0x50010003, 0x50010003},  // automatic check box
      {0x50010004, 0x50010003},  // radio button
      {0x50010005, 0x50010003},  // three-state
      {0x50010006, 0x50010003},  // automatic three-state
      {0x58010007, 0x58010003},  // group box; the high bits stay
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.stored);
    CWndCheckbox box;
    // Set directly, replacing the default 0x50010003, to stand for a style found in a stored file.
    box.m_style = c.stored;
    auto read = LoadObject<CWndCheckbox>(StoreObject(&box));
    EXPECT_EQ(read->m_style, c.loaded);
  }
}

TEST(ArchiveForm, NewObjectsHaveTheirDefaultStyles) {
  struct StyleCase {
    std::unique_ptr<CWndObj> obj;
    DWORD style;
  };
  // A plain array, because the unique_ptr makes StyleCase move-only and a vector's initializer
  // list would have to copy it.
  StyleCase cases[] = {
      {std::make_unique<CWndObj>(), 0x50010000},          {std::make_unique<CWndButton>(), 0x50010001},
      {std::make_unique<CWndStaticText>(), 0x50000000},   {std::make_unique<CWndGroupBox>(), 0x50000007},
      {std::make_unique<CWndCheckbox>(), 0x50010003},     {std::make_unique<CWndRadioButton>(), 0x50010004},
      {std::make_unique<CWndEditBox>(), 0x50810080},      {std::make_unique<CWndComboBox>(), 0x50210042},
      {std::make_unique<CWndDateTimeCtrl>(), 0x50010000}, {std::make_unique<CWndImageStatic>(), 0x50000000},
      {std::make_unique<CWndTabCtrl>(), 0x50010000},      {std::make_unique<CWndDefGrid>(), 0x50010000},
  };
  for (const StyleCase& c : cases) {
    // The class name is added to the message, since the style alone does not tell which entry
    // failed.
    EXPECT_EQ(c.obj->m_style, c.style) << c.obj->GetRuntimeClass()->m_lpszClassName;
  }
}

TEST(ArchiveForm, NewDesignAndButtonTakeTheirTextsFromTheStringTable) {
  CWndDesignData design;
  // The literal goes through FromUtf8, so both sides of the comparison are in CString's own
  // encoding.
  EXPECT_EQ(design.GetName(), CString::FromUtf8("录入窗口"));
  EXPECT_EQ(design.m_width, 300);
  EXPECT_EQ(design.m_height, 300);
  EXPECT_EQ(design.m_pictureMode, 3);
  EXPECT_EQ(CWndButton().m_caption, CString::FromUtf8("按钮"));
}

// Each stream is well formed up to one fault, and the cause tells which check met it: a null
// entry, an object of the wrong class, or the end of the data. In the last case FFFF in place of
// the count announces a 32-bit count, here 0x7FFFFFFF, with no object behind it.
TEST(ArchiveForm, DamagedObjectsRaiseArchiveErrors) {
  struct BadCase {
    const char* name;
    std::string bytes;
    CArchiveException::Cause cause;
  };
  const std::string base = kBase;
  const BadCase cases[] = {
      {"a null object in the object list", "FFFF D507 0E00 'CWndDesignData' 0100 0000",
       CArchiveException::genericException},
      {"a design object list holding a design",
       "FFFF D507 0E00 'CWndDesignData' 0100 FFFF D507 0E00 'CWndDesignData'", CArchiveException::badClass},
      {"a tab page that is not a design",
       "FFFF D207 0B00 'CWndTabCtrl'" + base + "0100 FFFF D207 0700 'CWndObj'" + base,
       CArchiveException::badClass},
      {"an object count past the end", "FFFF D507 0E00 'CWndDesignData' FFFF FFFFFF7F",
       CArchiveException::endOfFile},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadObject<CObject>(Hex(c.bytes));
      // Reached only when nothing was thrown. It does not end the test, so the cases after it
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
    }
  }
}

}  // namespace
