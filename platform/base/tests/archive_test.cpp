/*
 * Pins down the archive's byte format and the way it refuses bad input. Golden tests store values
 * through a memory file, compare the bytes with a recorded file and read them back; other tests
 * feed in bytes built by hand and check the cause of the exception. Three small classes registered
 * at the top give the object tests something to write, nest and create by name. Store and Load
 * wrap the memory file and the archive, so a test body holds just the reads or writes.
 */
#include "platform/base/archive.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/base/collections.h"
#include "platform/base/logfont.h"
#include "platform/base/string_map.h"
#include "platform/base/tests/golden.h"
#include "platform/base/tests/test_scratch.h"

// Small serializable classes: an item with a number and a text (versionable, schema 1)
// and a node with an optional child node or item (fixed schema 3).
class CTestItem : public CObject {
  DECLARE_SERIAL(CTestItem)
 public:
  // Reading creates the object with this constructor first and lets Serialize fill it, so a
  // serializable class needs one without arguments.
  CTestItem() = default;
  CTestItem(int v, const char* n) : value(v), name(n) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value << name;
    } else {
      // For a versionable class the schema stored in the archive is handed to Serialize instead of
      // being refused on a mismatch; it is kept here so that a test can check it.
      schemaSeen = ar.GetObjectSchema();
      ar >> value >> name;
    }
  }
  int value = 0;
  CString name;
  UINT schemaSeen = 0;
};
IMPLEMENT_SERIAL(CTestItem, CObject, 1 | VERSIONABLE_SCHEMA)

class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteObject(child.get());
    } else {
      // Any class derived from CObject is accepted as the child, and a stored null gives an empty
      // pointer. Each level of children adds a level of calls, which DeepNestingIsRefused relies
      // on.
      child = ar.ReadObject(RUNTIME_CLASS(CObject));
    }
  }
  std::unique_ptr<CObject> child;
};
// Without VERSIONABLE_SCHEMA just schema 3 is readable; ReaderRefusesBadInput stores a 2 to see it
// refused.
IMPLEMENT_SERIAL(CTestNode, CObject, 3)

// A class that only the registry knows about until it is created by name.
class CTestOther : public CObject {
  DECLARE_SERIAL(CTestOther)
};
IMPLEMENT_SERIAL(CTestOther, CObject, 1 | VERSIONABLE_SCHEMA)

namespace {

template <class F>
std::vector<BYTE> Store(F&& write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  // The archive buffers its output, so it has to be closed before the file's bytes are taken;
  // otherwise the tail could be missing.
  ar.Close();
  return file.Data();
}

template <class F>
void Load(const std::vector<BYTE>& bytes, F&& read) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Gives the cause of the archive error, or none when the read succeeds. An exception of another
// type passes through and fails the calling test.
CArchiveException::Cause LoadCause(const std::vector<BYTE>& bytes, const CRuntimeClass* expected) {
  try {
    Load(bytes, [&](CArchive& ar) { ar.ReadObject(expected); });
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return CArchiveException::none;
}

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
  std::vector<BYTE> v;
  for (int b : list) v.push_back(static_cast<BYTE>(b));
  return v;
}

// The zero that ends `text` is not copied: a class name in the archive carries its length in front
// instead.
void Append(std::vector<BYTE>& v, const char* text) { v.insert(v.end(), text, text + std::strlen(text)); }

// The lengths lie on both sides of each change of form: up to 254 the length is one byte, from 255
// to 65533 it is 0xFF and a WORD, and from 65534 on a DWORD follows 0xFF and 0xFFFF.
const CString kStrings[] = {"", "ab", "\xD6\xD0\xCE\xC4", CString('a', 254), CString('a', 255),
                            CString('b', 65533), CString('c', 65534)};

}  // namespace

