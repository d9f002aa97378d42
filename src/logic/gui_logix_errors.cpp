// CheckError: the projector's last error as one message box.
#include "logic/damage_tally.h"
#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "objectstore/error_codes.h"

namespace pelinor {
namespace {

struct TCodeMessage {
  TErrorCode code;
  TMessage message;
};

// Refusals with a text of their own, in the order they are looked for.
constexpr TCodeMessage kCodeMessages[] = {
    {err::kUnforgettable, {msg::kWrongAction, msg::kUnforgettableInFolder}},
    {err::kIntoSubfolder, {msg::kWrongAction, msg::kIntoOwnSubfolder}},
    {err::kRootFolder, {msg::kWrongAction, msg::kRootFolderAction}},
    {err::kImpossibleProperty, {msg::kWrongAction, msg::kNoContinuation}},
    {err::kIntoItself, {msg::kWrongAction, msg::kIntoItself}},
    {err::kNoNameCodes, msg::kNameCodesExhausted},
    {err::kFolderFull, msg::kFolderFull},
};
static_assert(kMaxFolderEntries == 4679, "msg::kFolderFull and msg::kImportFolderFull name the limit");

// A failure of the file system: which file, why, and what the user can do.
void ShowEngineFailure(TUserDialogs& dialogs, const TProjector& projector) {
  const TEngineFailure& failure = projector.EngineFailure();
  const TMessage& head = failure.Reading ? msg::kReadFailed : msg::kWriteFailed;
  const msg::TFileFailureCause cause = msg::FileFailureCause(failure.OsError);
  std::string text = Cp(head.text) + Cp(cause.cause);
  if (cause.name_code) text += Cp(" (код ") + std::to_string(failure.OsError) + ")";
  text += ".\r\n\r\n" + Cp(cause.advice);
  if (!failure.Reading) text += Cp(msg::kWriteFailedTail);
  dialogs.PathMessageBox(Cp(head.title), text, failure.File, TMsgIcon::Error, TMsgButtons::Ok);
}

// The codes of reads that failed on damaged data.
constexpr TErrorCode kDamageCodes[] = {err::kSectionRead, err::kCellUnreadable,
                                       err::kFileReadException, err::kCellReadException,
                                       err::kSectionCorrupt};

}  // namespace

bool TGUILogix::CheckError() {
  if (!FProjector) {
    FDialogs.MessageBox(Cp(msg::kKernelTitle), Cp(msg::kNoDatabase), TMsgIcon::Error,
                        TMsgButtons::Ok);
    return true;
  }
  if (FProjector->ErrorText().empty()) return false;
  if (FProjector->EngineFailure().Failed) {
    ShowEngineFailure(FDialogs, *FProjector);
    return true;
  }
  // A read that failed on damaged data is told once with the rest of the
  // damage when a tally counts it.
  for (const TErrorCode code : kDamageCodes) {
    if (FProjector->Errors().Contains(code) && TDamageTally::CountFailedRead()) return true;
  }
  for (const TCodeMessage& row : kCodeMessages) {
    if (FProjector->Errors().Contains(row.code)) {
      Show(FDialogs, row.message, TMsgIcon::Warning);
      return true;
    }
  }
  FDialogs.MessageBox(Cp(msg::kKernelTitle), Cp(msg::kKernelError) + FProjector->ErrorText(),
                      TMsgIcon::Error, TMsgButtons::Ok);
  return true;
}

}  // namespace pelinor
