// Draws the program's icon and writes it as the icon group file quorvex.ico: ten 32-bit
// images with alpha, 16 to 128 pixels as bitmaps and 256 pixels as PNG.
//
// The picture: a monitor with a switch turned on, in front of the outline of a second
// monitor that has no stand (the one that exists only in software). The small sizes show
// the front monitor alone, so that it stays readable.
//
// Shapes are signed distance fields evaluated at pixel centres, so every edge is
// anti-aliased over one pixel at every size. Usage: make_icon OUT.ico [PREVIEW_FOLDER]
// (the folder receives one PNG per size, for looking at). See resources/make-icon.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r, g, b;  // 0..255
};

struct Rect {
    float x0, y0, x1, y1, radius;  // in units of a 256-pixel image
};

// An image being drawn: premultiplied colour and coverage per pixel.
struct Canvas {
    int size;
    std::vector<float> rgba;  // premultiplied, 0..1

    explicit Canvas(int s) : size(s), rgba(static_cast<std::size_t>(s) * s * 4, 0.0f) {}
};

// Signed distance from (x, y) to a rounded rectangle, negative inside.
float rounded_rect_distance(const Rect& r, float x, float y) {
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const float qx = std::abs(x - cx) - ((r.x1 - r.x0) / 2 - r.radius);
    const float qy = std::abs(y - cy) - ((r.y1 - r.y0) / 2 - r.radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r.radius;
}

float circle_distance(float cx, float cy, float radius, float x, float y) {
    return std::hypot(x - cx, y - cy) - radius;
}

// A rectangle scaled to `size` pixels with its edges on whole pixels, which keeps the
// small sizes crisp.
Rect to_pixels(const Rect& r, int size) {
    const float k = size / 256.0f;
    return {std::round(r.x0 * k), std::round(r.y0 * k), std::round(r.x1 * k), std::round(r.y1 * k),
            std::max(r.radius * k, 0.5f)};
}

// Coverage of a pixel centre by a shape at signed distance `d` pixels.
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Draws `colour` at `alpha` over the canvas wherever `shape(x, y)` (a coverage) is non-zero.
template <class Shape>
void paint(Canvas& canvas, Colour colour, float alpha, Shape shape) {
    for (int y = 0; y < canvas.size; ++y) {
        for (int x = 0; x < canvas.size; ++x) {
            const float a = alpha * shape(x + 0.5f, y + 0.5f);
            if (a <= 0) continue;
            float* p = &canvas.rgba[(static_cast<std::size_t>(y) * canvas.size + x) * 4];
            p[0] = colour.r / 255 * a + p[0] * (1 - a);
            p[1] = colour.g / 255 * a + p[1] * (1 - a);
            p[2] = colour.b / 255 * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }
}

// Fills a rounded rectangle, shrunk by `inset` pixels on every side.
void fill(Canvas& canvas, Colour colour, const Rect& r, float inset = 0) {
    paint(canvas, colour, 1, [&](float x, float y) { return coverage(rounded_rect_distance(r, x, y) + inset); });
}

constexpr Colour kRim{96, 106, 126};  // keeps the bezel apart from dark backgrounds
constexpr Colour kBezel{44, 50, 62};
constexpr Colour kScreen{56, 140, 240};
constexpr Colour kStand{110, 120, 136};
constexpr Colour kVirtual{120, 180, 255};
constexpr Colour kSwitchOn{76, 217, 100};
constexpr Colour kKnob{255, 255, 255};

// One monitor: body, screen, neck and base, in 256-pixel units.
struct Monitor {
    Rect body, screen, neck, base;
};

void paint_monitor(Canvas& canvas, const Monitor& m) {
    const Rect body = to_pixels(m.body, canvas.size), screen = to_pixels(m.screen, canvas.size);
    const Rect neck = to_pixels(m.neck, canvas.size), base = to_pixels(m.base, canvas.size);
    fill(canvas, kStand, neck);
    fill(canvas, kStand, base);
    fill(canvas, kRim, body);
    fill(canvas, kBezel, body, std::max(canvas.size / 64.0f, 1.0f));
    fill(canvas, kScreen, screen);
}

Canvas draw_small(int size) {
    Canvas canvas(size);
    paint_monitor(canvas, {{4, 24, 252, 192, 24}, {36, 56, 220, 160, 8}, {104, 192, 152, 224, 0},
                           {56, 216, 200, 248, 12}});
    return canvas;
}

Canvas draw_full(int size) {
    Canvas canvas(size);
    const float k = size / 256.0f;

    // The virtual monitor: an outline with a faint fill, cut back around the front monitor
    // so that the two read as separate objects.
    const Rect back = to_pixels({88, 20, 244, 134, 14}, size);
    const float ring = std::max(10 * k, 1.0f);
    const Rect gap = to_pixels({2, 60, 214, 210, 24}, size);
    const auto outside_gap = [&](float x, float y) {
        return 1 - coverage(rounded_rect_distance(gap, x, y));
    };
    paint(canvas, kVirtual, 0.25f, [&](float x, float y) {
        return coverage(rounded_rect_distance(back, x, y)) * outside_gap(x, y);
    });
    paint(canvas, kVirtual, 1, [&](float x, float y) {
        const float d = rounded_rect_distance(back, x, y);
        return coverage(d) * (1 - coverage(d + ring)) * outside_gap(x, y);
    });

    paint_monitor(canvas, {{12, 70, 204, 200, 16}, {24, 82, 192, 176, 6}, {92, 198, 124, 222, 0},
                           {60, 220, 156, 236, 7}});

    // A switch in its "on" position on the screen.
    if (size >= 48) {
        const Rect track = to_pixels({70, 110, 146, 148, 19}, size);
        const float knob_x = (track.x1 - (track.y1 - track.y0) / 2);
        const float knob_y = (track.y0 + track.y1) / 2;
        const float knob_r = (track.y1 - track.y0) / 2 - std::max(4 * k, 1.0f);
        fill(canvas, kSwitchOn, track);
        paint(canvas, kKnob, 1, [&](float x, float y) {
            return coverage(circle_distance(knob_x, knob_y, knob_r, x, y));
        });
    }
    return canvas;
}

// Straight-alpha RGBA bytes, rows top-down; fully transparent pixels are all zero.
std::vector<std::uint8_t> to_rgba8(const Canvas& canvas) {
    std::vector<std::uint8_t> out(canvas.rgba.size());
    for (std::size_t i = 0; i < canvas.rgba.size(); i += 4) {
        const float a = canvas.rgba[i + 3];
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        const std::uint8_t alpha = byte(a);
        if (alpha == 0) continue;
        for (int c = 0; c < 3; ++c) out[i + c] = byte(canvas.rgba[i + c] / a);
        out[i + 3] = alpha;
    }
    return out;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// An icon image as a device-independent bitmap: a BITMAPINFOHEADER of twice the height,
// the BGRA pixels bottom-up, then the 1-bit mask (set where the pixel is transparent).
std::vector<std::uint8_t> dib_entry(const std::vector<std::uint8_t>& rgba, int size) {
    const std::uint32_t mask_stride = ((size + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, size);
    put32(out, size * 2);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // BI_RGB
    put32(out, size * size * 4 + mask_stride * size);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(mask_stride, 0);
        for (int x = 0; x < size; ++x)
            if (rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0)
                row[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> png_bytes(const std::vector<std::uint8_t>& rgba, int size) {
    std::vector<std::uint8_t> out;
    const auto append = [](void* context, void* data, int length) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + length);
    };
    stbi_write_png_to_func(append, &out, size, size, 4, rgba.data(), size * 4);
    return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.ico [PREVIEW_FOLDER]\n", argv[0]);
        return 2;
    }
    const int sizes[] = {16, 24, 32, 48, 64, 72, 80, 96, 128, 256};
    constexpr int count = sizeof sizes / sizeof sizes[0];

    std::vector<std::vector<std::uint8_t>> entries;
    for (const int size : sizes) {
        const std::vector<std::uint8_t> rgba = to_rgba8(size <= 24 ? draw_small(size) : draw_full(size));
        entries.push_back(size == 256 ? png_bytes(rgba, size) : dib_entry(rgba, size));
        if (argc == 3 && !write_file(std::string(argv[2]) + "/quorvex-" + std::to_string(size) + ".png",
                                     png_bytes(rgba, size))) {
            std::fprintf(stderr, "cannot write the preview of size %d\n", size);
            return 1;
        }
    }

    // ICONDIR, then one ICONDIRENTRY per image, then the images.
    std::vector<std::uint8_t> ico;
    put16(ico, 0);
    put16(ico, 1);  // icon
    put16(ico, count);
    std::uint32_t offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        ico.push_back(sizes[i] == 256 ? 0 : sizes[i]);  // 0 stands for 256
        ico.push_back(sizes[i] == 256 ? 0 : sizes[i]);
        ico.push_back(0);  // no palette
        ico.push_back(0);
        put16(ico, 1);   // planes
        put16(ico, 32);  // bits per pixel
        put32(ico, static_cast<std::uint32_t>(entries[i].size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) ico.insert(ico.end(), entry.begin(), entry.end());

    if (!write_file(argv[1], ico)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
