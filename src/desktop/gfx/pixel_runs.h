#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <vector>

// A sparse picture: the runs of pixels that hold anything, row by row, with their colours
// (premultiplied, as in QImage::Format_ARGB32_Premultiplied). What is drawn the same way in
// every frame (the zone outlines and their numbers) is kept so and laid over the frame again,
// which costs a fraction of drawing it anew.
class CPixelRuns
{
public:
    void Clear();
    bool IsEmpty() const { return m_runs.empty(); }
    // Adds the pixels of picture that are not wholly transparent, the picture's top-left corner
    // at at. Pictures must be added top to bottom, side by side ones never.
    void Add(const QImage& picture, QPoint at);
    // The rectangle round every pixel.
    QRect Bounds() const { return m_bounds; }
    std::size_t PixelCount() const { return m_colours.size(); }
    // Gives back what the lists hold beyond their pixels, once all are added.
    void Squeeze();

    // Lays the pixels over dest (Format_RGB32 or Format_ARGB32_Premultiplied), each at its
    // place plus offset, within region (all of dest without one). drawn gets rectangles round
    // what was drawn (a few per band of rows). False for a picture of another format.
    bool Blend(QImage& dest, QPoint offset, const QRegion* region, std::vector<QRect>* drawn) const;

private:
    struct Run
    {
        int y;
        int x;
        int length;
        std::size_t first; // into m_colours
    };
    void BlendWithin(QImage& dest, QPoint offset, const QRect& clip) const;

    std::vector<Run> m_runs; // by row, then from left to right
    std::vector<QRgb> m_colours;
    // Rectangles round the runs, band by band of rows: what a frame counts as drawn on.
    std::vector<QRect> m_blocks;
    QRect m_bounds;
};
