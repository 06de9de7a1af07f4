#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/system_error.h"

namespace platform {
namespace {

// Closes a descriptor at the end of its scope unless released.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { if (fd >= 0) ::close(fd); }
};

Result<void> write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return last_system_error();
        if (written == 0) return system_error_from_code(EIO);  // no progress: never loop on it
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The path that `path` leads to through symbolic links, as the system follows them: a
// relative link is read from the link's folder, and the end need not exist yet.
Result<std::filesystem::path> follow_links(std::filesystem::path path) {
    for (int links = 0; links < 40; ++links) {  // as many as the kernel follows
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return system_error_from_code(error.value());  // an errno value
        // Not normalised: ".." after a linked folder goes where the system goes.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return system_error_from_code(ELOOP);
}

// Creates a file of a new name beside `path` for writing, with `mode` (less the umask).
Result<int> create_temporary_beside(const std::filesystem::path& path, mode_t mode,
                                    std::filesystem::path& temporary) {
    for (unsigned attempt = 0;; ++attempt) {
        temporary = path;
        temporary += "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        // A name left by an earlier run of this process id: try the next one.
        if (errno != EEXIST || attempt == 1000) return last_system_error();
    }
}

// Gives the new file the owner, group and mode of the one it replaces, before any content
// is in it. Owner and group where this process may give them (root may; others only a group
// of their own), then the mode, which a change of owner may have cut.
Result<void> take_over(int fd, const struct stat& replaced) {
    struct stat status;
    if (::fstat(fd, &status) != 0) return last_system_error();
    if (status.st_uid != replaced.st_uid || status.st_gid != replaced.st_gid) {
        if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
    if (::fchmod(fd, replaced.st_mode & 07777) != 0) return last_system_error();
    return {};
}

} // namespace

bool metadata_readable(const std::filesystem::path& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

Result<void> create_folders(const std::filesystem::path& folder) {
    const auto make = [&]() -> Result<void> {
        if (::mkdir(folder.c_str(), 0777) == 0) return {};
        if (errno != EEXIST) return last_system_error();
        struct stat status;
        if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};
        return system_error_from_code(EEXIST);
    };
    Result<void> made = make();
    if (made || made.error().code != ENOENT) return made;
    // A folder above is missing: make the parents first, then this one.
    const std::filesystem::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) return made;
    if (Result<void> parents = create_folders(parent); !parents) return parents;
    return make();
}

Result<std::string> read_file(const std::filesystem::path& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) return last_system_error();
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return last_system_error();  // EISDIR for a folder
        if (count == 0) return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view content) {
    // Through a symbolic link the file it leads to is replaced, so that the link stays.
    const Result<std::filesystem::path> followed = follow_links(path);
    if (!followed) return followed.error();
    const std::filesystem::path& target = followed.value();
    struct stat replaced;
    const bool replacing = ::stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);

    std::filesystem::path temporary;
    // Made no more open than the file it replaces, from the start.
    Result<int> created =
        create_temporary_beside(target, replacing ? replaced.st_mode & 07777 : 0666, temporary);
    if (!created) return created.error();

    Descriptor file(created.value());
    Result<void> done = replacing ? take_over(file.fd, replaced) : Result<void>();
    if (done) done = write_all(file.fd, content);
    if (done && ::fsync(file.fd) != 0) done = last_system_error();
    const int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0 && done) done = last_system_error();
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) done = last_system_error();
    if (!done) {
        ::unlink(temporary.c_str());
        return done;
    }
    // Make the rename itself durable; a folder that cannot be synced changes nothing above.
    const std::filesystem::path folder_path =
        target.has_parent_path() ? target.parent_path() : ".";
    if (const Descriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.fd >= 0)
        ::fsync(folder.fd);
    return {};
}

} // namespace platform
