#pragma once

#include "core/board/war_game_board.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/random.h"
#include "core/units/art_brigade.h"
#include "core/units/brigade.h"

#include "scoped_state.h"

#include <gtest/gtest.h>

#include <memory>

// A small battle: a document whose board is open ground of cost 100 in one zone,
// and whatever brigades a test places on it. Settings are the defaults, the
// spread of fire is switched off unless a test wants it, and the step factor is 1.
class BattleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.Params() = BattleParams{};
        doc.SetPlayOptions(PlayOptions{});
        g_app = AppSettings{};
        SetStepFactor(1);
        ResetPresentationRandom();
        doc.Random().Reset();
        // Tests that loop over cases call SetUp again for a fresh battle.
        doc.DeleteContents();
        doc.GetFieldNotes().Clear();
        doc.GetClock().SetArchivedState(1, kBattleStart.GetTime(), 0, kBattleStart.GetTime(), CLOCK_STOPPED);
        CWarGameBoard& board = doc.GetBoard();
        board.CreateGrid();
        auto zone = std::make_unique<CWarZone>();
        zone->SetNumber(1);
        zone->SetName("Open Field");
        board.AddZone(std::move(zone));
        board.ForEachWarCell([](CWarCell& cell) {
            cell.SetMoveCost(100);
            cell.SetZone(1);
        });
    }

    // The battle minutes of one cycle: 1 at Normal, 2 Fast, 6 Turbo, 36 the night's.
    void SetStepFactor(int factor)
    {
        doc.GetClock().SetSpeed(factor == 36  ? SPEED_NIGHT
                                : factor == 6 ? SPEED_TURBO
                                : factor == 2 ? SPEED_FAST
                                              : SPEED_NORMAL);
        ASSERT_EQ(doc.StepFactor(), factor);
    }

    // Every volley and shell hits exactly its base figure.
    void NoSpread()
    {
        doc.Params().RandomLow = 100;
        doc.Params().RandomHi = 100;
    }

    CWarGameBoard& Board() { return doc.GetBoard(); }
    CWarCell& Cell(int row, int col) { return *doc.GetBoard().GetCell(row, col); }

    static Point CentreOf(int row, int col) { return Point{col * 8 + 4, row * 8 + 4}; }

    // A brigade standing on board at the centre of a cell, rested and supplied.
    template <class T = CInfBrigade>
    T& Place(int side, int row, int col, std::uint16_t strength = 1000)
    {
        auto b = std::make_unique<T>();
        b->SetSide(static_cast<std::uint8_t>(side));
        b->SetName((side == 0 ? "Union " : "Southern ") + std::to_string(doc.GetBrigades().GetSize()));
        b->SetPositions(CentreOf(row, col), CentreOf(row, col));
        b->SetStrength(strength);
        b->SetInitialStrength(strength);
        b->SetMorale(100);
        b->SetAggressiveness(50);
        b->SetSpeed(100);
        b->SetAim(side == 0 ? 180 : 0, 50);
        b->SetOnBoard(1);
        T& ref = *b;
        doc.GetBrigades().Add(std::move(b));
        ref.SetLinks(&doc.GetFieldNotes(), nullptr);
        return ref;
    }

    // A brigade at its place in the order of battle (Union 0..65, Confederate
    // 66..117); the places before it are filled with brigades off the board.
    template <class T = CInfBrigade>
    T& PlaceAt(std::size_t index, int row, int col, std::uint16_t strength = 1000)
    {
        while (doc.GetBrigades().GetSize() < index) {
            Place(doc.GetBrigades().GetSize() < 66 ? 0 : 1, 0, 0).SetOnBoard(0);
        }
        return Place<T>(index < 66 ? 0 : 1, row, col, strength);
    }

    // Registers every on-board brigade where it stands, as movement does.
    void RegisterAll()
    {
        for (const auto& b : doc.GetBrigades()) {
            if (b->IsOnBoard()) {
                b->Move(Board(), 0);
            }
        }
    }

    // Ends the step: positions and occupancy committed.
    void Commit()
    {
        doc.GetBrigades().CommitAll();
        Board().CommitOccupancy();
    }

    static void SetPathTo(CPlayingPiece& piece, std::initializer_list<Point> points)
    {
        std::vector<Point> v(points);
        piece.SetPath(v.data(), static_cast<int>(v.size()));
    }

    // Whatever a test does to the options ends with it.
    ScopedAppSettings savedApp;
    CBrellhavenDoc doc;
};
