// The password of a base: scrambled between two fixed keys and stored four
// times in the service object PasswordZIP (its two names, topic and
// participants), so that one damaged copy does not lose it.
#include <string_view>

#include "logic/gui_logix.h"
#include "logic/logic_texts.h"
#include "platform/cp1251.h"

namespace pelinor {
namespace {

constexpr std::string_view kPrefixKey = "QwMvTrkzHpLdNeXsBoYuGfJcWiRaKmZtVnDlEhSgPx";
constexpr std::string_view kSuffixKey = "yFcRbUoKsWeIqAhNzLtGmXdJpVkE;rYnSfCwTuHgBj";
static_assert(kPrefixKey.size() == 42 && kSuffixKey.size() == 42);
// Even is padded with this letter when the plain text has odd length; the
// suffix key must not end with it, so the padding can be told apart.
constexpr char kPad = 'A';
static_assert(kSuffixKey.back() != kPad);

std::string Shift(std::string s, int by) {
  for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) + by);
  return s;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The password inside the unscrambled text after the prefix key. The text
// ends with the suffix key, or with the suffix key and the padding letter;
// cutting there keeps a password that itself contains the suffix key.
// Text of another shape is cut before the first suffix key.
std::string CutSuffix(std::string_view rest) {
  if (EndsWith(rest, kSuffixKey)) return std::string(rest.substr(0, rest.size() - kSuffixKey.size()));
  if (!rest.empty() && rest.back() == kPad && EndsWith(rest.substr(0, rest.size() - 1), kSuffixKey)) {
    return std::string(rest.substr(0, rest.size() - 1 - kSuffixKey.size()));
  }
  const std::size_t at = rest.find(kSuffixKey);
  return std::string(at == std::string_view::npos ? rest : rest.substr(0, at));
}

}  // namespace

std::array<std::string, 4> EncodePassword(const std::string& password) {
  if (password.empty()) return {};
  const std::string plain = std::string(kPrefixKey) + password + std::string(kSuffixKey);
  std::string odd, even;
  for (std::size_t i = 0; i < plain.size(); ++i) (i % 2 == 0 ? odd : even) += plain[i];
  if (even.size() < odd.size()) even += kPad;
  const std::string scrambled = Shift(odd + even, 2);
  return {scrambled, scrambled, scrambled, scrambled};
}

std::string DecodePassword(const std::string& s1, const std::string& s2, const std::string& s3,
                           const std::string& s4) {
  // The copy that agrees with another one wins; later agreements win.
  std::string chosen = s4;
  if (s1 == s2 || s1 == s3 || s1 == s4) chosen = s1;
  if (s2 == s3 || s2 == s4) chosen = s2;
  if (s3 == s4) chosen = s3;
  if (chosen.empty()) return {};

  const std::string s = Shift(chosen, -2);
  const std::size_t half = s.size() / 2;
  const std::string_view odd = std::string_view(s).substr(0, half);
  const std::string_view even = std::string_view(s).substr(half);
  std::string plain;
  plain.reserve(s.size());
  for (std::size_t i = 0; i < odd.size(); ++i) {
    plain += odd[i];
    if (i < even.size()) plain += even[i];
  }
  if (plain.size() <= kPrefixKey.size()) return {};
  return CutSuffix(std::string_view(plain).substr(kPrefixKey.size()));
}

bool StoreScrambledPassword(TProjector& projector, const std::string& password) {
  const std::array<std::string, 4> s = EncodePassword(password);
  // The four copies change together or not at all. A failed commit has
  // closed the transaction already; the rollback then does nothing.
  bool stored = projector.BeginTransaction();
  if (stored) {
    projector.SetNames(PasswordZIP, s[0], s[1]);
    if (projector.ErrorText().empty()) projector.SetTopic(PasswordZIP, s[2], s[3]);
    stored = projector.ErrorText().empty() && projector.CommitTransaction();
  }
  if (!stored) projector.RollbackTransaction();
  return stored;
}

// A base that is not encrypted, and stays so, keeps its password where it
// always did; every change to or from encryption makes a new file.
void TGUILogix::SetPassword(const std::string& password, TProtection protection) {
  if (!FProjector) return;
  static const std::string kNoPassword;
  if (password.empty()) protection = TProtection::None;
  const std::string& kept = protection == TProtection::None ? kNoPassword : password;
  if (!FSealKey && protection != TProtection::Encrypted) {
    if (!StoreScrambledPassword(*FProjector, kept)) Show(FDialogs, msg::kPasswordNotSaved, TMsgIcon::Error);
    return;
  }
  Reprotect(protection, kept);
}

bool PasswordMatches(const std::string& typed, const std::string& kept) {
  return platform::cp1251_upper(typed) == platform::cp1251_upper(kept);
}

std::string ReadPassword(TProjector& projector) {
  std::string s1, s2, s3, s4;
  projector.GetNames(PasswordZIP, s1, s2);
  if (!projector.ErrorText().empty()) return {};
  projector.GetTopic(PasswordZIP, s3, s4);
  if (!projector.ErrorText().empty()) return {};
  return DecodePassword(s1, s2, s3, s4);
}

std::string TGUILogix::GetPassword() { return FProjector ? ReadPassword(*FProjector) : std::string(); }

}  // namespace pelinor
