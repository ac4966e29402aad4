#include "assetgen/pieces.h"

#include "assetgen/assets.h"
#include "assetgen/pixel_art.h"

#include <cmath>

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

// ---- The same figures as shapes, for the pictures at two and three times the size. They follow
// the small drawings above unit for pixel (x to the east, y down, 16 units square), so a piece
// looks the same at every size, only finer.

using P = QPointF;

// A soldier's head under his cap, looking east; (x, y) is the middle of the face.
Figure Head(double x, double y)
{
    Figure f;
    f.Oval('k', {x, y}, 1.35, 1.45);
    // The cap: a low crown whose flat top falls towards the front, over a band, and the black peak.
    f.Poly('h', {{x - 1.8, y - 0.6}, {x - 1.7, y - 2.7}, {x - 1.1, y - 3.1}, {x + 0.5, y - 2.9}, {x + 1.6, y - 1.2},
                 {x + 1.6, y - 0.7}});
    f.Line('d', {x - 1.8, y - 0.9}, {x + 1.6, y - 0.9}, 0.4, true, true);
    f.Poly('o', {{x + 1.0, y - 1.15}, {x + 2.9, y - 0.65}, {x + 1.2, y - 0.5}});
    f.Oval('o', {x + 0.8, y + 0.05}, 0.28, 0.28);
    return f;
}

// Coat from the shoulders (top) to the belt (bottom), x from left to right; the back in shade.
Figure Coat(double left, double right, double top, double bottom)
{
    Figure f;
    f.Poly('c', {{left + 0.3, top}, {right - 0.3, top - 0.2}, {right + 0.2, top + 1.2}, {right + 0.2, bottom},
                 {left - 0.1, bottom}, {left - 0.2, top + 1.0}});
    f.Poly('d', {{left - 0.1, top + 1.0}, {left + 1.3, top + 1.2}, {left + 1.4, bottom}, {left - 0.1, bottom}});
    // Buttons down the front.
    for (double y = top + 1.0; y < bottom - 0.5; y += 1.2)
        f.Oval('g', {right - 0.5, y}, 0.22, 0.22, true);
    // Belt with its plate.
    f.Line('o', {left - 0.1, bottom}, {right + 0.2, bottom}, 0.7, true, true);
    f.Poly('g', {{right - 1.6, bottom - 0.3}, {right - 0.7, bottom - 0.3}, {right - 0.7, bottom + 0.3},
                 {right - 1.6, bottom + 0.3}});
    return f;
}

// A leg from hip to foot with its shoe pointing east.
Figure Leg(P hip, P foot, double width = 1.15)
{
    Figure f;
    f.Line('t', hip, foot, width, true, true);
    f.Poly('o', {{foot.x() - 0.7, foot.y() - 0.2}, {foot.x() + 0.6, foot.y() - 0.2}, {foot.x() + 1.2, foot.y() + 0.5},
                 {foot.x() + 1.2, foot.y() + 0.95}, {foot.x() - 0.7, foot.y() + 0.95}});
    return f;
}

// A musket from butt to muzzle: wooden stock, steel barrel, and the bayonet when fixed.
Figure Musket(P butt, P muzzle, bool bayonet)
{
    Figure f;
    const P along = muzzle - butt;
    const double length = std::hypot(along.x(), along.y());
    const P unit = along / length;
    const P lock = butt + unit * (length * 0.45);
    f.Line('w', butt, lock, 1.05, false, true);
    f.Line('w', butt, butt + unit * 1.6, 1.5, false, true);
    f.Line('m', lock - unit * 0.3, muzzle, 0.6, false, true);
    if (bayonet)
        f.Line('x', muzzle, muzzle + unit * 3.2, 0.45, false, true);
    return f;
}

// Powder smoke round a point and the flash before it.
Figure Flash(P at, double size)
{
    Figure f;
    f.Oval('S', at + P(1.3, -0.9) * size, 1.3 * size, 1.1 * size, false);
    f.Oval('s', at + P(1.0, -1.2) * size, 1.0 * size, 0.9 * size, false);
    f.Oval('s', at + P(1.9, -0.3) * size, 0.8 * size, 0.7 * size, false);
    f.Oval('f', at, 0.95 * size, 0.7 * size, false);
    f.Oval('F', at + P(-0.1, 0), 0.5 * size, 0.38 * size, false);
    return f;
}

