#pragma once

class CClassRegistry;

// The classes a game file may name: the board's rows, cells and zones and the
// elements of the order of battle. Nothing else is ever created from a file.
const CClassRegistry& GameClassRegistry();
