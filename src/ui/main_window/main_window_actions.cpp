// The command table: every command with its shortcut, its menu caption,
// when it is enabled and shown, and what it runs; the menus built over it;
// UpdateActions; the keys of the editor fields.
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
#include "ui/main_window/commands.h"
#include "ui/views/list_frame.h"
#include "ui/main_window/main_window.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/tool_buttons.h"
#include "ui/views/tree_frame.h"
#include "ui/common/ui_texts.h"
#include "ui/update/update_config.h"
#include "ui/dialogs/window_dialogs.h"

namespace pelinor {
namespace {

// A menu entry: a command of the table, a submenu or a separator. Names of
// separators are object names, so ApplySettings can find them.
struct TMenuEntry {
  // Entries are read in order by BuildMenus: a Submenu entry with a name sends the following
  // Action and Separator entries into a new submenu, and a Submenu entry with an empty name sends
  // them back to the top menu.
  enum Kind { Action, Submenu, Separator } kind;
  // For Action entries this is a command id and must match a row of FCommands, because BuildMenus
  // looks it up with FActions.at; for Separator and Submenu entries it becomes the object name.
  const char* name;
  // Read only for a Submenu with a non-empty name, as that submenu's title.
  const char* caption = "";
};

using E = TMenuEntry;

}  // namespace

// The command table: one row per command with its id, caption, shortcut,
// enabled rules, visibility in the reduced interface and handler. The
// captions are the menu items'.
void TvnForm::CreateActions() {
  using R = TRule;
  // Each row has two rule columns. UpdateActions reads the first while the store view is shown and
  // the second in every other view. For example, kNewNote has Yes and No, so Ins works in the
  // store but is disabled in the reminder and deletion-queue views.
  FCommands = {
      {cmd::kNewNote, "Новая", "Ins", R::Yes, R::No, kAlways, false, [this] { NewNote(false); }},
      {cmd::kNextNote, "Следующая заметка", "", R::E, R::E, kAlways, false, [this] { NextNote(); }},
      {cmd::kPrevNote, "Предыдущая заметка", "", R::E, R::E, kAlways, false,
       [this] { PrevNote(); }},
      {cmd::kBuryResurrect, "Удалить / восстановить", "Ctrl+Del", R::NotEOrH, R::No, kAlways, false,
       [this] { BuryResurrectCommand(); }},
      {cmd::kSaveNote, "Сохранить", "Ctrl+S", R::Always, R::Always, kAlways, false,
       [this] { SaveNote(false); }},
      {cmd::kNewProgeny, "Написать продолжение", "", R::E, R::No, kAlways, false,
       [this] { NewNote(true); }},
      // The two views of the store are also the way out of the reminder and
      // the deletion-queue views, so they stay enabled there; the frame
      // shown takes the focus, so its keys work at once.
      {cmd::kActivateList, "В виде списка", "Ctrl+L", R::Yes, R::Yes, kAlways, true,
       [this] {
         // If the note cannot be saved, the view stays as it is and the frame is not switched.
         if (FViewMode != kStoreView) {
           if (!SaveNote(true)) return;
           ShowStore();
         }
         // In the store view this only switches frames; no save is attempted.
         SetActiveFrame(FListFrame);
         FListFrame->List()->setFocus(Qt::ShortcutFocusReason);
       }},
      {cmd::kActivateTree, "В виде дерева", "Ctrl+T", R::Yes, R::Yes, kAlways, true,
       [this] {
         if (FViewMode != kStoreView) {
           if (!SaveNote(true)) return;
           ShowStore();
         }
         SetActiveFrame(FTreeFrame);
         FTreeFrame->Tree()->setFocus(Qt::ShortcutFocusReason);
       }},
      {cmd::kChangeAttachments, "Список приложений ...", "", R::E, R::E, kFullOnly, false,
       [this] { ChangeAttachments(); }},
      {cmd::kAddToPocket, "Взять объект в карман", "Ctrl+A", R::NotEOrH, R::E, kAlways, false,
       [this] { AddToPocketCommand(); }},
      {cmd::kRemoveFromPocket, "Исключить объект из кармана", "", R::InPocketIfE, R::No, kAlways,
       false, [this] { RemoveFromPocketCommand(); }},
      {cmd::kClearPocket, "Очистить карман", "", R::Always, R::Always, kAlways, false,
       [this] { ClearPocket(); }},
      {cmd::kAddNoteToPocket, "Взять в карман", "", R::EAndH, R::E, kFullOnly, false,
       [this] { AddNoteToPocketCommand(); }},
      {cmd::kLookPocket, "Просмотреть", "Ctrl+P", R::Yes, R::No, kAlways, false,
       [this] { LookPocket(); }},
      {cmd::kInsertFromPocket, "Вставить содержимое в текущую папку", "", R::NotE, R::No, kAlways,
       false, [this] { InsertFromPocketCommand(); }},
      {cmd::kRenameFolder, "Переименовать ...", "F6", R::NotE, R::No, kAlways, false,
       [this] { RenameFolder(); }},
      {cmd::kCreateFolder, "Новая ...", "F7", R::NotE, R::No, kAlways, false,
       [this] { CreateFolder(); }},
      {cmd::kBuryResurrectFolder, "Удалить / восстановить", "", R::NotE, R::No, kAlways, false,
       [this] { BuryResurrectFolderCommand(); }},
      {cmd::kBuryResurrectNote, "Удалить / восстановить", "", R::EAndH, R::E, kAlways, false,
       [this] { BuryResurrectNoteCommand(); }},
      {cmd::kLookReminders, "Просмотреть напоминания", "", R::Yes, R::No, kAlways, false,
       [this] { LookReminders(); }},
      {cmd::kLookRecycle, "Просмотреть очередь удаления", "", R::Yes, R::No, kAlways, false,
       [this] { LookRecycle(); }},
      {cmd::kChangeProperties, "Параметры подробнее ...", "F3", R::Yes, R::E, kAlways, false,
       [this] { ChangeProperties(); }},
      {cmd::kChooseAncestor, "Предыстория заметки ...", "F8", R::EAndH, R::No, kFullOnly, false,
       [this] { ChooseRelated(true); }},
      {cmd::kChooseProgeny, "Продолжения заметки ...", "F9", R::EAndH, R::No, kFullOnly, false,
       [this] { ChooseRelated(false); }},
      {cmd::kExit, "Выход", "", R::Always, R::Always, kAlways, false, [this] { close(); }},
      {cmd::kRefreshTreeView, "Обновить дерево заметок", "", R::Yes, R::No, kFullOnly, false,
       [this] {
         // The tree is rescanned only after the note is saved, so an unsaved edit is never dropped
         // by the refresh.
         if (!SaveNote(true)) return;
         ScanTree();
         SetActiveFrame(FTreeFrame);
         RefreshNoteEditor();
       }},
      {cmd::kChangeDB, "Сменить базу данных...", "", R::Always, R::Always, kFullOnly, false,
       [this] { ChangeDatabase(); }},
      {cmd::kChooseSelection, "Поиск / выборка ...", "Shift+F7", R::Yes, R::No, kAlways, false,
       [this] { ChooseSelection(); }},
      {cmd::kPrintMaster, "Печать ...", "Ctrl+Alt+P", R::Yes, R::No, kAlways, false,
       [this] { PrintOrExport(true); }},
      {cmd::kExportMaster, "Экспорт в \"TXT\"...", "", R::Yes, R::No, kAlways, false,
       [this] { PrintOrExport(false); }},
      {cmd::kExportBase, "Заметки - на вынос !", "", R::Yes, R::No, kFullOnly, false,
       [this] {
         // Needs an open base and a successful save. If either fails, the command does nothing
         // further.
         if (FLogix && SaveNote(true)) FLogix->ExportBase(FDataPath, FUserName, FTransfer);
       }},
      {cmd::kImportBase, "Синхронизировать с другой базой", "", R::Yes, R::No, kFullOnly, false,
       [this] { ImportBase(); }},
      {cmd::kImportForeign, "Импорт из папки или другой программы...", "", R::Yes, R::No, kAlways,
       false, [this] { ImportFromOtherProgram(); }},
      {cmd::kExportMarkdown, "Экспорт в папку Markdown...", "", R::Yes, R::No, kAlways, false,
       [this] { ExportToMarkdown(); }},
      {cmd::kSqueezeBase, "Чистить базу данных (хранилище)", "", R::Yes, R::No, kAlways, false,
       [this] { SqueezeBase(); }},
      {cmd::kUpdateByInet, "Обновить программу по Internet", "", R::Always, R::Always, kAlways,
       false, [this] { UpdateByInet(); }},
      {cmd::kWhatIsAPocket, "Что такое карман ?", "", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QStringLiteral("What Is A Pocket.html")); }},
      {cmd::kMainSettings, "Общие ...", "", R::Always, R::Always, kAlways, false,
       [this] { MainSettings(); }},
      {cmd::kSortSettings, "Вид и сортировка ...", "", R::Always, R::Always, kAlways, false,
       [this] { SortSettings(); }},
      {cmd::kDefaultsSettings, "Настройки по умолчанию", "", R::Always, R::Always, kAlways, false,
       [this] { Show(FDialogs, ui_msg::kNotImplemented, TMsgIcon::Information); }},
      {cmd::kHlpGeneral, "Работа с программой", "F1", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QStringLiteral("General Help.html")); }},
      {cmd::kHlpRecomandations, "Наши рекомендации", "", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QStringLiteral("Recommendations.html")); }},
      {cmd::kHlpHistory, "История усовершенствований", "", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QStringLiteral("Update history.html")); }},
      {cmd::kHlpAbout, "О программе", "", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QStringLiteral("About Pelinor!.html")); }},
      {cmd::kHlpAboutTarvik, "О группе Tarvik", "", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QStringLiteral("About Tarvik.html")); }},
      {cmd::kHlpOurSite, "", "", R::Always, R::Always, kAlways, false,
       [this] { OpenHelp(QString::fromStdString(WebSite())); }},
      {cmd::kCallCalendar, "Смотреть календарь", "", R::Always, R::Always, kAlways, false,
       [this] { CallCalendar(); }},
      {cmd::kReachPocketOrigin, "Перейти к оригиналу объекта", "", R::Always, R::Always, kAlways,
       false, [this] { ReachPocketOrigin(); }},
      {cmd::kCreateDB, "Создать базу данных...", "", R::Always, R::Always, kFullOnly, false,
       [this] { CreateDatabase(); }},
      {cmd::kSetPassword, "Установить на базу пароль...", "", R::Always, R::Always, kAlways, false,
       [this] { SetPassword(); }},
      {cmd::kRemovePassword, "Снять с базы пароль", "", R::Always, R::Always, kAlways, false,
       [this] { RemovePassword(); }},
      {cmd::kSetCategoryMinor, "Мало значимая", "", R::Always, R::Always, kAlways, true,
       [this] { SetCategory(1); }},
      {cmd::kSetCategoryUsual, "Обычная", "", R::Always, R::Always, kAlways, true,
       [this] { SetCategory(2); }},
      {cmd::kSetCategoryImportant, "Важная", "", R::Always, R::Always, kAlways, true,
       [this] { SetCategory(3); }},
      {cmd::kSetCategoryUnforgettable, "Незабываемая", "", R::Always, R::Always, kAlways, true,
       [this] { SetCategory(4); }},
      {cmd::kRemindTomorrow, "Завтра", "", R::Always, R::Always, kAlways, true,
       [this] { SetReminderCommand(1); }},
      {cmd::kRemindInAWeek, "Через неделю", "", R::Always, R::Always, kAlways, true,
       [this] { SetReminderCommand(7); }},
      {cmd::kRemindInAMonth, "Через месяц", "", R::Always, R::Always, kAlways, true,
       [this] { SetReminderCommand(30); }},
      {cmd::kRemindAtExactTime, "Время точно ...", "", R::Always, R::Always, kAlways, true,
       [this] { SetReminderCommand(-1); }},
      {cmd::kRemindNever, "Никогда", "", R::Always, R::Always, kAlways, true,
       [this] { SetReminderCommand(0); }},
      {cmd::kExpireTomorrow, "Истечет завтра", "", R::Always, R::Always, kAlways, true,
       [this] { SetExpiryCommand(1); }},
      {cmd::kExpireInAWeek, "Истечет через неделю", "", R::Always, R::Always, kAlways, true,
       [this] { SetExpiryCommand(7); }},
      {cmd::kExpireInAMonth, "Истечет через месяц", "", R::Always, R::Always, kAlways, true,
       [this] { SetExpiryCommand(30); }},
      {cmd::kExpireAtExactTime, "Время точно ...", "", R::Always, R::Always, kAlways, true,
       [this] { SetExpiryCommand(-1); }},
      {cmd::kExpireNever, "Годность не ограничена", "", R::Always, R::Always, kAlways, true,
       [this] { SetExpiryCommand(0); }},
  };
  // One QAction is built per row. Its object name is the row id, and that name is the key
  // FActions, BindButton, BuildMenus and UpdateActions look it up by.
  for (const TCommandRow& row : FCommands) {
    auto* action = new QAction(QString::fromUtf8(row.caption), this);
    action->setObjectName(QLatin1String(row.id));
    // A row with an empty shortcut string gets no shortcut.
    if (*row.shortcut != '\0') action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
    // Every action works from anywhere in the window, as the menus do.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(row.checkable);
    // Adding the action to the window makes its shortcut work even for commands placed in no menu,
    // such as kBuryResurrect (Ctrl+Del), kNextNote and kPrevNote.
    addAction(action);
    FActions[action->objectName()] = action;
    // The lambda keeps a reference to the run member inside FCommands. FCommands must therefore
    // not be resized or reassigned after this loop, or the reference would dangle.
    connect(action, &QAction::triggered, this, [this, &run = row.run] { RunCommand(run); });
  }
  // This row's caption in the table is empty. The menu item shows the site address returned by
  // WebSite(), and OpenHelp recognises the same string as the site.
  FActions[cmd::kHlpOurSite]->setText(QString::fromStdString(WebSite()));
  // Each tool button named in kToolButtons is looked up in FToolButtons and bound to its command
  // by name.
  for (const TToolButtonText& b : kToolButtons) BindButton(FToolButtons[b.name], b.action);
  BindButton(NoteAttachsPanel->findChild<QToolButton*>("AttachsChangeBtn"),
             cmd::kChangeAttachments);
  BindButton(NotePropertiesPanel->findChild<QToolButton*>("PropertiesChangeBtn"),
             cmd::kChangeProperties);
  // The parameter is generic because the list frame and the tree frame are different types that
  // share the same Buttons members. Both panels are bound to the same five commands.
  const auto bind_panel = [this](auto* frame) {
    BindButton(frame->Buttons.ToPocket, cmd::kAddToPocket);
    BindButton(frame->Buttons.FromPocket, cmd::kInsertFromPocket);
    BindButton(frame->Buttons.ClearPocket, cmd::kClearPocket);
    BindButton(frame->Buttons.NewFolder, cmd::kCreateFolder);
    BindButton(frame->Buttons.RenameFolder, cmd::kRenameFolder);
  };
  bind_panel(FListFrame);
  bind_panel(FTreeFrame);
  // These two buttons are made checkable after they were bound. Their checked state is synced on
  // the next changed signal of their action, as when UpdateActions sets ActivateList or
  // ActivateTree checked.
  FToolButtons["BtnActivateList"]->setCheckable(true);
  FToolButtons["BtnActivateTree"]->setCheckable(true);
}

