#pragma once

// The pictures of the brigades on the map: one soldier, horseman or gun per picture, in the
// colours of its side, facing west or east, standing, marching or firing; the alternate picture
// (shown while the brigade is selected) has a bright yellow halo.

#include <QImage>

namespace assetgen {

enum class Arm { Infantry = 0, Cavalry = 1, Artillery = 2 };

constexpr QRgb kPieceBackground = 0xFF00FF00;  // pure green: left out when drawn on the map
constexpr QRgb kSelectedHalo = 0xFFFFFF00;
constexpr int kPieceSize = 16;

// state 0 standing, 1 moving, 2 firing; facing 0 west, 1 east. At scale 1 the 16 x 16 pixel
// drawing; at 2 and 3 the same figure drawn again at 32 x 32 and 48 x 48.
QImage PiecePicture(Arm arm, int alternate, int side, int state, int facing, int scale = 1);

// The picture a piece shows before its brigade chooses one: its side's colour on a staff.
QImage DefaultPiecePicture(int side, int alternate, int scale = 1);

// Resource ids: the arm's base plus the slot 12a + 6s + 2t + f.
int PieceResourceId(Arm arm, int alternate, int side, int state, int facing);

}  // namespace assetgen