TEST(ArchiveGolden, StringLengthClasses) {
  std::vector<BYTE> bytes = Store([](CArchive& ar) {
    for (const CString& s : kStrings) ar << s;
  });
  EXPECT_EQ(bytes, LoadGolden("strings.hex"));
  Load(bytes, [](CArchive& ar) {
    for (const CString& expected : kStrings) {
      CString s;
      ar >> s;
      EXPECT_EQ(s, expected);
    }
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
}

TEST(ArchiveGolden, Counts) {
  // Counts up to 0xFFFE are stored as a WORD. 0xFFFF marks the long form, so it and anything
  // larger are written as that marker and a DWORD: 70000 becomes FF FF 70 11 01 00.
  const DWORD counts[] = {0, 0xFFFE, 0xFFFF, 70000};
  std::vector<BYTE> bytes = Store([&](CArchive& ar) {
    for (DWORD c : counts) ar.WriteCount(c);
  });
  EXPECT_EQ(bytes, LoadGolden("counts.hex"));
  Load(bytes, [&](CArchive& ar) {
    for (DWORD c : counts) EXPECT_EQ(ar.ReadCount(), c);
  });
}

TEST(ArchiveGolden, ObjectTagsAndBackReference) {
  CTestItem first(7, "x"), second(8, "y");
  CTestNode empty, full;
  full.child = std::make_unique<CTestItem>(9, "");
  // Classes and objects share one numbering from 1, with 0 for null: CTestItem is 1, `first` 2,
  // `second` 3, CTestNode 4, `empty` 5, `full` 6 and its child 7. The second write of `first` is
  // therefore just the index 2.
  std::vector<BYTE> bytes = Store([&](CArchive& ar) {
    ar.WriteObject(&first);
    ar.WriteObject(&second);
    ar.WriteObject(nullptr);
    ar.WriteObject(&first);
    ar.WriteObject(&empty);
    ar.WriteObject(&full);
  });
  EXPECT_EQ(bytes, LoadGolden("objects.hex"));

  Load(bytes, [](CArchive& ar) {
    bool isNew = false;
    // ReadObjectRef hands over ownership only when it reports a new object. `a` takes it here and
    // must stay alive, since the back-reference below returns the same pointer, which must not get
    // a second owner.
    std::unique_ptr<CObject> a(ar.ReadObjectRef(RUNTIME_CLASS(CTestItem), &isNew));
    EXPECT_TRUE(isNew);
    auto b = ar.ReadObjectAs<CTestItem>();
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestItem)), nullptr);
    CObject* again = ar.ReadObjectRef(RUNTIME_CLASS(CTestItem), &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again, a.get());
    auto n1 = ar.ReadObjectAs<CTestNode>();
    auto n2 = ar.ReadObjectAs<CTestNode>();
    auto* item = DynamicDowncast<CTestItem>(a.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, 7);
    EXPECT_EQ(item->name, "x");
    EXPECT_EQ(item->schemaSeen, 1u);
    EXPECT_EQ(b->value, 8);
    EXPECT_EQ(n1->child, nullptr);
    auto* child = DynamicDowncast<CTestItem>(n2->child.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->value, 9);
  });
}

TEST(ArchiveGolden, UnicodeMarkerReadsIntoCodePage936) {
  Load(LoadGolden("unicode_string.hex"), [](CArchive& ar) {
    CString s;
    ar >> s;
    EXPECT_EQ(s, "\xD6\xD0\xCE\xC4");
  });
}

