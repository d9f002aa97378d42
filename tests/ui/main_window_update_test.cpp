// The update reminder as the main window asks it after opening a base, kept
// between runs in the settings file, and what a Yes to it leads to.
#include "logic/update_cycle.h"
#include "main_window_fixture.h"

namespace pelinor::testing {
namespace {

const char* const kQuestion = "Обновление программы";

class UpdateReminderTest : public MainWindowTest {
 protected:
  // Noon of day day_of_cycle of a cycle in 2026; later days run into the
  // following cycles.
  static platform::TDateTime Day(int day_of_cycle) {
    return kUpdateCycleStartDay + 160 * kUpdateCycleDays + day_of_cycle + 0.5;
  }

  // A run of the program on day: starts, then ends and saves its settings,
  // which the next run reads again.
  void Run(int day) {
    now = Day(day);
    Launch(true);
    ASSERT_NE(window->Logix(), nullptr);
    EXPECT_TRUE(window->close());
    window.reset();
    settings = TProgramSettings{};
    LoadSettings(settings);
  }
};

TEST_F(UpdateReminderTest, ArmedInOneCycleAskedOnceInTheNext) {
  Build();
  struct Step {
    int day;
    bool asked;
    bool armed_after;
  } steps[] = {
      {29, false, false}, {30, false, false}, {31, false, true},  {59, false, true},
      {60, true, false},  {61, false, false}, {100, false, true}, {150, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.day);
    if (step.asked) dialogs.Expect(kQuestion, TMsgAnswer::No);
    Run(step.day);
    dialogs.VerifyDone();
    EXPECT_EQ(settings.General.NeedUpdate, step.armed_after);
  }
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text,
            "Данная версия программы устарела, вы\r\nжелаете произвести обновление прог-\r\n"
            "раммы по Internet ?");
}

// Yes runs the update from the address in the settings; an update that was
// opened ends the program before the reminders are offered, one that was
// not leaves the start-up going on.
TEST_F(UpdateReminderTest, YesRunsTheUpdate) {
  const TZIP note = Note(Root(), "Позвонить");
  TNoteProperties due = Build().GetNoteProperties(note);
  due.Reminder = platform::now() - 1;  // offered at the start
  Build().SetNoteProperties(note, due);
  settings.UpdateURL = "http://updates.example.org/pelinor.deb";
  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened);
    window.reset();
    settings.General.NeedUpdate = true;
    SaveSettings(settings);
    std::vector<std::string> runs;
    prepare = [&](TvnForm& form) {
      form.RunUpdate = [&](const std::string& url) {
        runs.push_back(url);
        return opened;
      };
    };
    dialogs.Expect(kQuestion, TMsgAnswer::Yes);
    if (!opened) dialogs.Expect("Напоминания", TMsgAnswer::No);
    now = Day(5);
    Launch(true);
    dialogs.VerifyDone();
    EXPECT_EQ(runs, std::vector<std::string>{settings.UpdateURL});
    EXPECT_EQ(window->isVisible(), !opened);
    EXPECT_FALSE(settings.General.NeedUpdate);
  }
  TProgramSettings saved;
  LoadSettings(saved);  // written when the opened update ended the program
  EXPECT_FALSE(saved.General.NeedUpdate);
}

}  // namespace
}  // namespace pelinor::testing
