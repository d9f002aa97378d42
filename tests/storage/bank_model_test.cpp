// Random atom operations inside nested transactions, checked against a
// plain in-memory model; after every outermost commit or rollback the bank
// is sometimes closed, checked for integrity and reopened.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "bank_fixture.h"

using namespace pelinor;

namespace {

// What one atom should hold: four link slots of target indices, compared with the bank's
// Links[0..3], and the exact body bytes.
struct ModelAtom {
  std::array<std::uint32_t, 4> links{};  // target Index, 0 = none
  std::vector<std::uint8_t> body;
};
using Model = std::map<std::uint32_t, ModelAtom>;

// Each parameter seeds the generator, so a failing seed replays the same run.
class BankModel : public ::testing::TestWithParam<unsigned>, public pelinor::testing::BankFixture {
 protected:
  std::mt19937 rng{GetParam()};

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // Uniform pick among existing indices; m must not be empty, and Step calls it only once there
  // are at least three atoms.
  std::uint32_t AnyAtom(const Model& m) {
    auto it = m.begin();
    std::advance(it, Pick(static_cast<int>(m.size())));
    return it->first;
  }

  // One reference per link slot that names an atom, so two slots of one atom naming the same
  // target count twice.
  static std::map<std::uint32_t, std::uint32_t> RefCounts(const Model& m) {
    std::map<std::uint32_t, std::uint32_t> refs;
    for (const auto& [index, atom] : m)
      for (std::uint32_t l : atom.links)
        if (l) ++refs[l];
    return refs;
  }

  // Fetches each model atom by index with generation 0; refs[index] yields 0 for atoms nothing
  // names.
  void Compare(const Model& m) {
    auto refs = RefCounts(m);
    for (const auto& [index, atom] : m) {
      SCOPED_TRACE("atom " + std::to_string(index));
      TAtom a(*bank_, {index, 0});
      EXPECT_EQ(a.Rec().Body, atom.body);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(a.Rec().Links[k].Index, atom.links[k]);
      EXPECT_EQ(a.Rec().RefCount, refs[index]);
    }
  }

  // One random change to bank and model.
  void Step(Model& m) {
    const int op = m.empty() ? 0 : Pick(6);
    // Below three atoms every step creates one, so the other operations always have atoms to
    // choose from.
    if (op == 0 || m.size() < 3) {
      // One create in three gets a body of up to 2999 bytes, the rest under 40, mixing large and
      // small records.
      std::uint32_t len = static_cast<std::uint32_t>(Pick(3) == 0 ? Pick(3000) : Pick(40));
      TAtomHandle h = bank_->CreateAtom(len);
      // A new handle must not reuse an index the model still holds.
      ASSERT_EQ(m.count(h.Index), 0u);
      m[h.Index].body.assign(len, 0);
    } else if (op == 1) {
      std::uint32_t i = AnyAtom(m);
      std::uint32_t len = static_cast<std::uint32_t>(Pick(200));
      bank_->ResizeAtom({i, 0}, len);
      // Growth is zero-filled in the model, so the bank must zero the new bytes too.
      m[i].body.resize(len, 0);
    } else if (op == 2 || op == 3) {
      std::uint32_t i = AnyAtom(m);
      TAtom a(*bank_, {i, 0});
      for (auto& b : a.Rec().Body) b = static_cast<std::uint8_t>(Pick(256));
      m[i].body = a.Rec().Body;
      a.Release(true);
    } else if (op == 4) {
      // One link in four is cleared to NullHandle; an atom may link to itself, and the bank's slot
      // k is stored at k - 1.
      std::uint32_t from = AnyAtom(m), to = Pick(4) == 0 ? 0 : AnyAtom(m);
      int k = 1 + Pick(4);
      bank_->SetLink({from, 0}, k, to ? TAtomHandle{to, 0} : NullHandle);
      m[from].links[k - 1] = to;
    } else {
      // Only atoms nothing links to are deleted, so no link dangles.
      auto refs = RefCounts(m);
      std::uint32_t i = AnyAtom(m);
      if (refs[i] != 0) return;
      bank_->DeleteAtom({i, 0});
      m.erase(i);
    }
  }
};

}  // namespace

TEST_P(BankModel, RandomNestedTransactionsMatchTheModel) {
  Create();
  Model committed;
  std::vector<Model> stack;  // model at each open transaction's start
  Model current;
  for (int round = 0; round < 4000; ++round) {
    const int choice = Pick(10);
    // Nesting stays at most three deep.
    if (choice < 2 && stack.size() < 3) {
      bank_->BeginUpdate();
      stack.push_back(current);
    } else if (choice < 4 && !stack.empty()) {
      // Two closes in three commit.
      const bool commit = Pick(3) != 0;
      if (commit) {
        bank_->EndUpdate(false);
      } else {
        bank_->CancelUpdate(false);
        // A rollback restores the model saved when that transaction began.
        current = stack.back();
      }
      stack.pop_back();
      // The state is compared only once the outermost transaction closes; a quarter of those times
      // the bank is also closed, its file checked, and reopened to show the state persisted.
      if (stack.empty()) {
        Compare(current);
        if (Pick(4) == 0) {
          Close();
          auto findings = Findings();
          for (const auto& f : findings) ADD_FAILURE() << f;
          ASSERT_TRUE(findings.empty()) << "round " << round;
          Reopen();
          Compare(current);
        }
      }
    } else {
      ASSERT_NO_FATAL_FAILURE(Step(current));
    }
    if (HasFailure()) return;
  }
  // Commits every transaction still open so the final check sees the current model.
  while (!stack.empty()) {
    bank_->EndUpdate(false);
    stack.pop_back();
  }
  Close();
  EXPECT_TRUE(Findings().empty());
  Reopen();
  Compare(current);
  EXPECT_GT(current.size(), 3u);  // the run did build something
}

// Seeds 1 through 12.
INSTANTIATE_TEST_SUITE_P(Seeds, BankModel, ::testing::Range(1u, 13u));
