#pragma once

#include "desktop/gfx/masked_bitmap.h"

#include <QDialog>
#include <QFont>
#include <QRect>
#include <string>

#include <QLabel>

// A captionless scene dialog of 426 x 295 dialog units with a picture at its top-left and
// texts laid over it on no background of their own.
class CSceneDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSceneDialog(QWidget* parent = nullptr);

    const CMaskedBitmap& GetPicture() const { return m_picture; }
    // The text of a numbered control ("" when there is none).
    QString ControlText(int id) const;

protected:
    // A missing picture leaves the dialog's plain face.
    void LoadPicture(const std::string& path) { m_picture.LoadFile(path); }
    // A text control on rect (pixels), with an id when it is >= 0.
    QLabel* AddText(int id, const QRect& rect, Qt::Alignment align, const QFont& font, const QString& text = {});
    void paintEvent(QPaintEvent* event) override;

    // Serif faces of the scenes.
    static QFont SceneFont(int pixels, bool bold, bool italic = false);

private:
    CMaskedBitmap m_picture;
};
