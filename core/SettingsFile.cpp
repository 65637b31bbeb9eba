#include "core/SettingsFile.h"

#include <functional>

#include "core/IniDocument.h"
#include "core/StringHelpers.h"
#include "core/Texts.h"
#include "platform/Platform.h"

namespace hinatamado {

std::string IniFile;

namespace {

constexpr const char* kAlbumEnd = "@";

std::string ParentFolderOf(const std::string& file) {
    auto last = file.find_last_of("\\/");
    return last == std::string::npos ? std::string() : file.substr(0, last);
}

// The file's bytes for reading; an unreadable file reads as absent.
std::string ReadBytes(const std::string& file) {
    platform::FileContent content = platform::Current().files().ReadWhole(file);
    return content.outcome == platform::ReadOutcome::Read ? std::move(content.bytes) : std::string();
}

bool HasLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// A section name is read without the blanks around it.
bool HasOuterBlank(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

// The profile format has no escapes: a line break would end the line, and
// the rest of the text would be read as further keys or sections.
Status CheckStorable(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreakOrNul(section) || section.find(']') != std::string_view::npos || HasOuterBlank(section))
        return Status::Failure(texts::kUnstorableSection + std::string(section));
    // A key is read trimmed, and a line that begins with "[", ";" or "#" is
    // no key line.
    if (HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos ||
        (!key.empty() && std::string_view("[;# \t").find(key.front()) != std::string_view::npos) ||
        (!key.empty() && (key.back() == ' ' || key.back() == '\t')))
        return Status::Failure(texts::kUnstorableKey + std::string(key));
    if (HasLineBreakOrNul(value)) return Status::Failure(texts::kValueWithLineBreak);
    return Status::Ok();
}

// Every store: take the file's lock, read the file as it is now, change
// it, and replace it whole. A file that exists but cannot be read is never
// replaced, since that would lose what it holds.
Status UpdateDocument(const std::string& file, const std::function<void(IniDocument&)>& change) {
    auto& files = platform::Current().files();
    // The lock lives beside the file, so its folder comes first.
    if (std::string folder = ParentFolderOf(file); !folder.empty()) {
        Status made = files.CreateFolders(folder);
        if (!made) return made;
    }
    Status status;
    auto lock = files.LockForUpdate(file, status);
    if (!lock) return status;
    platform::FileContent content = files.ReadWhole(file);
    if (content.outcome == platform::ReadOutcome::Unreadable)
        return Status::Failure(texts::kUnreadableBeforeStore + content.error);
    IniDocument document = IniDocument::Parse(content.bytes);
    change(document);
    return files.ReplaceAtomically(file, document.Serialize());
}

}  // namespace

std::string LocateSettingsFile() {
    auto& process = platform::Current().process();
    auto& files = platform::Current().files();
    std::string besideProgram = AddBackslash(process.ExecutableFolder()) + kSettingsFileName;
    if (files.Exists(besideProgram) || files.IsWritableFolder(process.ExecutableFolder())) return besideProgram;
    std::string config = process.UserConfigFolder();
    if (config.empty()) return besideProgram;  // stores will fail and say so
    return AddBackslash(AddBackslash(config) + "hinatamado") + kSettingsFileName;
}

std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue,
                    const std::string& file) {
    return IniDocument::Get(ReadBytes(file), section, key).value_or(defaultValue);
}

Status WriteIni(const std::string& section, const std::string& key, const std::string& value,
                const std::string& file) {
    if (Status check = CheckStorable(section, key, value); !check) return check;
    return UpdateDocument(file, [&](IniDocument& document) { document.Set(section, key, value); });
}

Status DeleteIniSection(const std::string& section, const std::string& file) {
    if (Status check = CheckStorable(section, "", ""); !check) return check;
    return UpdateDocument(file, [&](IniDocument& document) { document.DeleteSection(section); });
}

PictureEntry SplitPictureEntry(const std::string& value) {
    auto marker = value.find("<<");
    if (marker == std::string::npos) return {value, ""};
    return {value.substr(0, marker), value.substr(marker + 2)};
}