// The button runs the action and follows its enabled and checked state,
// keeping its own hint (a default action would take the action's).
void TvnForm::BindButton(QAbstractButton* button, const char* name) {
  // FActions.at throws std::out_of_range for an unknown name, so every name bound here must be a
  // command id from the table.
  QAction* action = FActions.at(QLatin1String(name));
  // A click goes through trigger(), so it takes the same triggered path to RunCommand as the menu
  // item and the shortcut.
  connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
  // The button copies the action's enabled state. It copies the checked state only when the button
  // itself is checkable.
  const auto follow = [button, action] {
    button->setEnabled(action->isEnabled());
    if (button->isCheckable()) button->setChecked(action->isChecked());
  };
  // QAction::changed fires when enabled or checked changes, so UpdateActions drives the buttons
  // too. Passing the button as the context object ends the connection when the button is
  // destroyed.
  connect(action, &QAction::changed, button, follow);
  // Runs once now, so the button matches the action before any change is signalled.
  follow();
}

void TvnForm::BuildMenus() {
  // Built once, on the first call. Each pair is a menu-bar title and its entries, in menu-bar
  // order.
  static const std::pair<const char*, std::vector<TMenuEntry>> kMenus[] = {
      {"Действия", {{E::Action, cmd::kRemovePassword},  {E::Action, cmd::kSetPassword},
                    {E::Separator, "SepPassword"},      {E::Action, cmd::kCreateDB},
                    {E::Action, cmd::kChangeDB},        {E::Separator, "SepChangeDB"},
                    {E::Action, cmd::kLookReminders},   {E::Action, cmd::kLookRecycle},
                    {E::Separator, "SepViews"},         {E::Action, cmd::kRefreshTreeView},
                    {E::Action, cmd::kChooseSelection}, {E::Action, cmd::kPrintMaster},
                    {E::Action, cmd::kExportMaster},    {E::Separator, "SepOutput"},
                    {E::Action, cmd::kExportBase},      {E::Action, cmd::kImportBase},
                    {E::Action, cmd::kImportForeign},   {E::Action, cmd::kExportMarkdown},
                    {E::Action, cmd::kSqueezeBase},     {E::Separator, "SepBase"},
                    {E::Action, cmd::kUpdateByInet},    {E::Action, cmd::kExit}}},
      {"Заметка",
       {{E::Action, cmd::kNewNote},
        {E::Action, cmd::kNewProgeny},
        {E::Action, cmd::kSaveNote},
        {E::Separator, "SepNoteSave"},
        {E::Submenu, "CategoryMenu", "Категория заметки"},
        {E::Action, cmd::kSetCategoryMinor},
        {E::Action, cmd::kSetCategoryUsual},
        {E::Action, cmd::kSetCategoryImportant},
        {E::Action, cmd::kSetCategoryUnforgettable},
        {E::Submenu, "ReminderMenu", "Напомнить о заметке"},
        {E::Action, cmd::kRemindTomorrow},
        {E::Action, cmd::kRemindInAWeek},
        {E::Action, cmd::kRemindInAMonth},
        {E::Action, cmd::kRemindAtExactTime},
        {E::Action, cmd::kRemindNever},
        {E::Submenu, "ExpiryMenu", "Срок годности"},
        {E::Action, cmd::kExpireTomorrow},
        {E::Action, cmd::kExpireInAWeek},
        {E::Action, cmd::kExpireInAMonth},
        {E::Action, cmd::kExpireAtExactTime},
        {E::Action, cmd::kExpireNever},
        {E::Submenu, "", ""},  // back to the note menu
        {E::Action, cmd::kChangeProperties},
        {E::Separator, "SepNoteProperties"},
        {E::Action, cmd::kChooseAncestor},
        {E::Action, cmd::kChooseProgeny},
        {E::Action, cmd::kChangeAttachments},
        {E::Separator, "SepNotePocket"},
        {E::Action, cmd::kAddNoteToPocket},
        {E::Action, cmd::kBuryResurrectNote}}},
      {"Папка",
       {{E::Action, cmd::kCreateFolder},
        {E::Action, cmd::kRenameFolder},
        {E::Action, cmd::kBuryResurrectFolder}}},
      {"Карман",
       {{E::Action, cmd::kLookPocket},
        {E::Action, cmd::kClearPocket},
        {E::Action, cmd::kReachPocketOrigin},
        {E::Action, cmd::kRemoveFromPocket},
        {E::Action, cmd::kAddToPocket},
        {E::Separator, "SepPocketInsert"},
        {E::Action, cmd::kInsertFromPocket},
        {E::Separator, "SepPocketHelp"},
        {E::Action, cmd::kWhatIsAPocket}}},
      {"Настройки",
       {{E::Action, cmd::kActivateList},
        {E::Action, cmd::kActivateTree},
        {E::Separator, "SepSettings"},
        {E::Action, cmd::kMainSettings},
        {E::Action, cmd::kSortSettings}}},
      {"Помощь",
       {{E::Action, cmd::kHlpGeneral},
        {E::Action, cmd::kHlpRecomandations},
        {E::Action, cmd::kHlpHistory},
        {E::Action, cmd::kHlpAbout},
        {E::Action, cmd::kHlpAboutTarvik},
        {E::Action, cmd::kHlpOurSite}}},
  };
  // Matched to kMenus by position, so both arrays must list six menus in the same order.
  static const char* const kMenuNames[] = {"ActionsMenu", "NoteMenu",     "FolderMenu",
                                           "PocketMenu",  "SettingsMenu", "HelpMenu"};
  int index = 0;
  for (const auto& [title, entries] : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
    menu->setObjectName(QLatin1String(kMenuNames[index++]));
    FMenus[menu->objectName()] = menu;
    // The menu that receives Action and Separator entries. It starts as the top menu and is
    // switched by Submenu entries.
    QMenu* target = menu;
    for (const TMenuEntry& entry : entries) {
      switch (entry.kind) {
        case E::Action:
          target->addAction(FActions.at(QLatin1String(entry.name)));
          break;
        case E::Separator:
          target->addSeparator()->setObjectName(QLatin1String(entry.name));
          // Separators are recorded under their names so that Action() can return them as well as
          // commands.
          FMenuItems[QLatin1String(entry.name)] = target->actions().last();
          break;
        case E::Submenu:
          // For example, in the note menu the empty entry after the expiry items sends
          // kChangeProperties and the rest back into the note menu itself.
          if (*entry.name == '\0') {
            target = menu;
            break;
          }
          // Submenus are always added to the top menu, never inside another submenu, so nesting is
          // one level deep.
          target = menu->addMenu(QString::fromUtf8(entry.caption));
          target->setObjectName(QLatin1String(entry.name));
          // Registered so that UpdateActions can enable or disable the submenu's header item.
          FMenus[target->objectName()] = target;
          break;
      }
    }
  }
}

