// KGameLibrary: the whole-file and step-wise loaders of library files and the
// lookups by name, label and colour.
#include "toskel/media/gamelibrary.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "toskel/media/gameaudio.h"

// Turns the rows of a library file into one ordered list of assets and answers lookups over it. A
// load either runs through in loadLibraryFromFile, or is prepared by loadLibraryFromFileLoading
// and advanced by repeated loadLibraryFromFileStep calls; both filter rows with takesRow and
// hasKind and append to the list. Order matters, since name lookups give the first match and a
// whole load labels the last entry. While mCommonLetGo is set, image rows without a label are
// listed without their texture until takeCommonPicturesAgain fetches it.
std::shared_ptr<KGameLibrary> KGameLibrary::kglInstance;

std::shared_ptr<KGameLibrary> KGameLibrary::getInstance()
{
    if (!kglInstance)
        kglInstance.reset(new KGameLibrary());
    return kglInstance;
}

// Drops only the library's own reference: a caller still holding the pointer keeps the old object,
// and the next getInstance makes a new, empty one.
void KGameLibrary::deleteInstance()
{
    kglInstance.reset();
}

KGameLibrary::KGameLibrary() : mAssets(std::make_shared<AssetList>()) {}

KGameLibrary::~KGameLibrary() = default;

// With label "venue2", a row of three cells is taken and so is one whose fourth cell is "venue2";
// "venue1" or an empty fourth cell is not. An empty fourth cell matches only an empty label.
bool KGameLibrary::takesRow(const KDataParser::Row& row, const ZI50::str& label)
{
    return row.size() < 4 || row[3] == label;
}

bool KGameLibrary::isCommon(const KDataParser::Row& row)
{
    return row.size() < 4 || row[3].empty();
}

bool KGameLibrary::hasKind(const KDataParser::Row& row, const ZI50::str& file)
{
    if (row.size() >= 2)
        return true;
    ZI50::cvWriteDbg("Warning: library %s: row \"%s\" names no kind; skipped", file,
                     row.empty() ? ZI50::str() : row[0]);
    return false;
}

void KGameLibrary::loadLibraryFromFile(const ZI50::str& file, const ZI50::str& label,
                                       const std::vector<color_t>& colors)
{
    KDataParser parser;
    parser.parseFile(file);
    std::shared_ptr<KDataParser::RowList> rows = parser.getParsedList();
    for (const KDataParser::Row& row : *rows) {
        // The label is tested first, so the warning about a missing kind is written only for rows
        // this load would take.
        if (!takesRow(row, label) || !hasKind(row, file))
            continue;
        // A member carries the choice through loadFile to addImageAsset. It is cleared right after
        // the row, so that direct calls of addImageAsset take their texture.
        mListOnly = mCommonLetGo && isCommon(row);
        loadFile(row[0], row[1]);
        mListOnly = false;
        if (!label.empty()) {
            if (!mAssets->empty())
                mAssets->back()->setLabel(label);
            else
                ZI50::cvWriteDbg("Warning: library %s: nothing to label %s after row \"%s\"", file, label, row[0]);
        }
        if (row.size() > 2 && row[2] == "color") {
            if (!mAssets->empty())
                colorizeAsset(mAssets->back(), colors);
            mColoredPaths.push_back(row[0]);
        }
    }
    mLastFile = file;
}

void KGameLibrary::addLabeledLibrary(const ZI50::str& label, const std::vector<color_t>& colors)
{
    // Parses the last file afresh, so a load has to have finished before this: mLastFile is set
    // only at the end of one.
    loadLibraryFromFile(mLastFile, label, colors);
}

// The label and colours are not used here; they take effect through the arguments of each step
// call.
void KGameLibrary::loadLibraryFromFileLoading(const ZI50::str& file, const ZI50::str&,
                                              const std::vector<color_t>&)
{
    mStepParser.reset(new KDataParser());
    mStepParser->parseFile(file);
    mStepRows = mStepParser->getParsedList();
    mStepCursor = mStepRows->begin();
}

