/*
 * Pins the JSON form of the settings in both directions: write_config must give exact bytes, and
 * read_config must accept or refuse given texts. Small builders nest into each other, so a case
 * spells out just the part it is about, and the fixed text around that part determines the fault
 * columns. Accepted texts are compared by writing the result back, so those reader tests rely on
 * the writer. Fields that live only in memory are checked on the App itself, and skipped members
 * are tried at great depth.
 */
#include "settings/config_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// {"enabled":true,"monitors":[<monitors>]}
std::string app_text(const std::string& monitors) {
    // The text before the list is 28 characters long, so the first monitor starts at column 29.
    // RejectedTexts relies on this: any change to the builders moves its columns.
    return R"({"enabled":true,"monitors":[)" + monitors + "]}";
}
// One monitor "", off, with the given "monitor" value.
std::string monitor_text(const std::string& monitor) {
    // 37 characters come before the value, so inside app_text it starts at column 28 + 37 + 1 =
    // 66.
    return R"({"name":"","enabled":false,"monitor":)" + monitor + "}";
}
// One monitor with id 1, off, named by the given JSON string.
std::string name_text(const std::string& name) {
    return app_text(R"({"name":)" + name + R"(,"enabled":false,"monitor":{"id":1}})");
}
// One monitor with id 1 and the given "modes" value.
std::string modes_text(const std::string& modes) {
    // The id and the "modes" key add 16 characters, so the modes value starts at column 66 + 16 =
    // 82.
    return app_text(monitor_text(R"({"id":1,"modes":)" + modes + "}"));
}
// One monitor with id 1 and one resolution 1920x1080 whose only rate is given.
std::string rate_text(const std::string& rate) {
    // The rate starts 66 characters into the modes value, at column 82 + 66 = 148. It is pasted in
    // as it is, so a case can pass any token, such as -1 or a quoted "60".
    return modes_text(R"({"1920x1080":{"width":1920,"height":1080,"refresh_rates":[{"rate":)" +
                      rate + "}]}}");
}

// Must stay in step with example_app, down to member order and the lack of whitespace. The first
// monitor has everything filled in; the second has an empty name, is off and has no "modes"
// member.
const char* const kExample =
    R"({"enabled":true,"monitors":[{"name":"Desk","enabled":true,"monitor":{"id":1,"modes":{"1920x1080":{"width":1920,"height":1080,"refresh_rates":[{"rate":60},{"rate":144}]}}}},{"name":"","enabled":false,"monitor":{"id":2}}]})";

// Modes of nullopt leave the "modes" member out of the text, while an empty ModeMap is written as
// {}.
MonitorState monitor(std::uint32_t id, std::optional<ModeMap> modes, std::string name = "",
                     bool enabled = false) {
    MonitorState state;
    state.name = std::move(name);
    state.enabled = enabled;
    state.monitor = {id, std::move(modes)};
    return state;
}

App example_app() {
    App app;
    app.enabled = true;
    app.monitors.push_back(monitor(1, ModeMap{{"1920x1080", {1920, 1080, {{60}, {144}}}}}, "Desk", true));
    app.monitors.push_back(monitor(2, std::nullopt));
    return app;
}

// Leaves app.enabled alone. name_text says "enabled":true, so the comparison in StringEscapes also
// depends on a new App starting enabled.
App app_named(std::string name) {
    App app;
    app.monitors.push_back(monitor(1, std::nullopt, std::move(name)));
    return app;
}

TEST(WriteConfig, ExampleIsExact) { EXPECT_EQ(write_config(example_app()), kExample); }

