#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hinatamado {

enum class IniLineKind { Other, Header, Entry };

// A profile file in memory: section headers and key=value lines, kept line by
// line so that a rewrite leaves every other line as it was. Section and key
// names match without regard to letter case; the first matching section and
// key count, as the profile functions read them. Those functions also drop
// blanks around names and values and one pair of quotes around a value; a
// value that would lose either is stored in double quotes. A section or key
// name given to a lookup or a store loses its own outer blanks too, as the
// profile functions take the names they are given.
class IniDocument {
public:
    // The name a section or key is looked up by.
    static std::string_view LookupName(std::string_view name);

    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    // Replaces an existing key where it stands; a new key goes to the end of
    // its section, a new section to the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every section of that name with all its lines.
    void DeleteSection(std::string_view section);
    // Appends a new section with the given keys and values in order.
    void AppendSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys);

    // Reading straight from the file's bytes, without building a document:
    // one value, and the values of the first matching section's keys "1",
    // "2", ... up to the first one missing or equal to `endMarker`.
    static std::optional<std::string> Get(std::string_view bytes, std::string_view section, std::string_view key);
    static std::vector<std::string> NumberedValues(std::string_view bytes, std::string_view section,
                                                   std::string_view endMarker);

private:
    using Kind = IniLineKind;
    struct Line {
        Kind kind = Kind::Other;
        std::string text;     // without its line ending
        std::string ending;   // "\n", "\r\n", or what the file's last line ends in
        std::string name;     // section name or key
        size_t valueAt = 0;   // where the value starts in `text`
    };
    static Line Classify(std::string text, std::string ending);
    // Index of the first header of `section`, or lines_.size().
    size_t FindSection(std::string_view section) const;
    size_t SectionEnd(size_t header) const;

    std::vector<Line> lines_;
    std::string newLine_;
    bool byteOrderMark_ = false;
};

}  // namespace hinatamado
