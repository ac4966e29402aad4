#pragma once

#include <QCursor>

// The cursor resource with this id (":/cur/<id>.cur"), with the hot spot its file names.
// A missing or damaged resource gives the ordinary arrow.
QCursor LoadCursorResource(int id);
