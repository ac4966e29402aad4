#pragma once

#include "desktop/gfx/masked_bitmap.h"

#include <QDialog>
#include <string>

class QLabel;

// A modal window drawn on a full-size background picture from the bitmap folder. It closes
// with OK when the player clicks its close spot, a small area of the picture.
class CPictureDialog : public QDialog
{
    Q_OBJECT
public:
    CPictureDialog(QWidget* parent, const QSize& size);

    // Loads the background by its bare name; a picture that does not load is not drawn.
    bool LoadBackground(const std::string& name);
    const CMaskedBitmap& Background() const { return m_background; }

    // The close spot: a control of its own so that it has an id and a place.
    QWidget* CloseSpot() const { return m_closeSpot; }

    // A text control over the picture.
    QLabel* AddText(int id, const QRect& rect, Qt::Alignment alignment, const QString& text = {});

protected:
    void SetCloseSpot(int id, const QRect& rect);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A click anywhere but on the close spot.
    virtual void OnOtherClick(const QPoint&) {}
    // Drawing over the background, below the controls.
    virtual void PaintPictures(QPainter&) {}

private:
    CMaskedBitmap m_background;
    QWidget* m_closeSpot = nullptr;
};

// A picture from the bitmap folder drawn into rect, or nothing when it is not loaded.
void DrawPictureIn(QPainter& painter, const CMaskedBitmap& picture, const QRect& rect);
