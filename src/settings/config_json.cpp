#include "settings/config_json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "ipc/json_number.h"
#include "platform/utf8.h"

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

namespace {

// Only the escapes JSON requires; everything else, non-ASCII included, goes out as it is.
void write_string(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    out.append(text, plain);
    out += '"';
}

// "enabled" is the first member of the App and the second of a MonitorState.
void write_enabled_field(bool enabled, bool first, std::string& out) {
    if (!first) out += ',';
    out += enabled ? "\"enabled\":true" : "\"enabled\":false";
}

void write_mode(const MonitorMode& mode, std::string& out) {
    out += "{\"width\":";
    append_u32(mode.width, out);
    out += ",\"height\":";
    append_u32(mode.height, out);
    out += ",\"refresh_rates\":[";
    for (std::size_t i = 0; i < mode.refresh_rates.size(); ++i) {
        if (i != 0) out += ',';
        out += "{\"rate\":";
        append_u32(mode.refresh_rates[i].rate, out);
        out += '}';
    }
    out += "]}";
}

void write_monitor(const Monitor& monitor, std::string& out) {
    out += "{\"id\":";
    append_u32(monitor.id, out);
    if (monitor.modes) {
        out += ",\"modes\":{";
        bool first = true;
        for (const auto& [key, mode] : *monitor.modes) {
            if (!first) out += ',';
            first = false;
            write_string(key, out);
            out += ':';
            write_mode(mode, out);
        }
        out += '}';
    }
    out += '}';
}

void write_monitor_state(const MonitorState& state, std::string& out) {
    out += "{\"name\":";
    write_string(state.name, out);
    write_enabled_field(state.enabled, false, out);
    out += ",\"monitor\":";
    write_monitor(state.monitor, out);
    out += '}';
}

} // namespace

std::string write_config(const App& app) {
    std::string out = "{";
    write_enabled_field(app.enabled, true, out);
    out += ",\"monitors\":[";
    for (std::size_t i = 0; i < app.monitors.size(); ++i) {
        if (i != 0) out += ',';
        write_monitor_state(app.monitors[i], out);
    }
    out += "]}";
    return out;
}

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------

namespace {

constexpr int kEnd = -1;  // what peek() gives past the last byte

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string in_quotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// A persisted member of a record: its JSON key and whether the object form requires it.
struct Member {
    std::string_view key;
    bool required;
};

// One pass over the text. Every reader consumes exactly its value (and the whitespace
// before it) and returns false at the first fault, which fail() has recorded.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool read_document(App& app);
    ConfigError error() const;

private:
    // The records, one reader each, nested as the records are.
    bool read_app(App& app);
    bool read_monitor_states(std::vector<MonitorState>& monitors);
    bool read_monitor(Monitor& monitor);
    bool read_modes(std::optional<ModeMap>& modes);
    bool read_refresh_rates(std::vector<RefreshRate>& rates);

    template <std::size_t N, class ReadMember>
    bool read_record(std::string_view record, const Member (&members)[N], ReadMember read_member);
    template <class ReadElement>
    bool read_list(std::string_view key, ReadElement read_element);

    // Values.
    bool read_u32(std::uint32_t& value, std::string_view key);
    bool read_bool(bool& value, std::string_view key);
    bool read_text(std::string& value, std::string_view key);
    bool read_string(std::string* out);
    bool read_escape(std::string* out);
    bool read_hex4(std::size_t at, char32_t& unit);
    bool scan_number();
    bool read_key(std::string& key);
    bool skip_value();
    bool skip_scalar();

    // Tokens.
    int peek() const {
        return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEnd;
    }
    void skip_whitespace();
    bool literal(std::string_view word);
    bool expect(char c);
    bool after_element(char closer, bool& more);
    bool fail(std::size_t at, std::string message);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t fault_at_ = 0;
    std::string fault_;
    // The key of the member being read, reused to spare allocations; read_record looks at
    // it only before the member's value, which may hold records of its own.
    std::string key_;
};

void Reader::skip_whitespace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

bool Reader::literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
}

bool Reader::expect(char c) {
    skip_whitespace();
    if (peek() != static_cast<unsigned char>(c))
        return fail(pos_, std::string("expected '") + c + "'");
    ++pos_;
    return true;
}