void KGameLibrary::skipStepRowsNotTaken(const ZI50::str& label)
{
    // Before a Loading call the cursor belongs to no list and must not be compared.
    if (!mStepRows)
        return;
    while (mStepCursor != mStepRows->end() && !takesRow(*mStepCursor, label))
        ++mStepCursor;
}

bool KGameLibrary::loadLibraryFromFileStep(const ZI50::str& file, const ZI50::str& label,
                                           const std::vector<color_t>& colors)
{
    // A file of three rows answers true three times and false on the fourth call, which is when it
    // becomes the last file. The null test comes first because the cursor is unset until a Loading
    // call.
    if (!mStepRows || mStepCursor == mStepRows->end()) {
        mLastFile = file;
        return false;
    }
    const KDataParser::Row row = *mStepCursor;
    ++mStepCursor;
    // A skipped row also answers true: the answer means that the caller should go on, not that an
    // asset was added.
    if (!takesRow(row, label) || !hasKind(row, file))
        return true;
    const ZI50::str& path = row[0];
    const ZI50::str& kind = row[1];
    // A level's load takes the common rows again: while their pictures are let
    // go they are listed without being loaded anew.
    mListOnly = mCommonLetGo && isCommon(row);
    if (kind == "image")
        addImageAsset(path);
    else if (kind == "animation")
        addAnimationAsset(path);
    else if (kind == "sound")
        addFxSoundAsset(path);
    else if (kind == "music")
        addMusicAsset(path);
    if (row.size() < 3 || row[2] != "color") {
        if (kind == "map")
            addMapAsset(path);
    } else {
        if (!mAssets->empty())
            colorizeAsset(mAssets->back(), colors);
        mColoredPaths.push_back(path);
    }
    mListOnly = false;
    if (!label.empty()) {
        for (const std::shared_ptr<KGameAsset>& asset : *mAssets) {
            if (asset->getName() == path) {
                asset->setLabel(label);
                break;
            }
        }
    }
    return true;
}

void KGameLibrary::loadFile(const ZI50::str& path, const ZI50::str& kind)
{
    if (kind == "image") {
        addImageAsset(path);
    } else if (kind == "animation") {
        addAnimationAsset(path);
    } else if (kind == "sound") {
        addFxSoundAsset(path);
    } else if (kind == "music") {
        addMusicAsset(path);
    } else if (kind == "map") {
        addMapAsset(path);
    } else if (kind == "folder") {
        // Every file below the folder, in the resource map's order; only its
        // images are listed, named without their extension.
        ZI50::str folder = path;
        if (!folder.empty() && folder[-1] != '/')
            folder += "/";
        ZI50::str name;
        while (ZI50::TFile::GetNextFile(folder, &name, true)) {
            const int length = (int)name.length_u();
            // "a.png" is listed as "a" of kind "image"; "notes.txt" gets an empty kind, matches no
            // branch and adds nothing. The recursion stops after one level, as getTypeFilePath
            // never answers "folder".
            loadFile(length > 4 ? name.substr(0, length - 4) : ZI50::str(), getTypeFilePath(name));
        }
    }
}

void KGameLibrary::addImageAsset(const ZI50::str& path)
{
    // Only images can be listed without their object; the other kinds obtain theirs even while
    // mListOnly is set.
    mAssets->push_back(std::make_shared<KGameAssetImage>(path, !mListOnly));
}

void KGameLibrary::addAnimationAsset(const ZI50::str& path)
{
    mAssets->push_back(std::make_shared<KGameAssetAnimation>(path));
}

void KGameLibrary::addMapAsset(const ZI50::str& path)
{
    mAssets->push_back(std::make_shared<KGameAssetMap>(path));
}

void KGameLibrary::addFxSoundAsset(const ZI50::str& path)
{
    mAssets->push_back(std::make_shared<KGameAssetSound>(path, kAssetFxSound));
}

void KGameLibrary::addMusicAsset(const ZI50::str& path)
{
    mAssets->push_back(std::make_shared<KGameAssetSound>(path, kAssetMusic));
}

ZI50::str KGameLibrary::getTypeFilePath(const ZI50::str& fileName)
{
    const int length = (int)fileName.length_u();
    // Keeps the start of the substring from going negative. "a.jpg" has length 5, so the part from
    // index 1, ".jpg", is compared.
    if (length < 4)
        return ZI50::str();
    const ZI50::str extension = fileName.substr(length - 4);
    if (extension == ".png" || extension == ".jpg")
        return ZI50::str("image");
    return ZI50::str();
}

