// The generated pictures as the game finds them in its resources: sizes, depths, key colours
// and the layouts the drawing code counts on.

#include "assetgen/decoded_picture.h"
#include "core/media/dib.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a failed open
// shows only in what the caller checks next.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// The leading colon is Qt's resource system, so the pictures come from inside the test program and
// not from a folder on disk.
QString Bmp(int id) { return QString(":/bmp/%1.bmp").arg(id); }

// Read the way the game reads its bitmap resources.
QImage PictureAt(const QString& path)
{
    const QByteArray bytes = Bytes(path);
    // The pointer is into the storage of bytes, which is a named local so that it outlives both
    // the read and the decoding below.
    const auto dib = ReadDIBResource({reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())});
    RgbImage decoded;
    // A failure becomes a null image, whose size is 0 x 0. Two null images compare equal, so a
    // test that expects two pictures to be equal needs a size check as well.
    if (!dib || !DIBToBitmap(decoded, *dib))
        return {};
    return ToImage(decoded);
}

QImage Picture(int id) { return PictureAt(Bmp(id)); }

// The depth sits 14 bytes into the info header, which follows the 14-byte file header. It is read
// from the file because ToImage makes every picture 32-bit, whatever its depth was.
int Bits(int id) { return U16(Bytes(Bmp(id)), 28); }

// The alpha byte must be FF: pixel() gives that for an RGB32 image, as qRgb does, and the
// comparisons are of the whole value.
constexpr QRgb kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Only exact matches count. A null image has no rows and gives 0, so a test that expects 0 proves
// nothing unless the picture is known to have loaded.
int Count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The digits of the id, from arm down to facing. Arm 2, alternate 1, side 1, state 2, facing 1 is
// 30000 + 192 + 12 + 6 + 4 + 1 = 30215. Each arm uses the first 24 ids of its block of 96, and
// alternate 1 is the selected picture.
int PieceId(int arm, int alternate, int side, int state, int facing)
{
    return 30000 + 96 * arm + 12 * alternate + 6 * side + 2 * state + facing;
}

TEST(Pictures, EveryBitmapIsAnUncompressedDibWithItsRowsAfterTheColourTable)
{
    int seen = 0;
    for (QDirIterator it(":/bmp"); it.hasNext();) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        const QByteArray b = Bytes(path);
        // The two headers take 14 + 40 bytes. The assertion ends the test before the fixed offsets
        // below could be read past the end of a short file.
        ASSERT_GE(b.size(), 54);
        EXPECT_EQ(U16(b, 0), 0x4D42);
        EXPECT_EQ(U32(b, 2), static_cast<std::uint32_t>(b.size()));
        EXPECT_EQ(U32(b, 14), 40u);
        // The height is a signed field, and a negative one would mean rows stored from the top
        // down, so the cast comes before the comparison.
        EXPECT_GT(static_cast<std::int32_t>(U32(b, 22)), 0);  // bottom-up
        EXPECT_EQ(U32(b, 30), 0u);
        const int bits = U16(b, 28);
        // Four bytes for each of 2^bits colours: 8 bytes at depth 1, 64 at depth 4, 1024 at depth
        // 8. The rows of an 8-bit picture therefore start at 54 + 1024 = 1078. Deeper pictures
        // have no table.
        const std::uint32_t table = bits <= 8 ? 4u << bits : 0;
        // Zero colours used means a full table for the depth, which the offset expected next
        // relies on.
        EXPECT_EQ(U32(b, 46), 0u);
        EXPECT_EQ(U32(b, 10), 54 + table);
        EXPECT_FALSE(PictureAt(path).isNull());
        ++seen;
    }
    // Without this floor of 104 an empty folder would pass, since the loop would never run. The
    // larger drawings lie in the same folder and are counted too, so the number is a minimum.
    EXPECT_GE(seen, 72 + 4 + 10 + 2 + 5 + 1 + 4 + 3 + 2 + 1);
}

