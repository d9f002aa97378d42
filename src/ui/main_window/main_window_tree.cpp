// The tree frame's scan with the progress window, its events, and the
// warning about a big and slow base.
#include <QApplication>
#include <QTreeView>

#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/views/tree_frame.h"
#include "ui/common/ui_texts.h"
#include "ui/update/update_config.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
namespace {

// The size warning is given at most once per run.
bool g_size_warned = false;

constexpr std::size_t kBigBase = 450;
constexpr std::size_t kHugeBase = 900;
constexpr qint64 kSlowScanMs = 1000;
constexpr qint64 kVerySlowScanMs = 2000;

}  // namespace

void TvnForm::ResetSizeWarning() { g_size_warned = false; }

void TvnForm::ScanTree() {
  if (!FLogix) return;
  TProgressScope progress(FWindows, QStringLiteral("по сканированию хранилища заметок"));
  const qint64 started = Ticks();
  const std::size_t entries =
      FTreeFrame->Scan([this](std::int64_t seen) { FWindows.SetProgress(seen, 0); });
  SizeCheck(entries, Ticks() - started);
}

// A big base that also scans slowly gets one warning per run; a big base
// that scans fast gets none, since the size alone says nothing about speed.
void TvnForm::SizeCheck(std::size_t entries, qint64 elapsed_ms) {
  if (g_size_warned) return;
  const std::string site = WebSite();
  if (entries > kHugeBase && elapsed_ms > kVerySlowScanMs) {
    g_size_warned = true;
    FDialogs.MessageBox(Cp(ui_msg::kHugeBaseTitle), Cp(ui_msg::kHugeBaseText) + site,
                        TMsgIcon::Warning, TMsgButtons::Ok);
  } else if (entries > kBigBase && elapsed_ms > kSlowScanMs &&
             !InterfaceSettings().MinimalDialogs) {
    g_size_warned = true;
    FDialogs.MessageBox(Cp(ui_msg::kBigBaseTitle), Cp(ui_msg::kBigBaseText) + site,
                        TMsgIcon::Information, TMsgButtons::Ok);
  }
}

void TvnForm::TreeSelectionChanged() {
  if (!FLogix || FActiveFrame != FTreeFrame) return;
  const TZIP z = FTreeFrame->SelectedZIP();
  if (IsFolder(z) && !SameZIP(z, FLogix->PlaceZIP())) ShowPlace(z);
}

void TvnForm::TreeClicked() {
  if (!FLogix) return;
  const TZIP z = FTreeFrame->SelectedZIP();
  if (IsNoZIP(z) || z.CellType != kCellNote) return;
  const TZIP parent = FTreeFrame->SelectedParentZIP();
  if (IsNoZIP(parent) || SameZIP(parent, FLogix->PlaceZIP())) SelectNote(z);
}

void TvnForm::EnterTreeSelection() {
  if (!FLogix || FActiveFrame != FTreeFrame) return;
  const TZIP z = FTreeFrame->SelectedZIP();
  if (IsNoZIP(z)) return;
  if (z.CellType != kCellNote) {
    TreeSelectionChanged();
    return;
  }
  const TZIP parent = FTreeFrame->SelectedParentZIP();
  if (!IsNoZIP(parent) && !SameZIP(parent, FLogix->PlaceZIP())) ShowPlace(parent);
  SelectNote(z);
}

}  // namespace pelinor
