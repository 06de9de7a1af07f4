// A tiny program that ends the way the test asks: "fatal", "exception" or "ok".
#include <stdexcept>
#include <string>

#include "main/fatal_error_hook.h"

int main(int argc, char** argv) {
    const std::string how = argc > 1 ? argv[1] : "ok";
    return run_with_fatal_hook([&] {
        if (how == "fatal") fatal("the child failed");
        if (how == "exception") throw std::runtime_error("out of luck");
        return 0;
    });
}
