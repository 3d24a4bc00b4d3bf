#include "base/channel.h"
#include "base/context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kelmor {
namespace {

using namespace std::chrono_literals;

TEST(Context, ParentCancelsChildrenNeverTheOtherWay) {
  Context root;
  Context child = root.child();
  Context grandchild = child.child();
  Context sibling = root.child();
  EXPECT_FALSE(grandchild.cancelled());
  EXPECT_TRUE(grandchild.err());

  grandchild.cancel();
  EXPECT_TRUE(grandchild.cancelled());
  EXPECT_FALSE(child.cancelled());

  root.cancel();
  EXPECT_TRUE(child.cancelled());
  EXPECT_TRUE(sibling.cancelled());
  Status err = child.err();
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().message(), "context canceled");
  EXPECT_TRUE(err.error().is(ErrCanceled()));
  EXPECT_TRUE(err.error().is(ErrorKind::Cancelled));

  // A child of a context that is already cancelled starts cancelled.
  EXPECT_TRUE(root.child().cancelled());
  root.cancel();  // again: nothing happens
}

TEST(Context, CancelWakesWaiters) {
  Context root;
  Context child = root.child();
  std::atomic<int> woken{0};
  std::jthread a([&] {
    child.wait();
    woken++;
  });
  std::jthread b([&] {
    if (child.waitFor(60s)) woken++;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(woken.load(), 0);
  root.cancel();
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 2);
  EXPECT_FALSE(Context().waitFor(1ms));  // a timeout without cancel
}

TEST(Context, FollowsAJthreadStopToken) {
  Context root;
  std::atomic<bool> sawCancel{false};
  std::jthread worker([&](std::stop_token stop) {
    Context ctx = root.child(stop);
    ctx.wait();
    sawCancel = ctx.err().error().is(ErrCanceled());
  });
  worker.request_stop();
  worker.join();
  EXPECT_TRUE(sawCancel);
  EXPECT_FALSE(root.cancelled());  // the token ends the child only

  // The other way round: a context's token stops a standard wait.
  Context ctx;
  std::stop_token token = ctx.stopToken();
  EXPECT_FALSE(token.stop_requested());
  ctx.cancel();
  EXPECT_TRUE(token.stop_requested());
}

TEST(Channel, OneSlotHandOver) {
  Channel<std::string> ch;
  EXPECT_FALSE(ch.tryReceive());
  EXPECT_TRUE(ch.trySend("first"));
  EXPECT_FALSE(ch.trySend("second"));  // the slot is full
  EXPECT_EQ(ch.tryReceive(), "first");

  // A second send waits until the slot is taken.
  std::jthread producer([ch]() mutable {
    for (int i = 0; i < 100; ++i) ch.send(std::to_string(i));
    ch.close();
  });
  int expect = 0;
  while (auto v = ch.receive()) EXPECT_EQ(*v, std::to_string(expect++));
  EXPECT_EQ(expect, 100);
  EXPECT_TRUE(ch.closed());
  EXPECT_FALSE(ch.send("late"));
  EXPECT_EQ(ch.send(Context(), "late").error().message(), "send on closed channel");
}

TEST(Channel, RoomForSeveralValuesFirstInFirstOut) {
  Channel<int> ch(3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(ch.trySend(i));
  EXPECT_FALSE(ch.trySend(4));  // full: nothing waits, nothing is lost
  EXPECT_EQ(ch.size(), 3u);

  // A blocking send waits for room, and the order stays the sending order.
  std::atomic<bool> sent{false};
  std::jthread producer([ch, &sent]() mutable {
    ch.send(4);
    sent = true;
  });
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(sent);
  EXPECT_EQ(ch.receive(), 1);
  producer.join();
  EXPECT_TRUE(sent);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(ch.tryReceive(), i);
  EXPECT_FALSE(ch.tryReceive());
  EXPECT_EQ(Channel<int>(0).trySend(1), true);  // no room asked for still holds one value
}

TEST(Channel, ValueSentBeforeCloseIsStillReceived) {
  Channel<int> ch;
  ch.send(7);
  ch.close();
  EXPECT_EQ(ch.receive(), 7);
  EXPECT_EQ(ch.receive(), std::nullopt);
}

TEST(Channel, WaitsGiveUpOnCancel) {
  Channel<int> ch;
  Context ctx;
  std::jthread canceller([ctx] {
    std::this_thread::sleep_for(10ms);
    ctx.cancel();
  });
  auto r = ch.receive(ctx);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is(ErrCanceled()));

  ch.send(1);
  Status full = ch.send(ctx, 2);  // full slot and cancelled context
  ASSERT_FALSE(full);
  EXPECT_TRUE(full.error().is(ErrCanceled()));
  // A value that is there is taken even under a cancelled context.
  auto there = ch.receive(ctx);
  ASSERT_TRUE(there);
  EXPECT_EQ(*there, 1);
}

}  // namespace
}  // namespace kelmor
