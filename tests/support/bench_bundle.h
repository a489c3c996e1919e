// Helpers of the benchmarks that run the real program: the build folder of the running
// benchmark, the rounds asked for, a fresh work folder, the median of a figure, and a
// copy of the built bundle (links to its files) whose "settings.xml" differs. Header only: the benchmarks do not link the test support library.
#pragma once
#include <dirent.h>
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
