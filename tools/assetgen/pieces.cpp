#include "assetgen/pieces.h"

#include "assetgen/assets.h"
#include "assetgen/pixel_art.h"

namespace assetgen {

namespace {

// Drawn facing east; the west-facing pictures are mirror images.
// o outline, h hat, k skin, c coat, d coat shade, t trousers, x bayonet, m steel, w wood,
// f flash, F flash core, s smoke, S smoke shade, y dust, n horse, N horse shade, g bronze,
// G bronze shade, r wheel, q carriage.

const Rows kInfantry[3] = {
    {
        "...........x....",
        "......ooo..x....",
        ".....ohhho.x....",
        ".....ohhhhoo....",
        ".....okkk..m....",
        "......okk..m....",
        ".....occcoom....",
        "....occccckm....",
        "....ocdccckm....",
        "....ocdccc.m....",
        "....oooooo.w....",
        ".....occco.w....",
        ".....ottto.w....",
        ".....ot.to.w....",
        ".....ot.to.ww...",
        ".....oo.ooo.....",
    },
    {
        ".x..............",
        "..x....ooo......",
        "...m..ohhho.....",
        "....m.ohhhhoo...",
        ".....mokkk......",
        "......wokk......",
        ".....okcccoo....",
        ".....occcccko...",
        ".....ocdccco....",
        ".....ocdccc.....",
        ".....oooooo.....",
        "......occco.....",
        ".....ottttto....",
        "....ott...tto...",
        "...ott.....tt...",
        ".yyoo......ooo..",
    },
    {
        "................",
        ".....ooo........",
        "....ohhho.......",
        "....ohhhhoo...s.",
        "....okkk.....sSs",
        "....owwkmmmmmFss",
        "...occckkk..fFsS",
        "...occccco...fS.",
        "...ocdccco......",
        "...ocdccc.......",
        "...oooooo.......",
        "....occco.......",
        "....otttto......",
        "...ott..tto.....",
        "..ott....tto....",
        "..ooo....ooo....",
    },
};

const Rows kCavalry[3] = {
    {
        ".......ooo......",
        "......ohhho.....",
        "......ohhhhoo...",
        "......okkk......",
        ".......okk...o..",
        "......occco.ono.",
        ".....occccconnno",
        ".....occcckonnnn",
        ".oo..oottoonn.oN",
        "onnnnnntnnnnno..",
        "onnnnnnnnnnnno..",
        ".onNnnnnnnnNo...",
        "..on.o....on.o..",
        "..on.on...on.on.",
        "..oo.oo...oo.oo.",
        "................",
    },
    {
        ".......ooo......",
        "......ohhho.....",
        "......ohhhhoo...",
        "......okkk....o.",
        ".......okk...ono",
        "......occcco.onn",
        ".....occcccoonnn",
        ".....occcckonnoN",
        "oo...oottoonn...",
        "onnnnnntnnnnno..",
        ".onnnnnnnnnnno..",
        "..onNnnnnnnNno..",
        ".on.o.....o.on..",
        "on...o...o...on.",
        "yo....o.o.....o.",
        "yy..............",
    },
    {
        ".......ooo......",
        "......ohhho...s.",
        "......ohhhhoo.sS",
        "......okkkmmmFss",
        ".......okk...fS.",
        "......occco.ono.",
        ".....occccconnno",
        ".....occcckonnnn",
        ".oo..oottoonn.oN",
        "onnnnnntnnnnno..",
        "onnnnnnnnnnnno..",
        ".onNnnnnnnnNo...",
        "..on.o....on.o..",
        "..on.on...on.on.",
        "..oo.oo...oo.oo.",
        "................",
    },
};

const Rows kArtillery[3] = {
    {
        "................",
        "...ooo..........",
        "..ohhho.........",
        "..ohhhhoo.......",
        "..okkk..........",
        "...okk..........",
        "..occco.........",
        ".occccooooooo.oo",
        ".ocoogggggggoogo",
        ".oogGGGGGGGGGoGo",
        "..ooooqNNNoooooo",
        "...qqoNrNrNo....",
        "..qqoNrroorNo...",
        ".qqo.NNrNrNNo...",
        "qqo...NrrrNo....",
        "oo.....NNNo.....",
    },
    {
        "................",
        "...........ooo..",
        "..........ohhho.",
        "..........ohhhho",
        ".ooooooo..okkk..",
        "oggggggo...okk..",
        "oGGGGGGoqqocccco",
        "..NNNNqqqoccccco",
        ".NrNrNq...occcco",
        "NrroorN...otttto",
        "NrNrNrN..ott.tto",
        ".NrrrN..ott...tt",
        "..NNN..yooo...oo",
        "......yy........",
        ".....yyy........",
        "................",
    },
    {
        "...........sSs..",
        "...ooo.....SsssS",
        "..ohhho...sssss.",
        "..ohhhhoo..Sssss",
        "..okkk.......fss",
        "...okk......fFfs",
        "..occco......FFs",
        ".occccooooooo.FF",
        ".ocoogggggggoogF",
        ".oogGGGGGGGGGoGf",
        "..ooooqNNNoooo.s",
        "...qqoNrNrNo....",
        "..qqoNrroorNo...",
        ".qqo.NNrNrNNo...",
        "qqo...NrrrNo....",
        "oo.....NNNo.....",
    },
};

const Rows kColours = {
    "................",
    "..oo............",
    "..oAAAAAAAA.....",
    "..oAAAAAAAA.....",
    "..oAAAAAAAA.....",
    "..oAAAAAAAA.....",
    "..oAAAAAAAA.....",
    "..o.............",
    "..o.............",
    "..o.............",
    "..o.............",
    "..o.............",
    "..o.............",
    "..o.............",
    ".ooo............",
    "................",
};

struct SideColours {
    QRgb hat, coat, coatShade, trousers, carriage;
};

const SideColours kSides[2] = {
    {0xFF1E2A5E, 0xFF26347A, 0xFF18204E, 0xFF7894CC, 0xFF4A5878},  // dark blue coat, sky-blue trousers
    {0xFF8A8478, 0xFF9C9C96, 0xFF6E6E6A, 0xFFB0925C, 0xFF8C7A5A},  // grey coat, butternut trousers
};

Inks PieceInks(int side)
{
    const SideColours& s = kSides[side];
    return {
        {'o', qRgb(28, 22, 18)},   {'h', s.hat},
        {'k', qRgb(226, 178, 132)}, {'c', s.coat},
        {'d', s.coatShade},         {'t', s.trousers},
        {'x', qRgb(214, 214, 220)}, {'m', qRgb(86, 86, 96)},
        {'w', qRgb(130, 82, 38)},   {'f', qRgb(255, 168, 24)},
        {'F', qRgb(255, 246, 150)}, {'s', qRgb(238, 236, 228)},
        {'S', qRgb(186, 184, 176)}, {'y', qRgb(200, 174, 124)},
        {'n', qRgb(136, 82, 40)},   {'N', qRgb(88, 52, 26)},
        {'g', qRgb(190, 140, 56)},  {'G', qRgb(124, 86, 32)},
        {'r', qRgb(108, 68, 30)},   {'q', s.carriage},
    };
}

const Rows& Drawing(Arm arm, int state)
{
    switch (arm) {
    case Arm::Infantry:
        return kInfantry[state];
    case Arm::Cavalry:
        return kCavalry[state];
    case Arm::Artillery:
        break;
    }
    return kArtillery[state];
}

QImage Finish(QImage image, int alternate, int facing)
{
    if (facing == 0)
        image = image.mirrored(true, false);
    if (alternate)
        image = Halo(image, kPieceBackground, kSelectedHalo);
    return image;
}

}  // namespace

QImage PiecePicture(Arm arm, int alternate, int side, int state, int facing)
{
    return Finish(PaintRows(Drawing(arm, state), PieceInks(side), kPieceBackground), alternate, facing);
}

QImage DefaultPiecePicture(int side, int alternate)
{
    Inks inks = PieceInks(side);
    inks['A'] = side == 0 ? qRgb(38, 52, 122) : qRgb(176, 36, 32);
    return Finish(PaintRows(kColours, inks, kPieceBackground), alternate, 1);
}

int PieceResourceId(Arm arm, int alternate, int side, int state, int facing)
{
    return 30000 + 96 * static_cast<int>(arm) + 12 * alternate + 6 * side + 2 * state + facing;
}

std::vector<Asset> PieceAssets()
{
    std::vector<Asset> assets;
    for (Arm arm : {Arm::Infantry, Arm::Cavalry, Arm::Artillery})
        for (int a = 0; a < 2; ++a)
            for (int s = 0; s < 2; ++s)
                for (int t = 0; t < 3; ++t)
                    for (int f = 0; f < 2; ++f)
                        assets.push_back(BitmapResource(PieceResourceId(arm, a, s, t, f), PiecePicture(arm, a, s, t, f)));
    for (int s = 0; s < 2; ++s)
        for (int a = 0; a < 2; ++a)
            assets.push_back(BitmapResource(31000 + 2 * s + a, DefaultPiecePicture(s, a)));
    return assets;
}

}  // namespace assetgen
