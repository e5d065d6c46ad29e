/*
 * Checks cell values, the objects derived from CDataObj, and COCell, which owns at most one of
 * them. A table of cases sends a fresh object of each listed class through text, number, clone and
 * archive checks, and the later tests cover null, foreign and empty values, deep copies and the
 * exact stored bytes. Archive checks store an object to bytes and load it back, so writing and
 * reading are tested as a pair. Each test builds its own objects, so no state passes between
 * tests.
 */
#include "model/cell.h"

#include <gtest/gtest.h>

#include "model/dibmap.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace {

// T must have a public m_value that accepts V. The result is handed back as the base pointer, so
// the table of cases can hold one factory signature for different classes.
template <class T, class V>
std::unique_ptr<CDataObj> Make(V value) {
  auto obj = std::make_unique<T>();
  obj->m_value = value;
  return obj;
}

// The field and the row must exist before SetCellText can address field 0, row 0. The finished
// table is then moved into the returned value, which becomes its owner.
std::unique_ptr<CDataObj> MakeSubTable(const char* name) {
  auto table = std::make_unique<COTableDef>(name);
  table->AddField("A", kFieldText, FALSE);
  table->AppendRow(-1);
  table->m_fields[0]->SetCellText(0, "x");
  return std::make_unique<CInTableDefObj>(std::move(table));
}

struct ValueCase {
  const char* what;
  // A plain function pointer, which works because the lambdas below capture nothing. Calling it
  // gives each case a new object, so moving that object away cannot affect another case.
  std::unique_ptr<CDataObj> (*make)();
  CString text;
  double number;
};

// The numbers are exactly representable in binary, so plain equality is enough. 200 lies above
// 127, so a byte read as signed would come out as -56 and fail. Values without a numeric meaning,
// such as text, are expected to give 0.
const ValueCase kValueCases[] = {
    {"int", [] { return Make<CIntObj>(-42); }, "-42", -42},
    {"long", [] { return Make<CLongObj>(123456789); }, "123456789", 123456789},
    {"float 2.5", [] { return Make<CFloatObj>(2.5f); }, "2.5", 2.5},
    {"float 3", [] { return Make<CFloatObj>(3.0f); }, "3", 3},
    {"double 2.5", [] { return Make<CDoubleObj>(2.5); }, "2.5", 2.5},
    {"double 3", [] { return Make<CDoubleObj>(3.0); }, "3", 3},
    {"byte 200", [] { return Make<CBYTEObj>(static_cast<BYTE>(200)); }, "200", 200},
    {"text", [] { return Make<CStrObj>(CString("ab")); }, "ab", 0},
    {"picture", [] { return std::unique_ptr<CDataObj>(std::make_unique<CDibmapObj>()); },
     CString("\xCE\xBB\xCD\xBC\xCD\xBC\xCF\xF1"), 0},
    {"sub-table", [] { return MakeSubTable("Items"); }, "Items", 0},
    {"empty sub-table", [] { return std::unique_ptr<CDataObj>(std::make_unique<CInTableDefObj>()); }, "", 0},
};

TEST(CellValues, TextNumberCloneAndArchiveOfEveryClass) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDataObj> value = c.make();
    EXPECT_EQ(value->GetText(), c.text);
    EXPECT_EQ(value->GetNumber(), c.number);

    std::unique_ptr<CDataObj> clone = value->Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetRuntimeClass(), value->GetRuntimeClass());
    EXPECT_EQ(clone->GetText(), c.text);
    EXPECT_EQ(clone->GetNumber(), c.number);

    COCell cell;
    // The move leaves value null, so the checks below must go through cell.GetValue().
    cell.SetValue(std::move(value));
    std::unique_ptr<COCell> back = ArchiveRoundTrip(cell);
    ASSERT_TRUE(back && back->GetValue());
    EXPECT_EQ(back->GetValue()->GetRuntimeClass(), cell.GetValue()->GetRuntimeClass());
    EXPECT_EQ(back->GetText(), c.text);
    EXPECT_EQ(back->GetNumber(), c.number);
  }
}

