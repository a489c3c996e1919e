// Texture loading figures, headless: 50 PNG images of 512 x 512 loaded as textures through
// the background loader thread (decode, upload, hand-over on the main thread), against
// decoding the same files with plain libpng, rounds interleaved in the same run; prints the
// medians and the loader's throughput as a ratio to libpng's (goal: at least 0.9; libpng set
// up as the engine's own libpng path is, its zlib checksum not checked). Then the
// occupancy of texture atlases built from 200 pictures of mixed sizes, of their backings'
// power-of-two storage (goal: at least 75 %). LP_NUM_THREADS=2 is set when unset; the heap
// is set up as the program's start-up does.
// Then the pictures players get: the built bundle's PNGs (the largest, up to 200) in one
// pack, as a packed bundle ships them, loaded through the loader against libpng decoding
// the same entries read from the same pack on as many threads as the loader decodes with
// (libpng at its best: set up as the engine's libpng path, rows inflated in place);
// each side's CPU time (every thread) beside its time, so that the figure per core shows
// (goal: at least 0.9 of libpng's pictures per CPU second).
#include "bench_bundle.h"
#include "cv/decodepool.h"
#include "../../engine/src/host/egl_context.h"
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/heap.h"
#include "cv/imagecodec.h"
#include "cv/platform.h"
#include "cv/proxytexture.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/textureatlas.h"

#include <png.h>

#include <csetjmp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <atomic>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace ZI50;