// Commands are searched first, then the recorded separators. An unknown name yields nullptr rather
// than an exception.
QAction* TvnForm::Action(const QString& name) const {
  const auto found = FActions.find(name);
  if (found != FActions.end()) return found->second;
  const auto item = FMenuItems.find(name);
  return item != FMenuItems.end() ? item->second : nullptr;
}

void TvnForm::UpdateActions() {
  // e is true while the focus is in a note editor field. h is true when a base is open and its
  // current note position is not the no-ZIP value. in_pocket is true when the current place is the
  // pocket.
  const bool e = FocusInEditor();
  const bool h = FLogix != nullptr && !IsNoZIP(FLogix->NoteZIP());
  const bool in_pocket = FLogix != nullptr && SameZIP(FLogix->PlaceZIP(), PocketZIP);
  // For example, NotEOrH with e true and h false gives false: Ctrl+Del is disabled while typing a
  // note that has no ZIP yet, but enabled from the lists whatever h is.
  const auto holds = [&](TRule rule) {
    switch (rule) {
      case TRule::Always:
      case TRule::Yes:
        return true;
      case TRule::No:
        return false;
      case TRule::E:
        return e;
      case TRule::NotE:
        return !e;
      case TRule::NotEOrH:
        return !e || h;
      case TRule::EAndH:
        return e && h;
      case TRule::InPocketIfE:
        return !e || in_pocket;
    }
    // Reached only by a rule value outside the listed cases; such a value enables the command.
    return true;
  };
  for (const TCommandRow& row : FCommands) {
    // FActions.at throws for a row id missing from FActions, which cannot happen once
    // CreateActions has run.
    FActions.at(QLatin1String(row.id))
        ->setEnabled(holds(FViewMode == kStoreView ? row.store : row.other));
  }
  // The category, reminder and expiry items are always enabled themselves. They are reachable only
  // through their submenu headers, which follow kChangeProperties here.
  const bool properties = FActions.at(cmd::kChangeProperties)->isEnabled();
  for (const char* submenu : {"CategoryMenu", "ReminderMenu", "ExpiryMenu"}) {
    FMenus.at(QLatin1String(submenu))->menuAction()->setEnabled(properties);
  }
  // The bound tool buttons pick up these checked states through BindButton's follow.
  FActions.at(cmd::kActivateList)->setChecked(FActiveFrame == FListFrame);
  FActions.at(cmd::kActivateTree)->setChecked(FActiveFrame == FTreeFrame);
  UpdatePropertyChecks();
}

