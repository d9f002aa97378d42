/*
 * Builds the program settings dialog from two tabs of check boxes, a list-or-tree choice, an
 * export path and a note font box, and moves values between it and two settings records. Check
 * boxes are created with object names and found again by name, so Fill and Read need no member for
 * each one. Execute fills the controls, runs the dialog and, on OK, reads them back, telling the
 * user about options that take effect at the next start or form a risky combination. The note font
 * lives in FUserFont, apart from both records, and is exchanged through SetUserFont and UserFont;
 * Cancel undoes a font chosen while the dialog was open.
 */
#include "ui/dialogs/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

#include "logic/logic_texts.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

// Read shows this when the hot-key option changes and kWriteThroughLater when write-through
// changes. kTrayWithoutBackup is shown on every OK while tray use is on and the backup at open is
// off.
constexpr TMessage kHotKeyLater{
    "Опция вступит в силу позже",
    "Изменения в опции \"Активизироваться по Alt+Ctrl+R\"\r\nвступят в силу при следующем "
    "запуске программы."};
constexpr TMessage kTrayWithoutBackup{
    "Потенциально опасное сочетание опций",
    "Вы решили использовать программу в фоновом режиме\r\n(работа в системном трее), но "
    "отключили создание\r\nрезервной копии базы при запуске программы. При\r\nэтом сбой работы "
    "компьютера в то время, когда прог-\r\nрамма запущена и находится в трее, теоретически "
    "может\r\nпривести к нарушениям в базе, а резервной копии у Вас\r\nне будет."};
constexpr TMessage kWriteThroughLater{
    "Опция вступит в силу позже",
    "Изменения в опции \"Сквозная запись данных на диск\"\r\nвступят в силу при следующем "
    "запуске программы."};
constexpr const char* kFontSample = "АБВГДЕ * 012345 * ABCDE";
// Ids of the two radio buttons in FListOrTree; Fill and Read map ShowTreeAtStart through them.
constexpr int kListIndex = 0, kTreeIndex = 1;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The Alt+Ctrl+R key is treated as working only on Qt's xcb (X11) platform; on any other platform
// the hint says the option does nothing.
bool GlobalKeysWork() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

// The hint gets a second line when the global key cannot work here; the option stays available
// either way.
QString UseHotKeyHint(bool global_keys_work) {
  QString hint = Text("Вызывать окно программы клавишами Alt+Ctrl+R из любой программы");
  if (!global_keys_work)
    hint += Text(
        "\nГлобальная клавиша работает только в сеансе X11; здесь эта опция ничего не делает.");
  return hint;
}

// Same pattern for the tray: without a system tray, the hint adds a line saying the minimised
// window stays on the task bar.
QString MinToTrayHint(bool tray_available) {
  QString hint =
      Text("Сворачивать программу в значок, расположенный в \"system tray\" (панель, где часики)");
  if (!tray_available)
    hint += Text(
        "\nЗдесь нет области уведомлений, поэтому свернутое окно остается на панели задач.");
  return hint;
}

