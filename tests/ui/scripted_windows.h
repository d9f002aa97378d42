// A TWindowDialogs for the main window's tests: each dialog answers from a
// queue the test filled and records how it was called; a dialog nobody
// expected fails the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/window_dialogs.h"

namespace pelinor::testing {

class TScriptedWindows : public TWindowDialogs {
 public:
  std::deque<std::uint8_t> saves, buries;
  // Edits the record and answers; the function may change the record.
  std::deque<std::function<bool(TNoteProperties&)>> properties;
  // The date a dialog chooses (nothing = cancel).
  std::deque<std::optional<platform::TDateTime>> dates;
  std::deque<TZIP> related;  // the note the history dialog hands back
  std::deque<std::function<bool(std::uint8_t&, bool&, bool&)>> sorts;
  std::deque<int> outputs;
  std::deque<std::optional<QString>> names;  // nothing = cancel
  std::deque<std::function<bool(TSettingsRec&, TInterfaceSettings&, TUserFont&)>> settings;
  std::deque<QString> base_files, export_files;
  TTextEncoding export_encoding = TTextEncoding::Utf8;  // the export dialog's file type
  std::deque<std::optional<QString>> passwords;  // nothing = cancel
  std::deque<bool> splashes;
  std::deque<std::optional<std::vector<TZIP>>> selections;  // nothing = cancel
  QStringList splash_paths;
  bool open_result = true;
  // Runs while the output choice is shown, as a real dialog does things
  // to the focus of the window below it.
  std::function<void()> while_choosing;
  std::function<void()> while_choosing_base;

  std::vector<std::uint8_t> date_modes;
  std::vector<QString> progress;  // every line the progress window showed
  int progress_depth = 0;
  std::vector<QString> opened;    // what went to the desktop's opener
  std::vector<QString> help_pages;  // what the program's own help window showed
  std::vector<QString> base_file_proposals;  // where each base file dialog started
  std::vector<std::pair<QString, QString>> name_prompts;

  template <typename Q>
  auto Next(Q& queue, const char* what) {
    if (queue.empty()) {
      ADD_FAILURE() << "unexpected " << what << " dialog";
      return typename Q::value_type{};
    }
    auto value = queue.front();
    queue.pop_front();
    return value;
  }

  std::uint8_t AskSave() override { return Next(saves, "save confirmation"); }
  std::uint8_t AskBury() override { return Next(buries, "bury confirmation"); }
  bool EditProperties(TNoteProperties& p) override {
    auto edit = Next(properties, "properties");
    return edit && edit(p);
  }
  bool ChooseDate(platform::TDateTime& date, std::uint8_t mode) override {
    date_modes.push_back(mode);
    const auto chosen = Next(dates, "date");
    if (!chosen) return false;
    date = *chosen;
    return true;
  }
  bool ShowAncestors(const TNoteEntry&, const std::vector<TNoteEntry>&, TZIP& chosen) override {
    chosen = Next(related, "history");
    return true;
  }
  bool ShowProgeny(const TNoteEntry&, const std::vector<TNoteEntry>&, TZIP& chosen) override {
    chosen = Next(related, "history");
    return true;
  }
  bool EditSort(std::uint8_t& sort_by, bool& descending, bool& show_buried) override {
    auto edit = Next(sorts, "sort");
    return edit && edit(sort_by, descending, show_buried);
  }
  int ChooseOutput(const QString&, const QString&) override {
    if (while_choosing) while_choosing();
    return Next(outputs, "output");
  }
  bool EditName(const QString& caption, const QString& prompt, QString& text) override {
    name_prompts.emplace_back(caption, prompt + " | " + text);
    const auto answer = Next(names, "name");
    if (!answer) return false;
    text = *answer;
    return true;
  }
  bool EditSettings(TSettingsRec& g, TInterfaceSettings& o, TUserFont& f) override {
    auto edit = Next(settings, "settings");
    return edit && edit(g, o, f);
  }
  std::unique_ptr<TZIPList> ChooseSelection(const std::vector<std::string>&, const TNoteSearch&,
                                            const TSearchProgress& progress) override {
    const auto found = Next(selections, "search");
    if (!found) return nullptr;
    progress(0, static_cast<std::int64_t>(found->size()));
    auto list = std::make_unique<TZIPList>();
    for (const TZIP& z : *found) list->Add(z);
    return list;
  }
  bool ShowSplash(const QString& path) override {
    splash_paths.push_back(path);
    return Next(splashes, "splash");
  }
  bool AskPassword(const QString&, QString& password) override {
    const auto answer = Next(passwords, "password");
    if (!answer) return false;
    password = *answer;
    return true;
  }
  QString ChooseBaseFile(const QString&, const QString& proposed) override {
    base_file_proposals.push_back(proposed);
    if (while_choosing_base) while_choosing_base();
    return Next(base_files, "base file");
  }
  TExportFileChoice ChooseExportFile(const QString&) override {
    return {Next(export_files, "export file"), export_encoding};
  }
  void ShowProgress(const QString& what) override {
    progress.push_back(what);
    ++progress_depth;
  }
  void SetProgress(qint64, qint64) override {}
  void HideProgress() override { --progress_depth; }
  bool OpenExternally(const QString& target) override {
    opened.push_back(target);
    return open_result;
  }
  void ShowHelpPage(const QString& path) override { help_pages.push_back(path); }

  void VerifyDone() {
    EXPECT_TRUE(saves.empty() && buries.empty() && properties.empty() && dates.empty() &&
                related.empty() && sorts.empty() && outputs.empty() && names.empty() &&
                settings.empty() && base_files.empty() && export_files.empty() &&
                passwords.empty() && splashes.empty() && selections.empty())
        << "an expected dialog never came";
    EXPECT_EQ(progress_depth, 0) << "the progress window was left open";
  }
};

}  // namespace pelinor::testing
