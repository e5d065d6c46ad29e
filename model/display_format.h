#pragma once
// Display formats of number fields: a field of type 7 may own one of these; it turns a
// cell's number into the shown text and rounds numbers the way they are shown.
//
//   CCell_Attrib        base (type code given by the concrete class), shows nothing
//   CAttrib_Amount      101  thousands flag, decimals, negative style
//   CAttrib_Money       102  currency symbol, thousands separators, decimals
//   CAttrib_Accountant  103  thousands separators, decimals, no symbol
//   CAttrib_Percent     104  value x 100 and "%"
//   CAttrib_Special     105  Chinese numerals (style 0 capital, 1 small, 2 Renminbi)

#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/object.h"

class COField;

constexpr short kAttribAmount = 101;
constexpr short kAttribMoney = 102;
constexpr short kAttribAccountant = 103;
constexpr short kAttribPercent = 104;
constexpr short kAttribSpecial = 105;

class CCell_Attrib : public CObject {
  DECLARE_SERIAL(CCell_Attrib)
 public:
  CCell_Attrib() = default;
  explicit CCell_Attrib(short typeCode) : m_typeCode(typeCode) {}

  // Base fields, then the class's own (each class writes its whole form).
  void Serialize(CArchive& ar) override;

  // A copy of the same class with every setting; nullptr when memory runs out.
  virtual std::unique_ptr<CCell_Attrib> Clone() const;
  // Copies the base fields and, when `other` is of this class, the own fields. Null is
  // ignored.
  virtual void CopyFrom(const CCell_Attrib* other);
  // TRUE when `other` is null, of another class, or differs in any setting.
  virtual BOOL IsDifferent(const CCell_Attrib* other) const;
  // Stored by Amount, Money, Accountant and Percent; ignored by the others.
  virtual void SetDecimals(int decimals) { (void)decimals; }
  // The stored decimals; -1 (as entered) for the base class and Special.
  virtual int GetDecimals() const { return -1; }
  virtual short GetNegativeStyle() const { return 0; }
  // The shown text of value. The field is context only and may be null.
  virtual CString Format(const COField* field, double value) const;
  // RoundDecimals(value, GetDecimals()); the base class and Special leave it unchanged.
  virtual double Round(double value) const;

  short m_typeCode = 0;
  int m_formatFlag = 0;  // non-zero: m_formatText is stored
  CString m_formatText;

 protected:
  void SerializeBase(CArchive& ar);
  BOOL BaseDiffers(const CCell_Attrib* other) const;
};

class CAttrib_Amount : public CCell_Attrib {
  DECLARE_SERIAL(CAttrib_Amount)
 public:
  CAttrib_Amount() : CCell_Attrib(kAttribAmount) {}
  CAttrib_Amount(int thousands, int decimals, short negativeStyle)
      : CCell_Attrib(kAttribAmount),
        m_thousands(thousands),
        m_decimals(decimals),
        m_negativeStyle(negativeStyle) {}

  void Serialize(CArchive& ar) override;
  std::unique_ptr<CCell_Attrib> Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  BOOL IsDifferent(const CCell_Attrib* other) const override;
  void SetDecimals(int decimals) override { m_decimals = decimals; }
  int GetDecimals() const override { return m_decimals; }
  short GetNegativeStyle() const override { return m_negativeStyle; }
  CString Format(const COField* field, double value) const override;
  double Round(double value) const override;

  int m_thousands = 0;
  int m_decimals = 2;
  short m_negativeStyle = 0;
};

class CAttrib_Money : public CCell_Attrib {
  DECLARE_SERIAL(CAttrib_Money)
 public:
  CAttrib_Money() : CCell_Attrib(kAttribMoney) {}
  CAttrib_Money(short currencyIndex, int decimals, short negativeStyle)
      : CCell_Attrib(kAttribMoney),
        m_currencyIndex(currencyIndex),
        m_decimals(decimals),
        m_negativeStyle(negativeStyle) {}

  void Serialize(CArchive& ar) override;
  std::unique_ptr<CCell_Attrib> Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  BOOL IsDifferent(const CCell_Attrib* other) const override;
  void SetDecimals(int decimals) override { m_decimals = decimals; }
  int GetDecimals() const override { return m_decimals; }
  short GetNegativeStyle() const override { return m_negativeStyle; }
  CString Format(const COField* field, double value) const override;
  double Round(double value) const override;

  // The symbol shown for a currency index (list 34152); empty for index 0 ("none") and
  // for an index outside the list.
  static CString CurrencySymbol(int currencyIndex);

  short m_currencyIndex = 0;
  int m_decimals = 2;
  short m_negativeStyle = 0;
};

class CAttrib_Accountant : public CCell_Attrib {
  DECLARE_SERIAL(CAttrib_Accountant)
 public:
  CAttrib_Accountant() : CCell_Attrib(kAttribAccountant) {}

  void Serialize(CArchive& ar) override;
  std::unique_ptr<CCell_Attrib> Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  BOOL IsDifferent(const CCell_Attrib* other) const override;
  void SetDecimals(int decimals) override { m_decimals = decimals; }
  int GetDecimals() const override { return m_decimals; }
  CString Format(const COField* field, double value) const override;
  double Round(double value) const override;

  short m_currencyIndex = 0;  // kept and stored; shows no symbol
  int m_decimals = 2;
};

class CAttrib_Percent : public CCell_Attrib {
  DECLARE_SERIAL(CAttrib_Percent)
 public:
  CAttrib_Percent() : CCell_Attrib(kAttribPercent) {}

  // Reads the decimals only from objects stored with schema 2001 or later.
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CCell_Attrib> Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  BOOL IsDifferent(const CCell_Attrib* other) const override;
  void SetDecimals(int decimals) override { m_decimals = decimals; }
  int GetDecimals() const override { return m_decimals; }
  CString Format(const COField* field, double value) const override;
  double Round(double value) const override;

  int m_decimals = -1;
};

class CAttrib_Special : public CCell_Attrib {
  DECLARE_SERIAL(CAttrib_Special)
 public:
  CAttrib_Special() : CCell_Attrib(kAttribSpecial) {}
  explicit CAttrib_Special(short style) : CCell_Attrib(kAttribSpecial), m_style(style) {}

  void Serialize(CArchive& ar) override;
  std::unique_ptr<CCell_Attrib> Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  BOOL IsDifferent(const CCell_Attrib* other) const override;
  // FormatChineseMoney(value, style).
  CString Format(const COField* field, double value) const override;

  short m_style = 0;  // 0 capital, 1 small, 2 Renminbi, above 2 plain number text
};
