// Running a program of the tests as a child process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ChildResult {
    int exit_status = -1;
    std::string standard_error;
};

// The folder of the running test program, where its child programs are built.
std::filesystem::path test_program_folder();

// Runs `program` with `arguments`, waits for it and returns its exit status and what it
// wrote to standard error.
ChildResult run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments = {});
