/*
 * Each TDamageTally replaces the object-store hook with one that counts notices and makes itself
 * the thread's innermost tally. Finish or destruction restores the previous hook and innermost
 * pointer. The tally then either adds its counts to the outer tally or, as the outermost one,
 * shows a single message.
 */
#include "logic/damage_tally.h"

#include "logic/logic_texts.h"

namespace pelinor {
namespace {

// The innermost live tally on this thread. Stop restores it to FOuter, so tallies unwind like a
// stack.
thread_local TDamageTally* g_innermost = nullptr;

constexpr std::string_view kTitle = "База данных повреждена";
constexpr std::string_view kCountLine =
    "Часть базы данных прочитать не удалось: объектов\r\nс нарушенными данными - ";
constexpr std::string_view kWayOn =
    ". Остальные заметки\r\nдоступны.\r\n\r\nЗакройте программу и проверьте базу командой\r\n"
    "  pelinor-cli check \"%1\"\r\nРядом с базой лежат ее резервные копии (файлы\r\n"
    "\".bak.alone\" и \".bak.\" с датой): откройте последнюю\r\nиз них (\"Сменить базу данных\") "
    "или скопируйте\r\nее на место базы.";

}  // namespace

TDamageTally::TDamageTally(TUserDialogs& dialogs, TMode mode)
    : FDialogs(dialogs), FMode(mode), FOuter(g_innermost) {
  FPrevious = SetDamagedDataHook([this](const std::string&, const std::string&) { ++FNotices; });
  g_innermost = this;
}

TDamageTally::~TDamageTally() {
  // Once Finish has run, FCounting is false, so the hook is not restored twice and counts are not
  // handed on twice.
  if (!FCounting) return;
  Stop();
  HandOn();
}

bool TDamageTally::CountUnreadable(int notes) {
  if (g_innermost == nullptr) return false;
  g_innermost->FUnreadable += notes;
  return true;
}

bool TDamageTally::CountFailedRead() {
  if (g_innermost == nullptr) return false;
  ++g_innermost->FFailedReads;
  return true;
}

void TDamageTally::Stop() {
  FCounting = false;
  SetDamagedDataHook(std::move(FPrevious));
  g_innermost = FOuter;
}

bool TDamageTally::HandOn() {
  if (FOuter == nullptr) return false;
  FOuter->FNotices += FNotices;
  FOuter->FUnreadable += FUnreadable;
  FOuter->FFailedReads += FFailedReads;
  return true;
}

void TDamageTally::Finish(const std::string& path) {
  if (!FCounting) return;
  Stop();
  if (HandOn()) return;
  // An outermost tally that counted nothing, or a quiet one, shows nothing.
  if (Objects() == 0 || FMode == TMode::Quiet) return;
  FDialogs.PathMessageBox(Cp(kTitle), Cp(kCountLine) + std::to_string(Objects()) + Cp(kWayOn),
                          path, TMsgIcon::Error, TMsgButtons::Ok);
}

}  // namespace pelinor