bool TvnForm::eventFilter(QObject* watched, QEvent* event) {
  // The topic combo box counts twice, for itself and for its inner line edit, because typed keys
  // go to the line edit.
  const bool editor_field = watched == NoteNameEdit || watched == NoteTopicEdit ||
                            watched == NoteTopicEdit->lineEdit() || watched == NoteParticipantsEdit ||
                            watched == NoteMemo;
  if (event->type() == QEvent::KeyPress && editor_field) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returning true consumes the key press, so the field never sees it.
    if (EditorHandlesKey(watched, key->key(), key->modifiers())) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Numeric-pad plus and minus page through the notes; Enter in a one-line
// field saves the note; Ctrl+Tab and Ctrl+Shift+Tab move on from any
// field, also out of the note text, where Tab is a character. The key never
// reaches the field.
bool TvnForm::EditorHandlesKey(QObject* field, int key, Qt::KeyboardModifiers modifiers) {
  // Backtab or Shift moves backward. For example, Ctrl+Tab gives next, and Ctrl+Shift+Tab gives
  // previous whether it arrives as Tab with Shift or as Backtab.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && modifiers.testFlag(Qt::ControlModifier)) {
    focusNextPrevChild(key == Qt::Key_Tab && !modifiers.testFlag(Qt::ShiftModifier));
    return true;
  }
  // KeypadModifier separates the numeric-pad keys from the main keyboard's plus and minus. With
  // ApplyGreyPlusMinus off, the plus is typed into the field like any other character.
  if (modifiers.testFlag(Qt::KeypadModifier) && InterfaceSettings().ApplyGreyPlusMinus &&
      (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
    // Run through Guarded because this path does not pass through RunCommand, so failures are
    // still reported and damage is still tallied.
    Guarded([this, key] { key == Qt::Key_Plus ? NextNote() : PrevNote(); });
    return true;
  }
  // Both the main Return key and the keypad Enter key save. The note text is excluded because
  // Enter there starts a new line.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field != NoteMemo) {
    Guarded([this] { SaveNote(false); });
    return true;
  }
  // Any other key goes on to the field unchanged.
  return false;
}

