// The program after its fatal-error hook: the window icon, the window options and the
// application shell.
#pragma once

// Runs the panel until its window has closed and returns the exit status: 0 after a close,
// 1 when the shell fails ("Error: <description>" on standard error). Fatal errors leave
// through it.
int run_program();
