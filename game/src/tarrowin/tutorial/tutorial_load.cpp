// KTutorial: the event file. One row per event (a later row of the same name
// replaces the next event and, when it has a text, the box and the arrows);
// cells in screen units are "Unit(N)" or "N" design pixels. Bad cells read
// as 0 or fall back to the defaults; nothing here can fail.
// Depends on tutorial.h, toskel/dataparser.h, toskel/factory.h, the string table.
#include "tarrowin/tutorial/tutorial.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/stringtable.h"
#include "toskel/dataparser.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cmath>
#include <string>

namespace {

typedef std::vector<ZI50::str> Row;

// The largest number of screen units (either way) a cell may hold; larger is
// refused (reads 0): no tutorial box is that far or that big.
const int kTutorialUnitLimit = 100000;
// The file and row being read, for the debug line of a refused number.
ZI50::str sTutorialLoadFile;
int sTutorialLoadRow = 0;

// Columns of a row.
enum {
    kColName = 0, kColNext, kColX, kColY, kColPause, kColText, kColAnyClick, kColBox, kColRectW, kColRectH,
    kColOffsetX, kColOffsetY, kColAlign, kColFontSize, kColFont, kColColour, kColArrows
};

bool hasCell(const Row& row, size_t i)
{
    return i < row.size() && !row[i].empty();
}

ZI50::str cell(const Row& row, size_t i)
{
    return i < row.size() ? row[i] : ZI50::str();
}

ZI50::str localised(const ZI50::str& label)
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(label) : ZI50::str("#####");
}

// Arrows from column 16 on, three cells each; the first incomplete triple
// (missing cell or empty coordinate) ends the list.
std::list<std::shared_ptr<sArrow>> readArrows(const Row& row)
{
    std::list<std::shared_ptr<sArrow>> arrows;
    for (size_t i = kColArrows; i + 2 < row.size(); i += 3) {
        if (row[i + 1].empty() || row[i + 2].empty())
            break;
        auto arrow = std::make_shared<sArrow>();
        arrow->kind = row[i];
        arrow->position = ZI50::TVec2((float)(int)tutorialcells::unitNumber(row[i + 1]),
                                      (float)(int)tutorialcells::unitNumber(row[i + 2]));
        arrows.push_back(arrow);
    }
    return arrows;
}

} // namespace

namespace tutorialcells {

float unitNumber(const ZI50::str& text)
{
    std::string s = text.std_str();
    const size_t open = s.find("Unit(");
    if (open != std::string::npos)
        s.erase(open, 5);
    const size_t close = s.find(')');
    if (close != std::string::npos)
        s.erase(close, 1);
    const double n = ZI50::str(s.c_str()).to_int();
    if (n < -kTutorialUnitLimit || n > kTutorialUnitLimit) {
        ZI50::cvWriteDbg("ERROR: %s row %d: the number \"%s\" is out of range (%d to %d); not used",
                         sTutorialLoadFile.empty() ? ZI50::str("tutorial file") : sTutorialLoadFile, sTutorialLoadRow,
                         text, -kTutorialUnitLimit, kTutorialUnitLimit);
        return 0.0f;
    }
    return (float)(n * 1.28);
}

int alignFlags(const ZI50::str& text)
{
    int flags = 0;
    for (const ZI50::str& word : KDataParser::parseString(text)) {
        const std::string w = word.std_str();
        if (w == "Hcenter")
            flags += 1;
        else if (w == "Hright")
            flags += 2;
        else if (w == "Vcenter")
            flags += 4;
        else if (w == "Vbottom")
            flags += 8;
    }
    return flags;
}

} // namespace tutorialcells

void KTutorial::loadFileEvents()
{
    KDataParser parser;
    parser.parseFile(getNameTutorialFile());
    std::shared_ptr<KDataParser::RowList> rows = parser.getParsedList();
    if (!rows || rows->empty())
        ZI50::cvWriteDbg("Warning: tutorial: no events in \"%s\"; the tutorial stays idle",
                         getNameTutorialFile().c_str());
    sTutorialLoadFile = getNameTutorialFile();
    loadEventRows(rows ? *rows : KDataParser::RowList());
    sTutorialLoadFile = ZI50::str();
}

void KTutorial::loadEventRows(const std::list<std::vector<ZI50::str>>& rows)
{
    sTutorialLoadRow = 0;
    for (const Row& row : rows) {
        ++sTutorialLoadRow;
        if (!hasCell(row, kColName))
            continue;
        const int id = getEventPos(row[kColName]);
        const int next = getEventPos(cell(row, kColNext));
        if (!getEvent(id)) {
            ZI50::cvWriteDbg("Warning: tutorial: event \"%s\" has no record; row ignored", row[kColName].c_str());
            continue;
        }
        mEventState.setTransition(id, 0, next);
        ZI50::TVec2 position;
        if (hasCell(row, kColX))
            position = ZI50::TVec2(tutorialcells::unitNumber(row[kColX]), tutorialcells::unitNumber(cell(row, kColY)));
        if (cell(row, kColPause) == "TRUE")
            setEventPauseEntitys(id, {std::weak_ptr<KGameEntity>(mWeakThis)});
        if (cell(row, kColAnyClick) == "TRUE")
            setEventEndConditionAnyClick(id);
        if (!hasCell(row, kColText))
            continue;

        std::shared_ptr<KGameSprite> box =
            hasCell(row, kColBox) ? KFactory::createSprite(row[kColBox]) : getDefaultBoxSp();
        ZI50::TVec2 rectSize = getDefaultTextRectSize();
        if (hasCell(row, kColRectW))
            rectSize = ZI50::TVec2(tutorialcells::unitNumber(row[kColRectW]),
                                   tutorialcells::unitNumber(cell(row, kColRectH)));
        ZI50::TVec2 offset = getDefaultTextOffset();
        if (hasCell(row, kColOffsetX))
            offset.x += tutorialcells::unitNumber(row[kColOffsetX]);
        if (hasCell(row, kColOffsetY))
            offset.y += tutorialcells::unitNumber(row[kColOffsetY]);
        const int align = hasCell(row, kColAlign) ? tutorialcells::alignFlags(row[kColAlign]) : getDefaultAling();
        const int fontSize =
            hasCell(row, kColFontSize) ? (int)tutorialcells::unitNumber(row[kColFontSize]) : getDefaultFontSize();
        const ZI50::str font = hasCell(row, kColFont) ? row[kColFont] : getDefaultFontName();
        // Every colour cell reads as opaque black, the default.
        const ZI50::TColor colour = hasCell(row, kColColour) ? ZI50::TColor(0, 0, 0, 1) : getDefaultFontColor();
        setEventText(id, localised(row[kColText]), position, box, rectSize, offset, align, fontSize, font, colour);
        setEnventArrows(id, readArrows(row));
    }
    mEventState.setState(0);
}
