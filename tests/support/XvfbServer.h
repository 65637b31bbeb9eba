#pragma once
// A private X server for one test: Xvfb on a display number it picks itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace hinatamado::testing {

class XvfbServer {
public:
    // `extra`: more arguments for the server, such as "-extension" "MIT-SHM".
    XvfbServer(int width, int height, int depth, std::vector<std::string> extra = {}) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        std::string fd = std::to_string(pipeEnds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-noreset", "-nolisten", "tcp",
                                             "-screen",  "0",          screen};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string number;
        char c;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeEnds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // "" when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace hinatamado::testing