// After an element of an array or a member of an object: a comma (more follow) or the
// closing bracket (the last one).
bool Reader::after_element(char closer, bool& more) {
    skip_whitespace();
    const int c = peek();
    if (c == ',' || c == static_cast<unsigned char>(closer)) {
        ++pos_;
        more = c == ',';
        return true;
    }
    return fail(pos_, std::string("expected ',' or '") + closer + "'");
}

bool Reader::fail(std::size_t at, std::string message) {
    fault_at_ = at;
    fault_ = std::move(message);
    return false;
}

ConfigError Reader::error() const {
    std::size_t line = 1;
    std::size_t column = 1;  // in characters: continuation bytes do not count
    for (std::size_t i = 0; i < fault_at_ && i < text_.size(); ++i) {
        const auto c = static_cast<unsigned char>(text_[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {"line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault_};
}

bool Reader::read_document(App& app) {
    // The JSON grammar has no byte-order mark; say so rather than "unexpected character".
    if (text_.starts_with("\xEF\xBB\xBF")) return fail(0, "a byte-order mark is not allowed");
    if (!read_app(app)) return false;
    skip_whitespace();
    if (pos_ != text_.size()) return fail(pos_, "unexpected text after the settings");
    return true;
}

// A record in object form (members in any order, others skipped, none twice, the required
// ones present) or in array form (every member, in declaration order, nothing more).
// read_member(i) reads the value of members[i].
template <std::size_t N, class ReadMember>
bool Reader::read_record(std::string_view record, const Member (&members)[N],
                         ReadMember read_member) {
    skip_whitespace();
    const std::size_t start = pos_;
    if (peek() == '{') {
        ++pos_;
        std::array<bool, N> seen{};
        skip_whitespace();
        bool more = peek() != '}';
        if (!more) ++pos_;
        while (more) {
            skip_whitespace();
            const std::size_t key_at = pos_;
            if (!read_key(key_)) return false;
            std::size_t member = 0;
            while (member < N && members[member].key != key_) ++member;
            if (member == N) {
                if (!skip_value()) return false;
            } else {
                if (seen[member])
                    return fail(key_at, in_quotes(key_) + " occurs twice in " + std::string(record));
                seen[member] = true;
                if (!read_member(member)) return false;
            }
            if (!after_element('}', more)) return false;
        }
        for (std::size_t member = 0; member < N; ++member)
            if (members[member].required && !seen[member])
                return fail(start,
                            "no " + in_quotes(members[member].key) + " in " + std::string(record));
        return true;
    }
    if (peek() == '[') {
        ++pos_;
        const auto wrong_count = [&](std::size_t at) {
            return fail(at, "an array for " + std::string(record) + " needs exactly " +
                                std::to_string(N) + (N == 1 ? " element" : " elements"));
        };
        for (std::size_t member = 0; member < N; ++member) {
            skip_whitespace();
            if (peek() == ']') return wrong_count(start);
            if (!read_member(member)) return false;
            bool more = false;
            if (!after_element(']', more)) return false;
            if (more != (member + 1 < N)) return wrong_count(more ? pos_ - 1 : start);
        }
        return true;
    }
    return fail(pos_, "expected an object or an array for " + std::string(record));
}

// A JSON array whose elements read_element() reads, one call each.
template <class ReadElement>
bool Reader::read_list(std::string_view key, ReadElement read_element) {
    skip_whitespace();
    if (peek() != '[') return fail(pos_, in_quotes(key) + " must be an array");
    ++pos_;
    skip_whitespace();
    bool more = peek() != ']';
    if (!more) ++pos_;
    while (more) {
        if (!read_element()) return false;
        if (!after_element(']', more)) return false;
    }
    return true;
}

bool Reader::read_app(App& app) {
    static constexpr Member kMembers[] = {{"enabled", true}, {"monitors", true}};
    return read_record("the settings", kMembers, [&](std::size_t member) {
        if (member == 0) return read_bool(app.enabled, "enabled");
        return read_monitor_states(app.monitors);
    });
}

bool Reader::read_monitor_states(std::vector<MonitorState>& monitors) {
    static constexpr Member kMembers[] = {{"name", true}, {"enabled", true}, {"monitor", true}};
    return read_list("monitors", [&] {
        MonitorState& state = monitors.emplace_back();
        return read_record("a monitor", kMembers, [&](std::size_t member) {
            switch (member) {
            case 0: return read_text(state.name, "name");
            case 1: return read_bool(state.enabled, "enabled");
            default: return read_monitor(state.monitor);
            }
        });
    });
}

bool Reader::read_monitor(Monitor& monitor) {
    // "modes" may be left out of the object form; the array form must hold it (or null).
    static constexpr Member kMembers[] = {{"id", true}, {"modes", false}};
    return read_record("\"monitor\"", kMembers, [&](std::size_t member) {
        if (member == 0) return read_u32(monitor.id, "id");
        return read_modes(monitor.modes);
    });
}

bool Reader::read_modes(std::optional<ModeMap>& modes) {
    static constexpr Member kMembers[] = {
        {"width", true}, {"height", true}, {"refresh_rates", true}};
    skip_whitespace();
    if (literal("null")) {
        modes.reset();
        return true;
    }
    if (peek() != '{') return fail(pos_, "\"modes\" must be an object or null");
    ++pos_;
    ModeMap& map = modes.emplace();
    skip_whitespace();
    bool more = peek() != '}';
    if (!more) ++pos_;
    while (more) {
        std::string key;
        if (!read_key(key)) return false;
        MonitorMode mode;
        const bool read = read_record("a resolution", kMembers, [&](std::size_t member) {
            switch (member) {
            case 0: return read_u32(mode.width, "width");
            case 1: return read_u32(mode.height, "height");
            default: return read_refresh_rates(mode.refresh_rates);
            }
        });
        if (!read) return false;
        map.insert_or_assign(std::move(key), std::move(mode));  // a repeated key: the later wins
        if (!after_element('}', more)) return false;
    }
    return true;
}

bool Reader::read_refresh_rates(std::vector<RefreshRate>& rates) {
    static constexpr Member kMembers[] = {{"rate", true}};
    return read_list("refresh_rates", [&] {
        RefreshRate& rate = rates.emplace_back();
        return read_record("a refresh rate", kMembers,
                           [&](std::size_t) { return read_u32(rate.rate, "rate"); });
    });
}

// A member's key and its colon.
bool Reader::read_key(std::string& key) {
    skip_whitespace();
    if (peek() != '"') return fail(pos_, "expected a string key");
    key.clear();
    return read_string(&key) && expect(':');
}

bool Reader::read_u32(std::uint32_t& value, std::string_view key) {
    skip_whitespace();
    const std::size_t start = pos_;
    const auto not_u32 = [&] {
        return fail(start, in_quotes(key) + " must be an unsigned 32-bit integer");
    };
    if (peek() != '-' && !is_digit(peek())) return not_u32();
    if (!scan_number()) return false;
    std::uint64_t number = 0;
    for (std::size_t i = start; i < pos_; ++i) {
        const char c = text_[i];
        if (!is_digit(c)) return not_u32();  // a sign, a fraction or an exponent
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > std::numeric_limits<std::uint32_t>::max())
            return fail(start, in_quotes(key) + " is above 4294967295");
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool Reader::read_bool(bool& value, std::string_view key) {
    skip_whitespace();
    if (literal("true")) value = true;
    else if (literal("false")) value = false;
    else return fail(pos_, in_quotes(key) + " must be true or false");
    return true;
}

bool Reader::read_text(std::string& value, std::string_view key) {
    skip_whitespace();
    if (peek() != '"') return fail(pos_, in_quotes(key) + " must be a string");
    value.clear();
    return read_string(&value);
}

// A string from its opening quote, checked whole and decoded into *out (when given).
bool Reader::read_string(std::string* out) {
    const std::size_t start = pos_++;
    for (;;) {
        // Copy the run of characters that stand for themselves in one piece.
        std::size_t end = pos_;
        while (end < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[end]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++end;
        }
        if (out) out->append(text_, pos_, end - pos_);
        pos_ = end;

        const int c = peek();
        if (c == kEnd) return fail(start, "unterminated string");
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c == '\\') {
            if (!read_escape(out)) return false;
        } else if (c < 0x20) {
            return fail(pos_, "control character in a string");
        } else {
            const std::size_t length = platform::utf8_sequence_length(text_, pos_);
            if (length == 0) return fail(pos_, "invalid UTF-8 in a string");
            if (out) out->append(text_, pos_, length);
            pos_ += length;
        }
    }
}

bool Reader::read_escape(std::string* out) {
    const std::size_t start = pos_;
    const char c = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    pos_ += 2;
    char32_t cp;
    switch (c) {
    case '"': cp = '"'; break;
    case '\\': cp = '\\'; break;
    case '/': cp = '/'; break;
    case 'b': cp = '\b'; break;
    case 'f': cp = '\f'; break;
    case 'n': cp = '\n'; break;
    case 'r': cp = '\r'; break;
    case 't': cp = '\t'; break;
    case 'u': {
        if (!read_hex4(start, cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(start, "lone trailing surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A leading surrogate counts only with a trailing one escaped right after it.
            char32_t trail = 0;
            if (!literal("\\u") || !read_hex4(pos_ - 2, trail) || trail < 0xDC00 || trail > 0xDFFF)
                return fail(start, "lone leading surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (trail - 0xDC00);
        }
        break;
    }
    default:
        return fail(start, "invalid escape");
    }
    if (out) platform::append_utf8(cp, *out);
    return true;
}

// Four hexadecimal digits at pos_ (the escape began at `start`).
bool Reader::read_hex4(std::size_t start, char32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i, ++pos_) {
        const int digit = pos_ < text_.size() ? hex_value(text_[pos_]) : -1;
        if (digit < 0) return fail(start, "\\u needs four hexadecimal digits");
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

// A number by the JSON grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
// Only the grammar is checked: a skipped number may be of any size.
bool Reader::scan_number() {
    const std::size_t start = pos_;
    const auto digits = [&] {
        if (!is_digit(peek())) return false;
        while (is_digit(peek())) ++pos_;
        return true;
    };
    if (peek() == '-') ++pos_;
    if (peek() == '0') ++pos_;
    else if (!digits()) return fail(start, "invalid number");
    if (peek() == '.') {
        ++pos_;
        if (!digits()) return fail(start, "invalid number");
    }
    if (peek() == 'e' || peek() == 'E') {
        ++pos_;
        if (peek() == '+' || peek() == '-') ++pos_;
        if (!digits()) return fail(start, "invalid number");
    }
    return true;
}

bool Reader::skip_scalar() {
    const int c = peek();
    if (c == '"') return read_string(nullptr);
    if (c == '-' || is_digit(c)) return scan_number();
    if (literal("true") || literal("false") || literal("null")) return true;
    return fail(pos_, "expected a value");
}

// Skips one value of any size and depth, checked as strictly as the rest. Only the closing
// brackets of the arrays and objects still open are kept: depth costs no stack.
bool Reader::skip_value() {
    std::string closers;
    const auto skip_key = [&] {
        skip_whitespace();
        if (peek() != '"') return fail(pos_, "expected a string key");
        return read_string(nullptr) && expect(':');
    };
    for (;;) {
        // A value starts here.
        skip_whitespace();
        const int c = peek();
        if (c == '[' || c == '{') {
            ++pos_;
            closers += c == '[' ? ']' : '}';
            skip_whitespace();
            if (peek() != static_cast<unsigned char>(closers.back())) {
                if (c == '{' && !skip_key()) return false;
                continue;
            }
            ++pos_;
            closers.pop_back();
        } else if (!skip_scalar()) {
            return false;
        }
        // A value ended here: close the brackets that end with it, then on to the next one.
        for (;;) {
            if (closers.empty()) return true;
            bool more = false;
            if (!after_element(closers.back(), more)) return false;
            if (more) break;
            closers.pop_back();
        }
        if (closers.back() == '}' && !skip_key()) return false;
    }
}

} // namespace

platform::Result<App, ConfigError> read_config(std::string_view text) {
    Reader reader(text);
    App app;
    if (!reader.read_document(app)) return reader.error();
    return app;
}