TEST(Pictures, SizesAndDepths)
{
    struct Case {
        int id, width, height, bits;
    };
    // The piece ids are the ends of their blocks: 30000 and 30023 are the first and last of arm 0,
    // 30096 is the first of arm 1 and 30215 the last of arm 2.
    const Case cases[] = {
        {2, 320, 15, 8},     {112, 158, 93, 8},    {116, 8, 8, 1},       {120, 8, 8, 1},
        {121, 8, 8, 8},      {125, 8, 8, 8},       {132, 1068, 17, 8},   {133, 8, 8, 4},
        {138, 8, 8, 8},      {139, 8, 8, 1},       {145, 16, 16, 8},     {146, 16, 16, 8},
        {148, 24, 24, 8},    {149, 24, 24, 8},     {150, 24, 24, 8},     {172, 12, 9, 4},
        {173, 12, 9, 4},     {178, 138, 9, 4},     {31000, 16, 16, 8},   {31003, 16, 16, 8},
        {31007, 16, 16, 4},  {31008, 16, 16, 4},   {31009, 16, 16, 4},   {31010, 16, 16, 4},
        {30000, 16, 16, 8},  {30023, 16, 16, 8},   {30096, 16, 16, 8},   {30215, 16, 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Picture(c.id).size(), QSize(c.width, c.height));
        EXPECT_EQ(Bits(c.id), c.bits);
    }
}

// Pieces are drawn keyed on pure green; their masks are built for olive key colours, which must
// therefore not occur, or masking would blacken them.
TEST(Pictures, PiecesAreGreenKeyedAndTellArmSideStateAndFacingApart)
{
    // Holds the pixels of each normal picture in row order. Equal pictures fall together, so the
    // size at the end tells whether all of them differ.
    std::set<std::vector<QRgb>> distinct;
    for (int arm = 0; arm < 3; ++arm)
        for (int side = 0; side < 2; ++side)
            for (int state = 0; state < 3; ++state)
                for (int facing = 0; facing < 2; ++facing) {
                    SCOPED_TRACE(PieceId(arm, 0, side, state, facing));
                    const QImage normal = Picture(PieceId(arm, 0, side, state, facing));
                    const QImage selected = Picture(PieceId(arm, 1, side, state, facing));
                    ASSERT_EQ(normal.size(), QSize(16, 16));
                    ASSERT_EQ(selected.size(), normal.size());
                    EXPECT_GT(Count(normal, kGreen), 60);
                    for (QRgb key : {qRgb(191, 191, 0), qRgb(128, 128, 0)}) {
                        EXPECT_EQ(Count(normal, key), 0);
                        EXPECT_EQ(Count(selected, key), 0);
                    }
                    // The selected picture is the same figure with a yellow halo round it.
                    EXPECT_EQ(Count(normal, qRgb(255, 255, 0)), 0);
                    int halo = 0;
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x)
                            if (selected.pixel(x, y) != normal.pixel(x, y)) {
                                // The two pictures may differ only where the normal one shows the
                                // key colour, so a halo that covered part of the figure fails
                                // here.
                                EXPECT_EQ(normal.pixel(x, y), kGreen);
                                EXPECT_EQ(selected.pixel(x, y), qRgb(255, 255, 0));
                                ++halo;
                            }
                    EXPECT_GT(halo, 20);
                    // Each pair of facings is compared once, from its facing 0 side; the other
                    // picture is the left-to-right mirror.
                    if (facing == 0) {
                        EXPECT_EQ(normal, Picture(PieceId(arm, 0, side, state, 1)).mirrored(true, false));
                    }
                    std::vector<QRgb> pixels;
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x)
                            pixels.push_back(normal.pixel(x, y));
                    distinct.insert(pixels);
                }
    // 3 arms x 2 sides x 3 states x 2 facings. A figure that was its own mirror image would also
    // bring the number down, as its two facings would be equal.
    EXPECT_EQ(distinct.size(), 36u);

    for (int id = 31000; id <= 31003; ++id) {
        SCOPED_TRACE(id);
        EXPECT_GT(Count(Picture(id), kGreen), 60);
    }
    EXPECT_NE(Picture(31000), Picture(31002));
}

TEST(Pictures, FlashesAndBurstsAreKeyedOnBlue)
{
    for (const std::vector<int>& frames : {std::vector<int>{145, 146}, std::vector<int>{148, 149, 150}}) {
        const QSize size = Picture(frames[0]).size();
        for (int id : frames) {
            SCOPED_TRACE(id);
            const QImage image = Picture(id);
            EXPECT_EQ(image.size(), size);  // a sprite is placed by its first frame
            for (QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)})
                EXPECT_EQ(image.pixel(corner), kBlue);
            // More than an eighth of the frame must be something other than the key: over 32 of
            // 256 pixels at 16 x 16, over 72 of 576 at 24 x 24.
            const int drawn = size.width() * size.height() - Count(image, kBlue);
            EXPECT_GT(drawn, size.width() * size.height() / 8);
        }
    }
}

// ---- The larger drawings of the map's pictures

