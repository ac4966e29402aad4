#include "assetgen/preview.h"

#include "assetgen/pieces.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace assetgen {

namespace {

QImage Enlarge(const QImage& image, int factor)
{
    return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QString Name(const Asset& a)
{
    std::string n = a.path;
    std::replace(n.begin(), n.end(), '/', '_');
    return QString::fromStdString(n.substr(0, n.rfind('.')));
}

// All pieces: one row per arm and alternate, columns by side, state and facing, as the slots run;
// drawn at scale and enlarged by factor.
QImage PieceSheet(int factor, int scale = 1)
{
    const int cell = kPieceSize * scale * factor + 4;
    QImage sheet(12 * cell + 4, 7 * cell + 4, QImage::Format_RGB32);
    sheet.fill(qRgb(90, 90, 90));
    QPainter p(&sheet);
    int row = 0;
    for (Arm arm : {Arm::Infantry, Arm::Cavalry, Arm::Artillery})
        for (int a = 0; a < 2; ++a, ++row)
            for (int k = 0; k < 12; ++k)
                p.drawImage(4 + k * cell, 4 + row * cell,
                            Enlarge(PiecePicture(arm, a, k / 6, (k / 2) % 3, k % 2, scale), factor));
    for (int k = 0; k < 4; ++k)
        p.drawImage(4 + k * cell, 4 + row * cell, Enlarge(DefaultPiecePicture(k / 2, k % 2, scale), factor));
    return sheet;
}

// One arm's east-facing pieces of both sides at the largest size, enlarged to see every pixel,
// above the small drawings enlarged to the same size.
QImage CloseUp(Arm arm)
{
    const int big = kPieceSize * 3 * 4, cell = big + 8;
    QImage sheet(6 * cell + 8, 2 * cell + 8, QImage::Format_RGB32);
    sheet.fill(qRgb(90, 90, 90));
    QPainter p(&sheet);
    for (int k = 0; k < 6; ++k) {
        p.drawImage(8 + k * cell, 8, Enlarge(PiecePicture(arm, 0, k / 3, k % 3, 1, 3), 4));
        p.drawImage(8 + k * cell, 8 + cell, Enlarge(PiecePicture(arm, 0, k / 3, k % 3, 1, 1), 12));
    }
    return sheet;
}

// Pieces keyed on green over a field, at the game's own size and enlarged as a zoom would not;
// at a larger scale the ground is enlarged by it and the pieces are the larger drawings.
QImage FieldScene(const QImage& ground, int scale = 1)
{
    QImage scene = scale == 1 ? ground.copy() : Enlarge(ground, scale);
    QPainter p(&scene);
    int x = 20 * scale, y = 20 * scale;
    for (Arm arm : {Arm::Infantry, Arm::Cavalry, Arm::Artillery}) {
        for (int k = 0; k < 24; ++k) {
            QImage pic = PiecePicture(arm, k / 12, (k / 6) % 2, (k / 2) % 3, k % 2, scale);
            QImage keyed = pic.convertToFormat(QImage::Format_ARGB32);
            for (int py = 0; py < keyed.height(); ++py)
                for (int px = 0; px < keyed.width(); ++px)
                    if (keyed.pixel(px, py) == kPieceBackground)
                        keyed.setPixel(px, py, 0);
            p.drawImage(x + (k % 12) * 22 * scale, y + (k / 12) * 22 * scale, keyed);
        }
        y += 50 * scale;
    }
    return scene;
}

bool IsPiece(const Asset& a)
{
    const int id = std::atoi(a.path.c_str() + 4);
    return a.path.rfind("bmp/", 0) == 0 && ((id >= 30000 && id < 30288) || (id >= 31000 && id <= 31003));
}

// Every small picture that is not a piece, enlarged eight times, with its name under it.
QImage SmallSheet(const std::vector<Asset>& assets)
{
    std::vector<const Asset*> small;
    for (const Asset& a : assets)
        if (a.image.width() <= 32 && a.image.height() <= 32 && !IsPiece(a))
            small.push_back(&a);
    const int cell = 16 * 8 + 12, perRow = 10;
    const int rows = (static_cast<int>(small.size()) + perRow - 1) / perRow;
    QImage sheet(perRow * cell, std::max(rows, 1) * (cell + 14) + 200, QImage::Format_RGB32);
    sheet.fill(qRgb(64, 64, 64));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    for (int i = 0; i < static_cast<int>(small.size()); ++i) {
        const int x = (i % perRow) * cell + 6, y = (i / perRow) * (cell + 14) + 6;
        QImage shown = small[i]->image;
        if (shown.hasAlphaChannel()) {
            QImage backdrop(shown.size(), QImage::Format_RGB32);
            backdrop.fill(qRgb(150, 170, 120));
            QPainter b(&backdrop);
            b.drawImage(0, 0, shown);
            b.end();
            shown = backdrop;
        }
        const int f = shown.width() > 16 || shown.height() > 16 ? 4 : 8;
        p.drawImage(x, y, Enlarge(shown, f));
        p.drawText(x, y + 16 * 8 + 12, QString::fromStdString(small[i]->path));
    }
    return sheet;
}

}  // namespace

void WritePreviews(const std::vector<Asset>& assets, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const QString dir = QString::fromStdString(folder.string()) + "/";
    for (const Asset& a : assets) {
        const int factor = std::clamp(std::min(1400 / a.image.width(), 320 / a.image.height()), 1, 8);
        Enlarge(a.image, factor).save(dir + Name(a) + ".png");
        if (a.image.width() > 600 && a.image.height() < 64)  // a long strip: its parts, enlarged
            for (int part = 0; part * 360 < a.image.width(); ++part)
                Enlarge(a.image.copy(part * 360, 0, 360, a.image.height()), 3)
                    .save(dir + Name(a) + "_part" + QString::number(part) + ".png");
    }
    PieceSheet(6).save(dir + "sheet_pieces.png");
    PieceSheet(1, 2).save(dir + "sheet_pieces_2x.png");
    PieceSheet(1, 3).save(dir + "sheet_pieces_3x.png");
    PieceSheet(2, 3).save(dir + "sheet_pieces_3x_enlarged.png");
    CloseUp(Arm::Infantry).save(dir + "closeup_infantry.png");
    CloseUp(Arm::Cavalry).save(dir + "closeup_cavalry.png");
    CloseUp(Arm::Artillery).save(dir + "closeup_artillery.png");
    for (const Asset& a : assets)
        if (a.path == "bmp/112.bmp") {  // laid out as the view lays it outside the map
            QImage wall(640, 300, QImage::Format_RGB32);
            QPainter p(&wall);
            const int tw = a.image.width(), th = a.image.height();
            for (int row = 0; row * th < 300; ++row)
                for (int x = row % 2 ? 0 : tw / 2 - tw; x < 640; x += tw)
                    p.drawImage(x, row * th, a.image);
            p.end();
            wall.save(dir + "background_tiled.png");
        }
    SmallSheet(assets).save(dir + "sheet_small.png");

    QImage ground(300, 180, QImage::Format_RGB32);
    ground.fill(qRgb(206, 196, 150));
    {
        QPainter p(&ground);
        p.fillRect(0, 90, 300, 90, qRgb(120, 150, 90));
        p.fillRect(150, 0, 150, 60, qRgb(150, 170, 120));
    }
    QImage scene = FieldScene(ground);
    scene.save(dir + "scene_zoom1.png");
    Enlarge(scene, 3).save(dir + "scene_enlarged.png");
    FieldScene(ground, 3).save(dir + "scene_3x.png");
    for (const Asset& a : assets)
        if (a.path.rfind("BMP/", 0) == 0)  // the middle of the map as zoom 3 shows it
            Enlarge(a.image.copy(a.image.width() / 2 - 110, a.image.height() / 2 - 70, 220, 140), 3)
                .save(dir + "zoom3_" + Name(a) + ".png");
    for (const Asset& a : assets)
        if (a.path.rfind("BMP/", 0) == 0)
            Enlarge(FieldScene(a.image), 1).save(dir + "scene_on_" + Name(a) + ".png");
}

}  // namespace assetgen
