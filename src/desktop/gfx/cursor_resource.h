#pragma once

#include <QCursor>

// The cursor resource with this id (":/cur/<id>.cur"), with the hot spot its file names.
// A missing or damaged resource gives the ordinary arrow.
QCursor LoadCursorResource(int id);

// A cursor from the bytes of a .CUR file, or the ordinary arrow when they are not one.
QCursor CursorFromFile(const QByteArray& bytes);
