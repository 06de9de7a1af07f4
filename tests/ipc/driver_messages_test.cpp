/*
 * Pins down the JSON text of driver commands byte for byte, comparing strings rather than parsed
 * values, so key order and spacing count too. A table pairs commands with their expected text and
 * one loop sends them through command_text. Separate tests cover the bare-string command and the
 * list writer, which adds to a buffer owned by the caller.
 */
#include "ipc/driver_messages.h"

#include <gtest/gtest.h>

namespace {

using driver_command::Add;
using driver_command::Remove;
using driver_command::RemoveAll;

struct CommandCase {
    const char* what;
    DriverCommand command;
    const char* text;
};

// Empty lists must still be written as [], not left out. 4294967295 is the largest 32-bit unsigned
// value and would come out negative if it were formatted as signed.
const CommandCase kCommandCases[] = {
    {"add, one resolution at two rates",
     Add{{{1, {{1920, 1080, 60}, {1920, 1080, 144}}}}},
     R"({"Add":[{"id":1,"modes":[{"width":1920,"height":1080,"refresh_rate":60},{"width":1920,"height":1080,"refresh_rate":144}]}]})"},
    {"add, monitor without modes", Add{{{3, {}}}}, R"({"Add":[{"id":3,"modes":[]}]})"},
    {"add, empty list", Add{}, R"({"Add":[]})"},
    {"add, zero and the largest values",
     Add{{{0, {{0, 4294967295u, 0}}}, {4294967295u, {}}}},
     R"({"Add":[{"id":0,"modes":[{"width":0,"height":4294967295,"refresh_rate":0}]},{"id":4294967295,"modes":[]}]})"},
    {"add, duplicate modes kept in order",
     Add{{{2, {{800, 600, 60}, {640, 480, 75}, {800, 600, 60}}}}},
     R"({"Add":[{"id":2,"modes":[{"width":800,"height":600,"refresh_rate":60},{"width":640,"height":480,"refresh_rate":75},{"width":800,"height":600,"refresh_rate":60}]}]})"},
    {"remove one", Remove{{2}}, R"({"Remove":[2]})"},
    {"remove several, in list order", Remove{{4, 1}}, R"({"Remove":[4,1]})"},
    {"remove, empty list", Remove{}, R"({"Remove":[]})"},
    {"remove all", RemoveAll{}, R"("RemoveAll")"},
};

TEST(DriverMessages, CommandTextsAreExact) {
    for (const CommandCase& c : kCommandCases) EXPECT_EQ(command_text(c.command), c.text) << c.what;
}

TEST(DriverMessages, RemoveAllIsElevenBytesInQuotes) {
    const std::string text = command_text(RemoveAll{});
    // Nine letters and two quotes. The assertion stops the test before front() and back() could be
    // called on an empty string.
    ASSERT_EQ(text.size(), 11u);
    EXPECT_EQ(text.front(), '"');
    EXPECT_EQ(text.back(), '"');
}

TEST(DriverMessages, ListTextIsAppendedToTheBuffer) {
    std::string buffer = "prefix:";
    // The existing "prefix:" must survive, which shows that the writer appends instead of
    // replacing.
    write_driver_monitors({{1, {{1280, 720, 60}}}, {2, {}}}, buffer);
    EXPECT_EQ(buffer, R"(prefix:[{"id":1,"modes":[{"width":1280,"height":720,"refresh_rate":60}]},{"id":2,"modes":[]}])");

    std::string empty;
    write_driver_monitors({}, empty);
    EXPECT_EQ(empty, "[]");
}

} // namespace
