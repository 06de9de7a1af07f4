#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/symbolic_link.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

class Files : public testing::Test {
protected:
    TemporaryFolder folder_{"quorvex-files"};
    // Bound from folder_, so folder_ must stay declared first: members are initialised in
    // declaration order.
    const fs::path& root_ = folder_.path();
};

TEST_F(Files, ReadsWholeFilesAndNothingElse) {
    // Length 5 keeps the NUL. A read that stops at a NUL, translates CR LF or fills one small
    // buffer would not match.
    const std::string content = std::string("a\0b\r\n", 5) + std::string(200000, 'z');
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // it is read.
    std::ofstream(root_ / "file", std::ios::binary) << content;
    fs::create_directory(root_ / "folder");

    const auto file = platform::read_file(root_ / "file");
    ASSERT_TRUE(file.ok()) << file.error().description;
    EXPECT_EQ(file.value(), content);
    EXPECT_FALSE(platform::read_file(root_ / "folder").ok());
    EXPECT_FALSE(platform::read_file(root_ / "missing").ok());

    EXPECT_TRUE(platform::metadata_readable(root_ / "file"));
    EXPECT_TRUE(platform::metadata_readable(root_ / "folder"));
    EXPECT_FALSE(platform::metadata_readable(root_ / "missing"));
    EXPECT_FALSE(platform::metadata_readable(root_ / "file" / "below"));
}

TEST_F(Files, CreatesFoldersWithTheirParents) {
    EXPECT_TRUE(platform::create_folders(root_ / "a" / "b" / "c").ok());
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b" / "c"));
    EXPECT_TRUE(platform::create_folders(root_ / "a" / "b").ok()) << "a folder already there";

    std::ofstream(root_ / "file") << "x";
    EXPECT_FALSE(platform::create_folders(root_ / "file").ok());
    EXPECT_FALSE(platform::create_folders(root_ / "file" / "below").ok());
}

TEST_F(Files, ReplacesOrCreates) {
    const fs::path path = root_ / "config.json";
    ASSERT_TRUE(platform::replace_file(path, "first, and longer").ok());
    ASSERT_TRUE(platform::replace_file(path, "second").ok());
    EXPECT_EQ(platform::read_file(path).value(), "second");
    EXPECT_FALSE(platform::replace_file(root_ / "missing" / "config.json", "x").ok());
    // A leftover temporary file, or a "missing" folder made by the failed call, would raise the
    // count.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

// The content, or the error in its place.
std::string text_of(const fs::path& path) {
    const auto file = platform::read_file(path);
    return file ? file.value() : "(" + file.error().description + ")";
}

// A file reached through symbolic links (in a folder of dotfiles, say) is replaced where it
// lies, and every link stays as the user made it.
TEST_F(Files, ReplacesTheFileThatLinksLeadTo) {
    struct Link {
        fs::path at;         // in the case's folder
        std::string target;  // as written in the link, but "/" is the case's folder
    };
    const struct {
        const char* what;
        std::vector<Link> links;  // the first is the one replaced, the last made first
        bool target_exists = true;
    } cases[] = {
        {"absolute", {{"config/config.json", "/dotfiles/config.json"}}},
        {"relative to the link's folder", {{"config/config.json", "../dotfiles/config.json"}}},
        {"a link to a link",
         {{"config/config.json", "other.json"}, {"config/other.json", "/dotfiles/config.json"}}},
#ifndef _WIN32
        // The file that the link names is made (Windows: see files.cpp).
        {"a link to nothing yet", {{"config/config.json", "../dotfiles/config.json"}}, false},
#endif
    };
    int number = 0;
    for (const auto& c : cases) {
        const fs::path folder = root_ / std::to_string(++number);
        fs::create_directories(folder / "config");
        fs::create_directories(folder / "dotfiles");
        const fs::path target = folder / "dotfiles" / "config.json";
        if (c.target_exists) std::ofstream(target) << "old";
        std::vector<std::pair<fs::path, fs::path>> made;  // each link and what it holds
        std::set<fs::path> in_config;
        for (auto link = c.links.rbegin(); link != c.links.rend(); ++link) {
            made.emplace_back(folder / link->at,
                              link->target[0] == '/' ? folder.generic_string() + link->target
                                                     : link->target);
            if (!make_symbolic_link(made.back().second, made.back().first)) {
                GTEST_SKIP() << "no links can be made here";
            }
            in_config.insert(link->at.filename());
        }

        ASSERT_TRUE(platform::replace_file(folder / c.links[0].at, "new").ok()) << c.what;
        EXPECT_EQ(text_of(target), "new") << c.what;
        EXPECT_EQ(text_of(folder / c.links[0].at), "new") << c.what;
        EXPECT_EQ(names_in(folder / "config"), in_config) << c.what << ": nothing left beside";
        EXPECT_EQ(names_in(folder / "dotfiles"), std::set<fs::path>{"config.json"}) << c.what;
#ifndef _WIN32
        // (Wine shows a link as the file it leads to; there the target's new content shows
        // that the link was kept.)
        for (const auto& [link, target_text] : made) {
            EXPECT_TRUE(fs::is_symlink(link)) << c.what << ": " << link;
            EXPECT_EQ(fs::read_symlink(link), target_text) << c.what;
        }
#endif
    }
}

#ifndef _WIN32
// A replaced file keeps its mode, and its owner and group where the process may give them
// (as root here); a new one gets the usual mode.
TEST_F(Files, ReplacingKeepsModeAndOwner) {
    // New files get 0666 less the umask: 022 here, whatever the test was started with.
    struct Umask {
        mode_t before = ::umask(022);
        ~Umask() { ::umask(before); }
    } umask;
    const struct {
        const char* what;
        std::optional<mode_t> mode;  // of the file there before; none: no file
    } cases[] = {
        {"private", 0600},
        {"for the group", 0640},
        {"more than the umask lets a new file have", 0664},
        {"read-only", 0444},
        {"new", std::nullopt},
    };
    const bool root = ::geteuid() == 0;
    int number = 0;
    for (const auto& c : cases) {
        const fs::path path = root_ / ("config" + std::to_string(++number) + ".json");
        if (c.mode) {
            std::ofstream(path) << "old";
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
            }
            ASSERT_EQ(::chmod(path.c_str(), *c.mode), 0);
        }
        ASSERT_TRUE(platform::replace_file(path, "new").ok()) << c.what;
        EXPECT_EQ(text_of(path), "new") << c.what;
        struct stat status;
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode.value_or(0644)) << c.what;
        if (root && c.mode) {
            EXPECT_EQ(status.st_uid, 4321u) << c.what;
            EXPECT_EQ(status.st_gid, 4322u) << c.what;
        }
    }
    // Through a link: the mode of the file it leads to.
    const fs::path target = root_ / "target.json", link = root_ / "link.json";
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    fs::create_symlink(target, link);
    ASSERT_TRUE(platform::replace_file(link, "new").ok());
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}
#else
// A file marked read-only is not replaced: the replace fails and leaves it as it was.
TEST_F(Files, LeavesAReadOnlyFileAlone) {
    const fs::path path = root_ / "config.json";
    std::ofstream(path) << "old";
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(platform::replace_file(path, "new").ok());
    EXPECT_EQ(text_of(path), "old");
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(names_in(root_), std::set<fs::path>{"config.json"});
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder goes
}
#endif

} // namespace
