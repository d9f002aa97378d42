// The action list: every command with its shortcut, its menu caption, when
// it is enabled, and what it runs; the menus built over it; UpdateActions;
// the keys of the editor fields.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <exception>

#include "logic/damage_tally.h"
#include "ui/list_frame.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/tree_frame.h"
#include "ui/ui_texts.h"
#include "ui/update_config.h"
#include "ui/window_dialogs.h"

namespace pelinor {
namespace {

// When an action is enabled, per view mode: E = the focus is in an editor
// field, H = the logic has a current note.
enum class TRule { Always, Yes, No, E, NotE, NotEOrH, EAndH, InPocketIfE };

// One row per action: its object name, menu caption, shortcut in QKeySequence text (empty for
// none), and the enabling rule in the store view and in the other views.
struct TActionRow {
  const char* name;
  const char* caption;
  const char* shortcut;
  TRule store;  // view mode 0
  TRule other;  // view modes 1 and 2
};

// Captions are the menu items' where the action has one.
constexpr TActionRow kActions[] = {
    {"ActionNewNote", "Новая", "Ins", TRule::Yes, TRule::No},
    {"ActionNextNote", "Следующая заметка", "", TRule::E, TRule::E},
    {"ActionPrevNote", "Предыдущая заметка", "", TRule::E, TRule::E},
    {"ActionBuryResurrect", "Удалить / восстановить", "Ctrl+Del", TRule::NotEOrH, TRule::No},
    {"ActionSaveNote", "Сохранить", "Ctrl+S", TRule::Always, TRule::Always},
    {"ActionNewProgeny", "Написать продолжение", "", TRule::E, TRule::No},
    // The two views of the store are also the way out of the reminder and
    // the deletion-queue views, so they stay enabled there.
    {"ActionActivateList", "В виде списка", "Ctrl+L", TRule::Yes, TRule::Yes},
    {"ActionActivateTree", "В виде дерева", "Ctrl+T", TRule::Yes, TRule::Yes},
    {"ActionChangeAttachments", "Список приложений ...", "", TRule::E, TRule::E},
    {"ActionAddToPocket", "Взять объект в карман", "Ctrl+A", TRule::NotEOrH, TRule::E},
    {"ActionRemoveFromPocket", "Исключить объект из кармана", "", TRule::InPocketIfE, TRule::No},
    {"ActionClearPocket", "Очистить карман", "", TRule::Always, TRule::Always},
    {"ActionAddNoteToPocket", "Взять в карман", "", TRule::EAndH, TRule::E},
    {"ActionLookPocket", "Просмотреть", "Ctrl+P", TRule::Yes, TRule::No},
    {"ActionInsertFromPocket", "Вставить содержимое в текущую папку", "", TRule::NotE, TRule::No},
    {"ActionRenameFolder", "Переименовать ...", "F6", TRule::NotE, TRule::No},
    {"ActionCreateFolder", "Новая ...", "F7", TRule::NotE, TRule::No},
    {"ActionBuryResurrectFolder", "Удалить / восстановить", "", TRule::NotE, TRule::No},
    {"ActionBuryResurrectNote", "Удалить / восстановить", "", TRule::EAndH, TRule::E},
    {"ActionLookReminders", "Просмотреть напоминания", "", TRule::Yes, TRule::No},
    {"ActionLookRecycle", "Просмотреть очередь удаления", "", TRule::Yes, TRule::No},
    {"ActionChangeProperties", "Параметры подробнее ...", "F3", TRule::Yes, TRule::E},
    {"ActionChooseAncestor", "Предыстория заметки ...", "F8", TRule::EAndH, TRule::No},
    {"ActionChooseProgeny", "Продолжения заметки ...", "F9", TRule::EAndH, TRule::No},
    {"ActionExit", "Выход", "", TRule::Always, TRule::Always},
    {"ActionRefreshTreeView", "Обновить дерево заметок", "", TRule::Yes, TRule::No},
    {"ActionChangeDB", "Сменить базу данных...", "", TRule::Always, TRule::Always},
    {"ActionChooseSelection", "Поиск / выборка ...", "Shift+F7", TRule::Yes, TRule::No},
    {"ActionPrintMaster", "Печать ...", "Ctrl+Alt+P", TRule::Yes, TRule::No},
    {"ActionExportMaster", "Экспорт в \"TXT\"...", "", TRule::Yes, TRule::No},
    {"ActionExportBase", "Заметки - на вынос !", "", TRule::Yes, TRule::No},
    {"ActionImportBase", "Синхронизировать с другой базой", "", TRule::Yes, TRule::No},
    {"ActionSqueezeBase", "Чистить базу данных (хранилище)", "", TRule::Yes, TRule::No},
    {"ActionUpdateByInet", "Обновить программу по Internet", "", TRule::Always, TRule::Always},
    {"ActionWhatIsAPocket", "Что такое карман ?", "", TRule::Always, TRule::Always},
    {"ActionMainSettings", "Общие ...", "", TRule::Always, TRule::Always},
    {"ActionSortSettings", "Вид и сортировка ...", "", TRule::Always, TRule::Always},
    {"ActionDefaultsSettings", "Настройки по умолчанию", "", TRule::Always, TRule::Always},
    {"ActionHlpGeneral", "Работа с программой", "F1", TRule::Always, TRule::Always},
    {"ActionHlpRecomandations", "Наши рекомендации", "", TRule::Always, TRule::Always},
    {"ActionHlpHistory", "История усовершенствований", "", TRule::Always, TRule::Always},
    {"ActionHlpAbout", "О программе", "", TRule::Always, TRule::Always},
    {"ActionHlpAboutTarvik", "О группе Tarvik", "", TRule::Always, TRule::Always},
    {"ActionHlpOurSite", "", "", TRule::Always, TRule::Always},
    {"ActionCallCalendar", "Смотреть календарь", "", TRule::Always, TRule::Always},
    {"ActionReachPocketOrigin", "Перейти к оригиналу объекта", "", TRule::Always, TRule::Always},
    {"ActionCreateDB", "Создать базу данных...", "", TRule::Always, TRule::Always},
    {"ActionSetPassword", "Установить на базу пароль...", "", TRule::Always, TRule::Always},
    {"ActionRemovePassword", "Снять с базы пароль", "", TRule::Always, TRule::Always},
};

// A menu entry: an action of the list, a plain item (the property
// submenus), a submenu or a separator. Names of separators and plain items
// are object names, so ApplySettings can find them.
struct TMenuEntry {
  // Action and Separator entries use only the name; an Item gets its caption and becomes
  // checkable; a Submenu opens a submenu of the top menu, and a Submenu with an empty name sends
  // the following entries back to the top menu.
  enum Kind { Action, Item, Submenu, Separator } kind;
  const char* name;
  // Action entries need no caption, since the action keeps the one from kActions.
  const char* caption = "";
};

using E = TMenuEntry;

}  // namespace

// All actions must exist before the buttons are bound and the triggers connected, since both look
// them up by name; BuildMenus depends on FActions in the same way.
void TvnForm::CreateActions() {
  for (const TActionRow& row : kActions) {
    auto* action = new QAction(QString::fromUtf8(row.caption), this);
    action->setObjectName(QLatin1String(row.name));
    // An empty shortcut string leaves the action without a shortcut.
    if (*row.shortcut != '\0') action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
    // Every action works from anywhere in the window, as the menus do.
    action->setShortcutContext(Qt::WindowShortcut);
    // Added to the window so that its shortcut works even for an action placed in no menu.
    addAction(action);
    // The key is the object name, which is what the lookups by QLatin1String elsewhere use.
    FActions[action->objectName()] = action;
  }
  // The table leaves this caption empty; it is the web site address, set at run time.
  FActions["ActionHlpOurSite"]->setText(QString::fromStdString(WebSite()));
  // Checkable so that UpdateActions can mark which of the two frames is shown.
  FActions["ActionActivateList"]->setCheckable(true);
  FActions["ActionActivateTree"]->setCheckable(true);
  // Each name in kToolButtons must already be in FToolButtons before this runs.
  for (const TToolButtonText& b : kToolButtons) BindButton(FToolButtons[b.name], b.action);
  BindButton(NoteAttachsPanel->findChild<QToolButton*>("AttachsChangeBtn"),
             "ActionChangeAttachments");
  BindButton(NotePropertiesPanel->findChild<QToolButton*>("PropertiesChangeBtn"),
             "ActionChangeProperties");
  // The list and tree frames share the pocket and folder actions, so their buttons are enabled and
  // disabled together.
  BindButton(FListFrame->ToPocketBtn, "ActionAddToPocket");
  BindButton(FListFrame->FromPocketBtn, "ActionInsertFromPocket");
  BindButton(FListFrame->ClearPocketBtn, "ActionClearPocket");
  BindButton(FListFrame->NewFolderBtn, "ActionCreateFolder");
  BindButton(FListFrame->RenameFolderBtn, "ActionRenameFolder");
  BindButton(FTreeFrame->ToPocketBtn, "ActionAddToPocket");
  BindButton(FTreeFrame->FromPocketBtn, "ActionInsertFromPocket");
  BindButton(FTreeFrame->ClearPocketBtn, "ActionClearPocket");
  BindButton(FTreeFrame->NewFolderBtn, "ActionCreateFolder");
  BindButton(FTreeFrame->RenameFolderBtn, "ActionRenameFolder");
  FToolButtons["BtnActivateList"]->setCheckable(true);
  FToolButtons["BtnActivateTree"]->setCheckable(true);

  // Every command runs through RunCommand; the command is moved into the slot, which keeps it for
  // the window's lifetime.
  const auto on = [this](const char* name, std::function<void()> command) {
    connect(FActions[name], &QAction::triggered, this,
            [this, command = std::move(command)] { RunCommand(command); });
  };
  on("ActionNewNote", [this] { NewNote(false); });
  on("ActionNewProgeny", [this] { NewNote(true); });
  on("ActionNextNote", [this] { NextNote(); });
  on("ActionPrevNote", [this] { PrevNote(); });
  on("ActionSaveNote", [this] { SaveNote(false); });
  on("ActionBuryResurrect", [this] { BuryResurrectCommand(); });
  on("ActionBuryResurrectFolder", [this] { BuryResurrectFolderCommand(); });
  on("ActionBuryResurrectNote", [this] { BuryResurrectNoteCommand(); });
  // The frame shown takes the focus, so its keys work at once.
  on("ActionActivateList", [this] {
    // Coming from the reminder or recycle view, the note is saved and the store shown first
    // (ShowStore goes to the root folder), then the chosen frame replaces the starting one.
    if (FViewMode != kStoreView) {
      if (!SaveNote(true)) return;
      ShowStore();
    }
    SetActiveFrame(FListFrame);
    FListFrame->List()->setFocus(Qt::ShortcutFocusReason);
  });
  on("ActionActivateTree", [this] {
    if (FViewMode != kStoreView) {
      if (!SaveNote(true)) return;
      ShowStore();
    }
    SetActiveFrame(FTreeFrame);
    FTreeFrame->Tree()->setFocus(Qt::ShortcutFocusReason);
  });
  // Scans again even when a scan exists, then shows the tree and refreshes the editor from the
  // logic.
  on("ActionRefreshTreeView", [this] {
    if (!SaveNote(true)) return;
    ScanTree();
    SetActiveFrame(FTreeFrame);
    RefreshNoteEditor();
  });
  on("ActionChangeAttachments", [this] { ChangeAttachments(); });
  on("ActionLookReminders", [this] { LookReminders(); });
  on("ActionAddToPocket", [this] { AddToPocketCommand(); });
  on("ActionChooseSelection", [this] { ChooseSelection(); });
  on("ActionAddNoteToPocket", [this] { AddNoteToPocketCommand(); });
  on("ActionRemoveFromPocket", [this] { RemoveFromPocketCommand(); });
  on("ActionClearPocket", [this] { ClearPocket(); });
  on("ActionReachPocketOrigin", [this] { ReachPocketOrigin(); });
  on("ActionLookPocket", [this] { LookPocket(); });
  on("ActionInsertFromPocket", [this] { InsertFromPocketCommand(); });
  on("ActionLookRecycle", [this] { LookRecycle(); });
  on("ActionRenameFolder", [this] { RenameFolder(); });
  on("ActionCreateFolder", [this] { CreateFolder(); });
  on("ActionChangeProperties", [this] { ChangeProperties(); });
  on("ActionChooseAncestor", [this] { ChooseRelated(true); });
  on("ActionChooseProgeny", [this] { ChooseRelated(false); });
  on("ActionExit", [this] { close(); });
  on("ActionUpdateByInet", [this] { UpdateByInet(); });
  on("ActionPrintMaster", [this] { PrintOrExport(true); });
  on("ActionExportMaster", [this] { PrintOrExport(false); });
  // Export runs only with an open base and after the note has been saved.
  on("ActionExportBase", [this] {
    if (FLogix && SaveNote(true)) FLogix->ExportBase(FDataPath, FUserName, FTransfer);
  });
  on("ActionMainSettings", [this] { MainSettings(); });
  on("ActionChangeDB", [this] { ChangeDatabase(); });
  on("ActionCreateDB", [this] { CreateDatabase(); });
  on("ActionSqueezeBase", [this] { SqueezeBase(); });
  on("ActionImportBase", [this] { ImportBase(); });
  on("ActionSetPassword", [this] { SetPassword(); });
  on("ActionRemovePassword", [this] { RemovePassword(); });
  on("ActionSortSettings", [this] { SortSettings(); });
  // Shows only the kNotImplemented message.
  on("ActionDefaultsSettings",
     [this] { Show(FDialogs, ui_msg::kNotImplemented, TMsgIcon::Information); });
  on("ActionCallCalendar", [this] { CallCalendar(); });
  // File names handed to OpenHelp; the last entry passes the web site address instead of a file.
  on("ActionWhatIsAPocket", [this] { OpenHelp(QStringLiteral("What Is A Pocket.html")); });
  on("ActionHlpGeneral", [this] { OpenHelp(QStringLiteral("General Help.html")); });
  on("ActionHlpRecomandations", [this] { OpenHelp(QStringLiteral("Recommendations.html")); });
  on("ActionHlpHistory", [this] { OpenHelp(QStringLiteral("Update history.html")); });
  on("ActionHlpAbout", [this] { OpenHelp(QStringLiteral("About Pelinor!.html")); });
  on("ActionHlpAboutTarvik", [this] { OpenHelp(QStringLiteral("About Tarvik.html")); });
  on("ActionHlpOurSite",
     [this] { OpenHelp(QString::fromStdString(WebSite())); });
}

// The button runs the action and follows its enabled and checked state,
// keeping its own hint (a default action would take the action's).
void TvnForm::BindButton(QAbstractButton* button, const char* name) {
  // at throws std::out_of_range for a name that is not in FActions.
  QAction* action = FActions.at(QLatin1String(name));
  connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
  const auto follow = [button, action] {
    button->setEnabled(action->isEnabled());
    if (button->isCheckable()) button->setChecked(action->isChecked());
  };
  // changed is emitted when the action's enabled or checked state changes, so the button follows
  // each UpdateActions.
  connect(action, &QAction::changed, button, follow);
  // Copies the present state once, before any change arrives.
  follow();
}

void TvnForm::BuildMenus() {
  // Each pair is a menu title and its entries in order; a static local is built once, on the first
  // call.
  static const std::pair<const char*, std::vector<TMenuEntry>> kMenus[] = {
      {"Действия",
       {{E::Action, "ActionRemovePassword"}, {E::Action, "ActionSetPassword"},
        {E::Separator, "SepPassword"}, {E::Action, "ActionCreateDB"},
        {E::Action, "ActionChangeDB"}, {E::Separator, "SepChangeDB"},
        {E::Action, "ActionLookReminders"}, {E::Action, "ActionLookRecycle"},
        {E::Separator, "SepViews"}, {E::Action, "ActionRefreshTreeView"},
        {E::Action, "ActionChooseSelection"}, {E::Action, "ActionPrintMaster"},
        {E::Action, "ActionExportMaster"}, {E::Separator, "SepOutput"},
        {E::Action, "ActionExportBase"}, {E::Action, "ActionImportBase"},
        {E::Action, "ActionSqueezeBase"}, {E::Separator, "SepBase"},
        {E::Action, "ActionUpdateByInet"}, {E::Action, "ActionExit"}}},
      {"Заметка",
       {{E::Action, "ActionNewNote"}, {E::Action, "ActionNewProgeny"},
        {E::Action, "ActionSaveNote"}, {E::Separator, "SepNoteSave"},
        {E::Submenu, "CategoryMenu", "Категория заметки"},
        {E::Item, "N32", "Мало значимая"}, {E::Item, "N33", "Обычная"},
        {E::Item, "N34", "Важная"}, {E::Item, "N35", "Незабываемая"},
        {E::Submenu, "ReminderMenu", "Напомнить о заметке"},
        {E::Item, "N8", "Завтра"}, {E::Item, "N23", "Через неделю"},
        {E::Item, "N24", "Через месяц"}, {E::Item, "N57", "Время точно ..."},
        {E::Item, "N25", "Никогда"},
        {E::Submenu, "ExpiryMenu", "Срок годности"},
        {E::Item, "N27", "Истечет завтра"}, {E::Item, "N28", "Истечет через неделю"},
        {E::Item, "N29", "Истечет через месяц"}, {E::Item, "N67", "Время точно ..."},
        {E::Item, "N30", "Годность не ограничена"},
        {E::Submenu, "", ""},  // back to the note menu
        {E::Action, "ActionChangeProperties"}, {E::Separator, "SepNoteProperties"},
        {E::Action, "ActionChooseAncestor"}, {E::Action, "ActionChooseProgeny"},
        {E::Action, "ActionChangeAttachments"}, {E::Separator, "SepNotePocket"},
        {E::Action, "ActionAddNoteToPocket"}, {E::Action, "ActionBuryResurrectNote"}}},
      {"Папка",
       {{E::Action, "ActionCreateFolder"}, {E::Action, "ActionRenameFolder"},
        {E::Action, "ActionBuryResurrectFolder"}}},
      {"Карман",
       {{E::Action, "ActionLookPocket"}, {E::Action, "ActionClearPocket"},
        {E::Action, "ActionReachPocketOrigin"}, {E::Action, "ActionRemoveFromPocket"},
        {E::Action, "ActionAddToPocket"}, {E::Separator, "SepPocketInsert"},
        {E::Action, "ActionInsertFromPocket"}, {E::Separator, "SepPocketHelp"},
        {E::Action, "ActionWhatIsAPocket"}}},
      {"Настройки",
       {{E::Action, "ActionActivateList"}, {E::Action, "ActionActivateTree"},
        {E::Separator, "SepSettings"}, {E::Action, "ActionMainSettings"},
        {E::Action, "ActionSortSettings"}}},
      {"Помощь",
       {{E::Action, "ActionHlpGeneral"}, {E::Action, "ActionHlpRecomandations"},
        {E::Action, "ActionHlpHistory"}, {E::Action, "ActionHlpAbout"},
        {E::Action, "ActionHlpAboutTarvik"}, {E::Action, "ActionHlpOurSite"}}},
  };
  // Object names, taken by index in the same order as kMenus; ApplySettings finds PocketMenu by
  // its name.
  static const char* const kMenuNames[] = {"ActionsMenu", "NoteMenu", "FolderMenu",
                                           "PocketMenu", "SettingsMenu", "HelpMenu"};
  int index = 0;
  for (const auto& [title, entries] : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
    menu->setObjectName(QLatin1String(kMenuNames[index++]));
    FMenus[menu->objectName()] = menu;
    // Where entries are added: a Submenu entry moves it into the new submenu, and one with an
    // empty name moves it back.
    QMenu* target = menu;
    for (const TMenuEntry& entry : entries) {
      switch (entry.kind) {
        case E::Action:
          target->addAction(FActions.at(QLatin1String(entry.name)));
          break;
        case E::Separator:
          target->addSeparator()->setObjectName(QLatin1String(entry.name));
          // addSeparator returns the separator, which is also the menu's last action; it is stored
          // so ApplySettings can hide it.
          FMenuItems[QLatin1String(entry.name)] = target->actions().last();
          break;
        case E::Submenu:
          if (*entry.name == '\0') {
            target = menu;
            break;
          }
          // Submenus are added to the top menu, not to target, so they never nest.
          target = menu->addMenu(QString::fromUtf8(entry.caption));
          target->setObjectName(QLatin1String(entry.name));
          FMenus[target->objectName()] = target;
          break;
        case E::Item: {
          QAction* item = target->addAction(QString::fromUtf8(entry.caption));
          item->setObjectName(QLatin1String(entry.name));
          // Checkable so that UpdatePropertyChecks can mark the current category, reminder and
          // expiry.
          item->setCheckable(true);
          FMenuItems[item->objectName()] = item;
          break;
        }
      }
    }
  }
  // Plain items are not in FActions; they are connected here by their object names, after all of
  // them exist.
  const auto item = [this](const char* name, std::function<void()> command) {
    connect(FMenuItems.at(QLatin1String(name)), &QAction::triggered, this,
            [this, command = std::move(command)] { RunCommand(command); });
  };
  item("N32", [this] { SetCategory(1); });
  item("N33", [this] { SetCategory(2); });
  item("N34", [this] { SetCategory(3); });
  item("N35", [this] { SetCategory(4); });
  // The argument is the number of days, -1 for the exact-time item and 0 for never; the expiry
  // items below use the same numbers.
  item("N8", [this] { SetReminderCommand(1); });
  item("N23", [this] { SetReminderCommand(7); });
  item("N24", [this] { SetReminderCommand(30); });
  item("N57", [this] { SetReminderCommand(-1); });
  item("N25", [this] { SetReminderCommand(0); });
  item("N27", [this] { SetExpiryCommand(1); });
  item("N28", [this] { SetExpiryCommand(7); });
  item("N29", [this] { SetExpiryCommand(30); });
  item("N67", [this] { SetExpiryCommand(-1); });
  item("N30", [this] { SetExpiryCommand(0); });
}

// Actions are looked up first, then plain menu items; nullptr when the name is in neither.
QAction* TvnForm::Action(const QString& name) const {
  const auto found = FActions.find(name);
  if (found != FActions.end()) return found->second;
  const auto item = FMenuItems.find(name);
  return item != FMenuItems.end() ? item->second : nullptr;
}

void TvnForm::UpdateActions() {
  // Both conditions are recomputed from the present focus and the current note on every call.
  const bool e = FocusInEditor();
  const bool h = FLogix != nullptr && !IsNoZIP(FLogix->NoteZIP());
  // True when the place shown is the pocket.
  const bool in_pocket = FLogix != nullptr && SameZIP(FLogix->PlaceZIP(), PocketZIP);
  const auto holds = [&](TRule rule) {
    switch (rule) {
      case TRule::Always:
      case TRule::Yes: return true;
      case TRule::No: return false;
      case TRule::E: return e;
      case TRule::NotE: return !e;
      case TRule::NotEOrH: return !e || h;
      case TRule::EAndH: return e && h;
      case TRule::InPocketIfE: return !e || in_pocket;
    }
    // Reached only by a value outside the listed rules.
    return true;
  };
  for (const TActionRow& row : kActions) {
    // Store rules apply in the store view, the other rules in both the reminder and the recycle
    // views.
    FActions.at(QLatin1String(row.name))
        ->setEnabled(holds(FViewMode == kStoreView ? row.store : row.other));
  }
  // The three property submenus follow ChangeProperties, so this is read after the loop has set
  // it.
  const bool properties = FActions.at("ActionChangeProperties")->isEnabled();
  for (const char* submenu : {"CategoryMenu", "ReminderMenu", "ExpiryMenu"}) {
    FMenus.at(QLatin1String(submenu))->menuAction()->setEnabled(properties);
  }
  // Marks the frame shown, which tool buttons bound to these actions also show through BindButton.
  FActions.at("ActionActivateList")->setChecked(FActiveFrame == FListFrame);
  FActions.at("ActionActivateTree")->setChecked(FActiveFrame == FTreeFrame);
  UpdatePropertyChecks();
}

bool TvnForm::eventFilter(QObject* watched, QEvent* event) {
  // The topic combo box's line edit is watched as well, since key presses go to it rather than to
  // the box.
  const bool editor_field = watched == NoteNameEdit || watched == NoteTopicEdit ||
                            watched == NoteTopicEdit->lineEdit() || watched == NoteSubjEdit ||
                            watched == NoteMemo;
  // A key handled by EditorHandlesKey is consumed; any other goes on to the usual filtering.
  if (event->type() == QEvent::KeyPress && editor_field) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (EditorHandlesKey(watched, key->key(), key->modifiers())) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Numeric-pad plus and minus page through the notes; Enter in a one-line
// field saves the note; Ctrl+Tab and Ctrl+Shift+Tab move on from any
// field, also out of the note text, where Tab is a character. The key never
// reaches the field.
bool TvnForm::EditorHandlesKey(QObject* field, int key, Qt::KeyboardModifiers modifiers) {
  // Qt sends Shift+Tab as Key_Backtab, so Ctrl+Tab goes forward and both Ctrl+Shift+Tab forms go
  // back.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && modifiers.testFlag(Qt::ControlModifier)) {
    focusNextPrevChild(key == Qt::Key_Tab && !modifiers.testFlag(Qt::ShiftModifier));
    return true;
  }
  // The base's option is used while a base is open, the program settings otherwise.
  const bool options_page = FLogix ? FLogix->Options().ApplyGreyPlusMinus
                                   : FProgramSettings.Options.ApplyGreyPlusMinus;
  // KeypadModifier tells the pad's plus and minus from the main keyboard's, which still type into
  // the field.
  if (modifiers.testFlag(Qt::KeypadModifier) && options_page &&
      (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
    // Runs through Guarded, so an error while paging is shown, not thrown out of the event filter.
    Guarded([this, key] { key == Qt::Key_Plus ? NextNote() : PrevNote(); });
    return true;
  }
  // In the note text Enter is left to the field, where it starts a new line.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field != NoteMemo) {
    Guarded([this] { SaveNote(false); });
    return true;
  }
  return false;
}

// Damage the command meets in the base is told once, after it.
bool TvnForm::Guarded(const std::function<void()>& command) {
  // The tally exists for the whole command and is finished after it, whether or not it threw.
  TDamageTally damage(FDialogs);
  bool done = false;
  // An exception ends the command with a message and a false result; it is not passed on.
  try {
    command();
    done = true;
  } catch (const std::exception& e) {
    FDialogs.MessageBox(Cp(ui_msg::kUnexpectedError.title), e.what(), TMsgIcon::Error,
                        TMsgButtons::Ok);
  } catch (...) {
    FDialogs.MessageBox(Cp(ui_msg::kUnexpectedError.title), Cp("Неизвестная ошибка."),
                        TMsgIcon::Error, TMsgButtons::Ok);
  }
  // Runs after the catch blocks, so damage met before an exception is still reported.
  damage.Finish(FDataPath);
  return done;
}

}  // namespace pelinor
