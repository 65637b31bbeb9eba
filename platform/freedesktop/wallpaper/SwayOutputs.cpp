// sway's outputs, from its own answer in JSON; only the fields needed are
// read, and an answer that is not what sway writes names no output.
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Turns the text printed by swaymsg into monitor names and rectangles. SwayOutputs runs the tool
// and passes its output to SwayOutputsOfAnswer, which has JsonReader build a tree of JsonValue
// nodes and then picks out the outputs that are on. The reader moves one shared position forward
// through the text, and a failure at any depth makes the whole reading fail. A tree that was read
// but holds an unusable output loses only that output.
struct JsonValue {
    enum Kind { Null, Bool, Number, Text, Array, Object } kind = Null;
    bool flag = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    // Gives null both for a missing name and for a value that is not an object, so lookups need no
    // check of the kind first. The pointer leads into this value and lasts only as long as it
    // does.
    const JsonValue* Field(const std::string& name) const {
        auto it = fields.find(name);
        return kind == Object && it != fields.end() ? &it->second : nullptr;
    }
};

// A strict reader, no deeper than sway's answer ever goes.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // Anything but blanks after the first value fails the document, so two answers run together
    // are refused.
    bool ReadDocument(JsonValue& value) {
        if (!Read(value, 0)) return false;
        Blanks();
        return at_ == text_.size();
    }

private:
    // Bounds the recursion of Read, and with it the stack. The outermost value has depth 0, so 33
    // nested arrays pass and a 34th fails.
    static constexpr int kDeepest = 32;

    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    // Blanks are skipped even when the character does not match; the character itself is then left
    // for the next attempt.
    bool Take(char c) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    // Leaves the position alone on a mismatch, so Read can try one word after another.
    bool Word(const char* word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    // Writes a code point as one to four bytes: 0xe9 becomes c3 a9.
    static void Utf8(std::string& out, unsigned long c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    bool Hex4(unsigned long& c) {
        if (at_ + 4 > text_.size()) return false;
        c = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            c <<= 4;
            if (h >= '0' && h <= '9') c |= static_cast<unsigned long>(h - '0');
            else if (h >= 'a' && h <= 'f') c |= static_cast<unsigned long>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') c |= static_cast<unsigned long>(h - 'A' + 10);
            else return false;
        }
        return true;
    }
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // Compared as unsigned, since with a signed char the bytes of UTF-8 text would be
            // negative and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned long c1 = 0;
                if (!Hex4(c1)) return false;
                if (c1 >= 0xd800 && c1 < 0xdc00) {
                    unsigned long c2 = 0;
                    if (!Word("\\u") || !Hex4(c2) || c2 < 0xdc00 || c2 >= 0xe000) return false;
                    c1 = 0x10000 + ((c1 - 0xd800) << 10) + (c2 - 0xdc00);
                } else if (c1 >= 0xdc00 && c1 < 0xe000) {
                    return false;
                }
                Utf8(out, c1);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool Read(JsonValue& value, int depth) {
        if (depth > kDeepest) return false;
        Blanks();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = JsonValue::Object;
            if (Take('}')) return true;
            do {
                std::string name;
                JsonValue field;
                // After a comma another name must follow, so {"a":1,} fails here. When a name is
                // repeated, its last value stays.
                if (!String(name) || !Take(':') || !Read(field, depth + 1)) return false;
                value.fields[name] = std::move(field);
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            ++at_;
            value.kind = JsonValue::Array;
            if (Take(']')) return true;
            do {
                value.items.emplace_back();
                if (!Read(value.items.back(), depth + 1)) return false;
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') return value.kind = JsonValue::Text, String(value.text);
        if (Word("true")) return value.kind = JsonValue::Bool, value.flag = true, true;
        if (Word("false")) return value.kind = JsonValue::Bool, true;
        // The kind is left as it was, so this relies on the caller passing a fresh value, whose
        // kind is Null.
        if (Word("null")) return true;
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        value.number = std::strtod(start, &end);
        if (end == start) return false;
        at_ += static_cast<size_t>(end - start);
        value.kind = JsonValue::Number;
        return true;
    }

    const std::string& text_;
    size_t at_ = 0;
};

// Accepts a null pointer, so the result of Field can be passed straight in. The bound of 1e9 keeps
// the cast in range, and the comparison after it refuses fractions: 1920.5 becomes 1920 and no
// longer matches.
bool WholeNumber(const JsonValue* value, int32_t& out) {
    if (!value || value->kind != JsonValue::Number || value->number < -1e9 || value->number > 1e9) return false;
    out = static_cast<int32_t>(value->number);
    return out == value->number;
}

}  // namespace

std::vector<SessionMonitor> SwayOutputsOfAnswer(const std::string& answer) {
    std::vector<SessionMonitor> outputs;
    JsonValue document;
    if (!JsonReader(answer).ReadDocument(document) || document.kind != JsonValue::Array) return outputs;
    for (const JsonValue& output : document.items) {
        const JsonValue* name = output.Field("name");
        const JsonValue* active = output.Field("active");
        const JsonValue* rect = output.Field("rect");
        // An output that is off shows nothing.
        if (!name || name->kind != JsonValue::Text || name->text.empty() || !active ||
            active->kind != JsonValue::Bool || !active->flag || !rect)
            continue;
        int32_t x, y, width, height;
        // A rect that is not an object yields null fields and is skipped here too.
        if (!WholeNumber(rect->Field("x"), x) || !WholeNumber(rect->Field("y"), y) ||
            !WholeNumber(rect->Field("width"), width) || !WholeNumber(rect->Field("height"), height) || width <= 0 ||
            height <= 0)
            continue;
        // Position and size become edges: x 1920 with width 2560 gives right 4480. Neither sum can
        // overflow, since two values of at most 1e9 stay below the int32_t limit.
        outputs.push_back({name->text, {x, y, x + width, y + height}});
    }
    return outputs;
}

// A failed run gives an empty list, which callers cannot tell from an answer without usable
// outputs.
std::vector<SessionMonitor> SwayOutputs() {
    ToolRun run = RunTool({"swaymsg", "-r", "-t", "get_outputs"});
    if (!run.status) return {};
    return SwayOutputsOfAnswer(run.output);
}

}  // namespace hinatamado::platform::freedesktop
