#pragma once

#include <string>

// What decides the battle, in figures and in the player's words, as the assessment rules have
// it. The figures are those DecideBattle weighs (tests hold the two together).
inline constexpr int kObjectiveBrigades = 20;     // Confederate brigades in the area that take it
inline constexpr unsigned kCasualtyGate = 2000;   // the losses on either side before casualties count
inline constexpr int kBeatenPercent = 50;         // an army losing more than this is beaten
inline constexpr int kDestroyedPercent = 85;      // and more than this destroyed

// The names the victory texts give the objective area and its inner part.
inline constexpr const char* kObjectiveAreaName = "Taneytown Road";
inline constexpr const char* kInnerObjectiveName = "Baltimore Pike";

// One or two sentences on what wins (and loses) the battle for a side: 0 Union, 1 Confederate,
// anything else both.
std::string WhatWinsText(int side);
