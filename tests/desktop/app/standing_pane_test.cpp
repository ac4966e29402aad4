// The Standing pane of the status bar: who is winning as the latest assessment saw it, the
// figures in its tool tip, new with each look and with each game opened.

#include "core/game/brellhaven_doc.h"
#include "core/units/unit_codes.h"
#include "desktop/app/main_frame.h"
#include "desktop/app_fixture.h"
#include "desktop/test_app.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class StandingPane : public GameFixture
{
protected:
    QString Text() const { return frame->StandingPane().FullText().trimmed(); }
    QString Tip() const { return frame->StandingPane().toolTip(); }
    // n Confederate brigades stand in the objective area, the rest well outside it.
    void GatherInTheArea(int n)
    {
        for (int i = 0; i < 52; ++i) {
            CBrigade& b = *doc->GetBrigades()[static_cast<std::size_t>(kFirstConfederateBrigade + i)];
            const Point p = i < n ? Point{8 * (56 + i % 20) + 4, 8 * (20 - i / 20) + 4} : Point{300, 400};
            b.SetOnBoard(1);
            b.SetPositions(p, p);
        }
    }
    // Assessments until the next look.
    void AssessUntilALook()
    {
        do {
            doc->Assess();
        } while (doc->GetBattleMgr().GetCheckCounter() != 0);
    }
};

TEST_F(StandingPane, ShowsWhatTheLatestAssessmentWeighedAndChangesOnlyWithTheNextLook)
{
    // The test game has ten Confederate brigades in the area from the start.
    EXPECT_EQ(Text().toStdString(), "Standing: The Confederates press on the objective (10 of 20)");
    EXPECT_TRUE(Tip().contains("Objective area (Taneytown Road)")) << Tip().toStdString();
    EXPECT_TRUE(Tip().contains("Deadline July 3, 10:00 PM")) << Tip().toStdString();

    GatherInTheArea(15);
    doc->Assess();  // one call of twenty: no look yet
    EXPECT_EQ(Text().toStdString(), "Standing: The Confederates press on the objective (10 of 20)");
    AssessUntilALook();
    EXPECT_EQ(Text().toStdString(), "Standing: The objective is in danger (15 of 20 Confederate brigades there)");
    EXPECT_TRUE(Tip().contains("15 of the 20 Confederate brigades that take it, 0 of them in its inner part"))
        << Tip().toStdString();
    EXPECT_EQ(doc->GetStanding().facts.inObjective, 15);

    // A game opened afresh shows its own standing at once.
    GatherInTheArea(6);
    ASSERT_TRUE(doc->SaveGame(Path("six.brv")).ok);
    ASSERT_TRUE(doc->OnOpenDocument(Path("six.brv")));
    EXPECT_EQ(Text().toStdString(), "Standing: The Confederates press on the objective (6 of 20)");
}

// Given less room than its line, the pane shows what fits, cut with an ellipsis; given the room
// again, the whole line. It asks for room up to its letters and gives way to a few words.
TEST(ElidedPane, ANarrowPaneCutsTheLineAndAWideOneShowsItWhole)
{
    TestApp();
    CElidedPane pane(72, nullptr);
    const QString line = QStringLiteral("    Standing: The Confederates press on the objective (6 of 20)");
    pane.SetFullText(line);
    pane.resize(pane.sizeHint());
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(pane.text(), line);
    EXPECT_LT(pane.minimumSizeHint().width(), pane.sizeHint().width() / 2);

    pane.resize(pane.minimumSizeHint().width() + 20, pane.height());
    QApplication::processEvents();
    EXPECT_TRUE(pane.text().endsWith(QChar(0x2026))) << pane.text().toStdString();
    EXPECT_TRUE(line.startsWith(pane.text().chopped(1))) << pane.text().toStdString();
    EXPECT_LE(pane.fontMetrics().horizontalAdvance(pane.text()), pane.contentsRect().width());
    EXPECT_EQ(pane.FullText(), line);

    pane.resize(pane.sizeHint());
    QApplication::processEvents();
    EXPECT_EQ(pane.text(), line);
}

}  // namespace
