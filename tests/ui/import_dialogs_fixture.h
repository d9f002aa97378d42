// Two versions of one note as the import meets them (exact texts in UTF-8,
// Key = text).
#pragma once

#include "logic/gui_logix.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"

namespace pelinor::testing {

inline std::string Cp1251(std::string_view utf8) { return platform::utf8_to_cp1251(utf8); }

// 12.03.2024 9:05 and some days later.
inline TAttr ImportedNote() {
  TAttr a;
  a.Name = "Встреча с поставщиком";
  a.Topic = "Закупки";
  a.Participants = "Иванов, Петрова";
  a.Created = 45363.378472222;
  a.Modified = 45370.5;
  a.Category = 3;
  a.Key = "Обсудить цены на бумагу.\r\nВзять образцы.\r\nПозвонить до пятницы.";
  return a;
}

inline TAttr CurrentNote() {
  TAttr a = ImportedNote();
  a.Modified = 45365.75;
  a.Key = "Обсудить цены на бумагу.\r\nВзять образцы.";
  return a;
}

}  // namespace pelinor::testing