Figure InfantryFigure(int state)
{
    Figure f;
    switch (state) {
    case 0:  // at attention, musket at the shoulder
        f.Add(Leg({6.6, 12.2}, {6.5, 15.0})).Add(Leg({8.5, 12.2}, {8.6, 15.0}));
        f.Poly('c', {{5.6, 10.4}, {9.6, 10.4}, {9.5, 12.4}, {5.7, 12.4}});
        f.Add(Coat(5.1, 9.6, 6.2, 10.4));
        f.Add(Musket({11.6, 15.2}, {11.6, 3.8}, true));
        f.Line('d', {8.7, 6.9}, {10.6, 8.2}, 1.25);
        f.Oval('k', {11.1, 8.2}, 0.7, 0.7);
        f.Add(Head(7.6, 4.8));
        break;
    case 1:  // marching, musket sloped over the shoulder
        f.Oval('y', {1.8, 15.3}, 1.4, 0.6, false);
        f.Add(Leg({6.8, 12.0}, {4.0, 14.9})).Add(Leg({8.4, 12.0}, {11.0, 14.9}));
        f.Poly('c', {{5.9, 10.4}, {9.6, 10.4}, {10.0, 12.2}, {5.6, 12.2}});
        f.Add(Coat(5.8, 10.1, 6.3, 10.4));
        f.Add(Musket({8.6, 7.8}, {4.2, 3.6}, true));
        f.Line('d', {9.2, 7.0}, {9.0, 8.4}, 1.2);
        f.Oval('k', {8.7, 8.4}, 0.7, 0.7);
        f.Add(Head(8.3, 4.8));
        break;
    default:  // firing, musket levelled
        f.Add(Leg({5.6, 12.3}, {3.2, 14.9})).Add(Leg({7.2, 12.3}, {9.6, 14.9}));
        f.Poly('c', {{4.4, 10.4}, {8.4, 10.4}, {8.8, 12.4}, {4.0, 12.4}});
        f.Add(Coat(4.1, 8.4, 6.2, 10.4));
        f.Add(Musket({4.6, 6.9}, {13.0, 5.7}, false));
        f.Line('d', {5.2, 7.2}, {5.8, 6.9}, 1.2);
        f.Line('d', {7.6, 7.0}, {8.8, 6.3}, 1.2);
        f.Oval('k', {5.9, 6.7}, 0.65, 0.65);
        f.Oval('k', {9.1, 6.1}, 0.65, 0.65);
        f.Add(Head(6.4, 4.8));
        f.Add(Flash({13.7, 5.6}, 1.2));
        break;
    }
    return f;
}

// The horse, standing or at the gallop, and its rider; the rider's arm is left to the caller.
Figure Horse(bool gallop)
{
    Figure f;
    if (gallop) {
        f.Oval('y', {1.2, 14.8}, 1.2, 0.7, false);
        f.Line('N', {3.2, 11.4}, {0.8, 13.6}, 1.0);
        f.Line('N', {5.0, 11.6}, {3.2, 14.2}, 1.0);
        f.Line('N', {11.0, 11.6}, {14.2, 12.8}, 1.0);
        f.Line('N', {12.4, 11.2}, {14.8, 10.6}, 1.0);
        for (P hoof : {P(0.6, 13.8), P(3.0, 14.4), P(14.4, 13.0), P(15.0, 10.6)})
            f.Oval('o', hoof, 0.55, 0.55);
    } else {
        for (double x : {2.6, 5.0, 10.4, 12.8}) {
            f.Line(x < 6 ? 'N' : 'n', {x + 0.4, 11.2}, {x + 0.4, 14.6}, 1.0, true, true);
            f.Poly('o', {{x - 0.15, 14.5}, {x + 1.05, 14.5}, {x + 1.15, 15.4}, {x - 0.2, 15.4}});
        }
    }
    f.Poly('N', {{1.7, 9.2}, {0.4, 9.9}, {0.2, 12.6}, {1.0, 12.4}, {1.8, 10.6}});
    f.Oval('n', {7.4, 10.4}, 6.0, 1.75);
    f.Oval('N', {7.6, 11.4}, 4.4, 0.7);
    // Neck and head, with the mane and an ear.
    f.Poly('n', {{10.4, 9.4}, {11.8, 6.1}, {13.4, 5.3}, {14.5, 7.3}, {13.0, 10.6}});
    f.Poly('n', {{12.6, 5.5}, {14.0, 4.7}, {15.8, 7.6}, {15.3, 8.5}, {14.0, 7.9}});
    f.Poly('n', {{12.9, 5.4}, {13.1, 4.1}, {13.8, 5.0}});
    f.Line('N', {12.3, 5.6}, {10.7, 8.9}, 0.6);
    f.Oval('N', {15.3, 8.0}, 0.5, 0.45);
    f.Oval('o', {13.9, 6.1}, 0.25, 0.25);
    // Saddle cloth in the side's colour; the rider's leg over it.
    f.Poly('q', {{5.0, 8.8}, {9.7, 8.8}, {9.5, 10.6}, {5.2, 10.6}});
    f.Poly('t', {{6.4, 8.0}, {9.0, 8.0}, {8.7, 9.6}, {7.9, 9.8}, {7.7, 11.6}, {6.9, 11.6}, {6.8, 9.6}});
    f.Poly('o', {{6.7, 11.4}, {8.0, 11.4}, {8.5, 12.2}, {6.7, 12.2}});
    f.Add(Coat(5.5, 9.3, 5.3, 8.3));
    f.Add(Head(7.8, 3.6));
    return f;
}