std::shared_ptr<KGameAsset> KGameLibrary::getAsset(const ZI50::str& name) const
{
    for (const std::shared_ptr<KGameAsset>& asset : *mAssets) {
        if (asset->getName() != name)
            continue;
        // The new asset carries no label and the default colour, so callers that need those must
        // use getAssetByLabel. It also asks the engine for the texture when the listed entry has
        // let go of its own.
        if (asset->getType() == kAssetImage)
            return std::make_shared<KGameAssetImage>(name);
        if (asset->getType() == kAssetAnimation)
            return std::make_shared<KGameAssetAnimation>(name);
        return asset;
    }
    return {};
}

std::shared_ptr<KGameLibrary::AssetList> KGameLibrary::getAssetByLabel(const ZI50::str& label) const
{
    auto found = std::make_shared<AssetList>();
    for (const std::shared_ptr<KGameAsset>& asset : *mAssets)
        if (asset->getLabel() == label)
            found->push_back(asset);
    return found;
}

bool KGameLibrary::hasColorAssetLabel(const ZI50::str& label, color_t color, int n) const
{
    // Kept apart from the count for the case n = 0: a label that no asset has still answers false,
    // while a labelled set with no asset of the colour answers true.
    bool labelled = false;
    int coloured = 0;
    for (const std::shared_ptr<KGameAsset>& asset : *mAssets) {
        if (asset->getLabel() != label)
            continue;
        labelled = true;
        if (asset->getColor() == color)
            ++coloured;
    }
    return labelled && coloured >= n;
}

void KGameLibrary::removeLabeledItems(const ZI50::str& label, color_t color)
{
    // The iterator moves inside the body, because erase already gives the next element; stepping
    // after an erase would skip one.
    for (auto it = mAssets->begin(); it != mAssets->end();) {
        if ((*it)->getLabel() != label || (*it)->getColor() != color) {
            ++it;
            continue;
        }
        const ZI50::str name = (*it)->getName();
        // Removes every entry of the name, since a path is added once for each coloured row loaded
        // and may be there several times.
        for (auto p = mColoredPaths.begin(); p != mColoredPaths.end();)
            p = *p == name ? mColoredPaths.erase(p) : p + 1;
        it = mAssets->erase(it);
    }
}

void KGameLibrary::letGoCommonPictures()
{
    if (mCommonLetGo)
        return;
    // Set even if no picture is let go below, because the loaders read it to decide whether common
    // rows are only listed.
    mCommonLetGo = true;
    int count = 0;
    // The label is tested before letGo, so a labelled picture is never released. Atlas frames and
    // other kinds answer false and are not counted.
    for (const std::shared_ptr<KGameAsset>& asset : *mAssets)
        if (asset->getLabel().empty() && asset->letGo())
            ++count;
    if (count > 0)
        ZI50::cvWriteDbg("KGameLibrary: %d menu pictures let go for the level", count);
}

void KGameLibrary::takeCommonPicturesAgain()
{
    if (!mCommonLetGo)
        return;
    mCommonLetGo = false;
    // Covers both the pictures let go and those only listed in the meantime; an image that still
    // has its texture keeps it.
    for (const std::shared_ptr<KGameAsset>& asset : *mAssets)
        if (asset->getLabel().empty())
            asset->takeAgain();
}

void KGameLibrary::colorizeAsset(const std::shared_ptr<KGameAsset>& asset, const std::vector<color_t>& colors)
{
    // Build passes on what getAsset finds, which is empty when no asset has the path's name.
    if (!asset)
        return;
    if (asset->getType() != kAssetImage && asset->getType() != kAssetAnimation)
        return;
    // No colour variant is made; the colours are only visited.
    for (color_t color : colors)
        (void)color;
}

void KGameLibrary::Build()
{
    const std::vector<ZI50::str> paths = mColoredPaths;
    for (const ZI50::str& path : paths)
        colorizeAsset(getAsset(path), std::vector<color_t>());
}
