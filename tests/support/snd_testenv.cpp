// The sound tests' private "user:" folder, removed again at the end.
#include "snd_testenv.h"
#include "snd_fixtures.h"
#include "cv/file.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

// The process's sound folder, made on first use and removed when the process ends.
struct TSndProcessRoot
{
    // Stays empty when mkdtemp fails: the destructor then deletes nothing, and the sound files go
    // straight under /tmp.
    std::string dir;
    TSndProcessRoot()
    {
        std::string tmpl = "/tmp/vantrel-snd-XXXXXX";
        // mkdtemp overwrites the X characters in place, so tmpl holds the real folder name only
        // after this call.
        if (mkdtemp(tmpl.data()))
            dir = tmpl;
        std::string root = dir.empty() ? std::string("/tmp") : dir;
        ZI50::TFile::SetUserDataDirs(ZI50::str(root.c_str()), ZI50::str((root + "/common").c_str()),
                                     ZI50::str((root + "/desktop").c_str()));
    }
    ~TSndProcessRoot()
    {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
};

static std::string ProcessRoot()
{
    // Being a function static, the root is built by the first TSndTestEnv, which points the
    // engine's user folders at it before any Name is handed out.
    static TSndProcessRoot root;
    return root.dir.empty() ? std::string("/tmp") : root.dir;
}

TSndTestEnv::TSndTestEnv()
{
    static int counter = 0;
    // Numbers are not reused after an object dies, so a name cached for an earlier object cannot
    // match a later one. The first object gets "t1/" and a root ending in "/t1".
    mPrefix = "t" + std::to_string(++counter) + "/";
    mRoot = ProcessRoot() + "/" + mPrefix.substr(0, mPrefix.size() - 1);
    mkdir(mRoot.c_str(), 0755);
}

TSndTestEnv::~TSndTestEnv()
{
    if (!mRoot.empty())
        std::system(("rm -rf '" + mRoot + "'").c_str());
}

bool TSndTestEnv::WriteFile(std::string const& relative, std::vector<unsigned char> const& bytes)
{
    std::string path = Path(relative);
    // The search starts past the root's own slash: "a/b.ogg" makes only "a". An existing folder
    // just makes mkdir fail, which is ignored.
    for (size_t slash = path.find('/', mRoot.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    return sndWriteFile(path, bytes);
}

ZI50::str TSndTestEnv::Name(std::string const& relative) const
{
    return ZI50::str(("user:" + mPrefix + relative).c_str());
}

std::string TSndTestEnv::Path(std::string const& relative) const
{
    return mRoot + "/" + relative;
}
