// KWindowItemsWin: the decoration catalogue. Each venue's ten decorations
// cost the same (1, 4, 8, 10, 10, 10, 25, 25, 25, 40 star bucks); their room
// sprites, draw layers and firework spots come from the compiled tables
// below, one per venue, in build order. Room sprites are frames of the
// venue's maps "hotel/winitems/venue<v>/items1_<n>.xml" (venue 1 by frame
// number, the others by frame name) and effect sprites from the pool.
// A frame missing from its map is left out with a debug line.
// Depends on windowitemswin.h, stage/gameglobal.h, the factories, the
// texture maps and the animated textures (venue 2's candle anchors).
#include "tarrowin/upgrades/windowitemswin.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <functional>

namespace {

// One room sprite of a decoration.
struct Piece
{
    enum Kind { kFrame, kEffect, kCandleGlows };
    Kind kind;
    int map;           // map number n of "items1_<n>.xml" (frames)
    int frame;         // frame number, counted from 1 (venue 1)
    const char* name;  // frame name (venues 2 to 5), or effect script
    int layer;
    float x, y;        // effects: design position; frames: design nudge
};

Piece numberedPiece(int map, int frame, int layer) { return {Piece::kFrame, map, frame, nullptr, layer, 0, 0}; }
Piece named(int map, const char* name, int layer) { return {Piece::kFrame, map, 0, name, layer, 0, 0}; }
Piece effect(const char* script, float x, float y, int layer) { return {Piece::kEffect, 0, 0, script, layer, x, y}; }
Piece nudged(Piece p, float dy)
{
    p.y = dy;
    return p;
}

struct CatalogueRow
{
    int item;
    std::vector<Piece> base;
    std::vector<Piece> bought;
};

struct Venue
{
    std::vector<CatalogueRow> rows;      // in build order
    std::vector<Piece> fixed;   // shown on every visit
};

const char* const kChampagne = "hotel/fx/champagnesupernova.lua";
const char* const kCandleAnim = "hotel/map/venue2.xml";
const char* const kCandleGlow = "hotel/fx/glow.lua";
const int kCandles = 5;

const Venue& venueTable(int venue)
{
    static const Venue tables[5] = {
        {{{0, {numberedPiece(0, 1, 4), numberedPiece(0, 10, 8)}, {}},
          {1, {numberedPiece(3, 1, 2)}, {numberedPiece(3, 2, 2)}},
          {2, {numberedPiece(0, 2, 4)}, {}},
          {3, {numberedPiece(2, 1, 1)}, {numberedPiece(2, 2, 1)}},
          {4, {numberedPiece(4, 1, 5)}, {}},
          {5, {numberedPiece(0, 3, 15)}, {}},
          {6, {numberedPiece(0, 4, 3)}, {}},
          {7, {numberedPiece(0, 5, 9)}, {}},
          {8, {numberedPiece(0, 6, 16), effect(kChampagne, 140, 262, 16), effect(kChampagne, 157, 250, 16)}, {}},
          {9, {numberedPiece(0, 8, 11)}, {}}},
         {numberedPiece(0, 9, 11)}},
        {{{0, {named(2, "02_Alfombra-Simple", 3)}, {named(2, "03-Alfombra-Peluda-+-Pantuflas", 3)}},
          {4,
           {named(0, "04_Paredes+ventanas-chicas", 4)},
           {named(0, "05_Paredes+ventanas-grandes", 5), named(3, "06_Cortina-der", 8), named(3, "11_Cortina-izq", 6)}},
          {5, {named(3, "shelf", 8)}, {named(3, "08_Estufa", 8)}},
          {6, {named(3, "09_Skies", 9)}, {}},
          {8, {named(3, "10_Sillon-de-masajes", 10)}, {}},
          {3, {named(3, "12_Sofa-der", 12), named(3, "16_Sofa-izq", 16)}, {}},
          {2,
           {named(3, "14_Lampara-de-pie-Simple", 14)},
           {named(3, "13_Cuadros", 13), named(3, "15_Lampara-de-pie-Expert", 15)}},
          {7, {named(3, "17_Velas", 17), {Piece::kCandleGlows, 0, 0, kCandleGlow, 17, 0, 0}}, {}},
          {9,
           {named(5, "18_Cama-de-madera-sin-resplado", 18), named(4, "23_Respaldo-Cama-de-Madera", 23)},
           {named(5, "19_Cama-de-Bronce-sin-respaldo", 19), named(4, "22_Respaldo-Cama-de-Bronce", 22)}},
          {1,
           {named(4, "20_Frazada-Simple-+-Almohada-Simple", 20)},
           {named(4, "21_Frazada-Gorda-+-Almohada-Simple-+-Almohadas-Gordas", 21)}}},
         {named(2, "01_Piso", 2), named(3, "07_Banco-madera", 7), named(6, "paisaje_00 ", 0)}},
        {{{0, {named(0, "9_light-tables", 9), named(0, "11_light-tables_2.png", 11)}, {}},
          {1, {named(4, "1_carpet1", 1)}, {named(5, "2_carpet2", 2)}},
          {2, {named(1, "3_wall1", 3), named(7, "8_arc1", 8)}, {named(2, "4_wall2", 4), named(8, "9_arc2", 9)}},
          {3, {named(0, "10_bed", 10)}, {}},
          {4, {named(0, "12_chandelier", 12)}, {}},
          {5, {named(0, "13_walllamps", 13)}, {}},
          {6, {named(6, "7_curtains", 4)}, {}},
          {7, {named(3, "5_windows1", 5)}, {named(3, "6_windows2", 6)}},
          {8, {named(0, "14_deskandchair", 14)}, {}},
          {9, {named(0, "15_flowertableandsofa", 15)}, {}}},
         {}},
        {{{1, {nudged(named(0, "1_carpet_1", 1), -2)}, {named(0, "1_carpet_upgrade", 1)}},
          {3, {named(1, "2_wall_1", 2)}, {named(3, "2_wall_Upgrade", 2)}},
          {2, {named(2, "3_flowervase", 3)}, {}},
          {0, {named(2, "4_tikihead", 4)}, {}},
          {7, {named(2, "5_mirrortable", 5)}, {}},
          {8, {named(2, "6_waterfall", 6)}, {}},
          {6, {named(2, "7_torch", 7)}, {}},
          {9, {named(2, "8_hammock", 8)}, {}},
          {4, {named(4, "9_bed", 9)}, {}},
          {5, {named(2, "10_pillow", 10)}, {}}},
         {}},
        {{{1, {named(0, "1_floor1", 1)}, {named(1, "2_floor2", 2)}},
          {2, {named(2, "4_wall1", 4)}, {named(2, "5_wall2", 5)}},
          {6, {named(4, "6_windows1", 6)}, {named(4, "7_windows1", 7)}},
          {7, {named(6, "3_carpet", 3)}, {}},
          {0, {named(3, "11_table", 11), effect("hotel/fx/smoky.lua", 160, 200, 11)}, {}},
          {3, {named(3, "9_bed", 9)}, {}},
          {4, {named(3, "12_chandeliers", 12)}, {}},
          {5, {named(3, "13_clock", 13)}, {}},
          {8, {named(3, "8_curtains", 8)}, {}},
          {9, {named(3, "10_sofa", 10)}, {}}},
         {}},
    };
    return tables[venue - 1];
}

const int kPrices[KWindowItemsWin::kItems] = {1, 4, 8, 10, 10, 10, 25, 25, 25, 40};

// Firework spots in design units (the same in every venue but venue 3's
// item 8, which bursts three times, twice at one spot).
std::vector<ZI50::TVec2> designSpots(int venue, int item)
{
    switch (item) {
    case 0: return {{350, 190}, {470, 270}};
    case 1: return {{350, 180}, {480, 240}};
    case 2: return {{460, 280}};
    case 3: return {{200, 110}, {400, 110}, {540, 110}};
    case 4: return {{400, 180}};
    case 5: return {{50, 180}};
    case 6: return {{100, 50}};
    case 7: return {{550, 180}};
    case 8:
        if (venue == 3)
            return {{300, 300}, {550, 300}, {300, 300}};
        return {{550, 300}, {300, 300}};
    default: return {{60, 350}};
    }
}

ZI50::str mapName(int venue, int map)
{
    return ZI50::str::getFormatted("hotel/winitems/venue%d/items1_%d.xml", venue, map);
}

} // namespace

