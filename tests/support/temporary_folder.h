// A folder of the test's own under the system's temporary folder, removed with what it
// holds when the test is done.
#pragma once

#include <filesystem>
#include <set>
#include <string_view>

class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view stem = "quorvex-test");
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The names of what a folder holds.
std::set<std::filesystem::path> names_in(const std::filesystem::path& folder);
