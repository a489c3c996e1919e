// Helpers of the benchmarks that run the real program: the build folder of the running
// benchmark, the rounds asked for, a fresh work folder, a file's bytes, the median of a figure, and a
// copy of the built bundle (links to its files) whose "settings.xml" differs. Header only: the benchmarks do not link the test support library.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace benchbundle {

// The build folder: the benchmark runs as <build>/tests/bench_NAME.
inline std::string BuildDir()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    std::string p(path);
    p = p.substr(0, p.rfind('/'));
    return p.substr(0, p.rfind('/'));
}

// The rounds to run: VANTREL_BENCH_RUNS when set (at least 1), else fallback.
inline int Rounds(int fallback)
{
    const char* r = getenv("VANTREL_BENCH_RUNS");
    return r ? std::max(1, atoi(r)) : fallback;
}

// A fresh folder /tmp/<tag>_XXXXXX; "" (with the reason written) when it cannot be made.
inline std::string MakeTempDir(const std::string& tag)
{
    std::string path = "/tmp/" + tag + "_XXXXXX";
    if (!mkdtemp(&path[0])) {
        perror("mkdtemp");
        return "";
    }
    return path;
}

// The middle value (-1 for none).
// Starts this benchmark again with args (args[0] is the program) and the
// environment plus VANTREL_BENCH_FD, the pipe the child writes its figures to;
// returns what it wrote and its peak resident KB. stderr goes to /dev/null
// unless keepStderr.
inline bool RunChild(std::vector<std::string> args, bool keepStderr, std::string& text, long& maxRssKb)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.push_back(*e);
    envText.push_back("VANTREL_BENCH_FD=" + std::to_string(fds[1]));
    std::vector<char*> env, argv;
    for (auto& e : envText)
        env.push_back(&e[0]);
    env.push_back(nullptr);
    for (auto& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!keepStderr)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    maxRssKb = usage.ru_maxrss;
    return true;
}

// A file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// copy/assets links every entry of bundle/assets but "settings.xml", which is written
// anew: the bundle's lines without those containing dropKey, with extra before its end.
inline bool CopyBundleWithSettings(const std::string& bundle, const std::string& copy,
                                   const std::string& dropKey, const std::string& extra)
{
    const std::string assets = bundle + "/assets", to = copy + "/assets";
    mkdir(copy.c_str(), 0755);
    mkdir(to.c_str(), 0755);
    DIR* dir = opendir(assets.c_str());
    if (!dir)
        return false;
    bool ok = true;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "settings.xml")
            continue;
        unlink((to + "/" + name).c_str());
        ok = ok && symlink((assets + "/" + name).c_str(), (to + "/" + name).c_str()) == 0;
    }
    closedir(dir);
    std::ifstream in(assets + "/settings.xml");
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (!dropKey.empty() && line.find(dropKey) != std::string::npos)
            continue;
        if (line.find("</settings>") != std::string::npos)
            out << extra;
        out << line << "\n";
    }
    std::ofstream(to + "/settings.xml") << out.str();
    return ok;
}

} // namespace benchbundle
