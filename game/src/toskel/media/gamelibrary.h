// KGameLibrary: the game's catalogue of media, a process-wide list of game
// assets loaded from CSV library files ("assets.csv"): one asset per row,
// cells path, kind ("image", "animation", "sound", "music", "map", "folder"),
// an optional "color" marker and an optional label. A load with label L takes
// the rows of fewer than four cells and those whose label is exactly L (the
// rows of one hotel carry "venue" + its number). Files load whole or one row
// per call (the main menu spreads "assets.csv" over its frames). Each asset
// obtains its object through the engine lookups; the library remembers what
// was listed, with kind, label and colour.
// Main thread only. Depends on toskel/media/gameasset.h, toskel/dataparser.h,
// toskel/media/resourcebuilding.h.
#pragma once
#include "cv/str.h"
#include "toskel/dataparser.h"
#include "toskel/media/colorindex.h"
#include "toskel/media/gameasset.h"
#include "toskel/media/resourcebuilding.h"
#include <list>
#include <memory>
#include <vector>

class KGameLibrary : public KResourceBuilding
{
public:
    typedef std::list<std::shared_ptr<KGameAsset>> AssetList;

    static std::shared_ptr<KGameLibrary> getInstance();
    static void deleteInstance();

    ~KGameLibrary();
    KGameLibrary(const KGameLibrary&) = delete;
    KGameLibrary& operator=(const KGameLibrary&) = delete;

    // Every taken row at once; then the file becomes the last file.
    void loadLibraryFromFile(const ZI50::str& file, const ZI50::str& label, const std::vector<color_t>& colors);
    // loadLibraryFromFile of the last file with this label.
    void addLabeledLibrary(const ZI50::str& label, const std::vector<color_t>& colors);
    // Parses the file and puts the step cursor on its first row.
    void loadLibraryFromFileLoading(const ZI50::str& file, const ZI50::str& label,
                                    const std::vector<color_t>& colors);
    // Handles the row under the cursor (taken or skipped) and moves on: true.
    // Past the last row (or before any Loading call): the file becomes the
    // last file and the answer is false.
    bool loadLibraryFromFileStep(const ZI50::str& file, const ZI50::str& label,
                                 const std::vector<color_t>& colors);
    // Moves the step cursor past the rows a load with this label does not take,
    // so that a caller counting steps counts only rows that add something.
    void skipStepRowsNotTaken(const ZI50::str& label);

    // The assets of one row's path and kind.
    void loadFile(const ZI50::str& path, const ZI50::str& kind);
    void addImageAsset(const ZI50::str& path);
    void addAnimationAsset(const ZI50::str& path);
    void addMapAsset(const ZI50::str& path);
    void addFxSoundAsset(const ZI50::str& path);
    void addMusicAsset(const ZI50::str& path);
    // "image" for names ending in ".png" or ".jpg" (case-sensitive), else "".
    static ZI50::str getTypeFilePath(const ZI50::str& fileName);

    // The first asset of that name: a new image or animation asset over the
    // same engine object, the stored asset for the other kinds; empty if none.
    std::shared_ptr<KGameAsset> getAsset(const ZI50::str& name) const;
    std::shared_ptr<AssetList> getAssetByLabel(const ZI50::str& label) const;
    // False when no asset has the label; else whether at least n of them have
    // the colour.
    bool hasColorAssetLabel(const ZI50::str& label, color_t color, int n) const;
    // Removes the assets of that label and colour, and their coloured paths.
    void removeLabeledItems(const ZI50::str& label, color_t color);
    // Colour variants are not made: this visits the colours and changes nothing.
    void colorizeAsset(const std::shared_ptr<KGameAsset>& asset, const std::vector<color_t>& colors);
    void Build() override;

    // The pictures of the rows without a label (the menus' backgrounds, panels
    // and buttons) are kept for the menus. A level's screen lets go of those
    // that are textures of their own (a window that shows one keeps it), so
    // that they do not add to the level's memory; the main menu takes them
    // again. Each is done once however often it is asked.
    void letGoCommonPictures();
    void takeCommonPicturesAgain();
    bool commonPicturesLetGo() const { return mCommonLetGo; }

    std::shared_ptr<AssetList> getAssets() const { return mAssets; }
    const std::vector<ZI50::str>& getColoredPaths() const { return mColoredPaths; }
    const ZI50::str& getLastFile() const { return mLastFile; }

private:
    KGameLibrary();
    // Whether a load with this label takes the row.
    static bool takesRow(const KDataParser::Row& row, const ZI50::str& label);
    // A row without a label: one of the pictures the menus keep.
    static bool isCommon(const KDataParser::Row& row);
    // A taken row of fewer than two cells has no kind: skipped with a line.
    static bool hasKind(const KDataParser::Row& row, const ZI50::str& file);

    std::shared_ptr<AssetList> mAssets;
    std::vector<ZI50::str> mColoredPaths;
    ZI50::str mLastFile;
    bool mCommonLetGo = false;
    bool mListOnly = false;   // the row being added is listed, its picture not taken
    std::unique_ptr<KDataParser> mStepParser;
    std::shared_ptr<KDataParser::RowList> mStepRows;
    KDataParser::RowList::iterator mStepCursor;

    static std::shared_ptr<KGameLibrary> kglInstance;
};