// Until SetUserFont supplies a usable font, the note font is built from the dialog's own font with
// the Cyrillic charset.
TMainSetForm::TMainSetForm(TUserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, kSmallDialogFlags),
      FDialogs(dialogs),
      FUserFont(FromQFont(font(), 0, kCyrillicCharset)) {
  setObjectName(QStringLiteral("MainSetForm"));
  setWindowTitle(Text("Параметры программы"));
  // choose_font is the picker that ChooseFont calls. It changes chosen only when the user confirms
  // and returns whether they did, so a replacement must keep that contract.
  choose_font = [this](QFont& chosen) {
    bool ok = false;
    // Qt's own dialog with its own title ("Выбор шрифта" in Russian).
    const QFont picked = QFontDialog::getFont(&ok, chosen, this);
    if (ok) chosen = picked;
    return ok;
  };

  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  FPages->addTab(BuildInterfacePage(), Text("Интерфейс"));
  FPages->addTab(BuildOptionsPage(), Text("Прочие опции"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  // Both button texts are set here, so they do not depend on Qt's installed translations.
  buttons->button(QDialogButtonBox::Ok)->setText(Text("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Text("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages);
  layout->addWidget(buttons);
  // The dialog takes its size from the layout and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Shows the starting font in the labels and the sample before the first Execute.
  ShowUserFont();
}

QCheckBox* TMainSetForm::AddCheckBox(const char* name, const QString& caption,
                                     const QString& hint) {
  // Every box is a child of this dialog, so Checked and SetChecked find it by name even after a
  // layout moves it into a page. Names must therefore be unique within the dialog.
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(QLatin1String(name));
  box->setToolTip(hint);
  return box;
}

QWidget* TMainSetForm::BuildFontBox() {
  auto* group = new QGroupBox(Text("Шрифт заметок"));
  auto* user_font = AddCheckBox("cbUserFont", Text("Пользовательская настройка шрифта"),
                                Text("Показывать заметки выбранным здесь шрифтом"));
  FChooseFontButton = new QPushButton(Text("Настроить..."));
  FChooseFontButton->setObjectName(QStringLiteral("ChooseFontBtn"));
  FChooseFontButton->setToolTip(Text("Выбрать шрифт окна редактирования заметки"));
  // The choose-font button is enabled only while the user-font box is checked. Fill sets the
  // starting state, because toggled fires only on a change.
  connect(user_font, &QCheckBox::toggled, FChooseFontButton, &QWidget::setEnabled);
  connect(FChooseFontButton, &QPushButton::clicked, this, &TMainSetForm::ChooseFont);

  FFontName = new QLabel;
  FFontName->setObjectName(QStringLiteral("FontNameLabel"));
  FFontSize = new QLabel;
  FFontSize->setObjectName(QStringLiteral("FontSizeLabel"));
  FFontSample = new QLabel(Text(kFontSample));
  FFontSample->setObjectName(QStringLiteral("FontSampleLabel"));
  FFontSample->setFrameShape(QFrame::StyledPanel);
  FFontSample->setFrameShadow(QFrame::Sunken);
  FFontSample->setAlignment(Qt::AlignCenter);

  auto* top = new QHBoxLayout;
  top->addWidget(user_font);
  top->addStretch();
  top->addWidget(FChooseFontButton);
  auto* facts = new QFormLayout;
  facts->addRow(Text("Название:"), FFontName);
  facts->addRow(Text("Размер:"), FFontSize);
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(top);
  layout->addLayout(facts);
  layout->addWidget(new QLabel(Text("Образец:")));
  layout->addWidget(FFontSample);
  return group;
}

QWidget* TMainSetForm::BuildInterfacePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("InterfacePage"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(BuildFontBox());
  layout->addWidget(AddCheckBox("cbSubjectField",
                                Text("Поле \"Участники\" в панели редактирования"),
                                Text("Показывать под темой заметки строку \"Участники:\"")));
  layout->addWidget(
      AddCheckBox("cbHorScrollBar", Text("Горизонтальная прокрутка текста заметки"),
                  Text("Не переносить длинные строки текста заметки, а прокручивать\n"
                       "их по горизонтали")));
  layout->addWidget(AddCheckBox(
      "cbGUIReduced", Text("Полнофункциональный интерфейс"),
      Text("Показывать все панели, кнопки и пункты меню;\nбез отметки интерфейс упрощен")));
  layout->addWidget(
      AddCheckBox("cbApplyPlusMinus", Text("Использовать + / - для листания заметок"),
                  Text("Клавиши + и - цифровой клавиатуры листают заметки вперед и назад")));
  layout->addWidget(
      AddCheckBox("cbSplashWeekly", Text("Заставка только раз в неделю"),
                  Text("Показывать заставку при запуске не чаще одного раза в неделю")));
  layout->addWidget(AddCheckBox("cbMinToTray", Text("Сворачиваться в значок"),
                                MinToTrayHint(QSystemTrayIcon::isSystemTrayAvailable())));
  layout->addWidget(AddCheckBox("cbUseHotKey", Text("Активизироваться по клавише Alt+Ctrl+R"),
                                UseHotKeyHint(GlobalKeysWork())));

  auto* view = new QGroupBox(Text("Режим отображения заметок"));
  view->setObjectName(QStringLiteral("ShowListOrTree"));
  view->setToolTip(Text("В каком виде показывать заметки после запуска программы"));
  auto* as_list = new QRadioButton(Text("Список"));
  as_list->setObjectName(QStringLiteral("ShowListRadio"));
  auto* as_tree = new QRadioButton(Text("Дерево"));
  as_tree->setObjectName(QStringLiteral("ShowTreeRadio"));
  // The group is exclusive by default, so checking one radio button unchecks the other; Read takes
  // the checked id.
  FListOrTree = new QButtonGroup(this);
  FListOrTree->addButton(as_list, kListIndex);
  FListOrTree->addButton(as_tree, kTreeIndex);
  auto* view_layout = new QHBoxLayout(view);
  view_layout->addWidget(as_list);
  view_layout->addWidget(as_tree);
  view_layout->addStretch();
  layout->addWidget(view);
  layout->addStretch();
  return page;
}

QWidget* TMainSetForm::BuildOptionsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("OptionsPage"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(AddCheckBox("cbSaveConfirm", Text("Подтверждать сохранение заметок"),
                                Text("Спрашивать, сохранять ли измененную заметку")));
  layout->addWidget(
      AddCheckBox("cbBuryConfirm", Text("Подтверждать операции удаления"),
                  Text("Спрашивать, прежде чем пометить заметку или папку удаленной")));
  layout->addWidget(AddCheckBox(
      "cbMinimalDialogs", Text("Минимум диалогов (предупреждений)"),
      Text("Не показывать сообщения и предупреждения, без которых можно обойтись")));
  layout->addWidget(AddCheckBox(
      "cbLookReminders", Text("Просмотр напоминаний при запуске"),
      Text("После открытия базы предлагать просмотреть заметки,\nо которых пора напомнить")));
  layout->addWidget(AddCheckBox(
      "cbLookRecycling", Text("Просмотр очереди удаления при запуске"),
      Text("После открытия базы предлагать просмотреть заметки\nс истекшим сроком годности")));
  layout->addWidget(
      AddCheckBox("cbRecycleNoConfirm", Text("Удалять устаревшие заметки"),
                  Text("Заметки, оставшиеся в очереди удаления, помечать удаленными\n"
                       "при выходе из ее просмотра")));
  auto* backup = AddCheckBox("cbBackupAtOpen", Text("Создание резервной копии при открытии базы"),
                             Text("При каждом открытии базы делать ее резервную копию"));
  auto* store_all = AddCheckBox("cbStoreAllBackup", Text("Хранение всех резервных копий"),
                                Text("Хранить все резервные копии базы, а не только последнюю"));
  // The store-all box follows the backup box: it is disabled while no backup is made at open.
  connect(backup, &QCheckBox::toggled, store_all, &QWidget::setEnabled);
  layout->addWidget(backup);
  auto* indented = new QHBoxLayout;
  // Indents the dependent box by the width of a check indicator plus 4 pixels, so it sits under
  // the backup box's caption.
  indented->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4);
  indented->addWidget(store_all);
  layout->addLayout(indented);

  auto* path_label = new QLabel(Text("Путь экспорта базы:"));
  FExportPath = new QLineEdit;
  FExportPath->setObjectName(QStringLiteral("ExportPathEdit"));
  FExportPath->setToolTip(Text("Папка, в которую по умолчанию записывается копия всей базы"));
  path_label->setBuddy(FExportPath);
  layout->addWidget(path_label);
  layout->addWidget(FExportPath);
  layout->addWidget(AddCheckBox(
      "cbWriteThrough", Text("Сквозная запись данных на диск"),
      Text("Записывать каждое изменение базы сразу на диск:\nнадежнее при сбое, но медленнее")));
  layout->addStretch();
  return page;
}

bool TMainSetForm::Checked(const char* name) const {
  // name must be one given to AddCheckBox; findChild searches all descendants and returns the
  // first box with that name.
  return findChild<QCheckBox*>(QLatin1String(name))->isChecked();
}

void TMainSetForm::SetChecked(const char* name, bool checked) {
  findChild<QCheckBox*>(QLatin1String(name))->setChecked(checked);
}

// Puts both records into the controls, first-tab values first and then the second tab's. FUserFont
// is not changed here, only redrawn.
void TMainSetForm::Fill(const TSettingsRec& general, const TInterfaceSettings& options) {
  SetChecked("cbUserFont", options.UserFont);
  SetChecked("cbSubjectField", options.SubjectField);
  SetChecked("cbHorScrollBar", options.HorScrollBar);
  SetChecked("cbGUIReduced", !general.GUI_ReducedMode);
  SetChecked("cbApplyPlusMinus", options.ApplyGreyPlusMinus);
  SetChecked("cbSplashWeekly", options.ShowSplashWeekly);
  SetChecked("cbMinToTray", options.MinimizeToTray);
  SetChecked("cbUseHotKey", options.UseHotKey);
  // Exactly one radio button ends up checked, which Read relies on: checkedId is then kTreeIndex
  // or kListIndex, never -1.
  FListOrTree->button(general.ShowTreeAtStart ? kTreeIndex : kListIndex)->setChecked(true);

  SetChecked("cbSaveConfirm", general.NoteSaveConfirm);
  SetChecked("cbBuryConfirm", general.NoteBuryConfirm);
  SetChecked("cbMinimalDialogs", options.MinimalDialogs);
  SetChecked("cbLookReminders", general.LookReminders);
  SetChecked("cbLookRecycling", general.LookAutoRecycling);
  SetChecked("cbRecycleNoConfirm", general.RecycleNoConfirm);
  SetChecked("cbBackupAtOpen", options.BackupAtOpen);
  SetChecked("cbStoreAllBackup", options.StoreAllBackup);
  FExportPath->setText(FromFilePath(general.ExportPath));
  SetChecked("cbWriteThrough", options.ESFWriteThrough);

  // setChecked does not signal when the state stays; set the dependants here.
  FChooseFontButton->setEnabled(options.UserFont);
  findChild<QCheckBox*>(QStringLiteral("cbStoreAllBackup"))->setEnabled(options.BackupAtOpen);
  ShowUserFont();
}

// General record first, then the interface record; each message comes right
// after the value it concerns is taken.
void TMainSetForm::Read(TSettingsRec& general, TInterfaceSettings& options) {
  // Every field that Fill set is written back; the font choice stays in FUserFont for the caller
  // to fetch with UserFont.
  general.LookReminders = Checked("cbLookReminders");
  general.LookAutoRecycling = Checked("cbLookRecycling");
  general.RecycleNoConfirm = Checked("cbRecycleNoConfirm");
  general.NoteSaveConfirm = Checked("cbSaveConfirm");
  general.NoteBuryConfirm = Checked("cbBuryConfirm");
  general.ShowTreeAtStart = FListOrTree->checkedId() == kTreeIndex;
  general.ExportPath = ToFilePath(FExportPath->text());
  general.GUI_ReducedMode = !Checked("cbGUIReduced");

  options.ShowSplashWeekly = Checked("cbSplashWeekly");
  options.SubjectField = Checked("cbSubjectField");
  options.HorScrollBar = Checked("cbHorScrollBar");
  options.MinimizeToTray = Checked("cbMinToTray");
  // The incoming value is the one Fill showed, so the message appears only when the user changed
  // the box. For example, a value of false before with the box now checked gives the message; an
  // unchanged box gives none.
  const bool hot_key_was = options.UseHotKey;
  options.UseHotKey = Checked("cbUseHotKey");
  if (options.UseHotKey != hot_key_was) Show(FDialogs, kHotKeyLater, TMsgIcon::Information);
  options.ApplyGreyPlusMinus = Checked("cbApplyPlusMinus");
  options.UserFont = Checked("cbUserFont");
  options.BackupAtOpen = Checked("cbBackupAtOpen");
  // This is tested on every OK, not only when either option changes, so the warning repeats for as
  // long as the combination stays.
  if (options.MinimizeToTray && !options.BackupAtOpen)
    Show(FDialogs, kTrayWithoutBackup, TMsgIcon::Warning);
  options.StoreAllBackup = Checked("cbStoreAllBackup");
  options.MinimalDialogs = Checked("cbMinimalDialogs");
  // Same before-and-after test as for the hot key.
  const bool write_through_was = options.ESFWriteThrough;
  options.ESFWriteThrough = Checked("cbWriteThrough");
  if (options.ESFWriteThrough != write_through_was)
    Show(FDialogs, kWriteThroughLater, TMsgIcon::Information);
}

bool TMainSetForm::Execute(TSettingsRec& general, TInterfaceSettings& options) {
  // The controls are refilled on every call, so a previously cancelled edit leaves no trace; the
  // dialog opens on the first tab.
  Fill(general, options);
  FPages->setCurrentIndex(0);
  // Snapshot of the note font: ChooseFont may change FUserFont while the dialog is open, and
  // Cancel puts the old font back and redraws the sample.
  const TUserFont font_before = FUserFont;
  if (exec() != QDialog::Accepted) {
    FUserFont = font_before;
    ShowUserFont();
    return false;
  }
  // On OK the records are read back, with their messages; FUserFont keeps any font picked.
  Read(general, options);
  return true;
}

void TMainSetForm::SetUserFont(const TUserFont& font) {
  // A font that IsUsable rejects is ignored, leaving the current one in place.
  if (!IsUsable(font)) return;
  FUserFont = font;
  ShowUserFont();
}

TUserFont TMainSetForm::UserFont() const { return FUserFont; }

void TMainSetForm::ChooseFont() {
  // The picker starts from the current note font, built over the dialog's font. Color and Charset
  // are carried over from the old note font and are not taken from the picked QFont.
  QFont chosen = ToQFont(FUserFont, font());
  if (!choose_font(chosen)) return;
  FUserFont = FromQFont(chosen, FUserFont.Color, FUserFont.Charset);
  ShowUserFont();
}

void TMainSetForm::ShowUserFont() {
  // Name and size go to the labels, and the sample shows the whole font as a QFont built over the
  // dialog's font.
  FFontName->setText(FUserFont.Name);
  FFontSize->setText(QString::number(FUserFont.Size));
  FFontSample->setFont(ToQFont(FUserFont, font()));
}

}  // namespace pelinor