// Damage the command meets in the base is told once, after it.
bool TvnForm::Guarded(const std::function<void()>& command) {
  // The tally is created before the command runs. Its Finish is reached on every path, because
  // each catch ends without rethrowing.
  TDamageTally damage(FDialogs);
  bool done = false;
  try {
    command();
    done = true;
  } catch (const ELogixOpenError& e) {  // says it in 1251
    FDialogs.MessageBox(Cp(ui_msg::kUnexpectedError.title), e.what(), TMsgIcon::Error,
                        TMsgButtons::Ok);
  } catch (const std::exception& e) {  // says it in UTF-8
    FDialogs.MessageBox(Cp(ui_msg::kUnexpectedError.title), Cp(e.what()), TMsgIcon::Error,
                        TMsgButtons::Ok);
  } catch (...) {
    // Exceptions of any other type still produce a message, so nothing escapes into the Qt event
    // loop from here.
    FDialogs.MessageBox(Cp(ui_msg::kUnexpectedError.title), Cp("Неизвестная ошибка."),
                        TMsgIcon::Error, TMsgButtons::Ok);
  }
  damage.Finish(FDataPath);
  // False after any caught exception. closeEvent uses false to ask whether to stay, as it does
  // after a failed save.
  return done;
}

}  // namespace pelinor
