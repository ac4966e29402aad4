/*
 * Builds the dialog that picks a new battle, and loads and saves that pick between runs. The radio
 * buttons themselves hold the pick: Choice reads it from them, SetChoice checks them, and Refresh
 * derives the briefing, the winning terms and the state of the opponent's buttons from what Choice
 * returns. A button switched on calls Refresh, so the texts follow the player at once. Since
 * Refresh uses nearly every widget, the constructor creates them all before it applies the initial
 * choice. The ScenarioOfDay function turns the chosen morning into a file name.
 */
#include "desktop/app/new_battle_dialog.h"

#include "core/board/board_geometry.h"
#include "core/game/settings.h"
#include "core/game/victory_terms.h"
#include "core/host/settings_store.h"
#include "core/toolkit/data_paths.h"
#include "core/units/unit_codes.h"
#include "desktop/app/window_helpers.h"
#include "core/game/victory_terms.h"
#include "desktop/gfx/gfx_objects.h"
#include "desktop/view/map_layers.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kChoiceSection = "Options";
constexpr const char* kMorningKey = "Morning";

// The game's paper and ink.
const QColor kPaper(236, 225, 198);
const QColor kPaperEdge(120, 92, 56);
const QColor kInk(58, 38, 20);

// The small map beside the briefing: the antique map at three fifths of its size, with the
// objective outlined more boldly than on the field, so that it shows at this size.
constexpr int kThumbWidth = BOARD_WIDTH * 3 / 5;
// The multiplication comes first because the division drops the remainder: a height of 101 gives
// 303 / 5 = 60, while 3 / 5 on its own would be 0. The map, its label and the outlines all rely on
// this same scale.
constexpr int kThumbHeight = BOARD_HEIGHT * 3 / 5;

// Loads the map, shrinks it, then draws on the small picture, so that line widths and letters keep
// their pixel sizes instead of shrinking too. Without the bitmap it returns a null image; the
// label has a fixed size, so the layout holds and its place stays blank.
QImage MapWithObjective()
{
    QImage map(QString::fromStdString(DataFilePath(DATA_BITMAP, "sepia.bmp")));
    if (map.isNull())
        return {};
    // RGB32 gives the painter a format it can draw on in any colour; QPainter does not paint on
    // 8-bit palette images, which a bitmap file may well hold.
    map = map.convertToFormat(QImage::Format_RGB32)
              .scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Scales position and size separately, from board units to thumbnail pixels. A rectangle from
    // 100 to 300 becomes one that starts at 60 and is 120 wide.
    const auto at = [](const Rect& r) {
        return QRect(r.left * 3 / 5, r.top * 3 / 5, (r.right - r.left) * 3 / 5, (r.bottom - r.top) * 3 / 5);
    };
    const QRect area = at(ObjectiveAreaRect());
    const QRect inner = at(InnerObjectiveRect());
    const RgbColour c = ObjectiveInk();
    const QColor ink(c.r, c.g, c.b);
    QPainter painter(&map);
    painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Three points make two strokes, the left side and the bottom; the top and the right stay
    // open. QRect's bottomRight is the last pixel inside, and the extra 2 carries the line just
    // past it.
    painter.drawPolyline(QPolygon({area.topLeft(), area.bottomLeft(), area.bottomRight() + QPoint(2, 0)}));
    painter.setPen(QPen(ink, 2, Qt::DashLine));
    // The inner objective gets only its bottom edge, dashed, which sets it apart from the solid
    // outline of the larger area.
    painter.drawLine(inner.left() + 2, inner.bottom(), inner.right() + 2, inner.bottom());
    QFont font(MapFontFace("Times New Roman", FF_ROMAN));
    font.setPixelSize(12);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(ink);
    // The text box covers the rows from 18 to 3 above the bottom line, so the name stays clear of
    // the three-pixel stroke; the 4 taken from the width keeps it off the right edge.
    painter.drawText(QRect(area.left(), area.bottom() - 18, area.width() - 4, 16), Qt::AlignRight | Qt::AlignBottom,
                     QString::fromUtf8(kObjectiveAreaName));
    painter.drawText(QRect(inner.left(), inner.top() + 2, inner.width() - 4, 16), Qt::AlignRight | Qt::AlignTop,
                     QString::fromUtf8(kInnerObjectiveName));
    return map;
}

// The size is in pixels, not points, so the text keeps its proportion to the pixel widths and
// heights fixed in the dialog, whatever the screen's resolution.
QFont Serif(int pixels, bool bold = false, bool italic = false)
{
    QFont font(MapFontFace("Times New Roman", FF_ROMAN));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QLabel* Heading(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setFont(Serif(15, true));
    return label;
}

}  // namespace

// Any day other than 2 or 3 gives the first morning, so the result is never null.
const char* ScenarioOfDay(int day)
{
    switch (day) {
    case 2: return "july2.brv";
    case 3: return "july3.brv";
    default: return "july1.brv";
    }
}