namespace {

const int kImages = 50, kSide = 512, kRounds = 5, kPictures = 200, kPollMs = 4;
using TClock = std::chrono::steady_clock;

double Ms(TClock::time_point a, TClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A picture that compresses like artwork: gradients, a few shapes, some noise.
std::vector<unsigned char> Picture(int w, int h, int seed)
{
    std::vector<unsigned char> px(size_t(w) * h * 4);
    uint32_t r = 0x9E3779B9u * (uint32_t)(seed + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            r = r * 1664525u + 1013904223u;
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            bool disc = (x - w / 2) * (x - w / 2) + (y - h / 3) * (y - h / 3) < (w / 5) * (w / 5);
            p[0] = (unsigned char)(x * 255 / w + (r >> 29));
            p[1] = (unsigned char)(disc ? 220 : y * 255 / h);
            p[2] = (unsigned char)((seed * 40 + x / 8) & 255);
            p[3] = (unsigned char)(disc ? 255 : 160 + (r >> 30));
        }
    return px;
}

// libpng at its best for this work: its own read API over the file's bytes in memory, set
// up as the engine's libpng path is (the zlib stream's Adler-32 not checked, every chunk's
// CRC still checked; palettes, grey and transparency expanded, 16 bits stripped, gamma
// chunks honoured, an opaque alpha filled in, blue first), each row inflated straight into
// its place in the picture. False when the bytes are not a PNG it reads.
struct TPngSource {
    const unsigned char* at;
    size_t left;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    TPngSource* src = static_cast<TPngSource*>(png_get_io_ptr(png));
    if (n > src->left)
        png_error(png, "read past the end");
    memcpy(out, src->at, n);
    src->at += n;
    src->left -= n;
}

bool DecodePngBytes(const unsigned char* bytes, size_t size, std::vector<unsigned char>* pixels,
                    std::vector<png_bytep>* rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
#if defined(PNG_IGNORE_ADLER32)
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    TPngSource src{bytes, size};
    png_set_read_fn(png, &src, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
    if (depth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || depth < 8 || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.2, gamma);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    pixels->resize(size_t(w) * h * 4);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        (*rows)[y] = pixels->data() + size_t(y) * w * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

double DecodeWithLibpng(const std::vector<std::string>& paths)
{
    auto start = TClock::now();
    std::vector<unsigned char> bytes, pixels;
    std::vector<png_bytep> rows;
    for (const std::string& path : paths) {
        FILE* f = fopen(path.c_str(), "rb");
        bool read = f && fseek(f, 0, SEEK_END) == 0;
        const long size = read ? ftell(f) : -1;
        read = read && size > 0 && fseek(f, 0, SEEK_SET) == 0;
        if (read) {
            bytes.resize(size_t(size));
            read = fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        }
        if (f)
            fclose(f);
        if (!read || !DecodePngBytes(bytes.data(), bytes.size(), &pixels, &rows)) {
            fprintf(stderr, "libpng cannot read %s\n", path.c_str());
            exit(1);
        }
    }
    return Ms(start, TClock::now());
}

// The engine's own PNG front end on the same files, without GL (for the breakdown).
double DecodeWithEngine(const std::vector<std::string>& names)
{
    auto start = TClock::now();
    for (const std::string& n : names) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, alpha = 0;
        unsigned long bg = 0;
        if (EzPngLoadImage((n + ".png").c_str(), &pixels, &w, &h, &bg, &alpha))
            EzPngFreeImage(pixels);
    }
    return Ms(start, TClock::now());
}

// Polls the loader as a frame loop would, leaving the processors to it, until every
// texture has left its unloaded state; a minute without that ends the benchmark. Every
// kPollMs (the game's loading screens poll every 25 ms, "assetloaderdelay"): each wake-up
// costs CPU the loader's side is charged with, and at a poll every half millisecond that
// came to a tenth of the load's CPU.
void WaitLoaded(TAssetManager& manager, const std::vector<std::shared_ptr<TTexture>>& textures,
                TClock::time_point start)
{
    for (;;) {
        manager.Idle();
        bool done = true;
        for (const auto& t : textures)
            done = done && t && t->mLoadState.load() != TAsset::kNotLoaded;
        if (done)
            return;
        if (Ms(start, TClock::now()) > 60000) {
            fprintf(stderr, "the pictures did not load within a minute\n");
            exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

double LoadThroughLoader(TAssetManager& manager, const std::vector<std::string>& names, int round)
{
    std::vector<std::shared_ptr<TTexture>> textures;
    auto start = TClock::now();
    for (const std::string& n : names) {
        // Options make every round's names new, so nothing comes from the registry.
        textures.push_back(TTexture::Get(str((n + "?round" + std::to_string(round)).c_str())));
    }
    WaitLoaded(manager, textures, start);
    double ms = Ms(start, TClock::now());
    for (const auto& t : textures)
        if (!t || t->mLoadState.load() != TAsset::kLoaded || t->GetWidth() != (uint32_t)kSide) {
            fprintf(stderr, "a texture did not load\n");
            exit(1);
        }
    textures.clear();
    manager.Idle();
    return ms;
}

void AtlasOccupancy(const std::string& dir)
{
    std::vector<std::string> names;
    uint64_t pictureArea = 0;
    uint32_t r = 12345;
    for (int i = 0; i < kPictures; ++i) {
        r = r * 1664525u + 1013904223u;
        int w = 8 + int((r >> 8) % 121), h = 8 + int((r >> 20) % 121);
        if (i % 10 == 0)
            w = 200 + int((r >> 4) % 56); // some long pictures
        std::string name = "user:atlas/p" + std::to_string(i) + ".png";
        std::vector<unsigned char> px = Picture(w, h, i);
        if (!EzPngSaveImage(name.c_str(), 0, w, h, w * 4, px.data())) {
            fprintf(stderr, "cannot write %s\n", name.c_str());
            exit(1);
        }
        names.push_back(name);
        pictureArea += uint64_t(w) * h;
    }
    (void)dir;
    auto atlas = TTextureAtlas::Create(str("bench"));
    for (const std::string& n : names)
        atlas->Add(str(n.c_str()));
    auto start = TClock::now();
    atlas->BuildAtlas(true);
    double ms = Ms(start, TClock::now());
    uint64_t backingArea = 0, storageArea = 0;
    int rotated = 0, placed = 0;
    for (const auto& b : atlas->GetBackingTextures()) {
        backingArea += uint64_t(b->GetWidth()) * b->GetHeight();
        int32_t iw = 0, ih = 0;
        b->GetInternalSize(&iw, &ih);
        storageArea += uint64_t(iw) * ih;
        printf("  backing %u x %u (storage %d x %d)\n", b->GetWidth(), b->GetHeight(), iw, ih);
    }
    for (const std::string& n : names) {
        auto proxy = cvAssetCast<TProxyTexture>(TTexture::Get(str(n.c_str())));
        placed += proxy ? 1 : 0;
        rotated += proxy && proxy->IsRotated() ? 1 : 0;
    }
    printf("atlas of %d mixed pictures: %d placed (%d turned) on %zu backing textures in %.1f ms\n", kPictures, placed,
           rotated, atlas->GetBackingTextures().size(), ms);
    printf("  occupancy %.1f %% of the backing textures, %.1f %% of their power-of-two storage "
           "(goal: at least 75 %%)\n",
           100.0 * double(pictureArea) / double(backingArea), 100.0 * double(pictureArea) / double(storageArea));
}


double CpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The process's page faults so far (first writes of fresh pages among them).
double Faults()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt + u.ru_majflt);
}

// One entry of the bench's pack: its name inside, and where its bytes lie.
struct TPackEntry {
    std::string name;
    uint32_t offset = 0, size = 0;
};

void ListPngs(const std::string& dir, const std::string& rel, std::vector<std::pair<std::string, std::string>>* out)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        std::string path = dir + "/" + n, name = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ListPngs(path, name, out);
        else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0)
            out->push_back({name, path});
    }
    closedir(d);
}

void PutLE32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Packs the built bundle's largest PNGs (up to max) into packPath, in the packs' layout
// ("CVPK", the count, per entry its name's length, name, offset and size, then the data).
std::vector<TPackEntry> PackBundlePictures(const std::string& packPath, size_t max)
{
    std::vector<std::pair<std::string, std::string>> files;
    ListPngs(benchbundle::BuildDir() + "/bundle/assets", "", &files);
    if (files.empty())   // a packed build stages the loose files apart
        ListPngs(benchbundle::BuildDir() + "/bundle-files/assets", "", &files);
    std::vector<std::pair<std::string, std::string>> data;
    for (const auto& f : files) {
        std::ifstream in(f.second, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = "benchpack/" + f.first;   // apart from any loose file's name
        if (!bytes.empty() && name.size() < 250)
            data.push_back({name, bytes});
    }
    std::sort(data.begin(), data.end(), [](const auto& a, const auto& b) {
        return a.second.size() != b.second.size() ? a.second.size() > b.second.size() : a.first < b.first;
    });
    if (data.size() > max)
        data.resize(max);
    size_t index = 8;
    for (const auto& e : data)
        index += 1 + e.first.size() + 8;
    std::string out("CVPK");
    PutLE32(out, uint32_t(data.size()));
    std::vector<TPackEntry> entries;
    uint32_t offset = uint32_t(index);
    for (const auto& e : data) {
        out += char(e.first.size());
        out += e.first;
        PutLE32(out, offset);
        PutLE32(out, uint32_t(e.second.size()));
        entries.push_back({e.first, offset, uint32_t(e.second.size())});
        offset += uint32_t(e.second.size());
    }
    for (const auto& e : data)
        out += e.second;
    std::ofstream(packPath, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    return entries;
}

// libpng given the loader's threads: each reads its next entry from the pack and decodes it
// to BGRA. Returns the time; *cpu gets the CPU time of every thread.
double DecodePackWithLibpng(const std::string& packPath, const std::vector<TPackEntry>& entries, int threads,
                            double* cpu, double* faults)
{
    const double cpu0 = CpuMs(), faults0 = Faults();
    auto start = TClock::now();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        FILE* f = fopen(packPath.c_str(), "rb");
        if (!f) {
            failed = true;
            return;
        }
        std::vector<unsigned char> bytes, pixels;
        std::vector<png_bytep> rows;
        for (size_t i; (i = next++) < entries.size();) {
            const TPackEntry& e = entries[i];
            bytes.resize(e.size);
            if (fseek(f, long(e.offset), SEEK_SET) != 0 || fread(bytes.data(), 1, e.size, f) != e.size
                || !DecodePngBytes(bytes.data(), bytes.size(), &pixels, &rows)) {
                failed = true;
                break;
            }
        }
        fclose(f);
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work);
    for (std::thread& t : pool)
        t.join();
    if (failed) {
        fprintf(stderr, "libpng cannot read the pack's pictures\n");
        exit(1);
    }
    *cpu = CpuMs() - cpu0;
    *faults = Faults() - faults0;
    return Ms(start, TClock::now());
}

// The loader on the pack's pictures, as the game asks for them (the name without ".png").
double LoadPackThroughLoader(TAssetManager& manager, const std::vector<TPackEntry>& entries, int round,
                             double* cpu, double* faults)
{
    const double cpu0 = CpuMs(), faults0 = Faults();
    std::vector<std::shared_ptr<TTexture>> textures;
    auto start = TClock::now();
    for (const TPackEntry& e : entries) {
        std::string n = e.name.substr(0, e.name.size() - 4);
        textures.push_back(TTexture::Get(str((n + "?round" + std::to_string(round)).c_str())));
    }
    WaitLoaded(manager, textures, start);
    const double ms = Ms(start, TClock::now());
    *cpu = CpuMs() - cpu0;
    *faults = Faults() - faults0;
    for (size_t i = 0; i < textures.size(); ++i)
        if (!textures[i] || textures[i]->mLoadState.load() != TAsset::kLoaded) {
            fprintf(stderr, "the pack's picture %s did not load\n", entries[i].name.c_str());
            exit(1);
        }
    textures.clear();
    manager.Idle();
    return ms;
}

void PackedBundle(TAssetManager& manager, const std::string& dir)
{
    const std::string packDir = dir + "/packs";
    ::mkdir(packDir.c_str(), 0755);
    std::vector<TPackEntry> entries = PackBundlePictures(packDir + "/bundle.cvp", 200);
    if (entries.empty()) {
        printf("packed bundle: no built bundle next to the benchmark (build the \"bundle\" target)\n");
        return;
    }
    TFile::ScanFolderForResources(str(packDir.c_str()), str("packs:"));
    const int decodeThreads = TPlatform::GetConfig("decodethreads", "0").to_int(0);
    const int threads = decodeThreads > 0 ? std::min(decodeThreads, TDecodePool::kMaxWorkers)
                                          : TDecodePool::DefaultWorkers();
    double cpu = 0, faults = 0;
    LoadPackThroughLoader(manager, entries, -1, &cpu, &faults);   // warm-up
    DecodePackWithLibpng(packDir + "/bundle.cvp", entries, threads, &cpu, &faults);
    std::vector<double> plain, plainCpu, plainFaults, loader, loaderCpu, loaderFaults;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(DecodePackWithLibpng(packDir + "/bundle.cvp", entries, threads, &cpu, &faults));
        plainCpu.push_back(cpu);
        plainFaults.push_back(faults);
        loader.push_back(LoadPackThroughLoader(manager, entries, round, &cpu, &faults));
        loaderCpu.push_back(cpu);
        loaderFaults.push_back(faults);
    }
    const double p = Median(plain), pc = Median(plainCpu), l = Median(loader), lc = Median(loaderCpu);
    printf("packed bundle: the built bundle's %zu largest PNGs in one pack, median of %d rounds, %d decoding "
           "threads each\n", entries.size(), kRounds, threads);
    printf("  libpng from the pack:        %8.1f ms, CPU %8.1f ms, %6.0f page faults\n", p, pc,
           Median(plainFaults));
    printf("  textures via loader thread:  %8.1f ms, CPU %8.1f ms, %6.0f page faults (decode, upload, "
           "hand-over)\n", l, lc, Median(loaderFaults));
    printf("  throughput / libpng's at the same threads: %.2f; per core (pictures per CPU second) %.2f "
           "(goal: at least 0.90)\n", p / l, pc / lc);
}

} // namespace

