#pragma once

// The battle's own authored data, read once, for the targets that fuzz one of its files while
// the others stay as written.

#include "brvtool/scenario_build.h"

inline const brvtool::BattleData& AuthoredData()
{
    static const brvtool::BattleData data = brvtool::ReadBattleData(BRV_DATA_DIR);
    return data;
}