void KWindowItemsWin::loadItemsData()
{
    // A second load starts the room afresh.
    mDecorLayer->RemoveChildren();
    releaseAllEffects();
    for (int i = 0; i < kItems; ++i) {
        mItems[i] = std::make_shared<itemData>();
        mItems[i]->mPrice = 1;
        mItems[i]->mBought = KGameGlobal::GetInstance()->getSpecialRoomItemBought(10 * mVenue + i - 10);
    }
    if (mVenue >= 1 && mVenue <= 5)
        loadItemsDataVenue(mVenue);
    else
        ZI50::cvWriteDbg("Warning: VIP room: venue %d has no decorations", mVenue);
}

void KWindowItemsWin::loadItemsDataVenue(int venue)
{
    for (int i = 0; i < kItems; ++i) {
        mItems[i]->mPrice = kPrices[i];
        // Every venue's spots are screen points; venue 4's are scaled too,
        // so that its bursts land on its decorations as in the others.
        for (const ZI50::TVec2& p : designSpots(venue, i))
            mItems[i]->mFireworkSpots.push_back(ZI50::TVec2((float)kScaled(p.x), (float)kScaled(p.y)));
    }

    // Makes the piece's sprites and hands each to add with its layer.
    auto make = [this, venue](const Piece& piece, itemData* owner,
                              const std::function<void(std::shared_ptr<ZI50::TSprite>, int)>& add) {
        if (piece.kind == Piece::kFrame) {
            const ZI50::str map = mapName(venue, piece.map);
            std::shared_ptr<KGameSprite> sprite =
                piece.name ? KFactory::createSpriteFromMap(map, piece.name) : mapFrame(map, piece.frame);
            if (!sprite) {
                if (piece.name)
                    ZI50::cvWriteDbg("Warning: VIP room: \"%s\" has no frame \"%s\"", map.c_str(), piece.name);
                else
                    ZI50::cvWriteDbg("Warning: VIP room: \"%s\" has no frame %d", map.c_str(), piece.frame);
                return;
            }
            if (piece.y != 0) {
                ZI50::TVec2 at = sprite->mDrawSpec.mMatrix.GetTranslation();
                sprite->mDrawSpec.mMatrix.SetTranslation(at.x, at.y + kScaled(piece.y));
            }
            add(sprite, piece.layer);
            return;
        }
        std::vector<ZI50::TVec2> places;
        if (piece.kind == Piece::kEffect) {
            places.push_back(ZI50::TVec2((float)kScaled(piece.x), (float)kScaled(piece.y)));
        } else {
            // The candles' flames: anchors of the room's animation, in pixels.
            std::shared_ptr<ZI50::TAnimatedTexture> anim = ZI50::TAnimatedTexture::Get(kCandleAnim, true);
            for (int k = 1; k <= kCandles && anim; ++k) {
                int x = 0, y = 0;
                if (anim->GetAnchorPoint(ZI50::str::getFormatted("anchor%d", k), &x, &y))
                    places.push_back(ZI50::TVec2((float)x, (float)y));
            }
            if (places.empty())
                ZI50::cvWriteDbg("Warning: VIP room: \"%s\" gives no candle anchors", kCandleAnim);
        }
        for (const ZI50::TVec2& at : places) {
            std::weak_ptr<TFxSprite> handle = KFxFactory::getInstance()->getFXSprite(piece.name, false);
            std::shared_ptr<TFxSprite> fx = handle.lock();
            if (!fx)
                continue;
            fx->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
            if (owner)
                owner->mEffects.push_back(handle);
            add(fx, piece.layer);
        }
    };

    const Venue& table = venueTable(venue);
    for (const CatalogueRow& row : table.rows) {
        itemData* item = mItems[row.item].get();
        for (const Piece& piece : row.base)
            make(piece, item, [item](std::shared_ptr<ZI50::TSprite> s, int layer) {
                item->mBaseSprites.push_back(s);
                item->mBaseLayers.push_back(layer);
            });
        for (const Piece& piece : row.bought)
            make(piece, item, [item](std::shared_ptr<ZI50::TSprite> s, int layer) {
                item->mBoughtSprites.push_back(s);
                item->mBoughtLayers.push_back(layer);
            });
        showLItems(row.item, isBoughtItem(row.item), false);
    }
    for (const Piece& piece : table.fixed)
        make(piece, nullptr, [this](std::shared_ptr<ZI50::TSprite> s, int layer) {
            s->SetLayer(layer);
            mDecorLayer->AddChild(s);
        });
    mDecorLayer->setLocation(ZI50::TVec2(0, 0));
}
