// The program's file-lookup log (VANTREL_LOG_LOOKUPS=1): the data files it
// asked for and never found under any candidate name. Shared by the runs of
// the menus and of the levels. Depends on the C++ library only.
#pragma once
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace lookuplog {

// The name an asset is asked for, without options after "?" and in lower case.
inline std::string Plain(std::string name)
{
    size_t q = name.find('?');
    if (q != std::string::npos)
        name.resize(q);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return (char)tolower(c); });
    return name;
}

// The name without the extension the engine adds when it looks a name up
// under its candidate extensions, so that the probes of one asset meet.
inline std::string Stem(const std::string& name)
{
    static const char* const kProbed[] = {".mask.png", ".xml", ".ani", ".anm", ".jpg", ".jp2", ".png", ".spx",
                                          ".ogg", ".caf", ".mesh", ".lua", ".v3d", ".dae", ".pvr", ".pvz"};
    for (const char* ext : kProbed)
    {
        size_t n = strlen(ext);
        if (name.size() > n && name.compare(name.size() - n, n, ext) == 0)
            return name.substr(0, name.size() - n);
    }
    return name;
}

// The data files of the log asked for and never found; assetFiles is the
// folder of the built assets.
inline std::set<std::string> MissingFiles(const std::string& log, const std::string& assetFiles)
{
    std::set<std::string> found, missing;
    std::istringstream in(log);
    std::string line;
    const std::string foundTag = "File lookup: found ", missingTag = "File lookup: missing ";
    while (std::getline(in, line))
    {
        if (line.compare(0, foundTag.size(), foundTag) == 0)
            found.insert(Stem(Plain(line.substr(foundTag.size()))));
        else if (line.compare(0, missingTag.size(), missingTag) == 0)
            missing.insert(Plain(line.substr(missingTag.size())));
    }
    std::set<std::string> result;
    for (const std::string& m : missing)
    {
        // The player's own files appear as they are written; "install.txt"
        // only exists on machines installed with an install key, and
        // "hiscoreserver.txt" where testers name another high-score server.
        if (m.rfind("user:", 0) == 0 || m.rfind("common:", 0) == 0 || m.rfind("desktop:", 0) == 0 ||
            m == "install.txt" || m == "::hiscoreserver.txt")
            continue;
        // A lookup made before the resources were scanned (the system cursor
        // picture is asked for first) fails although the bundle has the file.
        if (!found.count(Stem(m)) && !std::filesystem::exists(assetFiles + "/" + m))
            result.insert(m);
    }
    return result;
}

} // namespace lookuplog
