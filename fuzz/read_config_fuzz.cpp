// read_config on any bytes: it must not crash, and what it accepts must survive writing.
//   - write_config(read_config(t)) reads back to the same model, and writes the same bytes;
//   - an accepted text is JSON to an independent parser as well (nlohmann, which refuses
//     only numbers beyond the range of a double, and those we must accept when skipped).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "settings/config_json.h"

namespace {

void check(bool condition, const char* what, std::string_view text) {
    if (condition) return;
    std::fprintf(stderr, "%s\ntext: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Parses without building anything and keeps the id of the parser's error.
struct JsonCheck : nlohmann::json_sax<nlohmann::json> {
    int error_id = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error_id = e.id;
        return false;
    }
};

constexpr int kNumberOverflow = 406;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = read_config(text);
    if (!first) return 0;

    JsonCheck json;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &json))
        check(json.error_id == kNumberOverflow, "accepted a text that is not JSON", text);

    const std::string written = write_config(first.value());
    auto second = read_config(written);
    check(second.ok(), "refused its own text", written);
    check(second.value().enabled == first.value().enabled &&
              second.value().monitors == first.value().monitors,
          "read back a different model", written);
    check(write_config(second.value()) == written, "wrote other bytes the second time", written);
    return 0;
}
