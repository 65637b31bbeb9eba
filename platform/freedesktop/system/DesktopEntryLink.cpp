#include "platform/freedesktop/system/DesktopEntryLink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/freedesktop/system/DescriptorWrite.h"
#include "platform/freedesktop/system/PathText.h"

namespace hinatamado::platform::freedesktop {
namespace {

constexpr const char* kProgramStarter = "/usr/bin/env";


bool NeedsQuotes(const std::string& argument) {
    // Written bare, an empty argument would vanish between two blanks; quoted, it stays a word of
    // its own.
    if (argument.empty()) return true;
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#`()";
    return argument.find_first_of(reserved) != std::string::npos;
}

std::string QuotedArgument(const std::string& argument) {
    if (!NeedsQuotes(argument)) return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        // These four keep a special meaning inside double quotes, so a$b becomes "a\$b"; the other
        // reserved characters need only the quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Desktop entries are UTF-8 text; a launcher refuses a file that is not.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte gives the length and the top bits of the code. For C3 A9, 0xC3 leaves
            // 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and the loop below must not read
        // past it.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, the least code that needs that many bytes. C0 AF decodes to 0x2F,
        // below 0x80, and is refused as overlong, as are surrogates.
        constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

class DesktopEntryLink final : public ShellLink {
public:
    Status SetPath(const std::string& target) override {
        target_ = target;
        return Status::Ok();
    }
    Status SetWorkingDirectory(const std::string& folder) override {
        workingDirectory_ = folder;
        return Status::Ok();
    }
    Status SetArguments(const std::string& arguments) override {
        // Split here so that each word is later quoted on its own in the Exec line.
        arguments_ = SplitCommandLine(arguments);
        return Status::Ok();
    }
    Status SetIconLocation(const std::string& iconPath, int32_t) override {
        icon_ = iconPath;
        return Status::Ok();
    }
    // A desktop entry has no hot key and no show command; the autostart
    // program simply starts the process.
    Status SetHotkey(uint16_t) override { return Status::Ok(); }
    Status SetShowCmd(int32_t) override { return Status::Ok(); }
    Status SetDisplayName(const std::string& name) override {
        name_ = name;
        return Status::Ok();
    }

    Status Resolve(uint32_t) override {
        if (target_.empty()) return Status::Failure("no program to start");
        struct stat st {};
        if (stat(target_.c_str(), &st) != 0) return Status::Failure(ErrorText(target_, errno));
        // The execute permission alone is not enough, since a folder that may be entered has it
        // too. stat follows links, so a link to a program passes.
        if (!S_ISREG(st.st_mode) || access(target_.c_str(), X_OK) != 0)
            return Status::Failure(target_ + ": not an executable file");
        return Status::Ok();
    }

    Status Save(const std::string& file) override {
        std::string text;
        // Built before the file is opened, because opening truncates it: a refused entry leaves an
        // earlier file as it was.
        if (Status built = EntryText(text); !built) return built;
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Status::Failure(ErrorText(file, errno));
        if (!WriteAll(fd, text) || fsync(fd) != 0) {
            // Kept because close may overwrite errno before the message is made.
            int error = errno;
            close(fd);
            return Status::Failure(ErrorText(file, error));
        }
        if (close(fd) != 0) return Status::Failure(ErrorText(file, errno));
        return Status::Ok();
    }

private:
    Status EntryText(std::string& text) const {
        std::vector<std::string> argv{target_};
        argv.insert(argv.end(), arguments_.begin(), arguments_.end());
        // GLib looks for the program named by the Exec key before it turns
        // "%%" back into "%", and so refuses an entry whose program path holds
        // a "%". env, itself free of "%", starts such a program with exactly
        // these arguments, but it would take a word with "=" for a variable.
        if (target_.find('%') != std::string::npos) {
            if (target_.find('=') != std::string::npos)
                return Status::Failure(target_ +
                                       ": a desktop entry cannot start a program whose path holds both \"%\" and \"=\"");
            // With target /opt/50%/run and argument x, the line becomes Exec=/usr/bin/env
            // /opt/50%%/run x.
            argv.insert(argv.begin(), kProgramStarter);
        }
        std::string name = name_;
        if (name.empty()) name = FileNameOf(target_);
        std::vector<std::string> texts = argv;
        texts.insert(texts.end(), {name, workingDirectory_, icon_});
        // Checking the raw parts is enough: the escaping adds only ASCII characters and cannot
        // break a valid sequence.
        for (const auto& part : texts)
            if (!IsValidUtf8(part)) return Status::Failure(part + ": not UTF-8 text, which a desktop entry cannot hold");

        text = "[Desktop Entry]\n";
        text += "Type=Application\n";
        text += "Name=" + DesktopEntryStringValue(name) + "\n";
        text += "Exec=" + DesktopEntryExecValue(argv) + "\n";
        if (!workingDirectory_.empty()) text += "Path=" + DesktopEntryStringValue(workingDirectory_) + "\n";
        if (!icon_.empty()) text += "Icon=" + DesktopEntryStringValue(icon_) + "\n";
        // Keeps the entry out of application menus.
        text += "NoDisplay=true\n";
        text += "X-GNOME-Autostart-enabled=true\n";
        return Status::Ok();
    }

    std::string target_;
    std::string workingDirectory_;
    std::vector<std::string> arguments_;
    std::string icon_;
    std::string name_;
};

}  // namespace

std::string DesktopEntryStringValue(const std::string& text) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\r': escaped += "\\r"; break;
            // Readers skip blanks after the "=", so a leading space has to be written as \s; later
            // ones stay as they are.
            case ' ': escaped += i == 0 ? "\\s" : " "; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string DesktopEntryExecValue(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& argument : argv) {
        // Even an empty first argument leaves two quotes in the line, so the separator is not
        // skipped after it.
        if (!line.empty()) line += ' ';
        for (char c : QuotedArgument(argument)) {
            // A single "%" would start a field code such as %f, which the launcher replaces.
            if (c == '%') line += '%';
            line += c;
        }
    }
    // Doubles the backslashes the quoting put in: a$b, quoted as "a\$b", ends up as "a\\$b".
    return DesktopEntryStringValue(line);
}

namespace {

// One word of an Exec value, from `at`: a quoted one keeps blanks, a
// backslash in it takes the next character as it is; "%%" is one "%".
std::string ExecWord(const std::string& exec, size_t& at) {
    while (at < exec.size() && exec[at] == ' ') ++at;
    std::string word;
    if (at < exec.size() && exec[at] == '"') {
        for (++at; at < exec.size() && exec[at] != '"'; ++at) {
            if (exec[at] == '\\' && at + 1 < exec.size()) ++at;
            word += exec[at];
        }
        ++at;
    } else {
        for (; at < exec.size() && exec[at] != ' '; ++at) word += exec[at];
    }
    std::string plain;
    for (size_t i = 0; i < word.size(); ++i) {
        plain += word[i];
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') ++i;
    }
    return plain;
}

std::string UnescapedString(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': text += ' '; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            default: text += value[i];
        }
    }
    return text;
}

}  // namespace

std::string DesktopEntryProgram(const std::string& entryText) {
    bool inEntry = false;
    size_t start = 0;
    while (start < entryText.size()) {
        size_t end = entryText.find('\n', start);
        if (end == std::string::npos) end = entryText.size();
        std::string_view line(entryText.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.substr(0, 5) != "Exec=") continue;
        const std::string exec = UnescapedString(line.substr(5));
        size_t at = 0;
        std::string program = ExecWord(exec, at);
        if (program == kProgramStarter) program = ExecWord(exec, at);
        return program;
    }
    return {};
}

// Quotes may open and close within a word: a "b c"d gives the words a and b cd. A backslash is an
// ordinary character here, and an unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word from no word at all: "" yields an empty argument, while a run of
    // blanks yields nothing.
    bool inWord = false;
    bool quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::unique_ptr<ShellLink> CreateDesktopEntryLink() { return std::make_unique<DesktopEntryLink>(); }

}  // namespace hinatamado::platform::freedesktop
