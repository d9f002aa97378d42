#include "ui/desktop/settings_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

const QString kGeneralGroup = QStringLiteral("Settings");
const QString kInterfaceGroup = QStringLiteral("Settings_v1-1");

// Reads one group: a missing or unreadable value leaves the target as it was.
class TReader {
 public:
  TReader(QSettings& store, const QString& group) : FStore(store) { FStore.beginGroup(group); }
  ~TReader() { FStore.endGroup(); }

  void Int(const char* key, int& target) {
    bool ok = false;
    const int value = FStore.value(QLatin1String(key)).toInt(&ok);
    if (ok) target = value;
  }
  void Byte(const char* key, std::uint8_t& target) {
    int value = target;
    Int(key, value);
    if (value >= 0 && value <= 255) target = static_cast<std::uint8_t>(value);
  }
  void Bool(const char* key, bool& target) {
    int value = target ? 1 : 0;
    Int(key, value);
    target = value != 0;
  }
  // Only a non-empty value replaces the target.
  void Path(const char* key, std::string& target) {
    const QString value = FStore.value(QLatin1String(key)).toString();
    if (!value.isEmpty()) target = ToFilePath(value);
  }
  QString Text(const char* key) { return FStore.value(QLatin1String(key)).toString(); }

 private:
  QSettings& FStore;
};

class TWriter {
 public:
  TWriter(QSettings& store, const QString& group) : FStore(store) { FStore.beginGroup(group); }
  ~TWriter() { FStore.endGroup(); }

  void Int(const char* key, int value) { FStore.setValue(QLatin1String(key), value); }
  void Bool(const char* key, bool value) { Int(key, value ? 1 : 0); }
  void Text(const char* key, const QString& value) { FStore.setValue(QLatin1String(key), value); }

 private:
  QSettings& FStore;
};

// The interface record, the column widths and the font.
void ReadInterface(QSettings& store, TProgramSettings& s) {
  TReader r(store, kInterfaceGroup);
  TInterfaceSettings& o = s.Options;
  r.Int("Version", o.Version);
  r.Bool("ShowSplashWeekly", o.ShowSplashWeekly);
  r.Int("SplashLastShowed", o.SplashLastShowed);
  r.Bool("SubjectField", o.SubjectField);
  r.Bool("HorScrollBar", o.HorScrollBar);
  r.Bool("MinimizeToTray", o.MinimizeToTray);
  r.Bool("UseHotKey", o.UseHotKey);
  r.Bool("ApplyGreyPlusMinus", o.ApplyGreyPlusMinus);
  r.Bool("UserFont", o.UserFont);
  r.Bool("BackupAtOpen", o.BackupAtOpen);
  r.Bool("StoreAllBackup", o.StoreAllBackup);
  r.Bool("MinimalDialogs", o.MinimalDialogs);
  r.Bool("ESFWriteThrough", o.ESFWriteThrough);
  for (int i = 0; i < kListColumnCount; ++i) {
    r.Int(("ListColumnWidth" + std::to_string(i + 1)).c_str(),
          s.Placement.ColumnWidths[static_cast<std::size_t>(i)]);
  }
  TUserFont& f = s.Font;
  f.Name = r.Text("FontName");
  r.Int("FontSize", f.Size);
  r.Int("FontColor", f.Color);
  r.Int("FontCharset", f.Charset);
  r.Bool("FontBold", f.Bold);
  r.Bool("FontItalic", f.Italic);
  r.Bool("FontUnderline", f.Underline);
}

// The general record and the window's place.
void ReadGeneral(QSettings& store, TProgramSettings& s) {
  TReader r(store, kGeneralGroup);
  TSettingsRec& g = s.General;
  r.Bool("LookReminders", g.LookReminders);
  r.Bool("LookAutoRecycling", g.LookAutoRecycling);
  r.Bool("RecycleNoConfirm", g.RecycleNoConfirm);
  r.Bool("ShowBuried", g.ShowBuried);
  r.Byte("SortBy", g.SortBy);
  r.Bool("InvertSortSequence", g.InvertSortSequence);
  r.Bool("NoteSaveConfirm", g.NoteSaveConfirm);
  r.Bool("NoteBuryConfirm", g.NoteBuryConfirm);
  r.Bool("ShowTreeAtStart", g.ShowTreeAtStart);
  r.Bool("GUI_ReducedMode", g.GUI_ReducedMode);
  r.Bool("NeedUpdate", g.NeedUpdate);
  r.Int("PrnLeftBorder", g.PrnLeftBorder);
  r.Int("PrnRightBorder", g.PrnRightBorder);
  r.Int("PrnTopBorder", g.PrnTopBorder);
  r.Int("PrnBottomBorder", g.PrnBottomBorder);
  r.Int("LineInterval", g.LineInterval);
  r.Path("ExportPath", g.ExportPath);
  r.Path("UpdateURL", s.UpdateURL);
  TWindowPlacement& p = s.Placement;
  r.Int("WindowState", p.WindowState);
  r.Int("ScreenWidth", p.ScreenWidth);
  r.Int("ScreenHeight", p.ScreenHeight);
  r.Int("FormLeft", p.FormLeft);
  r.Int("FormTop", p.FormTop);
  r.Int("FormWidth", p.FormWidth);
  r.Int("FormHeight", p.FormHeight);
  r.Int("LeftPanelWidth", p.LeftPanelWidth);
}

