#include "ui/desktop/settings_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

const QString kGeneralGroup = QStringLiteral("Settings");
const QString kInterfaceGroup = QStringLiteral("Settings_v1-1");
// GeneralKeys writes this key, but only LoadSettings reads it, into a local string, so it can tell
// a stored base from none.
constexpr const char* kLastBaseKey = "DefaultDataPath";

// Reads one group: a missing or unreadable value leaves the target as it was.
class TReader {
 public:
  TReader(QSettings& store, const QString& group) : FStore(store) { FStore.beginGroup(group); }
  ~TReader() { FStore.endGroup(); }

  static constexpr bool kWriting = false;

  void Int(const char* key, int& target) {
    bool ok = false;
    // A missing key gives an invalid QVariant whose toInt sets ok to false, so the target keeps
    // its value; the same happens with text that is not a number.
    const int value = FStore.value(QLatin1String(key)).toInt(&ok);
    if (ok) target = value;
  }
  void Byte(const char* key, std::uint8_t& target) {
    int value = target;
    Int(key, value);
    // Values outside 0 to 255, such as 300 or -1, are dropped and the old byte is kept.
    if (value >= 0 && value <= 255) target = static_cast<std::uint8_t>(value);
  }
  void Bool(const char* key, bool& target) {
    int value = target ? 1 : 0;
    Int(key, value);
    // Any non-zero number reads as true, for example 2.
    target = value != 0;
  }
  // Only a non-empty value replaces the target.
  void Path(const char* key, std::string& target) {
    const QString value = FStore.value(QLatin1String(key)).toString();
    if (!value.isEmpty()) target = ToFilePath(value);
  }
  void Text(const char* key, QString& target) { target = FStore.value(QLatin1String(key)).toString(); }

 private:
  QSettings& FStore;
};

class TWriter {
 public:
  TWriter(QSettings& store, const QString& group) : FStore(store) { FStore.beginGroup(group); }
  ~TWriter() { FStore.endGroup(); }

  static constexpr bool kWriting = true;

  void Int(const char* key, int value) { FStore.setValue(QLatin1String(key), value); }
  // The byte is widened to int, so it is stored as a plain number that Byte can read back.
  void Byte(const char* key, std::uint8_t value) { Int(key, value); }
  void Bool(const char* key, bool value) { Int(key, value ? 1 : 0); }
  void Path(const char* key, const std::string& value) { Text(key, FromFilePath(value)); }
  void Text(const char* key, const QString& value) { FStore.setValue(QLatin1String(key), value); }

 private:
  QSettings& FStore;
};

// The keys of each group, each named once: reading and writing walk the
// same list (Io is TReader or TWriter, Settings the record, const when
// written). The window's columns and place are written only once the
// window was shown, so a run that never showed it keeps the last ones.

// The interface record, the column widths and the font.
template <class Io, class Settings>
void InterfaceKeys(Io& io, Settings& s) {
  auto& o = s.Options;
  io.Int("Version", o.Version);
  io.Bool("ShowSplashWeekly", o.ShowSplashWeekly);
  io.Int("SplashLastShowed", o.SplashLastShowed);
  io.Bool("SubjectField", o.SubjectField);
  io.Bool("HorScrollBar", o.HorScrollBar);
  io.Bool("MinimizeToTray", o.MinimizeToTray);
  io.Bool("UseHotKey", o.UseHotKey);
  io.Bool("ApplyGreyPlusMinus", o.ApplyGreyPlusMinus);
  io.Bool("UserFont", o.UserFont);
  io.Bool("BackupAtOpen", o.BackupAtOpen);
  io.Bool("StoreAllBackup", o.StoreAllBackup);
  io.Bool("MinimalDialogs", o.MinimalDialogs);
  io.Bool("ESFWriteThrough", o.ESFWriteThrough);
  if (!Io::kWriting || s.WindowShown) {
    for (int i = 0; i < kListColumnCount; ++i) {
      // Keys are numbered from 1: ListColumnWidth1 up to ListColumnWidth followed by
      // kListColumnCount.
      io.Int(("ListColumnWidth" + std::to_string(i + 1)).c_str(),
             s.Placement.ColumnWidths[static_cast<std::size_t>(i)]);
    }
  }
  auto& f = s.Font;
  io.Text("FontName", f.Name);
  io.Int("FontSize", f.Size);
  io.Int("FontColor", f.Color);
  io.Int("FontCharset", f.Charset);
  io.Bool("FontBold", f.Bold);
  io.Bool("FontItalic", f.Italic);
  io.Bool("FontUnderline", f.Underline);
}

