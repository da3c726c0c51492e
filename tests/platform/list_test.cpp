/*
 * Checks TList's index-based editing and its French out-of-range message carrying the bad index,
 * that TThreadList's lock lets a second thread add without losing items and can be retaken by its
 * owner, and how TStringList splits and joins lines.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/exceptions.h"
#include "platform/list.h"
#include "platform/string_list.h"

namespace platform {
namespace {

TEST(List, IndexErrorsCarryTheIndex) {
  TList<int> list;
  int a = 1, b = 2, c = 3;
  list.Add(&a);
  list.Add(&b);
  list.Insert(0, &c);
  EXPECT_EQ(list.Items(0), &c);
  // Insert(0, ...) puts c in front, so the order is c, a, b and b sits at index 2.
  EXPECT_EQ(list.IndexOf(&b), 2);
  // Remove returns the index the item had, and -1 once it is no longer there.
  EXPECT_EQ(list.Remove(&a), 1);
  EXPECT_EQ(list.Remove(&a), -1);
  // The list is now c, b: -1 and 2 fall just outside both ends.
  for (int bad : {-1, 2}) {
    try {
      list.Items(bad);
      FAIL();
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "Index de liste hors limites (" + std::to_string(bad) + ")");
    }
  }
  // Moving index 0 to 1 turns c, b into b, c.
  list.Move(0, 1);
  EXPECT_EQ(list.First(), &b);
  EXPECT_EQ(list.Last(), &c);
}

TEST(ThreadList, TheLockKeepsOtherThreadsOut) {
  TThreadList<int> shared;
  int values[2000];
  std::thread other([&] {
    for (int i = 1000; i < 2000; ++i) shared.Add(&values[i]);
  });
  for (int i = 0; i < 1000; ++i) {
    TThreadList<int>::Locked locked(shared);
    locked.List().Add(&values[i]);
  }
  other.join();
  TThreadList<int>::Locked locked(shared);
  // 1000 items from each thread, none lost.
  EXPECT_EQ(locked.List().Count(), 2000);
  // The lock is recursive: the owner may take it again.
  TList<int>& again = shared.LockList();
  EXPECT_EQ(again.Count(), 2000);
  shared.UnlockList();
}

TEST(StringList, LinesAndText) {
  TStringList lines;
  // Both CRLF and LF end a line, the empty line between them is kept, and the unterminated "three"
  // still counts.
  lines.SetText("one\r\ntwo\n\nthree");
  ASSERT_EQ(lines.Count(), 4);
  EXPECT_EQ(lines.Strings(1), "two");
  EXPECT_EQ(lines.Strings(2), "");
  // Text ends every line with LF, the last included, and the CR is not kept.
  EXPECT_EQ(lines.Text(), "one\ntwo\n\nthree\n");
  EXPECT_THROW(lines.Strings(4), EListError);
}

}  // namespace
}  // namespace platform
