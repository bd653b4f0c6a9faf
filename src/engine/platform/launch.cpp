#include "engine/platform/launch.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qf {

bool launchDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no program given";
        return false;
    }
    // Built before forking: between fork and exec only async-signal-safe calls are allowed.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The program reports a failed exec through this pipe; a successful exec closes its end.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = fmt::format("cannot create a pipe: {}", std::strerror(errno));
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        error = fmt::format("cannot fork: {}", std::strerror(errno));
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (middle == 0) {
        // The middle process exits at once, so the program is adopted by init and reaped there.
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execvp(args[0], args.data());
            const int e = errno;
            [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(child < 0 ? 1 : 0);
    }

    ::close(pipeFds[1]);
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(middle, &status, 0);
    while (r < 0 && errno == EINTR);
    bool started = r == middle && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!started) {
        error = fmt::format("cannot start {}: fork failed", argv[0]);
    } else {
        int e = 0;
        ssize_t n;
        do
            n = ::read(pipeFds[0], &e, sizeof e);
        while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof e)) {
            started = false;
            error = fmt::format("cannot start {}: {}", argv[0], std::strerror(e));
        }
    }
    ::close(pipeFds[0]);
    return started;
}

} // namespace qf
