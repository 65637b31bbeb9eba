#include "core/IniDocument.h"

#include "core/StringHelpers.h"
#include "platform/SystemConventions.h"

namespace hinatamado {
namespace {

// Editors that save UTF-8 may put this mark before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// What one line (without its line break) is, by the rules every reader and
// writer of the file shares.
struct LineShape {
    IniLineKind kind = IniLineKind::Other;
    std::string_view name;  // section name or key
    size_t valueAt = 0;     // where an entry's value starts
};

LineShape ShapeOf(std::string_view line) {
    LineShape shape;
    std::string_view trimmed = Trim(line);
    // As the profile functions read a header: up to the last "]", blanks
    // around the name dropped, anything after the "]" ignored.
    if (!trimmed.empty() && trimmed.front() == '[') {
        size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            shape.kind = IniLineKind::Header;
            shape.name = Trim(trimmed.substr(1, close - 1));
            return shape;
        }
    }
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return shape;
    auto equals = line.find('=');
    if (equals == std::string_view::npos) return shape;
    shape.kind = IniLineKind::Entry;
    shape.name = Trim(line.substr(0, equals));
    shape.valueAt = equals + 1;
    return shape;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// A value as the profile functions read it: blanks around it dropped, then
// one pair of matching quotes around it.
std::string_view ValueText(std::string_view raw) {
    std::string_view value = Trim(raw);
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// The stored form of a value that reads back as itself: quoted when blanks
// around it or a pair of quotes around it would otherwise be dropped.
std::string StoredValue(std::string_view value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    bool needsQuotes = !value.empty() && (blank(value.front()) || blank(value.back()) ||
                                          (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    return needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

}  // namespace

std::string_view IniDocument::LookupName(std::string_view name) { return Trim(name); }

IniDocument::Line IniDocument::Classify(std::string text, std::string ending) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    LineShape shape = ShapeOf(line.text);
    line.kind = shape.kind;
    line.name = std::string(shape.name);
    line.valueAt = shape.valueAt;
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        document.byteOrderMark_ = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    size_t firstBreak = bytes.find('\n');
    document.newLine_ = firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r'
                            ? "\r\n"
                            : (firstBreak != std::string_view::npos ? "\n" : platform::kNewLine);
    // Each line keeps its own ending, so that a line the store does not
    // touch is written back byte for byte whatever the other lines use.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        size_t textEnd = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
        document.lines_.push_back(
            Classify(std::string(bytes.substr(start, textEnd - start)), std::string(bytes.substr(textEnd, next - textEnd))));
        start = next;
    }
    return document;
}

std::string IniDocument::Serialize() const {
    std::string out(byteOrderMark_ ? kByteOrderMark : "");
    size_t size = out.size();
    for (const Line& line : lines_) size += line.text.size() + line.ending.size() + newLine_.size();
    out.reserve(size);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        out += line.text;
        // The file's last line may have had no line break; one that now has
        // lines after it needs one.
        if (i + 1 < lines_.size() && line.ending.find('\n') == std::string::npos)
            out += line.ending.empty() ? newLine_ : "\r\n";
        else
            out += line.ending;
    }
    return out;
}

size_t IniDocument::FindSection(std::string_view section) const {
    section = LookupName(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Header && EqualsIgnoringCase(lines_[i].name, section)) return i;
    return lines_.size();
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Header) ++i;
    return i;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    key = LookupName(key);
    size_t header = FindSection(section);
    if (header == lines_.size()) {
        AppendSection(section, {{std::string(key), std::string(value)}});
        return;
    }
    size_t end = SectionEnd(header);
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Entry && EqualsIgnoringCase(line.name, key)) {
            line.text = line.text.substr(0, line.valueAt) + StoredValue(value);
            return;
        }
        if (!Trim(line.text).empty()) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Classify(std::string(key) + "=" + StoredValue(value), newLine_));
}

void IniDocument::DeleteSection(std::string_view section) {
    section = LookupName(section);
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    bool inDeleted = false;
    for (Line& line : lines_) {
        if (line.kind == Kind::Header) inDeleted = EqualsIgnoringCase(line.name, section);
        if (!inDeleted) kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

void IniDocument::AppendSection(std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& keys) {
    lines_.push_back(Classify("[" + std::string(LookupName(section)) + "]", newLine_));
    for (const auto& [key, value] : keys)
        lines_.push_back(Classify(std::string(LookupName(key)) + "=" + StoredValue(value), newLine_));
}

namespace {

// Calls `visit(key, value)` for every key line of the first section named
// `section`, in file order.
template <typename Visit>
void ScanSection(std::string_view bytes, std::string_view section, Visit visit) {
    section = IniDocument::LookupName(section);
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    bool inSection = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineShape shape = ShapeOf(line);
        if (shape.kind == IniLineKind::Header) {
            if (inSection) return;  // only the first section of the name counts
            inSection = EqualsIgnoringCase(shape.name, section);
        } else if (inSection && shape.kind == IniLineKind::Entry) {
            if (!visit(shape.name, ValueText(line.substr(shape.valueAt)))) return;
        }
    }
}

// The number a key "1", "2", ... stands for; 0 for any other key.
size_t KeyNumber(std::string_view key) {
    if (key.empty() || key.size() > 9 || key.front() == '0') return 0;
    size_t number = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<size_t>(c - '0');
    }
    return number;
}

}  // namespace

std::optional<std::string> IniDocument::Get(std::string_view bytes, std::string_view section, std::string_view key) {
    key = LookupName(key);
    std::optional<std::string> value;
    ScanSection(bytes, section, [&](std::string_view name, std::string_view text) {
        if (!EqualsIgnoringCase(name, key)) return true;
        value = std::string(text);
        return false;
    });
    return value;
}

std::vector<std::string> IniDocument::NumberedValues(std::string_view bytes, std::string_view section,
                                                     std::string_view endMarker) {
    std::vector<std::pair<size_t, std::string_view>> keyed;
    ScanSection(bytes, section, [&](std::string_view name, std::string_view text) {
        if (size_t number = KeyNumber(name)) keyed.emplace_back(number, text);
        return true;
    });
    // Key n can only be reached from "1" without a gap when n keys exist, so
    // larger numbers need no slot. Slot n holds the first value of key n.
    std::vector<std::optional<std::string_view>> slots(keyed.size());
    for (const auto& [number, text] : keyed)
        if (number <= slots.size() && !slots[number - 1]) slots[number - 1] = text;
    std::vector<std::string> values;
    for (const auto& slot : slots) {
        if (!slot || *slot == endMarker) break;
        values.emplace_back(*slot);
    }
    return values;
}

}  // namespace hinatamado
