// The control panel's executable as a child of an end-to-end test (Linux).
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

#include "support/temporary_folder.h"

// Each entry sets a variable (a value) or removes it (no value).
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// A running program with the test's environment changed by `changes`, its standard error
// going to `standard_error`. Killed on destruction when still running.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& program, const EnvironmentChanges& changes,
                   std::filesystem::path standard_error);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    // Waits for the program to end: its exit status (128 + the signal when killed by one),
    // or nothing when it still runs after `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout);

    // What it wrote to standard error so far.
    std::string standard_error() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path standard_error_;
};

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);
void write_file_bytes(const std::filesystem::path& path, const std::string& bytes);