TEST(ArchiveGolden, StringMapInHashOrder) {
  // The keys are chosen to collide: "a" is 97 and "r" is 114, both 12 mod 17, and the two-byte key
  // hashes to 4294965862, also 12. "b" is 98 and falls alone into bucket 13.
  CMapStringToString map;
  map.SetAt("a", "1");
  map.SetAt("b", "2");
  map.SetAt("r", "3");
  map.SetAt("\xD6\xD0", "4");
  std::vector<BYTE> bytes = Store([&](CArchive& ar) { map.Serialize(ar); });
  EXPECT_EQ(bytes, LoadGolden("string_map.hex"));

  // Read back, the map keeps the stored order also within a bucket (中, r and a share
  // one, newest first), and writes the same bytes.
  CMapStringToString read;
  Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  // Equality of maps ignores order, so the entries are checked one by one as well.
  EXPECT_EQ(read, map);
  auto entries = read.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, "\xD6\xD0");
  EXPECT_EQ(entries[1].first, "r");
  EXPECT_EQ(entries[2].first, "a");
  EXPECT_EQ(entries[3].first, "b");
  EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(Archive, BigIndexFormsRoundTrip) {
  // Enough objects to push the indices past 0x7FFF, where a 16-bit tag no longer holds them: its
  // top bit marks a class, and 0x7FFF itself announces the 32-bit form.
  const int n = 40000;
  COwnedArray<CTestItem> items;
  for (int i = 0; i < n; ++i) items.push_back(std::make_unique<CTestItem>(i, i % 7 ? "" : "seven"));
  CTestNode node1, node2;
  std::vector<BYTE> bytes = Store([&](CArchive& ar) {
    WriteObArray(ar, items);        // class 1, objects 2 .. 40001
    ar.WriteObject(&node1);         // new class 40002, object 40003
    ar.WriteObject(&node2);         // class 40002 is past 0x7FFF: big class tag
    // items[i] has object index i + 2, as the class took index 1; 32764 thus gives 32766, or
    // 0x7FFE, the last index that fits the small form.
    ar.WriteObject(items[32764].get());  // object 0x7FFE: small back-reference
    ar.WriteObject(items[32765].get());  // object 0x7FFF: big back-reference
  });
  // node1's null child, node2 under the big class tag 0x80009C42 with its null child,
  // then the back-references to objects 0x7FFE (small form) and 0x7FFF (big form).
  std::vector<BYTE> last(bytes.end() - 18, bytes.end());
  // The 18 bytes are 2 for the null, 6 for the big class tag (0x7FFF and a DWORD), 2 for the null,
  // 2 for the small reference and 6 for the big one. 0x9C42 is 40002.
  EXPECT_EQ(last, Bytes({0x00, 0x00, 0xFF, 0x7F, 0x42, 0x9C, 0x00, 0x80, 0x00, 0x00, 0xFE, 0x7F, 0xFF, 0x7F,
                         0xFF, 0x7F, 0x00, 0x00}));

  Load(bytes, [&](CArchive& ar) {
    COwnedArray<CTestItem> read;
    ReadObArray(ar, read);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; i += 997) EXPECT_EQ(read[i]->value, i);
    EXPECT_EQ(read[n - 1]->value, n - 1);
    auto r1 = ar.ReadObjectAs<CTestNode>();
    auto r2 = ar.ReadObjectAs<CTestNode>();
    ASSERT_TRUE(r1 && r2);
    // Starts as true so that the check below proves the call has set it to false.
    bool isNew = true;
    EXPECT_EQ(ar.ReadObjectRef(RUNTIME_CLASS(CTestItem), &isNew), read[32764].get());
    EXPECT_FALSE(isNew);
    EXPECT_EQ(ar.ReadObjectRef(RUNTIME_CLASS(CTestItem), &isNew), read[32765].get());
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
}

TEST(Archive, NumbersAreLittleEndianWithExactWidths) {
  std::vector<BYTE> bytes = Store([](CArchive& ar) {
    // The casts select the stored width. -2 becomes FE FF FF FF, 1.0f is 0x3F800000 and so 00 00
    // 80 3F, and 2.0 is seven zero bytes and 0x40: 19 bytes in all.
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<LONG>(-2) << 1.0f << 2.0;
  });
  EXPECT_EQ(bytes, Bytes({0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0,
                          0, 0x40}));
}

TEST(Archive, CollectionsRoundTrip) {
  CStringArray strings = {"x", "", "\xD6\xD0"};
  CDWordArray numbers = {1, 0xFFFFFFFF};
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = GB2312_CHARSET;
  lf.SetFaceName("\xCB\xCE\xCC\xE5");  // 宋体
  std::vector<BYTE> bytes = Store([&](CArchive& ar) {
    WriteStringArray(ar, strings);
    WriteDWordArray(ar, numbers);
    WriteLogFont(ar, lf);
  });
  // Each array has a 2-byte count and each text a length byte: 2 + 2 + 1 + 3 for the strings, 2 +
  // 8 for the two numbers, and 60 for the font, whose face name takes a fixed 32 bytes.
  EXPECT_EQ(bytes.size(), 2 + 2 + 1 + 3 + 2 + 8 + 60u);
  Load(bytes, [&](CArchive& ar) {
    CStringArray s;
    CDWordArray d;
    LOGFONT f;
    ReadStringArray(ar, s);
    ReadDWordArray(ar, d);
    ReadLogFont(ar, f);
    EXPECT_EQ(s, strings);
    EXPECT_EQ(d, numbers);
    EXPECT_EQ(f, lf);
    EXPECT_EQ(f.GetFaceName(), "\xCB\xCE\xCC\xE5");
  });
}

TEST(Archive, ReaderRefusesBadInput) {
  auto newClass = [](const char* name, int schema) {
    // A new class is the tag 0xFFFF, then the schema, the length of the name and the name, with
    // both numbers as low byte first WORDs.
    std::vector<BYTE> v = Bytes({0xFF, 0xFF, schema & 0xFF, schema >> 8, static_cast<int>(std::strlen(name)), 0});
    Append(v, name);
    return v;
  };
  std::vector<BYTE> unknown = newClass("CNoSuchClass", 1);
  std::vector<BYTE> wrongSchema = newClass("CTestNode", 2);
  // A null child completes the node, so the schema is the only thing wrong with it.
  wrongSchema.insert(wrongSchema.end(), {0, 0});
  std::vector<BYTE> notDerived = newClass("CTestItem", 1);
  Append(notDerived, "\x01\x00\x00\x00\x00");
  std::vector<BYTE> nameTooLong = Bytes({0xFF, 0xFF, 1, 0, 200, 0});
  // All 200 bytes announced are present, so the refusal can't come from the input running out.
  nameTooLong.resize(nameTooLong.size() + 200, 'A');

  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    const CRuntimeClass* expected;
    CArchiveException::Cause cause;
  };
  // The index cases are read from a fresh archive, which knows no object or class yet: 0x0005 asks
  // for object 5, 0x8003 for class 3, and 0x7FFF with a DWORD for object 65536.
  const Case cases[] = {
      {"unknown class", unknown, RUNTIME_CLASS(CObject), CArchiveException::badClass},
      {"schema of a fixed class", wrongSchema, RUNTIME_CLASS(CObject), CArchiveException::badSchema},
      {"class not derived from the expected one", notDerived, RUNTIME_CLASS(CTestNode), CArchiveException::badClass},
      {"class name too long", nameTooLong, RUNTIME_CLASS(CObject), CArchiveException::badClass},
      {"object index never read", Bytes({0x05, 0x00}), RUNTIME_CLASS(CObject), CArchiveException::badIndex},
      {"class index never read", Bytes({0x03, 0x80}), RUNTIME_CLASS(CObject), CArchiveException::badIndex},
      {"big index past the end", Bytes({0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}), RUNTIME_CLASS(CObject),
       CArchiveException::badIndex},
      {"empty input", Bytes({}), RUNTIME_CLASS(CObject), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadCause(c.bytes, c.expected), c.cause);
  }
}

