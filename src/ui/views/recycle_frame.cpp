/*
 * Fills the postpone frame for the deletion queue: the explanation, the question with
 * "RecycleRadio" period buttons, then two button rows. The first row holds the two postpone
 * buttons and the second the two delete buttons. All four are public fields for the owner to
 * connect.
 */
#include "ui/views/recycle_frame.h"

namespace pelinor {

TVNRecycle::TVNRecycle(QWidget* parent)
    : TPostponeFrame("VNRecycle",
                     {"Сейчас Вам предлагается просмотреть ",
                      "заметки, у которых вышел срок годности ",
                      "(свойство заметки \"срок годности\").",
                      "Вы можете подтвердить или отложить их ", "удаление.", "",
                      "Окончив или прервав просмотр, Вы ", "всегда сможете вернуться к нему - на ",
                      "самом верхнем уровне дерева заметок ",
                      "присутствует раздел \"очередь удаления\"."},
                     "Отложить удаление заметки:", "RecycleRadio", parent) {
  QWidget* postpone = AddButtonRow();
  RecycleYesBtn = AddButton(postpone, "RecycleYesBtn", "ДА", "Отложить удаление текущей заметки");
  RecycleYesAllBtn = AddButton(postpone, "RecycleYesAllBtn", "ДА для всех",
                               "Отложить удаление текущей и всех последующих заметок");
  // A separate row keeps the delete buttons apart from the postpone buttons.
  QWidget* bury = AddButtonRow();
  RecycleDelBtn = AddButton(bury, "RecycleDelBtn", "УДАЛИТЬ", "Удалить текущую заметку");
  RecycleDelAllBtn =
      AddButton(bury, "RecycleDelAllBtn", "Удалить ВСЕ", "Удалить текущую и все следующие заметки");
}

}  // namespace pelinor