QImage Larger(int id, int scale) { return PictureAt(QString(":/bmp/%1@%2x.bmp").arg(id).arg(scale)); }
int LargerBits(int id, int scale) { return U16(Bytes(QString(":/bmp/%1@%2x.bmp").arg(id).arg(scale)), 28); }

// Blocks of scale x scale pixels that hold more than one colour: none in a small picture blown up.
int MixedBlocks(const QImage& image, int scale)
{
    int mixed = 0;
    // Only whole blocks are looked at; a strip narrower than the scale at the right or bottom edge
    // is left out.
    for (int by = 0; by + scale <= image.height(); by += scale)
        for (int bx = 0; bx + scale <= image.width(); bx += scale) {
            // Every pixel is compared with the block's top left one, and the first difference ends
            // both loops.
            bool same = true;
            for (int y = by; y < by + scale && same; ++y)
                for (int x = bx; x < bx + scale && same; ++x)
                    same = image.pixel(x, y) == image.pixel(bx, by);
            mixed += !same;
        }
    return mixed;
}

// How many pixels of the small picture agree with the larger one about whether the figure or the
// key colour is there (the larger one's block counts as the figure when most of it is).
double ShapeAgreement(const QImage& small, const QImage& large, int scale, QRgb key)
{
    // The large picture must be at least scale times the small one each way, as the loops follow
    // the small one's size. Callers assert the sizes first. Only figure against key is compared,
    // so a difference in the figure's colours does not lower the result.
    int agree = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int figure = 0;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    figure += large.pixel(x * scale + dx, y * scale + dy) != key;
            // More than half of the block is needed: 3 of 4 pixels at scale 2, 5 of 9 at scale 3.
            // A tie of 2 in 4 counts as key.
            agree += (small.pixel(x, y) != key) == (2 * figure > scale * scale);
        }
    return double(agree) / (small.width() * small.height());
}

TEST(Pictures, PiecesAreDrawnAgainAtTwiceAndThreeTimesTheirSize)
{
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        std::vector<int> ids;
        for (int arm = 0; arm < 3; ++arm)
            for (int k = 0; k < 24; ++k)
                ids.push_back(30000 + 96 * arm + k);
        for (int id = 31000; id <= 31003; ++id)
            ids.push_back(id);
        for (int id : ids) {
            SCOPED_TRACE(id);
            const QImage small = Picture(id), large = Larger(id, scale);
            ASSERT_EQ(large.size(), small.size() * scale);
            EXPECT_EQ(LargerBits(id, scale), 8);
            for (QRgb key : {qRgb(191, 191, 0), qRgb(128, 128, 0)})
                EXPECT_EQ(Count(large, key), 0);
            // The same figure in the same place, drawn with finer detail than the small pixels:
            // its outline follows the small drawing more closely than any other arm's does.
            const double own = ShapeAgreement(small, large, scale, kGreen);
            EXPECT_GT(own, 0.7);
            // The place within the arm's block. Slots 0 to 11 are the normal pictures, and only
            // those are compared with other arms.
            const int slot = (id - 30000) % 96;
            if (id < 31000 && slot < 12)
                for (int arm = 0; arm < 3; ++arm)
                    for (int state = 0; state < 3; ++state) {
                        // Same side and facing, another arm, each state in turn. For 30105 (arm 1,
                        // slot 9, so side 1 and facing 1) the rivals are 30007, 30009 and 30011 of
                        // arm 0, and 30199, 30201 and 30203 of arm 2.
                        const int other = 30000 + 96 * arm + (slot / 6) * 6 + 2 * state + slot % 2;
                        if (arm != (id - 30000) / 96) {
                            EXPECT_LT(ShapeAgreement(Picture(other), large, scale, kGreen), own) << other;
                        }
                    }
            // The figure's area, counted in blocks, sets how many must be mixed: more than a
            // quarter. At scale 2, 600 figure pixels are 150 blocks, so at least 38 must hold
            // finer detail.
            const int figure = large.width() * large.height() - Count(large, kGreen);
            EXPECT_GT(MixedBlocks(large, scale), figure / (scale * scale) / 4);
        }
        for (int arm = 0; arm < 3; ++arm)
            for (int k = 0; k < 12; ++k) {
                // k covers side, state and facing with alternate 0; adding 12 gives the selected
                // picture of the same piece, and an even k is facing 0.
                const int normalId = 30000 + 96 * arm + k;
                SCOPED_TRACE(normalId);
                const QImage normal = Larger(normalId, scale), selected = Larger(normalId + 12, scale);
                if (k % 2 == 0) {
                    EXPECT_EQ(normal, Larger(normalId + 1, scale).mirrored(true, false));
                }
                // Selected: the halo is drawn on the key colour only, as wide as the scale or more.
                int halo = 0;
                for (int y = 0; y < normal.height(); ++y)
                    for (int x = 0; x < normal.width(); ++x)
                        if (selected.pixel(x, y) != normal.pixel(x, y)) {
                            EXPECT_EQ(normal.pixel(x, y), kGreen);
                            EXPECT_EQ(selected.pixel(x, y), qRgb(255, 255, 0));
                            ++halo;
                        }
                // The small pictures' bound of 20, grown with the area: 80 pixels at scale 2 and
                // 180 at scale 3.
                EXPECT_GT(halo, 20 * scale * scale);
            }
    }
}

