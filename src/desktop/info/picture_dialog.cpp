/*
 * Paints a picture window in layers and sorts its left clicks. The background goes down first,
 * then whatever a subclass draws in PaintPictures, and the child labels lie on top. The labels and
 * the close spot let the mouse through, so mousePressEvent alone decides whether a click accepts
 * the dialog or goes to OnOtherClick.
 */
#include "desktop/info/picture_dialog.h"

#include "core/toolkit/data_paths.h"
#include "desktop/app/window_helpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

CPictureDialog::CPictureDialog(QWidget* parent, const QSize& size)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setFixedSize(size);
}

bool CPictureDialog::LoadBackground(const std::string& name)
{
    const bool ok = m_background.LoadFile(DataFilePath(DATA_BITMAP, name));
    update();
    return ok;
}

QLabel* CPictureDialog::AddText(int id, const QRect& rect, Qt::Alignment alignment, const QString& text)
{
    auto* label = new QLabel(text, this);
    // Names come from the game file: shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    SetControlId(label, id);
    label->setGeometry(rect);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // A click on the text falls through to the dialog, so a label never hides part of the picture
    // from OnOtherClick.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void CPictureDialog::SetCloseSpot(int id, const QRect& rect)
{
    m_closeSpot = new QWidget(this);
    SetControlId(m_closeSpot, id);
    m_closeSpot->setGeometry(rect);
    m_closeSpot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_closeSpot->setCursor(Qt::PointingHandCursor);
}

void CPictureDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.IsLoaded())
        painter.drawImage(0, 0, m_background.Image());
    PaintPictures(painter);
}

void CPictureDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // Both the point and the spot's geometry are in the dialog's coordinates. Until SetCloseSpot
    // has run, each left click goes to OnOtherClick.
    if (m_closeSpot && m_closeSpot->geometry().contains(at))
        accept();
    else
        OnOtherClick(at);
}

void DrawPictureIn(QPainter& painter, const CMaskedBitmap& picture, const QRect& rect)
{
    if (picture.IsLoaded())
        painter.drawImage(rect, picture.Image());
}
