// Symbolic links for the tests of saving through them.
#pragma once

#include <filesystem>

// Makes `link` a symbolic link that holds `target` as written: a relative target is read
// from the link's folder. False where the test may make none (Windows without the right).
// Under Wine the link is a Unix link, which Wine shows as the file it leads to: that file
// must exist.
bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link);
