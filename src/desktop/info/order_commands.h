#pragma once

class CSelection;
class QWidget;

// The Command menu's orders for the selected brigades: each opens its dialog preset from the
// first selected brigade and, on OK, gives every selected brigade the result. Nothing happens
// with an empty selection. True when orders were given.
bool OrderAim(const CSelection& selection, QWidget* owner);
bool OrderEngagement(const CSelection& selection, QWidget* owner);
bool OrderDisengagement(const CSelection& selection, QWidget* owner);
