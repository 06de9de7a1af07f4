// The fake driver as a program: serves "\\.\pipe\<name>" (default "quorvex") and writes
// each message it receives as one line to standard output, flushed at once, and to the
// file given with --record. Runs until killed.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "fake_driver.h"

int main(int argc, char** argv) {
    std::string name = "quorvex";
    std::FILE* record = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            record = std::fopen(argv[++i], "ab");
            if (!record) {
                std::perror(argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--name NAME] [--record FILE]\n", argv[0]);
            return 2;
        }
    }

    FakeDriver driver(name);
    driver.on_message([record](const std::string& message) {
        for (std::FILE* out : {stdout, record}) {
            if (!out) continue;
            std::fwrite(message.data(), 1, message.size(), out);
            std::fputc('\n', out);  // the driver's messages are compact JSON: no line breaks
            std::fflush(out);
        }
    });
    std::fprintf(stderr, "fake driver: serving \\\\.\\pipe\\%s\n", name.c_str());
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
