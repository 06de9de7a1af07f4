#include "support/driver_inbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every command a test sends is seen once, the removal of monitor 4294967295 too.
TEST(DriverInbox, SeesEveryCommandOnce) {
    const std::string name = FakeDriver::unique_name("inbox");
    FakeDriver driver(name);
    BorrowGuard<PipeClient> client(PipeClient::connect(name).value());
    DriverInbox inbox(driver);
    EXPECT_TRUE(inbox.fresh(client).empty());

    send_command(client, driver_command::Remove{{4294967295u}});
    send_command(client, driver_command::RemoveAll{});
    EXPECT_EQ(inbox.fresh(client),
              (std::vector<std::string>{R"({"Remove":[4294967295]})", R"("RemoveAll")"}));
    EXPECT_TRUE(inbox.fresh(client).empty());
    EXPECT_FALSE(client.taken());
}

} // namespace
