#pragma once

#include "core/game/brellhaven_doc.h"
#include "desktop/test_app.h"
#include "desktop/view/brellhaven_view.h"
#include "test_game_builder.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <initializer_list>

// The map every view test draws on: one plain colour, so that whatever the layers add shows.
inline const QRgb kPlainMap = qRgb(200, 190, 160);

inline std::string PlainMapFile(const QTemporaryDir& dir)
{
    QImage map(640, 424, QImage::Format_RGB32);
    map.fill(kPlainMap);
    const QString path = dir.filePath("plain.bmp");
    map.save(path, "BMP");
    return path.toStdString();
}

// The test game with the board cleared of casualties and activity and every brigade off the map;
// a test puts on what it needs.
struct ViewFixture
{
    explicit ViewFixture(QSize client = QSize(640, 424))
    {
        TestApp();
        BuildTestGame(doc);
        doc.GetBoard().ResetCells();
        doc.GetBoard().ForEachWarCell([](CWarCell& cell) { cell.ClearCasualties(); });
        for (auto& brigade : doc.GetBrigades()) {
            brigade->SetOnBoard(0);
            brigade->SetFiringFlag(0);
            const Point none[] = {kNoPoint};
            brigade->SetPath(none, 1);
        }
        view = std::make_unique<CBrellhavenView>();
        view->SetDocument(&doc);
        view->SetAppSettings(&app);
        view->resize(client);
        view->show();
        view->GetScroller().LoadMap(PlainMapFile(dir));
    }

    // Brigade index on the map at p, aimed at aim.
    CBrigade& Place(int index, Point p, int aim)
    {
        CBrigade& b = *doc.GetBrigades().GetAt(static_cast<std::size_t>(index));
        b.SetOnBoard(1);
        b.SetPositions(p, p);
        b.SetAim(static_cast<std::uint16_t>(aim), 0);
        b.ChoosePictures();
        return b;
    }

    // Shows only the layers named (everything else off).
    void ShowOnly(std::initializer_list<int> commands)
    {
        for (int id : {ID_TROOP_ICONS, ID_TROOP_LINES, ID_TROOP_MOVEMENT, ID_COMBAT_ACTION, ID_SHOW_CASUALTIES,
                       ID_COMBAT_ZONES, ID_VIEW_GRID, ID_VIEW_TERRAIN, ID_VIEW_DEFENSE, ID_VIEW_MOVE_COST,
                       ID_VIEW_OBJECTIVE})
            if (view->IsDisplayCommandChecked(id).value_or(false))
                view->OnDisplayCommand(id);
        for (int id : commands)
            view->OnDisplayCommand(id);
    }

    // One whole frame, composed and presented as the clock does it.
    const QImage& Frame()
    {
        view->RedrawAll();
        return view->GetScreenImage();
    }

    QTemporaryDir dir;
    CBrellhavenDoc doc;
    AppSettings app;
    std::unique_ptr<CBrellhavenView> view;
};

inline QRgb Opaque(QRgb c)
{
    return c | 0xFF000000;
}

// Whether picture stands in frame with its top-left corner at corner, each of its pixels covering
// scale x scale pixels of the frame: its own colours where it has a figure, the plain map where
// it has pure green.
inline bool DrawnAt(const QImage& frame, const QImage& picture, Point corner, int scale = 1)
{
    int figure = 0;
    for (int y = 0; y < picture.height() * scale; ++y)
        for (int x = 0; x < picture.width() * scale; ++x) {
            const QPoint at(corner.x + x, corner.y + y);
            if (!frame.valid(at))
                return false;
            const QRgb p = Opaque(picture.pixel(x / scale, y / scale));
            const QRgb shown = Opaque(frame.pixel(at));
            if (p == qRgb(0, 255, 0)) {
                if (shown != kPlainMap)
                    return false;
                continue;
            }
            if (shown != p)
                return false;
            ++figure;
        }
    return figure > 0;
}

inline int CountPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}
