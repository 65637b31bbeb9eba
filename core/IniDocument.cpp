#include "core/IniDocument.h"

#include <unordered_map>

#include "core/StringHelpers.h"
#include "platform/SystemConventions.h"

namespace hinatamado {
namespace {

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

IniDocument::Line IniDocument::Classify(std::string text) {
    Line line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line.text = std::move(text);
    std::string_view trimmed = Trim(line.text);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        line.kind = Kind::Header;
        line.name = std::string(Trim(trimmed.substr(1, trimmed.size() - 2)));
        return line;
    }
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return line;
    auto equals = line.text.find('=');
    if (equals == std::string::npos) return line;
    line.kind = Kind::Entry;
    line.name = std::string(Trim(std::string_view(line.text).substr(0, equals)));
    line.valueAt = equals + 1;
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    size_t firstBreak = bytes.find('\n');
    document.newLine_ = firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r'
                            ? "\r\n"
                            : (firstBreak != std::string_view::npos ? "\n" : platform::kNewLine);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        document.lines_.push_back(Classify(std::string(bytes.substr(start, end - start))));
        start = end + 1;
    }
    return document;
}

std::string IniDocument::Serialize() const {
    std::string out;
    size_t size = 0;
    for (const Line& line : lines_) size += line.text.size() + newLine_.size();
    out.reserve(size);
    for (const Line& line : lines_) {
        out += line.text;
        out += newLine_;
    }
    return out;
}

size_t IniDocument::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Header && EqualsIgnoringCase(lines_[i].name, section)) return i;
    return lines_.size();
}

size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Header) ++i;
    return i;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    size_t header = FindSection(section);
    if (header == lines_.size()) return std::nullopt;
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Entry && EqualsIgnoringCase(lines_[i].name, key))
            return lines_[i].text.substr(lines_[i].valueAt);
    return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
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
            line.text = line.text.substr(0, line.valueAt) + std::string(value);
            return;
        }
        if (!Trim(line.text).empty()) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Classify(std::string(key) + "=" + std::string(value)));
}

void IniDocument::DeleteSection(std::string_view section) {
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
    lines_.push_back(Classify("[" + std::string(section) + "]"));
    for (const auto& [key, value] : keys) lines_.push_back(Classify(key + "=" + value));
}

std::vector<std::string> IniDocument::NumberedValues(std::string_view section, std::string_view endMarker) const {
    std::vector<std::string> values;
    size_t header = FindSection(section);
    if (header == lines_.size()) return values;
    size_t end = SectionEnd(header);
    // First occurrence of each key wins, as a key-by-key read would find it.
    std::unordered_map<std::string, std::string_view> byKey;
    for (size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry)
            byKey.try_emplace(line.name, std::string_view(line.text).substr(line.valueAt));
    }
    for (size_t n = 1;; ++n) {
        auto found = byKey.find(std::to_string(n));
        if (found == byKey.end() || found->second == endMarker) break;
        values.emplace_back(found->second);
    }
    return values;
}

}  // namespace hinatamado