TEST(Archive, OwnedReadRefusesAnObjectStoredTwice) {
  CTestItem item(1, "a");
  std::vector<BYTE> bytes = Store([&](CArchive& ar) {
    ar.WriteObject(&item);
    ar.WriteObject(&item);
  });
  Load(bytes, [](CArchive& ar) {
    // `first` is kept alive, so the second read is refused because the object already has an owner
    // and not because it is gone.
    auto first = ar.ReadObject(RUNTIME_CLASS(CTestItem));
    try {
      ar.ReadObject(RUNTIME_CLASS(CTestItem));
      FAIL() << "a second owner was handed the same object";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
  });
}

TEST(Archive, LengthsAndCountsAreCheckedBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int kind;  // 0 text, 1 string array, 2 number array, 3 object array, 4 map
  };
  // Each input announces far more than it holds, and the reader must answer endOfFile. The number
  // array claims 0x000186A0, or 100000, numbers with bytes for one; the map claims 65534 entries,
  // which need at least 131068 bytes, and has two.
  const Case cases[] = {
      {"text claims 4 GB", Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a'}), 0},
      {"Unicode text claims 64 K units", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 'a', 0}), 0},
      {"string array of 4 G texts", Bytes({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}), 1},
      {"number array of 100000 numbers", Bytes({0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00, 1, 2, 3, 4}), 2},
      {"object array of 60000 objects", Bytes({0x60, 0xEA, 0x00, 0x00}), 3},
      {"map of 65534 entries", Bytes({0xFE, 0xFF, 0x00, 0x00}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Load(c.bytes, [&](CArchive& ar) {
        CString s;
        CStringArray sa;
        CDWordArray da;
        COwnedArray<CTestItem> oa;
        CMapStringToString map;
        switch (c.kind) {
          case 0: ar >> s; break;
          case 1: ReadStringArray(ar, sa); break;
          case 2: ReadDWordArray(ar, da); break;
          case 3: ReadObArray(ar, oa); break;
          default: map.Serialize(ar); break;
        }
      });
      FAIL() << "read succeeded";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
  }
}

TEST(Archive, DeepNestingIsRefused) {
  std::vector<BYTE> bytes = Bytes({0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00});
  // Schema 3 and a name length of 9 come before the name, so this header is valid and the depth
  // alone is at fault.
  Append(bytes, "CTestNode");
  // CTestNode has class index 1, so every nested node is "known class 1".
  for (int i = 0; i < 100000; ++i) bytes.insert(bytes.end(), {0x01, 0x80});
  // The innermost node gets a null child, which ends the chain properly. ReadObject and Serialize
  // call each other once per level, so without a limit 100001 nodes could exhaust the stack.
  bytes.insert(bytes.end(), {0x00, 0x00});
  EXPECT_EQ(LoadCause(bytes, RUNTIME_CLASS(CTestNode)), CArchiveException::genericException);
}

TEST(Archive, NullElementsInAListAreRefusedUnlessKept) {
  // A count of one, then the tag of a null object.
  std::vector<BYTE> bytes = Bytes({0x01, 0x00, 0x00, 0x00});
  Load(bytes, [](CArchive& ar) {
    COwnedArray<CTestItem> items;
    // By default a null element is an error, so code that walks such a list need not test for it;
    // a caller who passes NullElements::keep has to.
    EXPECT_THROW(ReadObArray(ar, items), CArchiveException);
  });
  Load(bytes, [](CArchive& ar) {
    COwnedArray<CTestItem> items;
    ReadObArray(ar, items, NullElements::keep);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], nullptr);
  });
}