Figure CavalryFigure(int state)
{
    Figure f = Horse(state == 1);
    if (state == 2) {  // firing the carbine from the saddle
        f.Line('m', {9.4, 4.4}, {12.8, 3.5}, 0.6, false, true);
        f.Line('w', {8.0, 4.8}, {9.8, 4.3}, 1.0, false, true);
        f.Line('d', {8.6, 5.9}, {10.0, 4.6}, 1.15);
        f.Oval('k', {10.2, 4.4}, 0.6, 0.6);
        f.Add(Flash({13.4, 3.4}, 0.85));
    } else {  // holding the reins
        f.Line('d', {8.7, 6.0}, {10.5, 7.3}, 1.15);
        f.Oval('k', {10.8, 7.4}, 0.6, 0.6);
        f.Line('o', {11.2, 7.4}, {14.9, 7.9}, 0.3, false);
    }
    return f;
}

// A gun on its carriage: the barrel from breech to muzzle, the wheel about its hub.
Figure Gun(P breech, P muzzle, P hub, P trailEnd)
{
    Figure f;
    f.Line('q', hub, trailEnd, 1.3, true, true);
    // The wheel: felloe, spokes and hub.
    f.Oval('N', hub, 3.05, 3.05);
    f.Oval('r', hub, 2.35, 2.35);
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 6 + 0.25;
        f.Line('N', hub + P(std::cos(a), std::sin(a)) * 2.4, hub - P(std::cos(a), std::sin(a)) * 2.4, 0.45, true, true);
    }
    f.Oval('o', hub, 0.65, 0.65);
    const P along = (muzzle - breech) / std::hypot(muzzle.x() - breech.x(), muzzle.y() - breech.y());
    const P across(-along.y(), along.x());
    // Barrel: wider at the breech, the underside in shade, a swell at the muzzle.
    f.Poly('g', {breech - across * 0.95, muzzle - across * 0.7, muzzle + across * 0.7, breech + across * 0.95});
    f.Poly('G', {breech + across * 0.15, muzzle + across * 0.1, muzzle + across * 0.7, breech + across * 0.95});
    f.Poly('g', {muzzle - along * 0.9 - across * 0.95, muzzle - across * 0.95, muzzle + across * 0.95,
                 muzzle - along * 0.9 + across * 0.95});
    f.Oval('G', breech - along * 0.4, 0.75, 0.75);
    return f;
}

Figure ArtilleryFigure(int state)
{
    Figure f;
    if (state == 1) {  // the gun hauled by its trail, the gunner walking ahead
        f.Oval('y', {6.8, 13.2}, 1.6, 0.6, false);
        f.Add(Gun({6.8, 5.4}, {0.6, 5.5}, {3.4, 9.6}, {9.8, 7.4}));
        f.Add(Leg({11.8, 9.8}, {9.6, 12.4})).Add(Leg({12.8, 9.8}, {14.4, 12.4}));
        f.Add(Coat(10.6, 14.2, 6.3, 9.9));
        f.Line('d', {11.4, 7.0}, {10.3, 7.6}, 1.15);
        f.Oval('k', {10.0, 7.5}, 0.6, 0.6);
        f.Add(Head(12.4, 3.9));
        return f;
    }
    // The gunner stands behind the gun, his upper body above the barrel.
    f.Add(Coat(1.0, 4.7, 6.4, 8.9));
    f.Add(Head(3.0, 4.6));
    f.Add(Gun({2.2, 9.0}, {13.6, 8.6}, {8.4, 12.6}, {0.2, 15.4}));
    if (state == 2) {
        f.Add(Flash({14.6, 8.5}, 1.15));
        f.Oval('S', {12.8, 2.2}, 2.1, 1.6, false);
        f.Oval('s', {13.6, 1.6}, 1.6, 1.2, false);
        f.Oval('s', {14.8, 3.4}, 1.2, 1.0, false);
    }
    return f;
}