TEST(WriteConfig, Texts) {
    App off;
    off.enabled = false;

    // Both monitors have id 2: the writer neither merges nor refuses equal ids, and the two differ
    // only in absent against empty modes.
    App absent_and_empty;
    absent_and_empty.monitors.push_back(monitor(2, std::nullopt));
    absent_and_empty.monitors.push_back(monitor(2, ModeMap{}));

    App no_rates;
    no_rates.monitors.push_back(monitor(0, ModeMap{{"800x600", {800, 600, {}}}}));

    App key_order;
    key_order.monitors.push_back(monitor(1, ModeMap{}));
    // Inserted out of order. The map sorts by bytes, so 1280x720 comes before 1920x1080 ('2' is
    // below '9' in the second place), and 800x600 comes last although its name gives the smallest
    // size.
    for (const char* key : {"800x600", "1920x1080", "1280x720"})
        key_order.monitors[0].monitor.modes->emplace(key, MonitorMode{1, 1, {}});

    App extremes;
    // 4294967295 is 2^32 - 1, the largest std::uint32_t. A detour through a signed 32-bit number
    // would lose it.
    extremes.monitors.push_back(monitor(4294967295u, ModeMap{{"", {0, 4294967295u, {{0}, {4294967295u}}}}}));

    App pending;  // write_config writes what it is given; saving removes pending entries first
    pending.monitors.push_back(monitor(1, ModeMap{{"1x1", {1, 1, {{60, true}}, true}}}));

    const struct {
        const char* what;
        // A reference, so the Apps must be named locals that live as long as the table.
        const App& app;
        std::string text;
    } cases[] = {
        {"master off, no monitors", off, R"({"enabled":false,"monitors":[]})"},
        {"modes absent, then present and empty", absent_and_empty,
         app_text(R"({"name":"","enabled":false,"monitor":{"id":2}},)"
                  R"({"name":"","enabled":false,"monitor":{"id":2,"modes":{}}})")},
        {"no refresh rates", no_rates,
         app_text(monitor_text(
             R"({"id":0,"modes":{"800x600":{"width":800,"height":600,"refresh_rates":[]}}})"))},
        {"keys in byte order", key_order,
         modes_text(R"({"1280x720":{"width":1,"height":1,"refresh_rates":[]},)"
                    R"("1920x1080":{"width":1,"height":1,"refresh_rates":[]},)"
                    R"("800x600":{"width":1,"height":1,"refresh_rates":[]}})")},
        {"zero and the largest numbers, empty key", extremes,
         app_text(monitor_text(
             R"({"id":4294967295,"modes":{"":{"width":0,"height":4294967295,"refresh_rates":[{"rate":0},{"rate":4294967295}]}}})"))},
        {"pending entries too", pending,
         app_text(monitor_text(
             R"({"id":1,"modes":{"1x1":{"width":1,"height":1,"refresh_rates":[{"rate":60}]}}})"))},
    };
    for (const auto& c : cases) EXPECT_EQ(write_config(c.app), c.text) << c.what;
}

