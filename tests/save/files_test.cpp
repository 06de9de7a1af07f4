/*
 * Exercises the platform file calls on real files: whole-file reads, metadata checks, folder
 * creation and replacement. The fixture gives each test its own temporary folder, and failures are
 * provoked with missing paths or the wrong kind of entry, not with permissions.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

} // namespace