// Only the morning is read from the store here; the rest comes from the settings already loaded.
// Every value is brought into range, since stored numbers may be anything. The first start skips
// both sources and takes the defaults of the struct.
NewBattleChoice RememberedChoice(const host::ISettingsStore& store, const AppSettings& app, bool firstStart)
{
    if (firstStart)
        return NewBattleChoice{};
    NewBattleChoice choice;
    // A stored 7 becomes 3 and a stored 0 becomes 1.
    choice.day = std::clamp(store.GetInt(kChoiceSection, kMorningKey, 1), 1, 3);
    choice.playType = app.PlayType == PLAY_FREE ? PLAY_FREE : PLAY_HISTORICAL;
    // Any side that is neither of the two armies counts as both.
    choice.side = app.Side == SIDE_UNION || app.Side == SIDE_CONFEDERATE ? app.Side : SIDE_BOTH;
    choice.opponent = app.Opponent == 1 ? 1 : 0;
    return choice;
}

// The morning must go under the same section and key that RememberedChoice reads, which is why
// those two names are shared constants.
void RememberChoice(host::ISettingsStore& store, const NewBattleChoice& choice)
{
    store.WriteInt(kChoiceSection, kMorningKey, choice.day);
    store.WriteInt(kChoiceSection, "PlayType", choice.playType);
    store.WriteInt(kChoiceSection, "Side", choice.side);
    store.WriteInt(kChoiceSection, "Opponent", choice.opponent);
    store.Flush();
}