// The general record and the window's place. The last base
// (DefaultDataPath) is read apart, by LoadSettings.
template <class Io, class Settings>
void GeneralKeys(Io& io, Settings& s) {
  auto& g = s.General;
  io.Bool("LookReminders", g.LookReminders);
  io.Bool("LookAutoRecycling", g.LookAutoRecycling);
  io.Bool("RecycleNoConfirm", g.RecycleNoConfirm);
  io.Bool("ShowBuried", g.ShowBuried);
  io.Byte("SortBy", g.SortBy);
  io.Bool("InvertSortSequence", g.InvertSortSequence);
  io.Bool("NoteSaveConfirm", g.NoteSaveConfirm);
  io.Bool("NoteBuryConfirm", g.NoteBuryConfirm);
  io.Bool("ShowTreeAtStart", g.ShowTreeAtStart);
  io.Bool("GUI_ReducedMode", g.GUI_ReducedMode);
  io.Bool("NeedUpdate", g.NeedUpdate);
  io.Int("PrnLeftBorder", g.PrnLeftBorder);
  io.Int("PrnRightBorder", g.PrnRightBorder);
  io.Int("PrnTopBorder", g.PrnTopBorder);
  io.Int("PrnBottomBorder", g.PrnBottomBorder);
  io.Int("LineInterval", g.LineInterval);
  io.Path("ExportPath", g.ExportPath);
  // Only an address of the user's own is written: the build's default may change.
  if (!Io::kWriting || s.UpdateURL != DefaultUpdateUrl()) io.Path("UpdateURL", s.UpdateURL);
  // While writing for a window that was never shown, the last base and the window's place are left
  // as the file already has them.
  if (Io::kWriting && !s.WindowShown) return;
  // Only the writer touches this key here, so reading the general group never overwrites
  // DefaultDataPath with the stored value directly.
  if constexpr (Io::kWriting) io.Path(kLastBaseKey, g.DefaultDataPath);
  auto& p = s.Placement;
  io.Int("WindowState", p.WindowState);
  io.Int("ScreenWidth", p.ScreenWidth);
  io.Int("ScreenHeight", p.ScreenHeight);
  io.Int("FormLeft", p.FormLeft);
  io.Int("FormTop", p.FormTop);
  io.Int("FormWidth", p.FormWidth);
  io.Int("FormHeight", p.FormHeight);
  io.Int("LeftPanelWidth", p.LeftPanelWidth);
}

// Io is the reader or the writer; the interface group is always done before the general one.
template <class Io, class Settings>
void AllKeys(QSettings& store, Settings& s) {
  {
    // The braces end this object's group before the general group opens; QSettings groups nest, so
    // both open at once would put the general keys inside the interface group.
    Io io(store, kInterfaceGroup);
    InterfaceKeys(io, s);
  }
  Io io(store, kGeneralGroup);
  GeneralKeys(io, s);
}

}  // namespace

QString SettingsFile() {
  // The file lies under the user's writable configuration folder, in a subfolder of its own.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Tarvik/Pelinor!.ini");
}

std::string LoadSettings(TProgramSettings& s, const QString& file) {
  // An INI file at the given path, so tests can pass a file of their own.
  QSettings store(file, QSettings::IniFormat);
  AllKeys<TReader>(store, s);
  std::string last_base;
  {
    TReader r(store, kGeneralGroup);
    r.Path(kLastBaseKey, last_base);
  }
  // Only a stored, non-empty path replaces the default; an empty one marks a first run for the
  // help page below.
  if (!last_base.empty()) s.General.DefaultDataPath = last_base;
  ApplyEngineOptions(s.Options);

  std::string help_page;
  // No stored base gives the quick start page; a stored base with a Version below
  // kInterfaceSettingsVersion gives the update history; otherwise the empty string means no page.
  if (last_base.empty()) {
    help_page = "Quick Start.html";
  } else if (s.Options.Version < kInterfaceSettingsVersion) {
    help_page = "Update history.html";
  }
  // Raised after the check, so that once it is saved the next load finds the version current and
  // does not show the update page again.
  s.Options.Version = kInterfaceSettingsVersion;
  return help_page;
}

void SaveSettings(const TProgramSettings& s, const QString& file) {
  QSettings store(file, QSettings::IniFormat);
  AllKeys<TWriter>(store, s);
  // Writes the file out at once instead of waiting for the store to be destroyed.
  store.sync();
}

}  // namespace pelinor
