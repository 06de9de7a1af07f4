// quorvex-control.exe as it is shipped: a GUI-subsystem program that needs no DLL beside it,
// without debug info, with its manifest, version block and icon group, all under US English.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = test_program_folder() / QUORVEX_PROGRAM_RELATIVE;
constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The parts of a PE file that the checks below read, by file offset.
class PeFile {
public:
    explicit PeFile(std::string bytes) : bytes_(std::move(bytes)) {
        const auto dos = read<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        headers_offset_ = static_cast<std::size_t>(dos->e_lfanew);
        headers_ = read<IMAGE_NT_HEADERS64>(headers_offset_);
        if (headers_ && (headers_->Signature != IMAGE_NT_SIGNATURE ||
                         headers_->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC))
            headers_.reset();
    }

    // Those of a 64-bit PE file; nothing for any other file.
    const std::optional<IMAGE_NT_HEADERS64>& headers() const { return headers_; }

    // The names of the DLLs in the import directory, in their order.
    std::vector<std::string> imported_dlls() const {
        std::vector<std::string> names;
        if (!headers_) return names;
        const DWORD directory =
            headers_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
        for (std::size_t at = file_offset(directory);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto entry = read<IMAGE_IMPORT_DESCRIPTOR>(at);
            if (!entry || entry->Name == 0) break;
            const std::size_t name = file_offset(entry->Name);
            if (name >= bytes_.size()) break;
            names.emplace_back(bytes_.c_str() + name);
        }
        return names;
    }

    // The names of its sections, in their order. Names longer than eight characters are
    // kept in the COFF string table, which follows the symbols.
    std::vector<std::string> section_names() const {
        std::vector<std::string> names;
        for (const IMAGE_SECTION_HEADER& section : sections()) names.push_back(name_of(section));
        return names;
    }

    // The content of the section of that name, without the file's padding.
    std::optional<std::string> section(const std::string& name) const {
        for (const IMAGE_SECTION_HEADER& section : sections()) {
            if (name_of(section) != name) continue;
            const std::size_t size =
                std::min<std::size_t>(section.Misc.VirtualSize, section.SizeOfRawData);
            if (section.PointerToRawData > bytes_.size() ||
                bytes_.size() - section.PointerToRawData < size)
                return std::nullopt;
            return bytes_.substr(section.PointerToRawData, size);
        }
        return std::nullopt;
    }

private:
    std::vector<IMAGE_SECTION_HEADER> sections() const {
        std::vector<IMAGE_SECTION_HEADER> found;
        if (!headers_) return found;
        const std::size_t table = headers_offset_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                  headers_->FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < headers_->FileHeader.NumberOfSections; ++i) {
            const auto section =
                read<IMAGE_SECTION_HEADER>(table + i * sizeof(IMAGE_SECTION_HEADER));
            if (!section) break;
            found.push_back(*section);
        }
        return found;
    }

    std::string name_of(const IMAGE_SECTION_HEADER& section) const {
        const char* field = reinterpret_cast<const char*>(section.Name);
        const std::string name(field, strnlen(field, IMAGE_SIZEOF_SHORT_NAME));
        if (!name.starts_with('/')) return name;
        const std::size_t strings = headers_->FileHeader.PointerToSymbolTable +
                                    std::size_t{headers_->FileHeader.NumberOfSymbols} * 18;
        const std::size_t at = strings + std::stoul(name.substr(1));
        if (at >= bytes_.size()) return name;
        return bytes_.c_str() + at;
    }

    template <class T>
    std::optional<T> read(std::size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }

    // Where the section holding `rva` keeps it in the file; past the end when none does.
    std::size_t file_offset(DWORD rva) const {
        for (const IMAGE_SECTION_HEADER& section : sections()) {
            if (rva >= section.VirtualAddress &&
                rva < section.VirtualAddress + section.Misc.VirtualSize)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        return bytes_.size();
    }

    std::string bytes_;
    std::size_t headers_offset_ = 0;
    std::optional<IMAGE_NT_HEADERS64> headers_;
};

TEST(Executable, IsAGuiProgramNamedQuorvexControlThatNeedsOnlySystemDlls) {
    ASSERT_EQ(kProgram.filename(), "quorvex-control.exe");
    const PeFile pe(file_bytes(kProgram));
    const std::optional<IMAGE_NT_HEADERS64>& headers = pe.headers();
    ASSERT_TRUE(headers) << kProgram << " is no 64-bit PE file";
    // No console window opens with it.
    EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(headers->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);

    // Statically linked: every DLL it imports is one of the system's, none of the
    // compiler's runtime (libstdc++, libgcc, winpthread) ships with it.
    wchar_t system[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::vector<std::string> dlls = pe.imported_dlls();
    ASSERT_FALSE(dlls.empty());
    for (const std::string& dll : dlls)
        EXPECT_TRUE(fs::exists(fs::path(system) / dll)) << dll << " is not a system DLL";
}

// The CRC-32 that a .gnu_debuglink holds of the file it names (the one of zlib and gzip).
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Users get the program without its debug info; the file that holds it, for developers,
// lies beside it, named in the program for debuggers, and belongs to this very build.
TEST(Executable, CarriesNoDebugInfoButNamesTheFileBesideItThatDoes) {
    const PeFile pe(file_bytes(kProgram));
    ASSERT_TRUE(pe.headers());
    const std::vector<std::string> names = pe.section_names();
    for (const std::string& name : names) EXPECT_FALSE(name.starts_with(".debug")) << name;
    EXPECT_EQ(pe.headers()->FileHeader.NumberOfSymbols, 0u) << "a symbol table";

    const std::optional<std::string> link = pe.section(".gnu_debuglink");
    ASSERT_TRUE(link) << "no .gnu_debuglink among " << testing::PrintToString(names);
    // The file's name, its NUL, padding to four bytes, then the CRC-32 of that file.
    const std::string file = link->c_str();
    EXPECT_EQ(file, "quorvex-control.exe.debug");
    const std::size_t crc_at = (file.size() + 4) & ~std::size_t{3};
    ASSERT_EQ(link->size(), crc_at + 4);
    std::uint32_t crc = 0;
    std::memcpy(&crc, link->data() + crc_at, sizeof crc);
    const std::string debug_file = file_bytes(kProgram.parent_path() / file);
    EXPECT_EQ(crc, crc32(debug_file));
    const std::vector<std::string> debug_sections = PeFile(debug_file).section_names();
    EXPECT_NE(std::find(debug_sections.begin(), debug_sections.end(), ".debug_info"),
              debug_sections.end())
        << testing::PrintToString(debug_sections);
}

// Under Wine without a display GLFW cannot start, which shows the shell's failure as the
// user gets it: no box, one line on standard error, status 1.
TEST(Executable, WhenTheShellFailsItWritesOneErrorLineAndEndsWithStatus1) {
    const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!wine || GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0)
        GTEST_SKIP() << "needs Wine without a display";
    const ChildResult child = run_child(kProgram);
    EXPECT_EQ(child.exit_status, 1);
    EXPECT_TRUE(child.standard_error.starts_with("Error: ")) << child.standard_error;
    EXPECT_EQ(child.standard_error.find('\n'), child.standard_error.size() - 1)
        << child.standard_error;
}

