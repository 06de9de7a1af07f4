#include "platform/icon_resource.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <strings.h>

#include "platform/posix/icon_groups.h"
#include "platform/system_error.h"

// Defined by the linker when at least one group is linked in; null otherwise.
extern "C" {
extern const platform::posix::EmbeddedIconGroup __start_quorvex_icon_groups[] __attribute__((weak));
extern const platform::posix::EmbeddedIconGroup __stop_quorvex_icon_groups[] __attribute__((weak));
}

namespace platform {
namespace {

const posix::EmbeddedIconGroup* find_group(std::string_view name) {
    for (const posix::EmbeddedIconGroup* group = __start_quorvex_icon_groups;
         group != __stop_quorvex_icon_groups; ++group) {
        if (std::strlen(group->name) == name.size() &&
            strncasecmp(group->name, name.data(), name.size()) == 0)
            return group;
    }
    return nullptr;
}

unsigned read16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t read32(const unsigned char* p) { return read16(p) | std::uint32_t{read16(p + 2)} << 16; }

// The bytes of the group's largest image (in an .ico, a width byte of 0 stands for 256),
// or an empty view when the file is not a well-formed icon group.
std::basic_string_view<unsigned char> largest_image(const posix::EmbeddedIconGroup& group) {
    const auto file_size = static_cast<std::size_t>(group.end - group.begin);
    if (file_size < 6 || read16(group.begin) != 0 || read16(group.begin + 2) != 1) return {};
    const unsigned count = read16(group.begin + 4);
    if (file_size < 6 + std::size_t{16} * count) return {};
    std::basic_string_view<unsigned char> best;
    unsigned best_width = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = group.begin + 6 + 16 * i;
        const unsigned width = entry[0] == 0 ? 256 : entry[0];
        const std::uint32_t size = read32(entry + 8), offset = read32(entry + 12);
        if (offset > file_size || size > file_size - offset) return {};
        if (width > best_width) {
            best_width = width;
            best = {group.begin + offset, size};
        }
    }
    return best;
}

IconError load_failed(int error_number) {
    return {IconError::Step::load, system_error_from_code(error_number)};
}

} // namespace

Result<IconBits, IconError> read_icon_bits(std::string_view name, int size) {
    if (size <= 0) return load_failed(EINVAL);

    // No such group: LoadImageW's failure, with the stand-in's error for "not found".
    const posix::EmbeddedIconGroup* group = find_group(name);
    if (!group) return load_failed(ENOENT);

    // The groups carry their largest image as PNG; anything else is not decodable here.
    static constexpr unsigned char png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const std::basic_string_view<unsigned char> image = largest_image(*group);
    if (image.size() < sizeof png_signature ||
        std::memcmp(image.data(), png_signature, sizeof png_signature) != 0)
        return load_failed(EINVAL);

    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<unsigned char, void (*)(void*)> rgba(
        stbi_load_from_memory(image.data(), static_cast<int>(image.size()), &width, &height,
                              &channels, 4),
        stbi_image_free);
    if (!rgba) return load_failed(EINVAL);

    // Scaled with the colour weighted by alpha, so that transparent pixels do not bleed in.
    IconBits bits;
    bits.width = bits.height = static_cast<std::uint32_t>(size);
    bits.size_image = bits.width * bits.height * 4;
    std::vector<std::uint8_t> scaled(bits.size_image);
    if (!stbir_resize_uint8_generic(rgba.get(), width, height, 0, scaled.data(), size, size, 0, 4, 3, 0,
                                    STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR,
                                    nullptr))
        return load_failed(ENOMEM);

    // To GetDIBits' form: blue, green, red, alpha, and the bottom row first.
    bits.bgra.resize(scaled.size());
    const std::size_t stride = bits.width * 4;
    for (std::uint32_t y = 0; y < bits.height; ++y) {
        const std::uint8_t* from = &scaled[(bits.height - 1 - y) * stride];
        std::uint8_t* to = &bits.bgra[y * stride];
        for (std::size_t x = 0; x < stride; x += 4) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    return bits;
}

} // namespace platform
