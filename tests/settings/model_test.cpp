#include "settings/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_driver/fake_driver.h"

namespace {

// The map orders keys by their unsigned bytes: a prefix first, non-ASCII after ASCII.
TEST(Model, ModesAreOrderedByKeyBytes) {
    ModeMap modes;
    for (const char* key : {"\xc3\xa9", "z", "1920x1080", "Z", "1920x108", "", "800x600"})
        modes.emplace(key, MonitorMode{});
    std::vector<std::string> keys;
    for (const auto& entry : modes) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "1920x108", "1920x1080", "800x600", "Z", "z",
                                              "\xc3\xa9"}));
}

// An App is handed over by moving; its pipe goes with it, open.
TEST(Model, MovingAnAppMovesItsPipe) {
    const std::string name = FakeDriver::unique_name("model-move");
    FakeDriver driver(name);
    auto client = PipeClient::connect(name);
    ASSERT_TRUE(client.ok()) << client.error().description;

    App first;
    first.client.replace(std::move(client).value());
    first.config_path = "config.json";
    first.monitors.emplace_back().name = "Desk";

    App second = std::move(first);
    EXPECT_FALSE(first.client.take()->connected());
    EXPECT_EQ(second.config_path, "config.json");
    ASSERT_EQ(second.monitors.size(), 1u);
    send_command(second.client, driver_command::RemoveAll{});
    EXPECT_EQ(driver.wait_for(1), std::vector<std::string>{R"("RemoveAll")"});
}

} // namespace
