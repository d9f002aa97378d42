// The settings dialog "Параметры программы": the options of the two
// settings records on two pages, and the user's font of the note editor.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>

#include "logic/settings.h"
#include "logic/user_dialogs.h"
#include "ui/common/user_font.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pelinor {

// The hints of the two options whose effect depends on the desktop: the
// global hot key needs an X11 session, minimising into an icon needs a
// notification area.
QString UseHotKeyHint(bool global_keys_work);
QString MinToTrayHint(bool tray_available);

class TMainSetForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMainSetForm(TUserDialogs& dialogs, QWidget* parent = nullptr);

  // Shows the two records; on OK writes the controls back into them (the
  // fields the dialog has no control for keep their values), telling the
  // user which changes wait for the next start, and returns true. Cancel
  // returns false and changes nothing, the user font included.
  bool Execute(TSettingsRec& general, TInterfaceSettings& options);

  // Takes the font only when it is usable; otherwise the present one stays.
  void SetUserFont(const TUserFont& font);
  TUserFont UserFont() const;

  // Asks the user for a font, starting from the given one; false when the
  // user cancels. A QFontDialog by default; tests put their own here.
  std::function<bool(QFont&)> choose_font;

 private:
  QWidget* BuildInterfacePage();
  QWidget* BuildOptionsPage();
  QWidget* BuildFontBox();
  QCheckBox* AddCheckBox(const char* name, const QString& caption, const QString& hint);
  void Fill(const TSettingsRec& general, const TInterfaceSettings& options);
  void Read(TSettingsRec& general, TInterfaceSettings& options);
  void ChooseFont();
  void ShowUserFont();
  bool Checked(const char* name) const;
  void SetChecked(const char* name, bool checked);

  TUserDialogs& FDialogs;
  TUserFont FUserFont;
  QTabWidget* FPages = nullptr;
  QPushButton* FChooseFontButton = nullptr;
  QLabel* FFontName = nullptr;
  QLabel* FFontSize = nullptr;
  QLabel* FFontSample = nullptr;
  QButtonGroup* FListOrTree = nullptr;
  QLineEdit* FExportPath = nullptr;
};

}  // namespace pelinor