TEST(CellValues, BaseValueAndEmptyCell) {
  CDataObj base;
  std::unique_ptr<CDataObj> copy = base.Clone();
  ASSERT_NE(copy, nullptr) << "a cell holding it is copied as it is stored";
  EXPECT_EQ(copy->GetRuntimeClass(), CDataObj::GetThisClass());
  EXPECT_EQ(base.GetText(), CString());

  COCell cell;
  EXPECT_EQ(cell.GetText(), CString());
  EXPECT_EQ(cell.GetNumber(), 0);
  std::unique_ptr<COCell> back = ArchiveRoundTrip(cell);
  ASSERT_TRUE(back);
  // A cell without a value is stored as such and comes back with a null pointer rather than an
  // empty CDataObj.
  EXPECT_EQ(back->GetValue(), nullptr);
}

TEST(CellValues, CopyFromAnotherClassChangesNothing) {
  CIntObj number;
  number.m_value = 5;
  CStrObj text;
  text.m_value = "x";
  // Neither a source of another class nor null may convert or reset the target, so 5 survives both
  // calls.
  number.CopyFrom(&text);
  number.CopyFrom(nullptr);
  EXPECT_EQ(number.m_value, 5);
}

TEST(CellValues, ClonedSubTableCellIsIndependent) {
  COCell cell;
  cell.SetValue(MakeSubTable("Items"));
  std::unique_ptr<COCell> clone = cell.Clone();
  ASSERT_TRUE(clone);
  auto* original = static_cast<CInTableDefObj*>(cell.GetValue())->m_table.get();
  auto* copied = static_cast<CInTableDefObj*>(clone->GetValue())->m_table.get();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, original);
  EXPECT_EQ(copied->m_fields[0]->m_cellTexts[0], CString("x"));
  copied->m_fields[0]->SetCellText(0, "changed");
  // Destroying the clone before reading the original also catches shared ownership, which the
  // pointer comparison alone would not prove absent.
  clone.reset();
  EXPECT_EQ(original->m_fields[0]->m_cellTexts[0], CString("x"));
}

TEST(CellValues, CopyFromReplacesTheValue) {
  COCell a, b;
  a.SetValue(Make<CIntObj>(1));
  b.CopyFrom(&a);
  ASSERT_TRUE(b.GetValue());
  EXPECT_EQ(b.GetText(), CString("1"));
  COCell empty;
  b.CopyFrom(&empty);
  EXPECT_EQ(b.GetValue(), nullptr);
  b.SetValue(Make<CIntObj>(2));
  b.CopyFrom(nullptr);  // ignored
  EXPECT_EQ(b.GetText(), CString("2"));
}

TEST(CellValues, PictureValueCopiesItsBitmap) {
  CDibmapObj picture;
  picture.m_dibmap = std::make_unique<CDibmap>();
  std::unique_ptr<CDataObj> clone = picture.Clone();
  auto* copied = static_cast<CDibmapObj*>(clone.get());
  ASSERT_TRUE(copied->m_dibmap);
  EXPECT_NE(copied->m_dibmap.get(), picture.m_dibmap.get());
}

TEST(CellValues, CellHoldingIntWritesTheFrameworkForm) {
  COCell cell;
  cell.SetValue(Make<CIntObj>(5));
  // Words are little-endian: 06 00 is the length of 'COCell', 07 00 that of 'CIntObj', and 05 00
  // 00 00 is the int itself.
  std::vector<BYTE> expected = ParseGoldenText(
      "FF FF 01 00 06 00 'COCell'"    // the cell: new class, schema 1
      " FF FF 01 00 07 00 'CIntObj'"  // its value: new class, schema 1
      " 05 00 00 00");
  EXPECT_EQ(StoreObject(&cell), expected);
}

TEST(CellValues, ValueOfAForeignClassIsRefused) {
  // A cell's value must be a CDataObj; a COCell stored in its place is not.
  std::vector<BYTE> bytes = ParseGoldenText("FF FF 01 00 06 00 'COCell' 01 80");
  // 01 80 is the word 0x8001, a tag that refers back to the first class in the archive, here
  // COCell. The loader therefore meets a known class of the wrong kind and must throw.
  EXPECT_THROW(LoadObject<COCell>(bytes), CArchiveException);
}

TEST(CellValues, TruncatedArchivesFail) {
  COCell cell;
  cell.SetValue(MakeSubTable("Items"));
  ExpectEveryTruncationFails<COCell>(StoreObject(&cell), 7);
}

}  // namespace
