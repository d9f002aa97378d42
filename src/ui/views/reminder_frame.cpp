/*
 * Fills the postpone frame for reminders: the explanation, the "RemindRadio" period buttons and
 * one row of two postpone buttons without tooltips. Both buttons are public fields for the owner
 * to connect.
 */
#include "ui/views/reminder_frame.h"

namespace pelinor {

TVNReminder::TVNReminder(QWidget* parent)
    : TPostponeFrame("VNReminder",
                     {"Сейчас Вам предлагается просмотреть ", "заметки, о которых Вы просили ",
                      "напомнить (свойство заметки ", "\"напоминание\").", "",
                      "Окончив или прервав просмотр, Вы ", "всегда сможете вернуться к нему - на ",
                      "самом верхнем уровне дерева заметок ",
                      "присутствует раздел \"напоминания\"."},
                     "Отложить напоминание о заметке:", "RemindRadio", parent) {
  QWidget* row = AddButtonRow();
  ReminderYesBtn = AddButton(row, "ReminderYesBtn", "ДА", "");
  ReminderYesAllBtn = AddButton(row, "ReminderYesAllBtn", "ДА для всех", "");
}

}  // namespace pelinor
