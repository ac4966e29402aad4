#pragma once

class CBrellhavenDoc;
class CSelection;
class QWidget;

// The Command menu's orders for the selected brigades: each opens its dialog preset from the
// first selected brigade and, on OK, gives every selected brigade the result. Nothing happens
// with an empty selection. True when orders were given; the game's log records them (none
// without a game).
bool OrderAim(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner);
bool OrderEngagement(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner);
bool OrderDisengagement(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner);