TEST(Pictures, FlashesBurstsAndNoteButtonsAreDrawnAgainAtTheLargerSizes)
{
    struct Case {
        int id;
        QRgb corner;  // the key colour, or the button's outer edge
        int bits;
    };
    // A corner of 0 marks a button. It cannot be mistaken for a key colour, because decoded pixels
    // have their alpha set and are never 0.
    const Case cases[] = {{145, kBlue, 8}, {146, kBlue, 8}, {148, kBlue, 8},       {149, kBlue, 8},
                          {150, kBlue, 8}, {31007, 0, 4},   {31008, 0, 4},         {31009, 0, 4},
                          {31010, 0, 4}};
    for (const Case& c : cases)
        for (int scale : {2, 3}) {
            // Puts the id and the scale in one number: 1452 is picture 145 at scale 2.
            SCOPED_TRACE(c.id * 10 + scale);
            const QImage small = Picture(c.id), large = Larger(c.id, scale);
            ASSERT_EQ(large.size(), small.size() * scale);
            EXPECT_EQ(LargerBits(c.id, scale), c.bits);
            const QPoint last(large.width() - 1, large.height() - 1);
            if (c.corner) {
                EXPECT_EQ(large.pixel(0, 0), c.corner);
                EXPECT_EQ(large.pixel(last), c.corner);
                EXPECT_GT(ShapeAgreement(small, large, scale, kBlue), 0.85);
            } else {
                // A button keeps its face colour in the middle and its dark corner.
                EXPECT_EQ(large.pixel(large.width() / 2, large.height() / 2), small.pixel(8, 8));
                // Only the brightness of the top right corner is compared, so its hue may differ
                // between the sizes.
                EXPECT_EQ(qGray(large.pixel(last.x(), 0)), qGray(small.pixel(15, 0)));
            }
            EXPECT_GT(MixedBlocks(large, scale), 8);
        }
}

TEST(Pictures, CasualtyDotsAndSmokeMasksMatchTheirPatterns)
{
    // Black pixels out of 64 at each level, from an eighth of the square to seven eighths.
    const int dots[5] = {8, 16, 32, 48, 56};
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        const QImage mask = Picture(116 + level), pattern = Picture(121 + level);
        // Together with the white count this adds up to all 64 pixels, so no third colour can be
        // in the mask.
        EXPECT_EQ(Count(mask, kBlack), dots[level]);
        EXPECT_EQ(Count(mask, kWhite), 64 - dots[level]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pattern.pixel(x, y), mask.pixel(x, y) == kBlack ? qRgb(128, 0, 0) : kBlack);
    }
    // The smoke mask clears exactly the pixels its pattern then fills.
    const QImage mask = Picture(139), pattern = Picture(138);
    int smoke = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Holds both ways: a pattern pixel outside the mask's black fails, and so does a black
            // mask pixel that the pattern leaves black.
            EXPECT_EQ(mask.pixel(x, y) == kBlack, pattern.pixel(x, y) != kBlack);
            EXPECT_TRUE(mask.pixel(x, y) == kBlack || mask.pixel(x, y) == kWhite);
            smoke += mask.pixel(x, y) == kBlack;
        }
    EXPECT_GT(smoke, 12);
    EXPECT_LT(smoke, 40);
}

TEST(Pictures, FlagStripHoldsBothFlagsOverTheirColumns)
{
    const QImage strip = Picture(178), blue = Picture(173), grey = Picture(172);
    ASSERT_EQ(blue.size(), QSize(12, 9));
    // If the flags were alike, the strip could hold them in swapped places and still pass.
    EXPECT_NE(blue, grey);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 138; ++x) {
            // Columns 87 to 98 and 126 to 137 are each 12 wide, the width of a flag; the offsets
            // turn a strip column into a flag column.
            if (x >= 87 && x <= 98)
                EXPECT_EQ(strip.pixel(x, y), blue.pixel(x - 87, y));
            else if (x >= 126)
                EXPECT_EQ(strip.pixel(x, y), grey.pixel(x - 126, y));
            else
                EXPECT_EQ(strip.pixel(x, y), kGreen) << x << "," << y;
        }
    // The flags fill their rectangles, so the strip's green is exactly the space outside them.
    EXPECT_EQ(Count(blue, kGreen) + Count(grey, kGreen), 0);
}

