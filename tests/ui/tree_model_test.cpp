// The tree model's change of one node's children to a wanted list: the
// result is the list, kept nodes keep what lies below them, and Qt's
// checker of item models accepts every step.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <string>
#include <vector>

#include "logic/gui_logix.h"
#include "ui/views/tree_model.h"

namespace pelinor::testing {
namespace {

void FailOnModelComplaint(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && std::string_view(context.category) == "qt.modeltest") {
    ADD_FAILURE() << message.toStdString();
  }
}

// Folder n of the test, named by its number.
TZIP F(std::uint32_t n) { return MakeZIP(kCellFolder, n, 0); }

// The numbers of a node's children.
std::vector<std::uint32_t> Children(const TTreeModel& model, const QModelIndex& node) {
  std::vector<std::uint32_t> names;
  for (int row = 0; row < model.rowCount(node); ++row) {
    const std::uint32_t name = model.ZipOf(model.index(row, 0, node)).Name;  // a packed field, copied
    names.push_back(name);
  }
  return names;
}

TEST(TreeModelTest, SetChildrenGivesTheWantedListAndKeepsWhatLiesBelowKeptNodes) {
  const struct {
    const char* what;
    std::vector<std::uint32_t> before, wanted;
  } cases[] = {
      {"a run gone from the middle", {1, 2, 3, 4, 5}, {1, 5}},
      {"runs added in front, between and behind", {2, 4}, {1, 7, 2, 3, 4, 5, 6}},
      {"all new", {}, {1, 2, 3}},
      {"all gone", {1, 2, 3}, {}},
      {"another order", {1, 2, 3, 4}, {4, 2, 1, 3}},
      {"gone, added and reordered at once", {1, 2, 3, 4, 5}, {9, 5, 3, 8, 1}},
  };
  const QtMessageHandler previous = qInstallMessageHandler(FailOnModelComplaint);
  for (const auto& c : cases) {
    TTreeModel model([](const TZIP&, TObjectProperties& p) {
      p.Name = "x";
      return true;
    });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // One root; below it the folders before, each holding folder 100 + n.
    std::vector<TZIP> scan{F(1000), ScanDownZIP};
    for (const std::uint32_t n : c.before) {
      scan.insert(scan.end(), {F(n), ScanDownZIP, F(100 + n), ScanUpZIP});
    }
    scan.push_back(ScanUpZIP);
    model.Fill(scan);
    const QModelIndex root = model.index(0, 0);
    std::vector<TZIP> wanted;
    for (const std::uint32_t n : c.wanted) wanted.push_back(F(n));

    const std::vector<QModelIndex> result = model.SetChildren(root, wanted);
    EXPECT_EQ(Children(model, root), c.wanted) << c.what;
    ASSERT_EQ(result.size(), c.wanted.size()) << c.what;
    for (std::size_t i = 0; i < result.size(); ++i) {
      const std::uint32_t n = c.wanted[i];
      const std::uint32_t name = model.ZipOf(result[i]).Name;  // a packed field, copied
      EXPECT_EQ(name, n) << c.what;
      const bool kept = std::find(c.before.begin(), c.before.end(), n) != c.before.end();
      EXPECT_EQ(Children(model, result[i]), kept ? std::vector<std::uint32_t>{100 + n}
                                                 : std::vector<std::uint32_t>{})
          << c.what << ", folder " << n;
      // The object's node is found again, and only the one.
      ASSERT_EQ(model.NodesOf(F(n)).size(), 1u) << c.what << ", folder " << n;
      EXPECT_EQ(model.NodesOf(F(n)).front(), result[i]) << c.what;
    }
    for (const std::uint32_t n : c.before) {
      const bool gone = std::find(c.wanted.begin(), c.wanted.end(), n) == c.wanted.end();
      if (gone) {
        EXPECT_TRUE(model.NodesOf(F(n)).empty()) << c.what << ", folder " << n;
        EXPECT_TRUE(model.NodesOf(F(100 + n)).empty()) << c.what << ", below folder " << n;
      }
    }
  }
  qInstallMessageHandler(previous);
}

// An object shown twice (in a folder and in the pocket): a kept node is
// read again in both places, and a node removed leaves the other findable.
TEST(TreeModelTest, AnObjectShownTwiceIsReadAgainEverywhereAndRemovedOnce) {
  std::string name = "old";
  TTreeModel model([&](const TZIP&, TObjectProperties& p) {
    p.Name = name;
    return true;
  });
  model.Fill({F(1000), ScanDownZIP, F(1), F(2), ScanUpZIP, F(2000), ScanDownZIP, F(1), ScanUpZIP});
  const QModelIndex folder = model.index(0, 0);
  const QModelIndex pocket = model.index(1, 0);
  const auto text = [&](const QModelIndex& node) { return model.data(node, Qt::DisplayRole).toString(); };
  EXPECT_EQ(text(model.index(0, 0, pocket)), QStringLiteral("old"));

  name = "new";
  model.SetChildren(folder, {F(1), F(2)});
  EXPECT_EQ(text(model.index(0, 0, folder)), QStringLiteral("new"));
  EXPECT_EQ(text(model.index(0, 0, pocket)), QStringLiteral("new"));

  model.SetChildren(folder, {F(2)});
  ASSERT_EQ(model.NodesOf(F(1)).size(), 1u);
  EXPECT_EQ(model.NodesOf(F(1)).front(), model.index(0, 0, pocket));
  model.SetChildren(folder, {F(2), F(1)});
  EXPECT_EQ(model.NodesOf(F(1)).size(), 2u);
  name = "newer";
  model.SetChildren(folder, {F(2), F(1)});
  EXPECT_EQ(text(model.index(0, 0, pocket)), QStringLiteral("newer"));
}

}  // namespace
}  // namespace pelinor::testing