// The executable loaded as data, for its resources.
class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExW(kProgram.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    std::string resource(const wchar_t* type, const wchar_t* name) const {
        const HRSRC found = FindResourceExW(module_, type, name, kUsEnglish);
        if (!found) return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return data ? std::string(data, SizeofResource(module_, found)) : std::string();
    }

    HMODULE module_ = nullptr;
};

// A resource's type or name: a number, or a text in upper case as the resource compiler
// stores it.
std::wstring resource_id(const wchar_t* id) {
    return IS_INTRESOURCE(id) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id)) : id;
}

using ResourceKey = std::tuple<std::wstring, std::wstring, WORD>;  // type, name, language

BOOL CALLBACK on_language(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR found) {
    reinterpret_cast<std::set<ResourceKey>*>(found)->insert(
        {resource_id(type), resource_id(name), language});
    return TRUE;
}
BOOL CALLBACK on_name(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR found) {
    return EnumResourceLanguagesW(module, type, name, on_language, found);
}
BOOL CALLBACK on_type(HMODULE module, LPWSTR type, LONG_PTR found) {
    return EnumResourceNamesW(module, type, on_name, found);
}

TEST_F(ProgramResources, AreTheIconGroupItsTenImagesTheManifestAndTheVersionBlockInUsEnglish) {
    std::set<ResourceKey> found;
    ASSERT_TRUE(EnumResourceTypesW(module_, on_type, reinterpret_cast<LONG_PTR>(&found)));
    std::set<ResourceKey> expected = {
        {resource_id(RT_GROUP_ICON), L"QUORVEX", kUsEnglish},
        {resource_id(RT_MANIFEST), L"#1", kUsEnglish},
        {resource_id(RT_VERSION), L"#1", kUsEnglish},
    };
    for (int image = 1; image <= 10; ++image)
        expected.insert({resource_id(RT_ICON), L"#" + std::to_wstring(image), kUsEnglish});
    EXPECT_EQ(found, expected);
}

TEST_F(ProgramResources, IconGroupHoldsTenImagesOf32BitsTheLargestAPng) {
    // GRPICONDIR: reserved, type 1, count; then 14-byte entries (the last two bytes of an
    // entry name its RT_ICON resource).
    const std::string group = resource(RT_GROUP_ICON, L"quorvex");
    ASSERT_GE(group.size(), 6u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(group.data());
    const unsigned count = bytes[4] | bytes[5] << 8;
    ASSERT_EQ(count, 10u);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 14 * i;
        sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
        EXPECT_EQ(entry[6] | entry[7] << 8, 32) << "bits per pixel of image " << i;
        const WORD id = entry[12] | entry[13] << 8;
        const std::string image = resource(RT_ICON, MAKEINTRESOURCEW(id));
        // The largest image is a PNG, the others are bitmaps (a 40-byte header first).
        if (sizes.back() == 256)
            EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
        else
            EXPECT_EQ(image.substr(0, 4), std::string("\x28\0\0\0", 4)) << "image " << i;
    }
    EXPECT_EQ(sizes, (std::vector<unsigned>{16, 24, 32, 48, 64, 72, 80, 96, 128, 256}));
}

TEST_F(ProgramResources, ManifestAsksForAdministratorRightsAndSystemDpiAwareness) {
    const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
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

TEST(ProgramVersion, FixedPartAndEveryStringOfItsLanguageNeutralTable) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version block";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, size, block.data()));
    const auto value = [&](const std::wstring& path, UINT* length = nullptr) -> const void* {
        void* found = nullptr;
        UINT found_length = 0;
        if (!VerQueryValueW(block.data(), path.c_str(), &found, &found_length)) return nullptr;
        if (length) *length = found_length;
        return found;
    };

    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000003u);  // 0.3
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);           // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00000003u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

    UINT length = 0;
    const auto* translation =
        static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 4u);  // one table: language neutral, code page 1200
    EXPECT_EQ(translation[0], 0x0000);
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
        const auto* text = static_cast<const wchar_t*>(
            value(std::wstring(L"\\StringFileInfo\\000004b0\\") + s.key));
        ASSERT_NE(text, nullptr) << "no " << fs::path(s.key);
        EXPECT_EQ(std::wstring(text), s.text) << fs::path(s.key);
    }
}

} // namespace
