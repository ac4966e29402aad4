#pragma once

#include "desktop/gfx/masked_bitmap.h"

#include <QDialog>

class CBrellhavenDoc;
class CBrigade;
class CSelection;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QFrame;

inline constexpr int IDD_SELECT_BY_NAME = 140;
inline constexpr int IDC_NAME_LIST = 401;
inline constexpr int IDC_NAME_CLEAR = 301;
inline constexpr int IDC_NAME_PICTURE = 801;
inline constexpr int IDC_NAME_TEXT = 802;
inline constexpr int IDC_NAME_UNION = 701;
inline constexpr int IDC_NAME_CONFEDERATE = 702;

// Kinds of line in the list: a corps, a division, or a brigade (which carries the brigade).
inline constexpr int NAME_LINE_CORPS = 1;
inline constexpr int NAME_LINE_DIVISION = 2;
inline constexpr int NAME_LINE_BRIGADE = 3;

// Choosing brigades from one army's order of battle: corps, their divisions and the divisions'
// brigades in one list, where choosing a corps or division line chooses everything under it.
// OK replaces the map's selection with the chosen brigades. The dialog is as wide as its longest
// line needs and can be made larger; the list takes the room.
class CSelectByNameDlg : public QDialog
{
    Q_OBJECT
public:
    CSelectByNameDlg(CBrellhavenDoc* doc, CSelection* selection, QWidget* owner = nullptr);

    void OnInitDialog();
    void accept() override;
    // Deselects every line.
    void OnClear();
    // Shows the army of side 0 or 1, nothing chosen.
    void ShowSide(int side);

    int Side() const { return m_side; }
    QListWidget& List() const { return *m_list; }
    static int KindOf(const QListWidgetItem* item);
    static CBrigade* BrigadeOf(const QListWidgetItem* item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill(int side);
    // Widens the dialog (from the template's size, within the screen) until the longest line of
    // either army shows whole.
    void FitLongestLine();
    // The controls' places for the dialog's size.
    void Relayout();
    // The line at the caret was chosen or let go: its corps or division follows it.
    void OnItemChanged();

    CBrellhavenDoc* m_doc;
    CSelection* m_selection;
    int m_side = 0;
    QListWidget* m_list;
    QFrame* m_picture;
    QRadioButton* m_union;
    QRadioButton* m_confederate;
    CMaskedBitmap m_unionPicture;
    CMaskedBitmap m_confederatePicture;
    bool m_initialised = false;
    bool m_following = false;
};
