#pragma once

class CMaskedBitmap;

// The pictures of the pieces on the map, by arm and picture slot. The frontend
// loads them; without one there are none and pieces carry no pictures.
namespace host {

class IPiecePictures
{
public:
    virtual ~IPiecePictures() = default;
    // arm 0 infantry, 1 cavalry, 2 artillery; slot 0..47.
    virtual CMaskedBitmap* Picture(int arm, int slot) = 0;
};

IPiecePictures& PiecePictures();
void SetPiecePictures(IPiecePictures* pictures);

}  // namespace host
