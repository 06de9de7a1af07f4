#include "support/temporary_folder.h"

#include <random>
#include <stdexcept>
#include <string>

TemporaryFolder::TemporaryFolder(std::string_view stem) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::filesystem::temp_directory_path() /
                (std::string(stem) + "-" + std::to_string(random()));
        // create_directory is false when the name is taken: try another.
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no free name for a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // Takes the error of a failed removal, which would otherwise be thrown out of the destructor
    // and end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::set<std::filesystem::path> names_in(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}
