#pragma once

// What the map tells about the thing under a resting pointer: a brigade, a zone's number, a
// map note's button. Plain text, one fact a line.

#include <string>

class CBrellhavenDoc;
class CBrigade;
class CFieldNote;

// Name, arm, division and corps, commander, men, morale, fatigue, ammunition and what the
// brigade is doing.
std::string BrigadeTip(const CBrellhavenDoc& doc, const CBrigade& brigade);
// The zone's name and each side's losses in it; empty for a zone the board does not have.
std::string ZoneTip(const CBrellhavenDoc& doc, int zone);
// The first line of the note's text.
std::string NoteTip(const CFieldNote& note);
// What the brigade is doing, in a word or two.
std::string BrigadeActivity(const CBrigade& brigade);