std::string FormPictureEntry(const PictureEntry& entry) {
    return entry.schedule.empty() ? entry.path : entry.path + "<<" + entry.schedule;
}

std::vector<std::string> ReadAlbumNames(const std::string& file) {
    return SplitAll(ReadIni(kGeneralSection, "Groups", kDefaultAlbum, file), ",");
}

Status WriteAlbumNames(const std::vector<std::string>& names, const std::string& file) {
    return WriteIni(kGeneralSection, "Groups", JoinAll(names, ","), file);
}

std::string ReadSelectedIndexText(const std::string& file) { return ReadIni(kGeneralSection, "Select", "0", file); }

Status WriteSelectedIndex(int32_t index, const std::string& file) {
    return WriteIni(kGeneralSection, "Select", std::to_string(index), file);
}

bool ReadMonitorsSwitch(const std::string& file) { return ReadIni(kGeneralSection, "Monitors", "0", file) == "1"; }

Status WriteMonitorsSwitch(bool on, const std::string& file) {
    return WriteIni(kGeneralSection, "Monitors", on ? "1" : "0", file);
}

std::string AlbumSection(const std::string& album) { return std::string(IniDocument::LookupName(album)); }

std::vector<PictureEntry> ReadAlbum(const std::string& album, const std::string& file) {
    std::vector<PictureEntry> entries;
    for (const std::string& value : IniDocument::NumberedValues(ReadBytes(file), album, kAlbumEnd))
        entries.push_back(SplitPictureEntry(value));
    return entries;
}

namespace {

// What the file's format cannot hold in a path. Whether the file's encoding
// has its characters is the store's own check at the file's edge.
std::string PathFormatProblem(const std::string& path) {
    if (path.find("<<") != std::string::npos || (!path.empty() && path.back() == '<'))
        return texts::kPathWithAlbumMark + path;
    if (HasLineBreakOrNul(path)) return texts::kPathWithLineBreak;
    // An entry that is exactly the end marker would end the album there.
    if (path == kAlbumEnd) return texts::kPathIsAlbumEnd;
    return {};
}

}  // namespace

std::string PicturePathProblem(const std::string& path) {
    if (std::string problem = PathFormatProblem(path); !problem.empty()) return problem;
    return platform::Current().files().UnstorableTextProblem(path);
}

std::string AlbumNameProblem(const std::string& name) {
    if (name.find(',') != std::string::npos) return texts::kAlbumNameWithComma;
    if (name.find_first_of("[]") != std::string::npos) return texts::kAlbumNameWithBracket;
    if (HasLineBreakOrNul(name)) return texts::kAlbumNameWithLineBreak;
    if (HasOuterBlank(name)) return texts::kAlbumNameWithOuterBlank;
    if (EqualsIgnoringCase(name, kGeneralSection)) return texts::kAlbumNameOfGeneralSection;
    return platform::Current().files().UnstorableTextProblem(name);
}

Status WriteAlbum(const std::string& name, const std::vector<PictureEntry>& entries, const std::string& file) {
    const std::string album = AlbumSection(name);
    // The general section shares the name space of albums; storing an album
    // of that name would delete the album list and the selection.
    // The window has no album name while none is selected; nothing is
    // stored under an empty name.
    if (album.empty()) return Status::Failure(texts::kAlbumWithoutName);
    if (EqualsIgnoringCase(album, kGeneralSection))
        return Status::Failure("「" + album + texts::kAlbumNotStorable);
    if (Status check = CheckStorable(album, "", ""); !check) return check;
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PictureEntry& entry = entries[i];
        if (std::string problem = PathFormatProblem(entry.path); !problem.empty()) return Status::Failure(problem);
        std::string value = FormPictureEntry(entry);
        if (Status check = CheckStorable(album, "", value); !check) return check;
        keys.emplace_back(std::to_string(i + 1), std::move(value));
    }
    return UpdateDocument(file, [&](IniDocument& document) {
        document.DeleteSection(album);
        if (!keys.empty()) document.AppendSection(album, keys);
    });
}

}  // namespace hinatamado
