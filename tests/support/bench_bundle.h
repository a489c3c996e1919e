// Helpers of the benchmarks that run the real program: the build folder of the running
// benchmark, and a copy of the built bundle (links to its files) whose "settings.xml"
// differs. Header only: the benchmarks do not link the test support library.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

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