CNewBattleDlg::CNewBattleDlg(const NewBattleChoice& initial, CBriefings briefings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_briefings(std::move(briefings))
{
    setWindowTitle(QStringLiteral("New Battle"));
    setObjectName(QStringLiteral("NewBattle"));
    QPalette paper = palette();
    paper.setColor(QPalette::Window, kPaper);
    paper.setColor(QPalette::WindowText, kInk);
    paper.setColor(QPalette::ButtonText, kInk);
    paper.setColor(QPalette::Text, kInk);
    setPalette(paper);
    // paintEvent fills the whole window itself, so Qt need not fill it first; the palette above
    // still colours the text of the child widgets.
    setAutoFillBackground(false);
    setFont(Serif(14));

    auto* title = new QLabel(QStringLiteral("Brellhaven, July 1863"), this);
    title->setFont(Serif(24, true, true));
    title->setAlignment(Qt::AlignCenter);

    // The choices, each a group of its own.
    auto group = [this](std::initializer_list<QRadioButton*> buttons) {
        // Radio buttons with one parent exclude each other unless they are grouped, so without
        // these groups picking a side would clear the morning.
        auto* g = new QButtonGroup(this);
        for (QRadioButton* b : buttons) {
            g->addButton(b);
            connect(b, &QRadioButton::toggled, this, [this](bool on) {
                // A change toggles two buttons, one off and one on; acting only on the second
                // refreshes once.
                if (on)
                    Refresh();
            });
        }
    };
    // The letters after the ampersands differ across the whole dialog, Start Battle included; a
    // shared one would make the shortcut ambiguous, and it would only move the focus.
    const char* days[3] = {"July &1: the meeting west of the town", "July &2: the attacks on both flanks",
                           "July &3: the assault on the centre"};
    for (int i = 0; i < 3; ++i)
        m_days[i] = new QRadioButton(QString::fromUtf8(days[i]), this);
    group({m_days[0], m_days[1], m_days[2]});
    m_historical = new QRadioButton(QStringLiteral("&Historical: the armies follow the battle's course"), this);
    m_free = new QRadioButton(QStringLiteral("&Free: the computer commands the other side"), this);
    group({m_historical, m_free});
    m_sides[0] = new QRadioButton(QStringLiteral("&Union"), this);
    m_sides[1] = new QRadioButton(QStringLiteral("&Confederate"), this);
    m_sides[2] = new QRadioButton(QStringLiteral("B&oth"), this);
    group({m_sides[0], m_sides[1], m_sides[2]});
    m_classic = new QRadioButton(QStringLiteral("C&lassic"), this);
    m_hard = new QRadioButton(QStringLiteral("Har&d"), this);
    group({m_classic, m_hard});

    auto* choices = new QVBoxLayout;
    choices->addWidget(Heading("The morning", this));
    for (QRadioButton* b : m_days)
        choices->addWidget(b);
    choices->addSpacing(8);
    choices->addWidget(Heading("The play", this));
    choices->addWidget(m_historical);
    choices->addWidget(m_free);
    choices->addSpacing(8);
    choices->addWidget(Heading("Your side", this));
    auto* sides = new QHBoxLayout;
    for (QRadioButton* b : m_sides)
        sides->addWidget(b);
    sides->addStretch();
    choices->addLayout(sides);
    choices->addSpacing(8);
    m_opponentLabel = Heading("The enemy's commander", this);
    choices->addWidget(m_opponentLabel);
    auto* opponents = new QHBoxLayout;
    opponents->addWidget(m_classic);
    opponents->addWidget(m_hard);
    opponents->addStretch();
    choices->addLayout(opponents);
    choices->addStretch();

    m_map = new QLabel(this);
    m_map->setPixmap(QPixmap::fromImage(MapWithObjective()));
    m_map->setFixedSize(kThumbWidth, kThumbHeight);
    m_map->setToolTip(QStringLiteral("The ground the Confederates must take is outlined in blue."));
    m_briefing = new QLabel(this);
    m_briefing->setObjectName(QStringLiteral("Briefing"));
    // Plain text stops QLabel from guessing at markup, so a briefing with angle brackets shows as
    // written.
    m_briefing->setTextFormat(Qt::PlainText);
    m_briefing->setWordWrap(true);
    m_briefing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_briefing->setFixedWidth(kThumbWidth + 40);
    m_briefing->setMinimumHeight(210);
    m_wins = new QLabel(this);
    m_wins->setObjectName(QStringLiteral("WhatWins"));
    m_wins->setTextFormat(Qt::PlainText);
    m_wins->setWordWrap(true);
    m_wins->setFont(Serif(14, false, true));
    m_wins->setFixedWidth(kThumbWidth + 40);
    m_wins->setMinimumHeight(90);
    m_wins->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* story = new QVBoxLayout;
    story->addWidget(m_map, 0, Qt::AlignHCenter);
    story->addWidget(m_briefing);
    story->addWidget(Heading("What wins", this));
    story->addWidget(m_wins);

    auto* start = new QPushButton(QStringLiteral("&Start Battle"), this);
    SetControlId(start, 1);
    start->setDefault(true);
    start->setAutoDefault(true);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    // Keeps Cancel from taking over as the default button when it gets the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addLayout(choices, 1);
    body->addSpacing(16);
    body->addLayout(story);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    // Only this outer layout is given the dialog as parent; adding the others to it, directly or
    // through the body, hands them over as well.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Must stay after the last widget is made: checking a button fires Refresh, which writes to
    // the labels and the opponent's buttons.
    SetChoice(initial);
    start->setFocus();
}

// Each group has a fallback for when nothing is checked: July 1, historical, both sides, Classic.
// Refresh meets that state while SetChoice is still filling the groups for the first time.
NewBattleChoice CNewBattleDlg::Choice() const
{
    NewBattleChoice c;
    c.day = m_days[1]->isChecked() ? 2 : m_days[2]->isChecked() ? 3 : 1;
    c.playType = m_free->isChecked() ? PLAY_FREE : PLAY_HISTORICAL;
    c.side = m_sides[0]->isChecked() ? SIDE_UNION : m_sides[1]->isChecked() ? SIDE_CONFEDERATE : SIDE_BOTH;
    c.opponent = m_hard->isChecked() ? 1 : 0;
    return c;
}

void CNewBattleDlg::SetChoice(const NewBattleChoice& choice)
{
    // Clamping keeps the index inside the array: day 3 gives 2, and day 0 gives 0.
    m_days[std::clamp(choice.day, 1, 3) - 1]->setChecked(true);
    (choice.playType == PLAY_FREE ? m_free : m_historical)->setChecked(true);
    m_sides[std::clamp(choice.side, 0, 2)]->setChecked(true);
    (choice.opponent == 1 ? m_hard : m_classic)->setChecked(true);
    // The calls above refresh only if a button changes, and may do so with half the choice set;
    // this one settles the display on the complete choice.
    Refresh();
}

void CNewBattleDlg::Refresh()
{
    const NewBattleChoice c = Choice();
    // The briefing depends on the side as well as the day, so changing either one looks it up
    // again.
    const std::string& briefing = m_briefings.Get(c.day, c.side);
    m_briefing->setText(briefing.empty() ? QStringLiteral("(No briefing was found for this morning.)")
                                         : QString::fromStdString(briefing));
    m_wins->setText(QString::fromStdString(WhatWinsText(c.side)));
    // Only a computer that commands one side has a commander to choose.
    const bool opponent = c.playType == PLAY_FREE && c.side != SIDE_BOTH;
    // Disabling leaves the check mark alone, so Choice still reports Hard in historical play if it
    // was picked, and the pick is there again when free play returns.
    m_classic->setEnabled(opponent);
    m_hard->setEnabled(opponent);
    m_opponentLabel->setEnabled(opponent);
}

QString CNewBattleDlg::BriefingText() const
{
    return m_briefing->text();
}

QString CNewBattleDlg::WinsText() const
{
    return m_wins->text();
}

bool CNewBattleDlg::IsOpponentEnabled() const
{
    // One button answers for both, since Refresh gives them the same state.
    return m_classic->isEnabled();
}

void CNewBattleDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterOnScreen(this);
    // At the first start nothing else has the keyboard yet.
    raise();
    activateWindow();
}

void CNewBattleDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPaper);
    // A printed border: a heavy rule and a fine one inside it.
    painter.setPen(QPen(kPaperEdge, 3));
    // drawRect draws its right and bottom lines one pixel beyond the rectangle, hence 6 against 5.
    // At a width of 400 the lines centre on 5 and 394, five pixels from either edge.
    painter.drawRect(rect().adjusted(5, 5, -6, -6));
    painter.setPen(QPen(kPaperEdge, 1));
    painter.drawRect(rect().adjusted(10, 10, -11, -11));
}
