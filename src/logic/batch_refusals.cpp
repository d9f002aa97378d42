/*
 * Gathers the refusals of one batch command, grouped by reason title. Refused counts a known title
 * silently and asks once about a new one. Report shows all counts in one message and then clears
 * them.
 */
#include "logic/batch_refusals.h"

#include <algorithm>
#include <string>

namespace pelinor {
namespace {

constexpr std::string_view kSkipQuestion =
    "\r\n\r\nЭто относится к текущей заметке; таких заметок может\r\nбыть несколько. "
    "Пропустить все такие заметки (они\r\nостанутся без изменений) и продолжить ?\r\n"
    "\"Нет\" - остановиться на этой заметке.";
constexpr std::string_view kReportTitle = "Заметки оставлены без изменений";
constexpr std::string_view kReportLine = "Оставлено без изменений заметок: ";
constexpr std::string_view kReasonLine = "\r\nПричина - ";

}  // namespace

bool TBatchRefusals::Refused(const TMessage& reason) {
  // Kinds are told apart by title alone, so two reasons with the same title share one count, and
  // the text of the first one is reported.
  auto kind = std::find_if(FKinds.begin(), FKinds.end(),
                           [&](const TKind& k) { return k.Reason.title == reason.title; });
  if (kind != FKinds.end()) {
    ++kind->Count;
    return true;
  }
  const std::string text = Cp(reason.text) + Cp(kSkipQuestion);
  // Any answer but Yes stops the loop. The reason is then not recorded, so a later refusal with it
  // asks again.
  if (FDialogs.MessageBox(Cp(reason.title), text, TMsgIcon::Warning, TMsgButtons::YesNo) !=
      TMsgAnswer::Yes) {
    return false;
  }
  FKinds.push_back({reason, 1});
  return true;
}

void TBatchRefusals::Report() {
  if (FKinds.empty()) return;
  std::string text;
  for (const TKind& kind : FKinds) {
    if (!text.empty()) text += "\r\n\r\n";
    // Two kinds counted 3 and 1 give two paragraphs, separated by a blank line.
    text += Cp(kReportLine) + std::to_string(kind.Count) + Cp(kReasonLine) +
            Cp(kind.Reason.title) + ":\r\n" + Cp(kind.Reason.text);
  }
  FKinds.clear();
  FDialogs.MessageBox(Cp(kReportTitle), text, TMsgIcon::Information, TMsgButtons::Ok);
}

// After counts of 3 and 1 this gives 4; it gives 0 after Report.
int TBatchRefusals::Count() const {
  int count = 0;
  for (const TKind& kind : FKinds) count += kind.Count;
  return count;
}

}  // namespace pelinor