int main()
{
    setenv("LP_NUM_THREADS", "2", 0);
    cvTuneHeap();   // as the program starts (cvVTInit); libpng's rounds share it
    TEglContext* ctx = TEglContext::CreateHeadless(1024, 768);
    if (!ctx || !ctx->MakeCurrent()) {
        fprintf(stderr, "no GL here\n");
        return 1;
    }
    TRenderer::GetInstance();
    TPlatform::SetConfig("assetloaderdelay", "0");
    TPlatform::SetConfig("loaderstartdelay", "0");
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-texbench-XXXXXX";
    if (!mkdtemp(&tmpl[0])) {
        fprintf(stderr, "cannot make a folder in %s\n", tmp && *tmp ? tmp : "/tmp");
        return 1;
    }
    const std::string dir = tmpl;
    TFile::SetUserDataDirs(str(dir.c_str()), str(dir.c_str()), str(dir.c_str()));
    ::mkdir((dir + "/tex").c_str(), 0755);
    ::mkdir((dir + "/atlas").c_str(), 0755);

    std::vector<std::string> names, paths;
    for (int i = 0; i < kImages; ++i) {
        std::string name = "user:tex/img" + std::to_string(i) + ".png";
        std::vector<unsigned char> px = Picture(kSide, kSide, i);
        if (!EzPngSaveImage(name.c_str(), 0, kSide, kSide, kSide * 4, px.data())) {
            fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
        names.push_back("user:tex/img" + std::to_string(i));
        paths.push_back(dir + "/tex/img" + std::to_string(i) + ".png");
    }

    TAssetManager manager;
    manager.Idle();
    // Warm-up: the loader thread binds its context; files enter the page cache.
    LoadThroughLoader(manager, names, -1);
    DecodeWithLibpng(paths);
    std::vector<double> plain, engine, loader;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(DecodeWithLibpng(paths));
        engine.push_back(DecodeWithEngine(names));
        loader.push_back(LoadThroughLoader(manager, names, round));
    }
    const double p = Median(plain), e = Median(engine), l = Median(loader);
    printf("%d images of %d x %d, median of %d rounds\n", kImages, kSide, kSide, kRounds);
    printf("  plain libpng decode:        %8.1f ms\n", p);
    printf("  engine PNG decode (no GL):  %8.1f ms\n", e);
    printf("  textures via loader thread: %8.1f ms (decode, upload, hand-over)\n", l);
    printf("  loader throughput / libpng throughput: %.2f (goal: at least 0.90)\n", p / l);

    PackedBundle(manager, dir);
    AtlasOccupancy(dir);
    std::error_code ignored;   // the pictures and the pack (tens of megabytes) go with the run
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
