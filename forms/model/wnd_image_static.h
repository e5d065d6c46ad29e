#pragma once
// CWndImageStatic: a picture in a business window, either a fixed picture file or the
// picture named by a picture field of the current record.
//
// Archive form (schema 2002), after the CWndObj part: file name, field name, picture
// mode (32 bits). The stored mode is read and dropped: every object loads fitted (3).

#include "forms/model/wnd_obj.h"

class CWndImageStatic : public CWndObj {
  DECLARE_SERIAL(CWndImageStatic)
 public:
  // Run time (wnd_field_run.cpp): the picture field's text.
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  static constexpr int kPictureFit = 3;

  CWndImageStatic();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;

  CString m_fileName;   // shown when no field is bound; looked up in the files folder first
  CString m_fieldName;  // the bound picture field
  int m_pictureMode = kPictureFit;
};