TEST(WriteConfig, StringEscapes) {
    const struct {
        std::string name;
        std::string written;
    } cases[] = {
        {"quote \" backslash \\ line\nfeed", R"("quote \" backslash \\ line\nfeed")"},
        {"\b\t\f\r", R"("\b\t\f\r")"},
        {std::string("\0\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"/ \x7f stay", "\"/ \x7f stay\""},
        {"Bildschirm \xc3\xa4\xc3\xb6 \xe2\x9a\xa0 \xf0\x9f\x96\xa5", "\"Bildschirm \xc3\xa4\xc3\xb6 \xe2\x9a\xa0 \xf0\x9f\x96\xa5\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_config(app_named(c.name)), name_text(c.written)) << c.written;
    }
}

// Accepted texts and what they read as, shown as the text that write_config gives for it.
TEST(ReadConfig, AcceptedTexts) {
    const std::string desk = R"({"name":"Desk","enabled":true,"monitor":{"id":1}})";
    const std::string one_rate =
        R"({"1920x1080":{"width":1920,"height":1080,"refresh_rates":[{"rate":60}]}})";
    // In array form the position tells the field: an App is [enabled, monitors], a monitor state
    // [name, enabled, monitor], its monitor [id, modes], a mode [width, height, refresh_rates] and
    // a rate [rate]. So [[60]] is a list of one rate, 60. The modes map stays an object even then,
    // since its keys are data.
    const struct {
        const char* what;
        // Unknown members are skipped, and their numbers have no range limit: 1e400, beyond what a
        // double can hold, passes there, while 60.0 as a rate is refused in RejectedTexts.
        std::string text;
        // Known members come back in the writer's order and unknown ones are gone. A repeated key
        // inside modes keeps the later entry, whereas a repeated known member such as "enabled" is
        // refused. For modes, null reads as absent and {} as an empty map.
        std::string reads_as;
    } cases[] = {
        {"the example", kExample, kExample},
        {"array form of the App", "[true,[]]", app_text("")},
        {"array form everywhere",
         R"([false,[["Desk",true,[1,{"1920x1080":[1920,1080,[[60]]]}]]]])",
         R"({"enabled":false,"monitors":[{"name":"Desk","enabled":true,"monitor":{"id":1,"modes":)" +
             one_rate + "}}]}"},
        {"members in another order",
         R"({"monitors":[{"monitor":{"modes":null,"id":1},"enabled":true,"name":"Desk"}],"enabled":true})",
         app_text(desk)},
        {"unknown members of every kind, one of them twice",
         R"({"version":3,"enabled":true,"x":{"a":[1,-2.5e+3,"s",null,true,false,{}]},"version":[],)"
         R"("monitors":[{"name":"Desk","window_open":true,"add_width":7,"enabled":true,)"
         R"("monitor":{"id":1,"pending":true}}]})",
         app_text(desk)},
        {"skipped numbers of any size", R"({"a":1e400,"b":-0,"c":60.0,"d":123456789012345678901234567890,"enabled":true,"monitors":[]})",
         app_text("")},
        {"keys are case-sensitive", R"({"Enabled":false,"enabled":true,"monitors":[],"MONITORS":1})",
         app_text("")},
        {"whitespace around every token", " \t\r\n{ \"enabled\" :\ttrue ,\r\n\"monitors\" : [ ] } \n\t",
         app_text("")},
        {"modes null is absent", modes_text("null"), app_text(monitor_text(R"({"id":1})"))},
        {"Monitor array with null", app_text(monitor_text("[1,null]")), app_text(monitor_text(R"({"id":1})"))},
        {"modes empty object", modes_text("{}"), modes_text("{}")},
        {"a repeated key: the later entry",
         modes_text(R"({"1920x1080":{"width":1,"height":1,"refresh_rates":[]},"1920x1080":)" +
                    std::string(R"({"width":1920,"height":1080,"refresh_rates":[{"rate":60}]}})")),
         modes_text(one_rate)},
        {"keys kept as they are",
         modes_text(R"({"abc":[1920,1080,[]],"":[0,0,[]],"1x1":[1920,1080,[]]})"),
         modes_text(R"({"":{"width":0,"height":0,"refresh_rates":[]},"1x1":{"width":1920,"height":1080,"refresh_rates":[]},"abc":{"width":1920,"height":1080,"refresh_rates":[]}})")},
        {"the largest rate", rate_text("4294967295"), rate_text("4294967295")},
        {"rate 0", rate_text("0"), rate_text("0")},
        {"every escape",
         name_text(R"("\"\\\/\b\f\n\r\t\u00e9\u20AC\ud83d\uDE00\u0000")"),
         name_text(R"("\"\\/\b\f\n\r\t)" "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" R"(\u0000")")},
        {"raw UTF-8 and DEL in a name",
         name_text("\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\xf4\x8f\xbf\xbf\""),
         name_text("\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\xf4\x8f\xbf\xbf\"")},
    };
    for (const auto& c : cases) {
        const auto app = read_config(c.text);
        ASSERT_TRUE(app.ok()) << c.what << ": " << app.error().description;
        // The written text shows just the saved fields; InMemoryFieldsStartAtTheirDefaults looks
        // at others.
        EXPECT_EQ(write_config(app.value()), c.reads_as) << c.what;
    }
}

// Rejected texts, with the line and column where the fault is reported.
TEST(ReadConfig, RejectedTexts) {
    // Lines and columns count from 1. A value of the wrong kind or range is reported where it
    // starts, a record that lacks a member at its opening bracket, and a repeated member at its
    // second key: with "enabled" given twice, that is column 17.
    const struct {
        const char* what;
        // A leading zero is reported at the digit after it, since 0 is already a whole number: 060
        // starts at column 148 and faults at 149. A trailing comma is reported at the token after
        // it, and an extra array element at the comma before it, column 9 in [true,[],1].
        std::string text;
        // Text that ends between tokens is reported one past its last character, but an unclosed
        // string at its opening quote. The example cut to 100 characters ends in a quote and a w,
        // so the place is column 99. A bad escape is reported at its backslash, column 38 when it
        // opens the name, and a broken surrogate pair at its first half.
        const char* where;
    } cases[] = {
        {"empty text", "", "line 1, column 1"},
        {"whitespace only", " \n ", "line 2, column 2"},
        {"byte-order mark", "\xEF\xBB\xBF[true,[]]", "line 1, column 1"},
        {"form feed is no whitespace", "\f[true,[]]", "line 1, column 1"},
        {"no-break space is no whitespace", "[true,\xc2\xa0[]]", "line 1, column 7"},
        {"a comment", "[true,[]]//", "line 1, column 10"},
        {"a second value", "[true,[]] [true,[]]", "line 1, column 11"},
        {"another character after the App", "[true,[]]x", "line 1, column 10"},
        {"the App is null", "null", "line 1, column 1"},
        {"array form too short", "[true]", "line 1, column 1"},
        {"array form too long", "[true,[],1]", "line 1, column 9"},
        {"array form empty", "[]", "line 1, column 1"},
        {"Monitor array without its map", app_text(monitor_text("[1]")), "line 1, column 66"},
        {"MonitorState array too short", app_text(R"(["",true])"), "line 1, column 29"},
        {"enabled twice, same value", R"({"enabled":true,"enabled":true,"monitors":[]})", "line 1, column 17"},
        {"modes twice, the first null", modes_text(R"(null,"modes":{})"), "line 1, column 87"},
        {"no name", app_text(R"({"enabled":false,"monitor":{"id":1}})"), "line 1, column 29"},
        {"no id", app_text(monitor_text(R"({"modes":null})")), "line 1, column 66"},
        {"no refresh_rates", modes_text(R"({"1x1":{"width":1,"height":1}})"), "line 1, column 89"},
        {"no monitors", R"({"enabled":true})", "line 1, column 1"},
        {"modes as array", modes_text("[]"), "line 1, column 82"},
        {"modes as string", modes_text(R"("")"), "line 1, column 82"},
        {"monitors null", R"({"enabled":true,"monitors":null})", "line 1, column 28"},
        {"monitors object", R"({"enabled":true,"monitors":{}})", "line 1, column 28"},
        {"monitor null", app_text(monitor_text("null")), "line 1, column 66"},
        {"refresh_rates null", modes_text(R"({"1x1":[1,1,null]})"), "line 1, column 94"},
        {"rate too large", rate_text("4294967296"), "line 1, column 148"},
        {"rate far too large", rate_text("99999999999999999999999"), "line 1, column 148"},
        {"rate negative", rate_text("-1"), "line 1, column 148"},
        {"rate minus zero", rate_text("-0"), "line 1, column 148"},
        {"rate with fraction", rate_text("60.0"), "line 1, column 148"},
        {"rate with exponent", rate_text("6e1"), "line 1, column 148"},
        {"rate with leading zero", rate_text("060"), "line 1, column 149"},
        {"rate with plus sign", rate_text("+1"), "line 1, column 148"},
        {"rate as string", rate_text(R"("60")"), "line 1, column 148"},
        {"enabled as number", R"({"enabled":1,"monitors":[]})", "line 1, column 12"},
        {"enabled as string", R"({"enabled":"true","monitors":[]})", "line 1, column 12"},
        {"name as number", app_text(R"({"name":1,"enabled":false,"monitor":{"id":1}})"), "line 1, column 37"},
        {"trailing comma in monitors", app_text(monitor_text(R"({"id":1})") + ","), "line 1, column 76"},
        {"trailing comma in the App", R"({"enabled":true,"monitors":[],})", "line 1, column 31"},
        {"trailing comma in refresh_rates", modes_text(R"({"1x1":[1,1,[[60],]]})"), "line 1, column 100"},
        {"trailing comma in modes", modes_text(R"({"1x1":[1,1,[]],})"), "line 1, column 98"},
        {"trailing comma in a skipped array", R"({"x":[1,],"enabled":true,"monitors":[]})", "line 1, column 9"},
        {"trailing comma in a skipped object", R"({"x":{"a":1,},"enabled":true,"monitors":[]})", "line 1, column 13"},
        {"skipped number with leading zero", R"({"x":01,"enabled":true,"monitors":[]})", "line 1, column 7"},
        {"skipped number without digits", R"({"x":-,"enabled":true,"monitors":[]})", "line 1, column 6"},
        {"skipped fraction without digits", R"({"x":1.,"enabled":true,"monitors":[]})", "line 1, column 6"},
        {"skipped exponent without digits", R"({"x":1e+,"enabled":true,"monitors":[]})", "line 1, column 6"},
        {"skipped bare word", R"({"x":tru,"enabled":true,"monitors":[]})", "line 1, column 6"},
        {"skipped single quotes", R"({"x":'a',"enabled":true,"monitors":[]})", "line 1, column 6"},
        {"skipped object without value", R"({"x":{"a"},"enabled":true,"monitors":[]})", "line 1, column 10"},
        {"skipped array without comma", R"({"x":[1 2],"enabled":true,"monitors":[]})", "line 1, column 9"},
        {"skipped value unclosed", R"({"enabled":true,"monitors":[],"x":[{"a":[)", "line 1, column 42"},
        {"text cut short", std::string(kExample).substr(0, 100), "line 1, column 99"},
        {"NUL between tokens", std::string("[true,\0[]]", 10), "line 1, column 7"},
        {"lone leading surrogate", app_text(R"({"name":"\ud800","enabled":false,"monitor":{"id":1}})"), "line 1, column 38"},
        {"leading surrogate then a letter", app_text(R"({"name":"\ud800\u0041","enabled":false,"monitor":{"id":1}})"), "line 1, column 38"},
        {"lone trailing surrogate", app_text(R"({"name":"\uDC00","enabled":false,"monitor":{"id":1}})"), "line 1, column 38"},
        {"surrogate in a skipped key", R"({"\udfff":1,"enabled":true,"monitors":[]})", "line 1, column 3"},
        {"short \\u escape", app_text(R"({"name":"\u12","enabled":false,"monitor":{"id":1}})"), "line 1, column 38"},
        {"unknown escape", app_text(R"({"name":"\x41","enabled":false,"monitor":{"id":1}})"), "line 1, column 38"},
        {"escaped apostrophe", app_text(R"({"name":"\'","enabled":false,"monitor":{"id":1}})"), "line 1, column 38"},
        {"raw control character", app_text("{\"name\":\"a\x01\",\"enabled\":false,\"monitor\":{\"id\":1}}"), "line 1, column 39"},
        {"raw tab", app_text("{\"name\":\"\t\",\"enabled\":false,\"monitor\":{\"id\":1}}"), "line 1, column 38"},
        {"raw line feed in a key", "{\"enab\nled\":true}", "line 1, column 7"},
        {"overlong UTF-8", app_text("{\"name\":\"\xc0\x80\",\"enabled\":false,\"monitor\":{\"id\":1}}"), "line 1, column 38"},
        {"UTF-8 surrogate", app_text("{\"name\":\"\xed\xa0\x80\",\"enabled\":false,\"monitor\":{\"id\":1}}"), "line 1, column 38"},
        {"UTF-8 above U+10FFFF", app_text("{\"name\":\"\xf4\x90\x80\x80\",\"enabled\":false,\"monitor\":{\"id\":1}}"), "line 1, column 38"},
        {"UTF-8 continuation byte alone", "{\"x\x80\":1}", "line 1, column 4"},
        {"UTF-8 sequence cut short", "{\"x\xe2\x82\":1}", "line 1, column 4"},
        {"unterminated string", R"({"enabled":true,"monitors":[],"x":"abc)", "line 1, column 35"},
        {"fault on a later line, counted in characters", "{\n  \"\xc3\xa9\xc3\xa9\": 1,\n  \"enabled\": 1\n}", "line 3, column 14"},
    };
    for (const auto& c : cases) {
        const auto app = read_config(c.text);
        ASSERT_FALSE(app.ok()) << c.what;
        // With start 0, rfind can match only at index 0, so the description must begin with the
        // place; the wording after it is not checked.
        EXPECT_EQ(app.error().description.rfind(c.where, 0), 0u)
            << c.what << ": " << app.error().description;
    }
}

TEST(ReadConfig, InMemoryFieldsStartAtTheirDefaults) {
    App app = example_app();
    // None of the values set here reaches the text, so reading it back must give the defaults
    // again. The same goes for the pending flags below, although the entries that carry them are
    // written.
    for (MonitorState& monitor : app.monitors) {
        monitor.add_width = 1;
        monitor.add_height = 2;
        monitor.add_refresh_rate = 3;
        monitor.new_refresh_rate = 4;
        monitor.window_open = true;
        monitor.add_resolution_open = true;
    }
    (*app.monitors[0].monitor.modes)["1920x1080"].pending = true;
    (*app.monitors[0].monitor.modes)["1920x1080"].refresh_rates[0].pending = true;
    // The path and the pipe are not part of the text: a read App has an empty config_path and an
    // unconnected client, so a caller that needs them must set them afterwards.
    app.config_path = "somewhere/config.json";

    auto read = read_config(write_config(app));
    ASSERT_TRUE(read.ok()) << read.error().description;
    EXPECT_EQ(read.value().monitors, example_app().monitors);
    EXPECT_TRUE(read.value().config_path.empty());
    EXPECT_FALSE(read.value().client.take()->connected());
}

TEST(ReadConfig, RoundTripKeepsEverything) {
    App app;
    app.enabled = false;
    // The rates 5, 5, 0 are neither sorted nor distinct, and the keys do not match their sizes;
    // none of this may be tidied on the way. The name has a quote, a backslash and controls, so
    // reading must undo exactly what writing escaped.
    app.monitors.push_back(monitor(7, ModeMap{{"a\x7f", {3, 4, {{5}, {5}, {0}}}}, {"\xc3\xa9", {1, 2, {}}}},
                                   "caf\xc3\xa9 \"\\\n\x01", true));
    // Empty modes here and absent modes in the next monitor must come back as different values.
    // The ids 7, 3, 1 also show that the list is not put in ascending order.
    app.monitors.push_back(monitor(3, ModeMap{}));
    app.monitors.push_back(monitor(1, std::nullopt, "x"));

    const std::string text = write_config(app);
    const auto read = read_config(text);
    ASSERT_TRUE(read.ok()) << read.error().description;
    EXPECT_EQ(read.value().enabled, false);
    EXPECT_EQ(read.value().monitors, app.monitors);
    // Writing what was read gives the same bytes, so repeated loading and saving does not change
    // this text.
    EXPECT_EQ(write_config(read.value()), text);
}

// Skipping keeps no stack per level: a million levels neither crash nor run out of stack.
TEST(ReadConfig, DeeplyNestedSkippedMember) {
    // A reader that called itself once per level would need a million nested calls here.
    constexpr std::size_t kDepth = 1'000'000;
    // The known members come first and are complete, so the outcome depends on the skipped member
    // alone.
    const std::string head = R"({"enabled":false,"monitors":[],"deep":)";

    std::string arrays = head + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
    auto read = read_config(arrays);
    ASSERT_TRUE(read.ok()) << read.error().description;
    // The false must come from the text, as a new App starts enabled.
    EXPECT_FALSE(read.value().enabled);

    std::string objects = head;
    // Each round opens an object and an array, so the 1 ends up two million levels below the App,
    // with both kinds of bracket alternating all the way.
    for (std::size_t i = 0; i < kDepth; ++i) objects += R"({"a":[)";
    objects += "1";
    for (std::size_t i = 0; i < kDepth; ++i) objects += "]}";
    objects += "}";
    read = read_config(objects);
    EXPECT_TRUE(read.ok()) << read.error().description;

    // Unclosed, and a fault at the very bottom: still refused, without harm.
    EXPECT_FALSE(read_config(head + std::string(kDepth, '[')).ok());
    // The brackets all match here, so the leading zero in 01 is the only fault, met with a million
    // arrays still open.
    EXPECT_FALSE(read_config(head + std::string(kDepth, '[') + "01" + std::string(kDepth, ']') + "}").ok());
    // Where a record is expected, depth is refused at its first level.
    EXPECT_FALSE(read_config(R"({"enabled":true,"monitors":)" + std::string(kDepth, '[')).ok());
}

} // namespace