// Every prefix of a valid archive, and many single-byte corruptions of it, either read
// or end in an archive error; nothing else escapes and nothing crashes (the sanitizer
// build runs this too).
TEST(Archive, TruncatedAndGarbledInputNeverCrashes) {
  std::vector<BYTE> golden = LoadGolden("objects.hex");
  auto readAll = [](const std::vector<BYTE>& bytes) {
    Load(bytes, [](CArchive& ar) {
      std::vector<std::unique_ptr<CObject>> owned;  // alive while back-references may name them
      // Six matches the WriteObject calls in ObjectTagsAndBackReference, whose bytes these are.
      for (int i = 0; i < 6; ++i) {
        bool isNew = false;
        CObject* obj = ar.ReadObjectRef(RUNTIME_CLASS(CObject), &isNew);
        // A back-reference returns an object that is already in `owned`; adding it again would
        // delete it twice.
        if (isNew) owned.emplace_back(obj);
      }
    });
    Load(bytes, [](CArchive& ar) {
      // Owned reads of objects whose owner drops them at once: a later back-reference
      // must be refused without touching the destroyed object.
      for (int i = 0; i < 6; ++i) ar.ReadObject(RUNTIME_CLASS(CObject));
    });
  };
  // The full length is left out: the six reads use up the whole file, so every shorter prefix must
  // run out of bytes.
  for (std::size_t len = 0; len < golden.size(); ++len) {
    std::vector<BYTE> prefix(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_THROW(readAll(prefix), CArchiveException) << "prefix of " << len << " bytes";
  }
  // The fixed seed gives the same 5000 inputs on every run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 5000; ++round) {
    std::vector<BYTE> bytes = golden;
    int flips = 1 + static_cast<int>(rng() % 3);
    for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<BYTE>(rng());
    // Both outcomes are accepted, as a changed byte may still give a valid archive, for example
    // within an item's number. Any other exception escapes and fails the test.
    try {
      readAll(bytes);
    } catch (const CArchiveException&) {
    }
  }
}

TEST(Archive, StoringArchiveFlushesOnCloseAndInDestructor) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << CString("kept");
  }
  // No Close is called, so the destructor has written the length byte and the four characters.
  // `file` is declared outside the block to outlive the archive.
  EXPECT_EQ(file.GetLength(), 5u);
}

TEST(Archive, DiskFileRoundTripThroughTheBuffer) {
  CString path = CString(TestScratchPath("archive_disk_test.bin"));
  {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    // With a buffer of 256 bytes, numbers and texts fall across its end, and texts of 256 to 299
    // characters are larger than the whole buffer.
    CArchive ar(&f, CArchive::store, 256);
    for (int i = 0; i < 1000; ++i) ar << i << CString('z', i % 300);
    ar.Close();
  }
  CFile f(path, CFile::modeRead);
  CArchive ar(&f, CArchive::load, 256);
  for (int i = 0; i < 1000; ++i) {
    int v;
    CString s;
    ar >> v >> s;
    // Stops at the first mismatch, since after one wrong length every later value would be read
    // from the wrong place.
    ASSERT_EQ(v, i);
    ASSERT_EQ(s.GetLength(), i % 300);
  }
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

TEST(Archive, RegisteredClassesAreFoundByName) {
  // The registry returns the very object that RUNTIME_CLASS names, so classes can be compared by
  // pointer.
  EXPECT_EQ(CRuntimeClass::FromName("CTestItem"), RUNTIME_CLASS(CTestItem));
  EXPECT_EQ(CRuntimeClass::FromName("CMissing"), nullptr);
  EXPECT_TRUE(RUNTIME_CLASS(CTestItem)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(RUNTIME_CLASS(CTestItem)->IsDerivedFrom(RUNTIME_CLASS(CTestNode)));
  // The object is made from its runtime class alone and comes back as a CObject, so its real class
  // is asked through IsKindOf.
  auto obj = RUNTIME_CLASS(CTestOther)->CreateObject();
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CTestOther)));
}
