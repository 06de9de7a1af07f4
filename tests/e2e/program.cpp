/*
 * Starts a program as a child process with an edited copy of the test's environment and its
 * standard error sent to a file, then polls for its end. The exit status is stored once the child
 * has been reaped, and both later waits and the destructor go by it. Two helpers read and write
 * whole files as raw bytes.
 */
#include "e2e/program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

RunningProgram::RunningProgram(const std::filesystem::path& program,
                               const EnvironmentChanges& changes,
                               std::filesystem::path standard_error)
    : standard_error_(std::move(standard_error)) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // Drops every inherited variable named in `changes`, whether it is to be replaced or
        // removed, so no name appears twice. For "HOME=/root" the name compared is "HOME".
        if (!changes.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        if (value) variables.push_back(name + "=" + *value);
    // These pointers lead into the strings of `variables`, which must not grow or change until the
    // spawn is done. The list ends with a null pointer, as the call requires.
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standard_error_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno. Throwing here means the
    // destructor does not run, so no kill is sent to a pid that was never filled in.
    if (spawned != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
}

RunningProgram::~RunningProgram() {
    // A stored status means the child was already reaped and its pid may belong to another
    // process, so it must not be signalled.
    if (status_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

std::optional<int> RunningProgram::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The child is looked at before the clock, so a zero timeout still notices one that has ended.
    // Once the status is stored, later calls return it at once.
    while (!status_) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // A child killed by SIGKILL (9) gives 128 + 9 = 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return status_;
}

std::string RunningProgram::standard_error() const {
    return read_file_bytes(standard_error_).value_or("");
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // On Linux a folder can be opened for reading as a stream, so it needs its own check to count
    // as unreadable.
    if (!in || std::filesystem::is_directory(path)) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