void WriteInterface(QSettings& store, const TProgramSettings& s) {
  TWriter w(store, kInterfaceGroup);
  const TInterfaceSettings& o = s.Options;
  w.Int("Version", o.Version);
  w.Bool("ShowSplashWeekly", o.ShowSplashWeekly);
  w.Int("SplashLastShowed", o.SplashLastShowed);
  w.Bool("SubjectField", o.SubjectField);
  w.Bool("HorScrollBar", o.HorScrollBar);
  w.Bool("MinimizeToTray", o.MinimizeToTray);
  if (s.WindowShown) {
    for (int i = 0; i < kListColumnCount; ++i) {
      w.Int(("ListColumnWidth" + std::to_string(i + 1)).c_str(),
            s.Placement.ColumnWidths[static_cast<std::size_t>(i)]);
    }
  }
  w.Bool("UseHotKey", o.UseHotKey);
  w.Bool("ApplyGreyPlusMinus", o.ApplyGreyPlusMinus);
  w.Bool("UserFont", o.UserFont);
  w.Bool("BackupAtOpen", o.BackupAtOpen);
  w.Bool("StoreAllBackup", o.StoreAllBackup);
  w.Bool("MinimalDialogs", o.MinimalDialogs);
  w.Bool("ESFWriteThrough", o.ESFWriteThrough);
  const TUserFont& f = s.Font;
  w.Text("FontName", f.Name);
  w.Int("FontSize", f.Size);
  w.Int("FontColor", f.Color);
  w.Int("FontCharset", f.Charset);
  w.Bool("FontBold", f.Bold);
  w.Bool("FontItalic", f.Italic);
  w.Bool("FontUnderline", f.Underline);
}

void WriteGeneral(QSettings& store, const TProgramSettings& s) {
  TWriter w(store, kGeneralGroup);
  const TSettingsRec& g = s.General;
  w.Bool("LookReminders", g.LookReminders);
  w.Bool("LookAutoRecycling", g.LookAutoRecycling);
  w.Bool("RecycleNoConfirm", g.RecycleNoConfirm);
  w.Bool("ShowBuried", g.ShowBuried);
  w.Int("SortBy", g.SortBy);
  w.Bool("InvertSortSequence", g.InvertSortSequence);
  w.Bool("NoteSaveConfirm", g.NoteSaveConfirm);
  w.Bool("NoteBuryConfirm", g.NoteBuryConfirm);
  w.Bool("ShowTreeAtStart", g.ShowTreeAtStart);
  w.Bool("GUI_ReducedMode", g.GUI_ReducedMode);
  w.Bool("NeedUpdate", g.NeedUpdate);
  w.Int("PrnLeftBorder", g.PrnLeftBorder);
  w.Int("PrnRightBorder", g.PrnRightBorder);
  w.Int("PrnTopBorder", g.PrnTopBorder);
  w.Int("PrnBottomBorder", g.PrnBottomBorder);
  w.Int("LineInterval", g.LineInterval);
  w.Text("ExportPath", FromFilePath(g.ExportPath));
  // Only an address of the user's own: the build's default may change.
  if (s.UpdateURL != DefaultUpdateUrl()) w.Text("UpdateURL", QString::fromStdString(s.UpdateURL));
  if (!s.WindowShown) return;
  w.Text("DefaultDataPath", FromFilePath(g.DefaultDataPath));
  const TWindowPlacement& p = s.Placement;
  w.Int("WindowState", p.WindowState);
  w.Int("ScreenWidth", p.ScreenWidth);
  w.Int("ScreenHeight", p.ScreenHeight);
  w.Int("FormLeft", p.FormLeft);
  w.Int("FormTop", p.FormTop);
  w.Int("FormWidth", p.FormWidth);
  w.Int("FormHeight", p.FormHeight);
  w.Int("LeftPanelWidth", p.LeftPanelWidth);
}

}  // namespace

QString SettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Tarvik/Pelinor!.ini");
}

std::string LoadSettings(TProgramSettings& s, const QString& file) {
  QSettings store(file, QSettings::IniFormat);
  ReadInterface(store, s);
  ReadGeneral(store, s);
  std::string last_base;
  {
    TReader r(store, kGeneralGroup);
    r.Path("DefaultDataPath", last_base);
  }
  if (!last_base.empty()) s.General.DefaultDataPath = last_base;
  ApplyEngineOptions(s.Options);

  std::string help_page;
  if (last_base.empty()) {
    help_page = "Quick Start.html";
  } else if (s.Options.Version < kInterfaceSettingsVersion) {
    help_page = "Update history.html";
  }
  s.Options.Version = kInterfaceSettingsVersion;
  return help_page;
}

void SaveSettings(const TProgramSettings& s, const QString& file) {
  QSettings store(file, QSettings::IniFormat);
  WriteInterface(store, s);
  WriteGeneral(store, s);
  store.sync();
}

}  // namespace pelinor
