// TZIPList: an ordered list of ZIPs, in insertion order, never sorted. It is
// the folder tree's and the continuations' storage and the body of the
// ZIP-list sections. No operation raises: a failure records its code in the
// list's own error list, leaves the list unchanged and gives _NoZIP.
#pragma once

#include <cstdint>
#include <vector>

#include "objectstore/terror.h"
#include "objectstore/zip.h"

namespace pelinor {

class TZIPList {
 public:
  TZIPList() = default;
  virtual ~TZIPList() = default;
  TZIPList(const TZIPList&) = delete;
  TZIPList& operator=(const TZIPList&) = delete;

  // The items themselves, not a copy.
  virtual std::vector<TZIP>& GetZIPs() { return items_; }
  virtual int Count() const { return static_cast<int>(items_.size()); }

  // Cursor walks; each returns false and records 10004 when there is no item.
  virtual bool First(TZIP& z);
  virtual bool Last(TZIP& z);
  virtual bool Next(TZIP& z);
  virtual bool Prior(TZIP& z);

  // Index checks record 20004.
  virtual bool GetItem(int index, TZIP& z);
  virtual bool SetItem(int index, const TZIP& z);
  // First item SameZIP to z, -1 when none.
  virtual int IndexOf(const TZIP& z) const;
  virtual bool Delete(int index);
  // Records 10005 on an empty list.
  virtual bool DeleteLast();
  virtual void Add(const TZIP& z) { items_.push_back(z); }
  virtual void AddList(const TZIPList* list);
  // 0 <= index <= Count; index == Count appends.
  virtual bool Insert(int index, const TZIP& z);
  virtual void Clear();
  // The items as one packed block of Count * 14 bytes; nullptr when empty.
  virtual void GetRawData(const void*& data, std::size_t& size) const;

  TError& Errors() { return errors_; }
  int CursorIndex() const { return index_; }

 private:
  bool ItemAtCursor(TZIP& z);

  std::vector<TZIP> items_;
  int index_ = 0;
  TError errors_;
};

}  // namespace pelinor
