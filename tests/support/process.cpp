/*
 * Finds the folder of the running test program and runs child programs to their end, returning
 * their exit status and what they wrote to standard error. On Windows that text goes through a
 * temporary file read after the child has ended; elsewhere it comes through a pipe drained while
 * the child runs.
 */
#include "process.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#ifdef _WIN32

std::filesystem::path test_program_folder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

ChildResult run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    // The quotes keep a path or argument with spaces in one piece. Arguments are widened char by
    // char, which suits ASCII text.
    std::wstring command = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments)
        command += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";

    // Standard error goes to a file, not a pipe: processes that the child's Wine session
    // starts would inherit a pipe's write end and hold it open long after the child ended.
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"err", 0, file);
    // The handle must be marked inheritable here and inheritance switched on in CreateProcessW;
    // the child gets the file only with both.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE error_file = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (error_file == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag all three handles are taken from the structure, so input and output have to
    // be passed on as well.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = error_file;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info))
        throw std::runtime_error("CreateProcessW");
    CloseHandle(error_file);
    // Only after the child has ended are the exit code final and the file complete.
    WaitForSingleObject(info.hProcess, INFINITE);

    ChildResult result;
    DWORD status = 0;
    GetExitCodeProcess(info.hProcess, &status);
    result.exit_status = static_cast<int>(status);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);

    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    result.standard_error.assign(std::istreambuf_iterator<char>(in), {});
    // Closed first, because Windows does not normally delete a file that is still open this way.
    in.close();
    DeleteFileW(file);
    return result;
}

#else

std::filesystem::path test_program_folder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

ChildResult run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into words, which must not change until the child has been started.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program has to be a path. Failure comes back as the
    // return value.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) throw std::runtime_error("posix_spawn");

    ChildResult result;
    char buffer[4096];
    // The pipe is emptied before waitpid, since a child that fills it would block and never end.
    // The read loop ends only because the parent has closed its own write end.
    ssize_t got = 0;
    while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.standard_error.append(buffer, got);
    ::close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as in a shell: signal 9 becomes 137.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

#endif
