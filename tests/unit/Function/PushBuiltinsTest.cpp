/*
 * Calls the notification built-ins, which here only refuse, and fills the queue of push events
 * directly through Push_QueueEvent. Push_Events gives the queue back for checking. Nothing here
 * empties that queue, so the checks count from what it already held.
 */
#include <string>

#include "Files/Function/Function_Push.h"
#include "FunctionFixture.h"

namespace {

class PushBuiltins : public BuiltinTest {
protected:
    PushBuiltins() : BuiltinTest({InitPushFunctions}) {}
};

TEST_F(PushBuiltins, NotificationsAreNotSupportedHere) {
    std::string written = Console([&] { EXPECT_EQ(Real("push_local_notification", {Num(1), Num(2), Str("a"), Str("b")}), 0); });
    EXPECT_EQ(written, "Push notification functionality not supported on this platform\n");
    for (const char* name : {"push_get_first_local_notification", "push_get_next_local_notification",
                             "push_cancel_local_notification"})
        EXPECT_EQ(RealOf(name, {0}), -1) << name;
}

TEST_F(PushBuiltins, QueuedEventsComeNewestFirst) {
    size_t before = Push_Events().size();
    std::string written = Console([] {
        Push_QueueEvent(1, 7, "first");
        // A null text is accepted and recorded as hasText being false.
        Push_QueueEvent(0, 8, nullptr);
    });
    EXPECT_EQ(written, "Queue PushEvent: type=7\nQueue PushEvent: type=8\n");
    std::vector<PushEvent> events = Push_Events();
    ASSERT_EQ(events.size(), before + 2);
    // Type 8 was queued last and yet stands at index 0; the older type 7 has moved to index 1.
    EXPECT_EQ(events[0].type, 8);
    EXPECT_FALSE(events[0].flag);
    EXPECT_FALSE(events[0].hasText);
    EXPECT_EQ(events[1].type, 7);
    EXPECT_TRUE(events[1].flag);
    EXPECT_EQ(events[1].text, "first");
}

}  // namespace
