// A TTransferDialogs for tests: each dialog answers from a queue the test
// filled, and records what it was shown. A dialog nobody expected fails the
// test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "logic/transfer_dialogs.h"
#include "platform/cp1251.h"

namespace pelinor::testing {

class TScriptedTransfer : public TTransferDialogs {
 public:
  struct TAdd {
    std::string name;  // UTF-8
    int index, count;
    std::string folder;  // UTF-8
  };

  // The name dialog: the answer and the text it leaves (unchanged if empty).
  std::deque<std::pair<bool, std::string>> names;
  // Run when the name dialog closes, before the copy (e.g. to change files).
  std::function<void()> on_name_closed;
  std::deque<bool> replaces;
  std::deque<TImportFormResult> matches;
  std::deque<bool> adds;

  std::vector<std::string> name_texts;    // texts the name dialog was opened with
  std::vector<std::string> replace_targets;
  std::vector<std::pair<TAttr, TAttr>> matched;
  std::vector<TAdd> added;

  bool EditPath(const std::string& caption, const std::string& prompt,
                std::string& text) override {
    EXPECT_EQ(platform::cp1251_to_utf8(caption), "Экспорт базы");
    EXPECT_EQ(platform::cp1251_to_utf8(prompt),
              "Подтвердите экспорт по указанному пути или измените путь");
    name_texts.push_back(text);
    if (names.empty()) {
      ADD_FAILURE() << "unexpected name dialog";
      return false;
    }
    auto [ok, edited] = names.front();
    names.pop_front();
    if (!edited.empty()) text = edited;
    if (on_name_closed) on_name_closed();
    return ok;
  }

  bool ConfirmReplace(const std::string& target) override {
    replace_targets.push_back(target);
    if (replaces.empty()) {
      ADD_FAILURE() << "unexpected question before replacing " << target;
      return false;
    }
    const bool answer = replaces.front();
    replaces.pop_front();
    return answer;
  }

  TImportFormResult MatchNotes(const TAttr& imported, const TAttr& current) override {
    matched.emplace_back(imported, current);
    if (matches.empty()) {
      ADD_FAILURE() << "unexpected matching dialog for " << imported.Name;
      return {kDifferentNotes, current.Name, current.Topic, current.Participants, current.Key};
    }
    TImportFormResult r = matches.front();
    matches.pop_front();
    return r;
  }

  bool ConfirmAdd(const TAttr& note, int index, int count,
                  const std::string& folder_name) override {
    added.push_back({note.Name, index, count, platform::cp1251_to_utf8(folder_name)});
    if (adds.empty()) {
      ADD_FAILURE() << "unexpected confirmation for " << note.Name;
      return false;
    }
    const bool answer = adds.front();
    adds.pop_front();
    return answer;
  }

  void VerifyDone() {
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(replaces.empty());
    EXPECT_TRUE(matches.empty()) << matches.size() << " matching dialog(s) never shown";
    EXPECT_TRUE(adds.empty()) << adds.size() << " confirmation(s) never shown";
  }
};

}  // namespace pelinor::testing
