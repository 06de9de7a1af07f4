/*
 * Tests fatal errors at two levels. In this process, expect_fatal catches the error so that its
 * message, its location and the hook call can be examined. The exit status and the final report
 * need a real process end, so those tests run the small fatal_child program and look at what it
 * leaves behind.
 */
#include "fatal/fatal.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/fatal_error_hook.h"
#include "support/fatal_capture.h"
#include "support/process.h"

namespace {

// The hook is a plain function with no state of its own, so what it sees is kept here. A test must
// clear it before use.
std::vector<FatalError> g_seen;

void recording_hook(const FatalError& error) { g_seen.push_back(error); }

TEST(Fatal, CallsTheHookOnceWithTheCallersLocationThenThrows) {
    g_seen.clear();
    set_fatal_hook(recording_hook);
    // The call to fatal() must stay on the very next line, or the expected line number is off.
    const unsigned line = __LINE__ + 1;
    const FatalError error = expect_fatal([] { fatal("Could not get project directory"); });
    // Removes the hook so that later tests in this process do not add to g_seen.
    set_fatal_hook(nullptr);

    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, "Could not get project directory");
    EXPECT_EQ(g_seen[0].location.line(), line);
    EXPECT_STREQ(g_seen[0].location.file_name(), "tests/fatal/fatal_test.cpp");
    EXPECT_EQ(error.message, g_seen[0].message);
}

TEST(Fatal, OrFatalNamesTheFailedResultAndItsError) {
    const FatalError error = expect_fatal([] {
        (void)or_fatal(platform::Result<int>(platform::SystemError{2, "No such file or directory (os error 2)"}));
    });
    EXPECT_EQ(error.message, "a result held an error: No such file or directory (os error 2)");
    // A result without an error passes its value through.
    EXPECT_EQ(or_fatal(platform::Result<int>(7)), 7);
}

TEST(FatalErrorBox, TextHasTheLocationThenTheMessageOnTheNextLine) {
    struct FixedLocation {
        static std::source_location here() { return std::source_location::current(); }
    };
    // The location is taken once and stored, and the expected text is built from that same object,
    // so edits that move these lines do not break the test.
    const FatalError error{FixedLocation::here(), "first\nsecond"};
    const std::string expected = "Fatal error at " + std::string(error.location.file_name()) + ":" +
                                 std::to_string(error.location.line()) + ":" +
                                 std::to_string(error.location.column()) + ":\nfirst\nsecond";
    EXPECT_EQ(fatal_error_text(error), expected);
}

TEST(FatalExit, AFatalErrorEndsTheProcessWithStatus101AfterOneBox) {
    const ChildResult child = run_child(test_program_folder() / "fatal_child" FATAL_CHILD_SUFFIX, {"fatal"});
    EXPECT_EQ(child.exit_status, 101);
#ifndef _WIN32
    // Without a display the box goes to standard error, once.
    EXPECT_NE(child.standard_error.find("Oh no :(: Fatal error at "), std::string::npos) << child.standard_error;
    EXPECT_NE(child.standard_error.find(":\nthe child failed\n"), std::string::npos) << child.standard_error;
    // The first and last occurrence coincide only when there is just one. With none both would be
    // npos and also equal, which the earlier search for "Oh no :(" rules out.
    EXPECT_EQ(child.standard_error.find("Oh no"), child.standard_error.rfind("Oh no"));
#endif
}

TEST(FatalExit, AnUnexpectedExceptionEndsTheSameWay) {
    const ChildResult child = run_child(test_program_folder() / "fatal_child" FATAL_CHILD_SUFFIX, {"exception"});
    EXPECT_EQ(child.exit_status, 101);
#ifndef _WIN32
    EXPECT_NE(child.standard_error.find("unexpected exception: out of luck"), std::string::npos);
#endif
    // The counterpart: a normal return of 0 passes through the wrapper unchanged, so the 101 above
    // comes from the exception.
    EXPECT_EQ(run_child(test_program_folder() / "fatal_child" FATAL_CHILD_SUFFIX, {"ok"}).exit_status, 0);
}

} // namespace
