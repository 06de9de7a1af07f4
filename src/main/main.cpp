// The program's entry point. The fatal-error hook comes first, so that every later failure,
// the window icon's included, is shown in a box.
#include "main/fatal_error_hook.h"
#include "main/run_program.h"

int main() { return run_with_fatal_hook(run_program); }