// The bar places the marker's left edge at minutes * 1064 / 3780 + 3 (in scale units); its tip
// must point at the hour marks of the scale, and its background is the band's own colour.
TEST(Pictures, TimeMarkerPointsAtTheHoursOfTheScale)
{
    const QImage scale = Picture(132), marker = Picture(133);
    EXPECT_EQ(marker.pixel(7, 7), scale.pixel(1, 4));
    EXPECT_NE(marker.pixel(3, 0), marker.pixel(7, 7));
    // The first 12 hours of a day take one unit a minute, the last 12 one unit for 12 minutes, so
    // a full day is 720 + 60 = 780 units. b collects the minutes to take out and e the units put
    // back. Minute 1080 has b = 360 and e = 30, giving 750 units and position 211 + 3 = 214. The
    // multiplication comes before the division, which drops the fraction.
    auto unitsAt = [](int minutes) {
        const int d = minutes / 1440;
        int b = d * 720, e = 0;
        // The shortened halves of the first four days. Both ends are excluded: at 1440 the whole
        // day is already counted through d, and at 720 nothing has been shortened yet.
        for (int i = 0; i < 4; ++i)
            if (720 + 1440 * i < minutes && minutes < 1440 * (i + 1)) {
                e = (minutes - (720 + 1440 * i)) / 12;
                b += minutes - (720 + 1440 * i);
                break;
            }
        return (d * 60 + e + minutes - b) * 1064 / 3780 + 3;
    };
    const QRgb band = scale.pixel(1, 4);
    // All of these lie outside the shortened halves, or on their ends, so e stays 0 for them.
    for (int minutes : {0, 60, 300, 720, 1440, 1440 + 240, 2 * 1440 + 720, 4 * 1440}) {
        SCOPED_TRACE(minutes);
        // The marker's tip is in column 3 of its picture, so it lands 3 pixels right of the left
        // edge.
        const int tip = unitsAt(minutes) + 3;
        EXPECT_NE(scale.pixel(tip, 8), band);
        EXPECT_NE(scale.pixel(tip, 10), band);
    }
    // 720 units give 202 + 3. A full day is 780 units and gives 219 + 3, only 17 pixels further on
    // for the second half.
    EXPECT_EQ(unitsAt(720), 205);
    EXPECT_EQ(unitsAt(1440), 222);
}

TEST(Pictures, CursorsHaveTheirHotSpotsOnThePointer)
{
    for (int id = 5208; id <= 5214; ++id) {
        SCOPED_TRACE(id);
        const QString path = QString(":/cur/%1.cur").arg(id);
        const QByteArray b = Bytes(path);
        // A 6-byte directory and its first 16-byte entry, which hold all the fields read below.
        ASSERT_GE(b.size(), 22);
        // Type 2 is a cursor; in an icon file the two fields read as the hot spot have another
        // meaning.
        EXPECT_EQ(U16(b, 2), 2);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32));
        // The hot spot's x and y are at offsets 10 and 12. The pixel there must be opaque, so that
        // the point that clicks is part of the drawn pointer.
        EXPECT_EQ(qAlpha(image.pixel(U16(b, 10), U16(b, 12))), 255);
        // A clear corner shows that the transparency survived loading, without which the opaque
        // hot spot would prove nothing.
        EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    }
    EXPECT_NE(QImage(":/cur/5208.cur"), QImage(":/cur/5209.cur"));
    EXPECT_NE(QImage(":/cur/5212.cur"), QImage(":/cur/5213.cur"));
}

TEST(Pictures, ToolBarHasAFaceForEveryButton)
{
    const QImage strip = Picture(2);
    // The size is asserted first because copy() fills whatever lies outside the picture with zero
    // pixels, which would count as drawn and let a missing face pass.
    ASSERT_EQ(strip.height(), 15);
    ASSERT_EQ(strip.width(), 20 * 16);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const QImage face = strip.copy(16 * i, 0, 16, 15);
        // Of a face's 240 pixels more than 25 must differ from the light grey, so a blank face
        // fails.
        EXPECT_GT(16 * 15 - Count(face, qRgb(192, 192, 192)), 25);
    }
}

}  // namespace
