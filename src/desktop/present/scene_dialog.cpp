/*
 * Provides the common base of the picture scenes: derived dialogs load a picture and lay labels on
 * it, and paintEvent draws the picture beneath them.
 */
#include "desktop/present/scene_dialog.h"

#include "desktop/app/window_helpers.h"
#include "desktop/gfx/gfx_objects.h"
#include "desktop/present/scroll_text_dlg.h"

#include <QLabel>
#include <QPainter>

CSceneDialog::CSceneDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // In pixels this is 426 * 3 / 2 = 639 by 295 * 13 / 8 = 479, rounded down.
    setFixedSize(DialogUnitsX(426), DialogUnitsY(295));
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle before
    // drawing the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString CSceneDialog::ControlText(int id) const
{
    // The cast gives null for a control that is not a label, so a button's id also yields an empty
    // text.
    const auto* label = qobject_cast<const QLabel*>(GetControl(this, id));
    return label ? label->text() : QString();
}

QLabel* CSceneDialog::AddText(int id, const QRect& rect, Qt::Alignment align, const QFont& font, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(rect);
    label->setAlignment(align);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    if (id >= 0)
        SetControlId(label, id);
    return label;
}

QFont CSceneDialog::SceneFont(int pixels, bool bold, bool italic)
{
    QFont font(MapFontFace("Times New Roman"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void CSceneDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_picture.IsLoaded())
        painter.drawImage(0, 0, m_picture.Image());
}
