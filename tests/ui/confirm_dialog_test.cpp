// The save and bury question: its texts and its three answers, and a dialog
// closed without a button.
#include <gtest/gtest.h>

#include "modal.h"
#include "screens.h"
#include "ui/confirm_dialog.h"

namespace pelinor::testing {
namespace {

// Closed without a button, the save question keeps the typed text ("Да")
// and the bury question buries nothing ("Нет").
TEST(ConfirmDialog, EachButtonGivesItsAnswerAndEscapeIsTheHarmlessOne) {
  TNoteEventConfirmForm form;
  const struct {
    bool bury;
    const char* button;  // nullptr: closed with Esc
    std::uint8_t answer;
  } cases[] = {{false, "NoBtn", kAnswerNo},
               {false, nullptr, kAnswerYes},  // after a "Нет", so the answer is preset again
               {false, "AlwaysBtn", kAnswerAlways},
               {false, "YesBtn", kAnswerYes},
               {true, "YesBtn", kAnswerYes},
               {true, nullptr, kAnswerNo},  // after a "Да"
               {true, "AlwaysBtn", kAnswerAlways},
               {true, nullptr, kAnswerNo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bury ? "bury " : "save ") + (c.button != nullptr ? c.button : "Esc"));
    WhenModal(form, [&] {
      if (c.button != nullptr) Click(form, c.button);
      else form.reject();
    });
    EXPECT_EQ(c.bury ? form.AskBury() : form.AskSave(), c.answer);
  }
}

TEST(ConfirmDialog, SaveAndBurySetTheirOwnTitleAndLines) {
  TNoteEventConfirmForm form;
  std::string title, line1, line2;
  auto read_texts = [&] {
    title = form.windowTitle().toStdString();
    line1 = LabelText(form, "Label1");
    line2 = LabelText(form, "Label2");
    Click(form, "NoBtn");
  };
  WhenModal(form, read_texts);
  EXPECT_EQ(form.AskBury(), kAnswerNo);
  EXPECT_EQ(title, "Удаление");
  EXPECT_EQ(line1, "Выбранный объект будет помечен как удаленный");
  EXPECT_EQ(line2, "Вы уверены ?");

  WhenModal(form, read_texts);
  form.AskSave();
  EXPECT_EQ(title, "Сохранение");
  EXPECT_EQ(line1, "Текст заметки и/или ее свойства были изменены.");
  EXPECT_EQ(line2, "Сохранить изменения ?");
}

TEST(Screens, ConfirmDialog) {
  TNoteEventConfirmForm form;
  WhenModal(form, [&] {
    SaveScreen(form, "confirm_dialog_save");
    form.reject();
  });
  form.AskSave();
  WhenModal(form, [&] {
    SaveScreen(form, "confirm_dialog_bury");
    form.reject();
  });
  form.AskBury();
}

}  // namespace
}  // namespace pelinor::testing