Figure StaffAndColours()
{
    Figure f;
    f.Line('o', {2.6, 1.8}, {2.6, 14.6}, 0.9, true, true);
    f.Poly('A', {{3.0, 2.2}, {6.0, 1.7}, {8.5, 2.6}, {11.2, 2.0}, {11.2, 7.0}, {8.5, 7.6}, {6.0, 6.7}, {3.0, 7.2}});
    f.Oval('g', {2.6, 1.4}, 0.65, 0.65);
    f.Poly('o', {{1.2, 14.3}, {4.0, 14.3}, {4.3, 15.3}, {0.9, 15.3}});
    return f;
}

const Figure& FigureOf(Arm arm, int state)
{
    static const Figure figures[3][3] = {
        {InfantryFigure(0), InfantryFigure(1), InfantryFigure(2)},
        {CavalryFigure(0), CavalryFigure(1), CavalryFigure(2)},
        {ArtilleryFigure(0), ArtilleryFigure(1), ArtilleryFigure(2)},
    };
    return figures[static_cast<int>(arm)][state];
}

QImage PaintPiece(const Figure& figure, const Inks& inks, int scale)
{
    // The outline is about two thirds of a small picture's pixel: one pixel at twice the size,
    // two at three times.
    return figure.Paint({kPieceSize, kPieceSize}, scale, inks, kPieceBackground, 'o', scale == 2 ? 1.5 : 2.3);
}

QImage Finish(QImage image, int alternate, int facing, int scale)
{
    if (facing == 0)
        image = image.mirrored(true, false);
    if (alternate)
        image = scale == 1 ? Halo(image, kPieceBackground, kSelectedHalo)
                           : Halo(image, kPieceBackground, kSelectedHalo, scale + 0.5);
    return image;
}

}  // namespace

QImage PiecePicture(Arm arm, int alternate, int side, int state, int facing, int scale)
{
    const QImage figure = scale == 1 ? PaintRows(Drawing(arm, state), PieceInks(side), kPieceBackground)
                                     : PaintPiece(FigureOf(arm, state), PieceInks(side), scale);
    return Finish(figure, alternate, facing, scale);
}

QImage DefaultPiecePicture(int side, int alternate, int scale)
{
    Inks inks = PieceInks(side);
    inks['A'] = side == 0 ? qRgb(38, 52, 122) : qRgb(176, 36, 32);
    const QImage figure = scale == 1 ? PaintRows(kColours, inks, kPieceBackground)
                                     : PaintPiece(StaffAndColours(), inks, scale);
    return Finish(figure, alternate, 1, scale);
}

int PieceResourceId(Arm arm, int alternate, int side, int state, int facing)
{
    return 30000 + 96 * static_cast<int>(arm) + 12 * alternate + 6 * side + 2 * state + facing;
}

std::vector<Asset> PieceAssets()
{
    std::vector<Asset> assets;
    for (int scale : kPictureScales)
        for (Arm arm : {Arm::Infantry, Arm::Cavalry, Arm::Artillery})
            for (int a = 0; a < 2; ++a)
                for (int s = 0; s < 2; ++s)
                    for (int t = 0; t < 3; ++t)
                        for (int f = 0; f < 2; ++f)
                            assets.push_back(BitmapResource(PieceResourceId(arm, a, s, t, f),
                                                            PiecePicture(arm, a, s, t, f, scale), Depth::Indexed, scale));
    for (int scale : kPictureScales)
        for (int s = 0; s < 2; ++s)
            for (int a = 0; a < 2; ++a)
                assets.push_back(BitmapResource(31000 + 2 * s + a, DefaultPiecePicture(s, a, scale), Depth::Indexed, scale));
    return assets;
}

}  // namespace assetgen
