// A TUserDialogs for tests: every message box must have been announced by
// the test with its title, in order, and is answered from the script; any
// other message, and any password prompt nobody expected, fails the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "logic/user_dialogs.h"
#include "platform/cp1251.h"

namespace pelinor::testing {

class TScriptedDialogs : public TUserDialogs {
 public:
  struct TShown {
    std::string title, text;  // UTF-8
    TMsgIcon icon;
    TMsgButtons buttons;
  };

  // The next message box has this title (UTF-8) and gets this answer.
  void Expect(const std::string& title, TMsgAnswer answer = TMsgAnswer::Ok) {
    messages_.push_back({title, answer});
  }
  // The next password prompt answers this (1251).
  void ExpectPassword(const std::string& password) { passwords_.push_back(password); }

  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon icon,
                        TMsgButtons buttons) override {
    return Shown(platform::cp1251_to_utf8(title), platform::cp1251_to_utf8(text), icon, buttons);
  }

  // Recorded with the path in place of "%1", as it was handed over.
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string& path,
                            TMsgIcon icon, TMsgButtons buttons) override {
    std::string utf8_text = platform::cp1251_to_utf8(text);
    for (std::size_t at; (at = utf8_text.find("%1")) != std::string::npos;) utf8_text.replace(at, 2, path);
    return Shown(platform::cp1251_to_utf8(title), utf8_text, icon, buttons);
  }

  TMsgAnswer Shown(const std::string& utf8_title, const std::string& utf8_text, TMsgIcon icon,
                   TMsgButtons buttons) {
    shown.push_back({utf8_title, utf8_text, icon, buttons});
    if (messages_.empty()) {
      ADD_FAILURE() << "unexpected message \"" << utf8_title << "\": " << utf8_text;
      return DeclineOf(buttons);
    }
    const auto [expected, answer] = messages_.front();
    messages_.pop_front();
    EXPECT_EQ(utf8_title, expected) << utf8_text;
    return answer;
  }

  std::string AskPassword() override {
    ++password_prompts;
    if (passwords_.empty()) {
      ADD_FAILURE() << "unexpected password prompt";
      return {};
    }
    std::string answer = passwords_.front();
    passwords_.pop_front();
    return answer;
  }

  // The next question whether to create a missing base gets this answer.
  void ExpectConfirmCreate(bool answer) { creates_.push_back(answer); }

  bool ConfirmCreate(const std::string& file_name) override {
    if (creates_.empty()) {
      ADD_FAILURE() << "unexpected question whether to create " << file_name;
      return false;
    }
    const bool answer = creates_.front();
    creates_.pop_front();
    return answer;
  }

  void DamagedData(const std::string& text, const std::string& caption) override {
    shown.push_back({platform::cp1251_to_utf8(caption), platform::cp1251_to_utf8(text),
                     TMsgIcon::Error, TMsgButtons::Ok});
    ADD_FAILURE() << "unexpected damaged-data notice: " << platform::cp1251_to_utf8(text);
  }

  // Every announced message and password was used.
  void VerifyDone() {
    EXPECT_TRUE(messages_.empty()) << messages_.size() << " expected message(s) never shown, first \""
                                   << (messages_.empty() ? "" : messages_.front().first) << "\"";
    EXPECT_TRUE(passwords_.empty()) << "expected password prompt never came";
    EXPECT_TRUE(creates_.empty()) << "expected question whether to create never came";
    messages_.clear();
    passwords_.clear();
    creates_.clear();
  }

  std::vector<TShown> shown;
  int password_prompts = 0;

 private:
  std::deque<std::pair<std::string, TMsgAnswer>> messages_;
  std::deque<std::string> passwords_;
  std::deque<bool> creates_;
};

// A TUserDialogs that answers every message box with Ok and
// keeps what was shown (UTF-8), for runs whose messages cannot be known in
// advance (a fault at each write in turn).
class TRecordingDialogs : public TUserDialogs {
 public:
  TMsgAnswer MessageBox(const std::string& title, const std::string& text, TMsgIcon,
                        TMsgButtons) override {
    titles.push_back(platform::cp1251_to_utf8(title));
    texts.push_back(platform::cp1251_to_utf8(text));
    return TMsgAnswer::Ok;
  }
  TMsgAnswer PathMessageBox(const std::string& title, const std::string& text, const std::string& path,
                            TMsgIcon icon, TMsgButtons buttons) override {
    const TMsgAnswer answer = MessageBox(title, text, icon, buttons);
    for (std::size_t at; (at = texts.back().find("%1")) != std::string::npos;) texts.back().replace(at, 2, path);
    return answer;
  }
  std::string AskPassword() override { return {}; }
  bool ConfirmCreate(const std::string&) override { return false; }
  void DamagedData(const std::string&, const std::string&) override {}
  std::vector<std::string> titles, texts;
};

}  // namespace pelinor::testing
