// The resources that resources/quorvex.rc puts into an executable, read back from this
// test program, which carries them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Language under which the resources are looked up; resource_bytes and the last test both pass it
// explicitly.
constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The bytes of a resource stored under US English, or nothing.
std::string resource_bytes(const wchar_t* type, const wchar_t* name) {
    // A null module means the running executable, here the test program itself.
    const HRSRC found = FindResourceExW(nullptr, type, name, kUsEnglish);
    if (!found) return {};
    const HGLOBAL loaded = LoadResource(nullptr, found);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    // The resource memory belongs to the module and needs no freeing; callers get their own copy.
    // An empty string means the resource is absent or could not be loaded, so tests check for
    // emptiness or size before going further.
    return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

TEST(Resources, ManifestAsksForAdministratorRightsAndSystemDpiAwareness) {
    // Windows reads an executable's own manifest from resource ID 1.
    const std::string manifest = resource_bytes(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    // Wine grants every process administrator rights and ignores DPI awareness, so the
    // manifest's text is what can be checked.
    for (const char* part : {
             R"(<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>)",
             R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)",
             R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">system</dpiAwareness>)",
             R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
         })
        EXPECT_NE(manifest.find(part), std::string::npos) << part << "\nin:\n" << manifest;
}

TEST(Resources, IconGroupHoldsTenImagesOf32Bits) {
    // GRPICONDIR: reserved, type 1, count; then 14-byte entries (the last two bytes of an
    // entry name its RT_ICON resource).
    const std::string group = resource_bytes(RT_GROUP_ICON, L"quorvex");
    // Guards the reads of bytes 4 and 5 below.
    ASSERT_GE(group.size(), 6u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(group.data());
    const unsigned count = bytes[4] | bytes[5] << 8;
    ASSERT_EQ(count, 10u);
    // For ten images this is 6 + 140 = 146 bytes. Checking it first keeps every entry read in the
    // loop inside the buffer.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 14 * i;
        // As in an icon file, a width byte of 0 means 256.
        sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
        EXPECT_EQ(entry[6] | entry[7] << 8, 32) << "bits per pixel of image " << i;
        // Where an icon file stores an offset, the resource form stores the ID of a separate
        // RT_ICON resource, which is fetched next.
        const WORD id = entry[12] | entry[13] << 8;
        const std::string image = resource_bytes(RT_ICON, MAKEINTRESOURCEW(id));
        // The largest image is a PNG, the others are bitmaps (a 40-byte header first).
        if (sizes.back() == 256)
            EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
        else
            EXPECT_EQ(image.substr(0, 4), std::string("\x28\0\0\0", 4)) << "image " << i;
    }
    EXPECT_EQ(sizes, (std::vector<unsigned>{16, 24, 32, 48, 64, 72, 80, 96, 128, 256}));
}

// Loads the version block of the running test program before each test. An assertion that fails in
// SetUp keeps the test body from running, so the tests can rely on a filled block_. Pointers
// returned by value() point into that buffer: they need no freeing, and hold only while the
// fixture lives and block_ is not resized.
class VersionBlock : public testing::Test {
protected:
    void SetUp() override {
        wchar_t path[MAX_PATH];
        ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        DWORD ignored = 0;
        // The size call reports failure as 0, so it is checked before the buffer is sized from it.
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        ASSERT_NE(size, 0u) << "no version block";
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block_.data()));
    }

    // The value at `path` within the block, or nullptr.
    const void* value(const wchar_t* path, UINT* length = nullptr) {
        void* found = nullptr;
        UINT size = 0;
        if (!VerQueryValueW(block_.data(), path, &found, &size)) return nullptr;
        // The unit depends on the value: bytes for binary data such as the translation list,
        // characters for strings.
        if (length) *length = size;
        return found;
    }

    std::vector<char> block_;
};

TEST_F(VersionBlock, FixedPartIsVersion0_3_0_0OfAnApplicationForWindowsNt) {
    // The path of a single backslash selects the fixed, language-independent part of the block.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\"));
    ASSERT_NE(fixed, nullptr);
    // The constant that marks a valid VS_FIXEDFILEINFO.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half packs two 16-bit numbers: 0x00000003 is major 0 and minor 3, and the zero low half
    // adds .0.0, giving 0.3.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00000003u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // No flag set means the file is not marked as a debug, prerelease or private build.
    EXPECT_EQ(fixed->dwFileFlags, 0u);
}

TEST_F(VersionBlock, OneLanguageNeutralUnicodeStringTableWithTheFiveStrings) {
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    // Each translation is a pair of 16-bit values, language and code page, so 4 bytes means
    // exactly one.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0000);
    // Code page 1200 is UTF-16, or 04b0 in hexadecimal. With language 0000 before it, it forms the
    // table name 000004b0 used in the string paths below.
    EXPECT_EQ(translation[1], 1200);

    const struct {
        const wchar_t* key;
        const wchar_t* text;
    } strings[] = {
        {L"FileVersion", L"0.3.0"},
        {L"ProductVersion", L"0.3.0"},
        {L"ProductName", L"quorvex-control"},
        {L"FileDescription", L"Quorvex Control app"},
        {L"OriginalFilename", L"quorvex-control.exe"},
    };
    for (const auto& s : strings) {
        // The table name must agree with the translation pair checked above, since readers of
        // version blocks build this path from it.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\000004b0\\") + s.key;
        const auto* text = static_cast<const wchar_t*>(value(path.c_str()));
        ASSERT_NE(text, nullptr) << "missing string";
        EXPECT_EQ(std::wstring(text), s.text);
    }
}

// The version functions used by the fixture take no language, so the language of the resource is
// checked here with a direct lookup.
TEST(Resources, VersionBlockIsStoredUnderUsEnglish) {
    EXPECT_NE(FindResourceExW(nullptr, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), kUsEnglish),
              nullptr);
}

} // namespace
