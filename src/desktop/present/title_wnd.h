#pragma once

#include "desktop/gfx/masked_bitmap.h"

#include <QWidget>
#include <string>

// The picture that stands while the game starts: a captionless window sized to its picture
// (320 x 240 without one) and centred on the desktop.
class CTitleWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CTitleWnd(const std::string& picturePath);

    const CMaskedBitmap& GetPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMaskedBitmap m_picture;
};
