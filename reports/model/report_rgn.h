#pragma once
// CReportRgn: a band of a report. It spans the whole design width, label strip
// included, and owns the objects drawn in it in drawing order (later objects lie on
// top). A band's left is 0; CReporterData::LayoutBands sets its top, bottom and right,
// and its height is its own.
//
// Archive form (schema 2002): the CReportObj part; the children as an object array;
// the type. A null child is refused.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "reports/model/report_obj.h"

class CReportRgn : public CReportObj {
  DECLARE_SERIAL(CReportRgn)
 public:
  CReportRgn() = default;
  CReportRgn(int type, const CRect& rect) : CReportObj(rect), m_type(type) {}
  ~CReportRgn() override;

  void Serialize(CArchive& ar) override;
  // Copies rectangle, flags and type, and replaces the children with clones of the
  // source's children (a child that cannot be cloned is skipped).
  void CopyFrom(const CReportObj& source) override;
  // Passes the record to every child.
  void SetRecord(int record) override;

  int GetType() const { return m_type; }
  void SetType(int type) { m_type = type; }
  // The band's name from the string table; empty for a type outside 0 to 8.
  CString GetName() const;
  // Sets the band's place as the layout computes it, edges taken as they are.
  void SetLayout(int top, int bottom, int right) {
    m_rect.top = top;
    m_rect.bottom = bottom;
    m_rect.right = right;
  }
  int GetHeight() const { return SaturateInt(static_cast<LONGLONG>(m_rect.bottom) - m_rect.top); }

  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  // The child at `index`, nullptr out of range; owned by the band.
  CReportObj* GetObject(int index) const;
  const COwnedArray<CReportObj>& GetObjects() const { return m_objects; }
  // Appends the object and makes the band its parent; returns it (owned by the band).
  // A null object is ignored and gives nullptr.
  CReportObj* AddObject(std::unique_ptr<CReportObj> object);
  // Takes the first matching child out of the band; the caller owns it (dropping it
  // deletes it). nullptr when the object is not a child.
  std::unique_ptr<CReportObj> RemoveObject(const CReportObj* object);
  // The child's place in the drawing order, -1 when it is no child.
  int IndexOfObject(const CReportObj* object) const;
  // Moves a child to `index` of the drawing order (clamped); nothing for a stranger.
  void MoveObjectTo(const CReportObj* object, int index);
  bool IsFirstObject(const CReportObj* object) const;
  bool IsLastObject(const CReportObj* object) const;

  // The last child, searching from the end, that accepts the one-unit square at the
  // point (band coordinates); nullptr when none does.
  CReportObj* ObjectFromPoint(const CReportCanvas& canvas, const CPoint& point) const;
  // The lowest edge of the children (0 for an empty band): a band holding objects is
  // never made lower than this.
  int GetContentBottom() const;

 private:
  int m_type = 0;
  COwnedArray<CReportObj> m_objects;
};
